/*
 * Drives the menu screens with made-up data so they can be tapped and toured without an app behind
 * them. BuildMenuDemo installs the texts, builds the loading and menu layers, and then
 * BindPresenter hands the menu its seasons, offers, starting values and callbacks. Those callbacks
 * share one MenuDemoState: they change it and append to its events. A purchase is split in two: a
 * tap arms a countdown in the state, and DemoDirector, a component on the menu's own object, runs
 * it down frame by frame. ShowTourStep bypasses the callbacks and drives the same menu and loading
 * layers directly by step name.
 */
#include "ui/menus/MenuDemo.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Dropdown.h"
#include "ui/i18n/I18nText.h"
#include "ui/i18n/TextFormat.h"
#include "ui/menus/LoadingUI.h"
#include "ui/menus/MenuUI.h"
#include "ui/modals/MenuModalUI.h"

namespace Scenara::Player::UI {

using Runtime::Color32;
using Runtime::Handle;
using Runtime::Texture;

namespace {

// Texts by key, with {0} as the place for an amount. Both tables hold the same keys, so a key
// added to one belongs in the other too.
const std::map<std::string, std::string> kEnglish{
    {"MENU_TITLE", "Menu"},
    {"BUTTON_RESTART", "Restart chapter"},
    {"BUTTON_SEASONS", "Seasons"},
    {"BUTTON_SHOP", "Shop"},
    {"BUTTON_PROFILE", "Profile"},
    {"BUTTON_SETTINGS", "Settings"},
    {"BUTTON_MINIGAME", "Lucky slots"},
    {"BUTTON_MORE_STORIES", "More stories"},
    {"SEASON_SELECT_TITLE", "Seasons"},
    {"SHOP_TITLE", "Shop"},
    {"SHOP_TAB_RUBIES", "Rubies"},
    {"SHOP_TAB_TICKETS", "Tickets"},
    {"SHOP_TAB_EXCHANGE", "Exchange"},
    {"SHOP_RUBY_AMOUNT", "{0} rubies"},
    {"SHOP_TICKET_AMOUNT", "{0} tickets"},
    {"SHOP_HOT_DEAL", "HOT DEAL"},
    {"SHOP_YOUR_POINTS", "Your points"},
    {"BUTTON_EARN_POINTS", "Earn points"},
    {"GAME_SETTINGS_TITLE", "Reading"},
    {"USER_SETTINGS_TITLE", "Profile"},
    {"GENERAL_SETTINGS_TITLE", "Settings"},
    {"SETTINGS_VOLUME", "Volume"},
    {"SETTINGS_TEXT_BACKGROUND", "Text box opacity"},
    {"SETTINGS_AUTO_SPEED", "Auto-play speed"},
    {"SETTINGS_TEXT_ANIMATION", "Typing animation"},
    {"BUTTON_CHANGE_NAME", "Change name"},
    {"BUTTON_LANGUAGE", "Language"},
    {"TXT_COPIED", "Copied!"},
    {"BUTTON_OK", "OK"},
    {"BUTTON_YES", "Yes"},
    {"BUTTON_NO", "No"},
    {"BUTTON_BACK", "Back"},
    {"BUTTON_CANCEL", "Not now"},
    {"BUTTON_SUBMIT", "Rate"},
    {"BUTTON_GET_RUBIES", "Get rubies"},
    {"BUTTON_GET_TICKETS", "Get tickets"},
    {"TXT_CONFIRM_EXIT", "Leave the story for now?"},
    {"TXT_CONFIRM_RESTART", "Start this chapter again?"},
    {"REVIEW_TITLE", "Enjoying the story?"},
    {"REVIEW_MESSAGE", "Tap a star to rate it."},
    {"LOGIN_BONUS_TITLE", "Welcome back!"},
    {"LOGIN_BONUS_RUBY_MESSAGE", "Here is a ruby for today."},
    {"LOGIN_BONUS_RUBIES_MESSAGE", "Here are {0} rubies for today."},
    {"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter complete"},
    {"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "You earned a ruby."},
    {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "You earned {0} rubies."},
    {"MS_NOT_ENOUGH_RUBY", "You need more rubies for this."},
    {"GET_TICKET_NOW", "Out of tickets. Get some now?"},
    {"CHOOSE_LANGUAGE", "Choose a language"},
    {"CHANGE_NAME", "What should we call you?"},
    {"PURCHASE_DONE", "Thank you! {0} rubies were added."},
    {"MINIGAME_SOON", "The slot machine opens here."},
    {"NETWORK_DEFAULT_ERROR", "The connection failed. Try again?"},
};

// The amounts stand after a colon here, so one text fits any number: "Рубины: {0}" reads correctly
// for 1, 2 and 5, where a noun after the number would need three different endings.
const std::map<std::string, std::string> kRussian{
    {"MENU_TITLE", "Меню"},
    {"BUTTON_RESTART", "Начать главу заново"},
    {"BUTTON_SEASONS", "Сезоны"},
    {"BUTTON_SHOP", "Магазин"},
    {"BUTTON_PROFILE", "Профиль"},
    {"BUTTON_SETTINGS", "Настройки"},
    {"BUTTON_MINIGAME", "Счастливый автомат"},
    {"BUTTON_MORE_STORIES", "Другие истории"},
    {"SEASON_SELECT_TITLE", "Сезоны"},
    {"SHOP_TITLE", "Магазин"},
    {"SHOP_TAB_RUBIES", "Рубины"},
    {"SHOP_TAB_TICKETS", "Билеты"},
    {"SHOP_TAB_EXCHANGE", "Обмен"},
    {"SHOP_RUBY_AMOUNT", "Рубины: {0}"},
    {"SHOP_TICKET_AMOUNT", "Билеты: {0}"},
    {"SHOP_HOT_DEAL", "ВЫГОДНО"},
    {"SHOP_YOUR_POINTS", "Ваши очки"},
    {"BUTTON_EARN_POINTS", "Получить очки"},
    {"GAME_SETTINGS_TITLE", "Чтение"},
    {"USER_SETTINGS_TITLE", "Профиль"},
    {"GENERAL_SETTINGS_TITLE", "Настройки"},
    {"SETTINGS_VOLUME", "Громкость"},
    {"SETTINGS_TEXT_BACKGROUND", "Прозрачность текста"},
    {"SETTINGS_AUTO_SPEED", "Скорость автопросмотра"},
    {"SETTINGS_TEXT_ANIMATION", "Анимация текста"},
    {"BUTTON_CHANGE_NAME", "Сменить имя"},
    {"BUTTON_LANGUAGE", "Язык"},
    {"TXT_COPIED", "Скопировано!"},
    {"BUTTON_OK", "ОК"},
    {"BUTTON_YES", "Да"},
    {"BUTTON_NO", "Нет"},
    {"BUTTON_BACK", "Назад"},
    {"BUTTON_CANCEL", "Не сейчас"},
    {"BUTTON_SUBMIT", "Оценить"},
    {"BUTTON_GET_RUBIES", "Купить рубины"},
    {"BUTTON_GET_TICKETS", "Купить билеты"},
    {"TXT_CONFIRM_EXIT", "Выйти из истории?"},
    {"TXT_CONFIRM_RESTART", "Начать главу заново?"},
    {"REVIEW_TITLE", "Нравится история?"},
    {"REVIEW_MESSAGE", "Нажмите на звезду, чтобы оценить."},
    {"LOGIN_BONUS_TITLE", "С возвращением!"},
    {"LOGIN_BONUS_RUBY_MESSAGE", "Вот рубин на сегодня."},
    {"LOGIN_BONUS_RUBIES_MESSAGE", "Рубины на сегодня: {0}."},
    {"CHAPTER_COMPLETE_BONUS_TITLE", "Глава пройдена"},
    {"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "Вы получили рубин."},
    {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "Вы получили рубины: {0}."},
    {"MS_NOT_ENOUGH_RUBY", "Не хватает рубинов."},
    {"GET_TICKET_NOW", "Билеты кончились. Купить?"},
    {"CHOOSE_LANGUAGE", "Выберите язык"},
    {"CHANGE_NAME", "Как вас называть?"},
    {"PURCHASE_DONE", "Спасибо! Рубины добавлены: {0}."},
    {"MINIGAME_SOON", "Здесь откроется игровой автомат."},
    {"NETWORK_DEFAULT_ERROR", "Нет соединения. Повторить?"},
};

// A drawn landscape: a sky in the season's hue, a sun and two rows of hills.
std::shared_ptr<Texture> Thumbnail(float hue, int width, int height) {
  // The picture depends on the arguments alone, so the same hue and size give the same pixels. The
  // cost grows with the area: 320 x 180 means 57,600 passes through the inner loop.
  auto t = Texture::Create(width, height, Runtime::TextureFormat::RGBA32);
  auto mix = [](float a, float b, float k) { return a + (b - a) * k; };
  // Three cosines about a third of a turn apart give each hue its own mix, with each channel
  // between 0 and 1. Hue 0 gives red 1 and green and blue about 0.25.
  const float r0 = 0.5f + 0.5f * std::cos(hue), g0 = 0.5f + 0.5f * std::cos(hue - 2.1f), b0 = 0.5f + 0.5f * std::cos(hue + 2.1f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;  // v up
      // The base colour pales towards the top, but red and green go at most 60% of the way and
      // blue 50%, so the hue still shows there.
      float r = mix(r0, 1.0f, v * 0.6f), g = mix(g0, 0.95f, v * 0.6f), b = mix(b0, 1.0f, v * 0.5f);
      // Scaling the horizontal distance by width / height measures both axes in picture heights,
      // which keeps the sun round. In a 320 x 180 picture its radius is 0.13 * 180, about 23
      // pixels.
      if (std::hypot((u - 0.72f) * width / height, v - 0.66f) < 0.13f) r = 1.0f, g = 0.93f, b = 0.7f;
      // The far crest runs between 0.30 and 0.46 of the height and the near one between 0.10 and
      // 0.30. The sun's lower edge is at 0.66 - 0.13 = 0.53, so the hills leave it uncovered.
      const float far = 0.38f + 0.08f * std::sin(u * 7.0f + hue);
      const float near = 0.2f + 0.1f * std::sin(u * 4.0f + hue * 2.0f + 1.0f);
      // The factors multiply, so a pixel under both crests is darkened twice: its red ends at 0.55
      // * 0.5 = 0.275 of what it was.
      if (v < far) r *= 0.55f, g *= 0.62f, b *= 0.7f;
      if (v < near) r *= 0.5f, g *= 0.55f, b *= 0.5f;
      // The clamp comes before the cast because a value above 1 would wrap round in a uint8_t. 0.5
      // becomes 127.5 and rounds to 128.
      auto q = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
      t->SetPixel(x, y, Color32{q(r), q(g), q(b), 255});
    }
  t->Apply();
  return t;
}

// Runs the fake purchase timer and, in a window, a moment of fake loading.
class DemoDirector : public Runtime::Component {
 public:
  // The same object the presenter's callbacks hold, which is how a tap arms purchaseLeft for
  // Update. Null until BuildMenuDemo sets it; Update allows for that.
  std::shared_ptr<MenuDemoState> state;
  Handle<MenuUI> menu;
  // Seconds of fake loading left; a negative value means none is running.
  float loadingLeft = -1;

 protected:
  // The two countdowns are independent and follow one pattern: zero or more means running, and the
  // frame that takes the value below zero does the closing work once, because the negative result
  // then fails the outer test.
  void Update() override {
    const float dt = Runtime::Time::UnscaledDeltaTime();
    if (loadingLeft >= 0) {
      loadingLeft -= dt;
      // The 2.0 is the length BuildMenuDemo starts the timer with; the two must stay equal for the
      // bar to run from empty to full. With 1.0 second left, done is 0.5 and the count is 9216 of
      // 18432. The clamp covers the last frame, where loadingLeft is already below zero.
      const float done = std::clamp(1.0f - loadingLeft / 2.0f, 0.0f, 1.0f);
      LoadingUI::SetProgress(done);
      LoadingUI::SetProgressCounts(static_cast<int>(done * 18432), 18432);
      if (loadingLeft < 0) {
        // The cover comes off even when the menu is gone; only opening the menu and its bonus
        // dialog depend on the lock.
        LoadingUI::SetScreenVisible(false);
        if (auto m = menu.Lock()) {
          m->OnHomeBtn();
          if (auto modal = m->GetModal()) modal->ShowLoginBonus(5, nullptr);
        }
      }
    }
    if (state && state->purchaseLeft >= 0) {
      state->purchaseLeft -= dt;
      if (state->purchaseLeft < 0) {
        LoadingUI::SetHudVisible(false);
        // The same 55 goes into the message below, so the two have to change together.
        state->rubies += 55;
        if (auto m = menu.Lock()) {
          // The state holds the count and the header only shows a copy, so a new total has to be
          // pushed to the menu after each change.
          m->SetRubyCount(state->rubies);
          if (auto modal = m->GetModal())
            modal->ShowMessage(std::nullopt, TextFormat::WithAmount(I18nText::GetText("PURCHASE_DONE"), 55), nullptr);
        }
        // Logged last and outside the menu check, so this event means the HUD is hidden and the
        // count raised, whether or not there was a menu to show it.
        state->events.push_back("purchase done");
      }
    }
  }
};

// Each offer carries its own click action, made by one of two factories: buy starts the timed
// purchase, notEnough opens a refusal dialog. The actions hold the state by shared_ptr, so it
// stays valid as long as an offer can be tapped.
std::vector<ShopOffer> Offers(const std::shared_ptr<MenuDemoState>& state) {
  std::vector<ShopOffer> offers;
  auto buy = [state](std::string what) {
    return [state, what] {
      // Logged ahead of the check below, so a tap during a running purchase still appears in the
      // events although it starts nothing.
      state->events.push_back("buy " + what);
      if (state->purchaseLeft >= 0) return;  // one at a time (the HUD takes the taps anyway)
      // Arms the countdown that DemoDirector::Update runs; the HUD shown on the next line is
      // hidden there once the 1.5 seconds are over.
      state->purchaseLeft = 1.5f;
      LoadingUI::SetHudVisible(true);
    };
  };
  // The ruby flag picks the dialog that matches the currency asked for. No points are compared or
  // taken: an exchange ends in the dialog whatever the state's points are.
  auto notEnough = [state](std::string what, bool ruby) {
    return [state, what, ruby] {
      state->events.push_back("exchange " + what);
      MenuUI* menu = MenuUI::Instance();
      MenuModalUI* modal = menu ? menu->GetModal() : nullptr;
      if (!modal) return;
      if (ruby) modal->ShowNotEnoughRuby(std::nullopt, [state](bool go) { state->events.push_back(go ? "to shop" : "declined"); });
      else modal->ShowNotEnoughTicket(std::nullopt, [state](bool go) { state->events.push_back(go ? "to shop" : "declined"); });
    };
  };
  // The price is plain display text and the amount a separate number. The string given to buy only
  // names the offer in the events, so this row logs "buy 10 rubies".
  offers.push_back({ShopTab::Rubies, ShopCurrency::Ruby, "$0.99", 10, false, buy("10 rubies")});
  offers.push_back({ShopTab::Rubies, ShopCurrency::Ruby, "$4.99", 55, true, buy("55 rubies")});
  offers.push_back({ShopTab::Rubies, ShopCurrency::Ruby, "$9.99", 120, false, buy("120 rubies")});
  offers.push_back({ShopTab::Rubies, ShopCurrency::Ruby, "$19.99", 300, false, buy("300 rubies")});
  offers.push_back({ShopTab::Tickets, ShopCurrency::Ticket, "$0.99", 5, true, buy("5 tickets")});
  offers.push_back({ShopTab::Tickets, ShopCurrency::Ticket, "$2.99", 20, false, buy("20 tickets")});
  offers.push_back({ShopTab::Exchange, ShopCurrency::Ruby, "50 points", 5, false, notEnough("5 rubies", true)});
  offers.push_back({ShopTab::Exchange, ShopCurrency::Ticket, "30 points", 2, false, notEnough("2 tickets", false)});
  offers.push_back({ShopTab::Exchange, ShopCurrency::Ticket, "80 points", 3, false, notEnough("3 tickets", false)});
  return offers;
}

// Ids count from 1 while the loop counts from 0, so i = 1 becomes "s2", the season MenuDemoState
// has selected at the start.
std::vector<SeasonEntry> Seasons(const std::shared_ptr<MenuDemoState>& state) {
  std::vector<SeasonEntry> seasons;
  const char* titles[] = {"The letter", "Summer in the city", "Под северным небом", "", ""};
  for (int i = 0; i < 5; ++i) {
    SeasonEntry e;
    e.id = "s" + std::to_string(i + 1);
    e.title = titles[i];
    if (i < 3) e.thumbnail = Thumbnail(0.6f + i * 1.7f, 320, 180);
    // No title and no picture: the app names it by its place.
    if (e.title.empty() && !e.thumbnail) e.title = TextFormat::WithAmount("Season {0}", i + 1);
    // The id is copied into the action here, before e is moved into the list; after the move e.id
    // could no longer be relied on.
    e.onClick = [state, id = e.id] {
      state->events.push_back("season " + id);
      state->selectedSeason = id;
      if (MenuUI* menu = MenuUI::Instance()) menu->SelectSeason(id);
    };
    seasons.push_back(std::move(e));
  }
  // One with a title and a picture missing: black, stretched.
  seasons[3].title = "Season 4";
  return seasons;
}

// Expects the menu's screens to exist and the state's sliders to be seeded. The menu keeps these
// callbacks, so they reach it through a Handle: a shared_ptr back to the menu would form a cycle
// and keep it alive for good.
void BindPresenter(MenuUI& menu, const std::shared_ptr<MenuDemoState>& state) {
  using ID = MainMenuUI::ButtonID;
  Handle<MenuUI> self(std::static_pointer_cast<MenuUI>(menu.shared_from_this()));
  // Fetches the dialog layer afresh at each call. The pointer owns nothing and the lock ends with
  // this lambda, so callers test it, use it at once and don't store it.
  auto modal = [self]() -> MenuModalUI* {
    auto m = self.Lock();
    return m ? m->GetModal() : nullptr;
  };
  auto log = [state](std::string e) { state->events.push_back(std::move(e)); };
  // The answer's callback copies log for itself, so the answer may arrive long after this tap has
  // returned.
  menu.SetMainMenuButtonAction(ID::Restart, [=] {
    log("restart?");
    if (auto* m = modal())
      m->ShowConfirm(std::nullopt, I18nText::GetText("TXT_CONFIRM_RESTART"), [=](bool yes) { log(yes ? "restart" : "no restart"); });
  });
  menu.SetMainMenuButtonAction(ID::Seasons, [=] {
    log("seasons");
    if (auto m = self.Lock()) m->OpenSeasonSelection(true);
  });
  menu.SetMainMenuButtonAction(ID::Shop, [=] {
    log("shop");
    if (auto m = self.Lock()) m->OpenShop(ShopTab::Rubies);
  });
  menu.SetMainMenuButtonAction(ID::Profile, nullptr);  // more than one season: settings hold the profile
  menu.SetMainMenuButtonAction(ID::Settings, [=] {
    log("settings");
    if (auto m = self.Lock()) m->OpenGeneralSettings();
  });
  // The first tap replaces this action with one set without the final true, which is how the badge
  // goes away. The replacement doesn't log, so later taps show the message but add no event. The
  // swap comes last in the body because storing a new action may destroy the closure that is still
  // running.
  menu.SetMainMenuButtonAction(
      ID::Minigame,
      [=] {
        log("minigame");
        if (auto* m = modal()) m->ShowMessage(std::nullopt, I18nText::GetText("MINIGAME_SOON"), nullptr);
        // The badge goes with the first tap; the button stays.
        if (auto m = self.Lock())
          m->SetMainMenuButtonAction(ID::Minigame, [=] {
            if (auto* d = modal()) d->ShowMessage(std::nullopt, I18nText::GetText("MINIGAME_SOON"), nullptr);
          });
      },
      true);
  menu.SetMainMenuButtonAction(ID::MoreStories, [=] {
    log("more stories");
    if (auto* m = modal()) m->ShowAd(Thumbnail(4.2f, 480, 320), [=](bool clicked) { log(clicked ? "ad opened" : "ad closed"); });
  });
  // The loop clears all four social buttons and the next line then gives Facebook an action; in
  // the other order the loop would wipe it out.
  for (ID id : {ID::Facebook, ID::Twitter, ID::Instagram, ID::VKGroup}) menu.SetMainMenuButtonAction(id, nullptr);
  menu.SetMainMenuButtonAction(ID::Facebook, [=] { log("social"); });

  menu.SetSettingsButtonAction(UserSettingsUI::ButtonID::ChangeName, [=] {
    log("change name");
    if (auto* m = modal())
      m->ShowNameInput(I18nText::GetText("CHANGE_NAME"), "Alex", 10, true, [=](std::optional<std::string> name) {
        // An empty optional means no name was given. The name goes only into the events, so the
        // dialog starts with "Alex" again next time.
        log(name ? "name " + *name : "name kept");
      });
  });
  menu.SetSettingsButtonAction(UserSettingsUI::ButtonID::Language, [=] {
    log("language");
    if (auto* m = modal())
      m->ShowList(I18nText::GetText("CHOOSE_LANGUAGE"), {"English", "Русский"}, [=](std::optional<std::string> choice) {
        if (!choice) return;
        state->language = *choice;
        // The chosen list entry doubles as the lookup key, so the list above has to spell the
        // languages as MenuDemoTexts expects them.
        I18nText::SetI18N(MenuDemoTexts(*choice));
        log("language " + *choice);
        if (auto menuLive = self.Lock()) menuLive->CloseMenu();  // as after a language change from the profile
      });
  });
  for (auto id : {GameSettingsUI::SliderID::MainVolume, GameSettingsUI::SliderID::TextBackgroundAlpha,
                  GameSettingsUI::SliderID::AutoModeSpeed}) {
    // The slider's name is also its key in state->sliders. A name that BuildMenuDemo doesn't seed
    // would be added by operator[] and start at 0.
    const std::string name = GameSettingsUI::Name(id);
    menu.SetSlider(id, state->sliders[name], [state, name](float v) {
      state->sliders[name] = v;
      state->events.push_back("slider " + name);
    });
  }
  menu.SetToggle(state->textAnimation, [state](bool on) {
    state->textAnimation = on;
    state->events.push_back(on ? "typing on" : "typing off");
  });
  menu.SetUserId("7F3A-22C9");
  // The list goes in before SelectSeason, which names one of its entries by id.
  menu.SetSeasons(Seasons(state));
  menu.SelectSeason(state->selectedSeason);
  menu.SetShopProducts(Offers(state), [=] {
    log("earn points");
    if (auto* m = modal()) m->ShowReview([=](int stars) { log("stars " + std::to_string(stars)); });
  });
  menu.SetEarnPoints(state->points);
  menu.SetRubyCount(state->rubies);
  menu.SetTicketCount(state->tickets);
  // 3 * 3600 + 25 * 60 = 12,300 seconds, or 3 hours 25 minutes.
  menu.SetTicketCountdown(3 * 3600 + 25 * 60);
  menu.EnableVideoAdButton([=] {
    log("video");
    if (auto* m = modal()) m->ShowEpisodeBonus(3, nullptr);
    if (auto mm = self.Lock()) mm->SetVideoAdTimer(30);
  });
  menu.SetVideoAdTimer(0);
  // Paired with OnClosed below: the story's buttons are hidden when the menu opens and come back
  // when it closes.
  menu.OnOpened = [=] {
    if (auto m = self.Lock()) m->SetButtonsVisible(false);
  };
  menu.OnClosed = [=] {
    log("closed");
    if (auto m = self.Lock()) m->SetButtonsVisible(true);
  };
  // onExit may be empty, and calling an empty std::function throws, hence the test.
  menu.OnExitConfirmed = [state] {
    state->events.push_back("exit");
    if (state->onExit) state->onExit();
  };
}

}  // namespace

// Returns a reference to a table that lasts until the program ends. An unknown or empty language
// gives English.
const std::map<std::string, std::string>& MenuDemoTexts(const std::string& language) {
  return language == "Русский" ? kRussian : kEnglish;
}

// The order matters: the texts are set before any label is built, and the sliders are seeded and
// the menus created before BindPresenter reads both.
MenuDemo BuildMenuDemo(Runtime::World& world, int width, int height, std::function<void()> onExit, bool fakeLoading) {
  MenuDemo demo;
  demo.state = std::make_shared<MenuDemoState>();
  demo.state->onExit = std::move(onExit);
  demo.state->sliders = {{"MainVolume", 0.8f}, {"TextBackgroundAlpha", 0.6f}, {"AutoModeSpeed", 0.5f}};
  I18nText::SetI18N(MenuDemoTexts(demo.state->language));
  demo.loading = CreateLoadingLayers(world, width, height, "Scenara 0.1 (demo)");
  demo.menus = CreateMenuLayers(world, width, height);
  BindPresenter(*demo.menus.menu, demo.state);
  auto director = demo.menus.menu->GetObject()->AddComponent<DemoDirector>();
  director->state = demo.state;
  director->menu = demo.menus.menu;
  // Otherwise the timer stays at -1 and the director leaves the cover alone.
  if (fakeLoading) director->loadingLeft = 2.0f;
  return demo;
}

// Built once, on the first call. A name added here also needs a branch in ShowTourStep, or it
// shows the plain main menu, which is how "main-menu" itself is handled.
const std::vector<std::string>& MenuDemo::TourSteps() {
  static const std::vector<std::string> steps{
      "main-menu",    "seasons",       "shop-rubies",   "shop-exchange",  "game-settings",  "general-settings",
      "dialog-exit",  "dialog-list",   "dialog-name",   "dialog-bonus",   "dialog-rubies",  "dialog-review",
      "dialog-advert", "loading",      "loading-language", "hud",      "in-story"};
  return steps;
}

// Clears what an earlier step may have left, then builds the named state. The clearing also
// happens for an unknown name, before false is returned.
bool MenuDemo::ShowTourStep(const std::string& name) {
  MenuUI& menu = *menus.menu;
  MenuModalUI* modal = menu.GetModal();
  if (modal) modal->CloseAll();
  // The loading layer has its own dialogs, apart from the menu's, and "loading-language" may have
  // left one open there.
  if (auto m = loading.loading->_modal.Lock()) m->CloseAll();
  LoadingUI::SetHudVisible(false);
  const bool loadingCover = name == "loading" || name == "loading-language";
  LoadingUI::SetScreenVisible(loadingCover);
  if (loadingCover) {
    LoadingUI::SetProgress(0.62f);
    // 11428 of 18432 is 0.62, in step with the bar above.
    LoadingUI::SetProgressCounts(11428, 18432);
    if (name == "loading-language")
      LoadingUI::ShowChoiceModal(I18nText::GetText("CHOOSE_LANGUAGE"), {"English", "Русский"}, nullptr);
    return true;
  }
  const auto& steps = TourSteps();
  if (std::find(steps.begin(), steps.end(), name) == steps.end()) return false;
  const bool inStory = name == "in-story" || name == "hud";
  menu.SetShopRubiesVisible(inStory);
  menu.SetShopTicketsVisible(inStory);
  if (name == "seasons") {
    menu.OnHomeBtn();
    menu.OpenSeasonSelection(true);
  } else if (name == "shop-rubies") {
    menu.OpenShop(ShopTab::Rubies);
  } else if (name == "shop-exchange") {
    menu.OpenShop(ShopTab::Rubies);
    menu.OpenShop(ShopTab::Exchange);
  } else if (name == "game-settings") {
    menu.OpenGameSettings();
  } else if (name == "general-settings") {
    menu.OpenGeneralSettings();
  } else if (inStory) {
    menu.CloseMenu();
    menu.SetButtonsVisible(true);
    if (name == "hud") LoadingUI::SetHudVisible(true);
    return true;
  } else {
    // The dialog steps land here too, so their dialogs appear over the main menu.
    menu.OnHomeBtn();
  }
  if (!modal) return true;
  // The callbacks in this chain are null, so answering a toured dialog adds nothing to the events.
  if (name == "dialog-exit") modal->ShowConfirm(std::nullopt, I18nText::GetText("TXT_CONFIRM_EXIT"), nullptr);
  else if (name == "dialog-list") modal->ShowList(I18nText::GetText("CHOOSE_LANGUAGE"), {"English", "Русский", "日本語"}, nullptr);
  else if (name == "dialog-name") modal->ShowNameInput(I18nText::GetText("CHANGE_NAME"), "Alex", 10, true, nullptr);
  else if (name == "dialog-bonus") modal->ShowLoginBonus(5, nullptr);
  else if (name == "dialog-rubies") modal->ShowNotEnoughRuby(std::nullopt, nullptr);
  else if (name == "dialog-review") modal->ShowReview(nullptr);
  else if (name == "dialog-advert") modal->ShowAd(Thumbnail(4.2f, 480, 320), nullptr);
  return true;
}

}  // namespace Scenara::Player::UI
