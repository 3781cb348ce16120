/*
 * Drives the menu and its dialogs for the app flow: it keeps the data the menu shows and turns
 * button presses into calls of the installed handlers. The setters for seasons, links and the
 * minigame store their value and have UpdateMainMenu rebuild the button actions from it. Menu and
 * modal are looked up at each use and may be missing; dialogs that carry a callback then answer it
 * directly, so that flows waiting on them go on. Callbacks given to the menu test alive_, because
 * they can run after the presenter is destroyed.
 */
#include "app/AppMenuPresenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "content/UrlResourceProvider.h"
#include "content/assets/TextureResource.h"
#include "platform/UrlOpener.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Random.h"
#include "runtime/core/RoutineRunner.h"
#include "runtime/core/World.h"
#include "services/AnalyticsHub.h"
#include "ui/i18n/I18nText.h"
#include "ui/i18n/TextFormat.h"
#include "ui/menus/LoadingUI.h"
#include "ui/modals/MenuModalUI.h"

namespace Scenara::Player::DramaApp {

using Runtime::Log;
using UI::I18nText;
using UI::LoadingUI;
using UI::MenuUI;
using ButtonID = UI::MainMenuUI::ButtonID;
using SliderID = UI::GameSettingsUI::SliderID;

namespace {

bool IsEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

// Limits instead of wrapping: a difference of 3,000,000,000 seconds becomes 2,147,483,647, where a
// plain cast would turn it negative.
int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A banner without a placement list belongs to no placement and is never drawn.
bool NamesPlacement(const AdBanner& banner, AdPlacement placement) {
  return banner.Placements &&
         std::find(banner.Placements->begin(), banner.Placements->end(), placement) != banner.Placements->end();
}

// A negative weight counts as 0.
int64_t WeightOf(const AdBanner& banner) { return std::max<int64_t>(0, banner.Weight); }

// The one-argument handlers run only when set; an unset one is reported like the default.
template <class F, class... Args>
void RunHandler(const F& handler, const char* name, Args&&... args) {
  // The copy keeps the function alive during the call, even if the handler installs another one in
  // its place.
  if (auto h = handler) h(std::forward<Args>(args)...);
  else Log::Error(std::string("Not implemented: ") + name);
}

}  // namespace

template <class F>
auto AppMenuPresenter::Guarded(F f) const {
  // Holds only a weak reference, so a callback stored in the menu does not prolong the presenter's
  // life; once alive_ is gone the call does nothing.
  return [alive = std::weak_ptr<char>(alive_), f = std::move(f)](auto&&... args) mutable {
    if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
  };
}

// Gives the handlers defaults that log an error, so a press before the app has installed its own
// is reported instead of calling an empty function. The menu must exist by now: it is looked up
// only here, and without it the menu operations do nothing.
AppMenuPresenter::AppMenuPresenter(AnalyticsHub* analytics, Options options)
    : analytics_(analytics), options_(std::move(options)), settings_(std::make_shared<LocalUserSettings>()) {
  onLanguageSelected = [](const std::string&) { Log::Error("Not implemented: onLanguageSelected"); };
  onNameEntered = [](const std::string&) { Log::Error("Not implemented: onNameEntered"); };
  onSettingsChanged = [](const std::shared_ptr<LocalUserSettings>&) { Log::Error("Not implemented: onSettingsChanged"); };
  onEarnPoints = [] { Log::Error("Not implemented: onEarnPoints"); };
  onResetProgress = [] { Log::Error("Not implemented: onResetProgress"); };
  openAppDelay = 1.0f;
  // shared_from_this yields a pointer to a base type, hence the cast back to MenuUI for the
  // handle.
  if (MenuUI* menu = MenuUI::Instance()) menu_ = Runtime::Handle<MenuUI>(std::static_pointer_cast<MenuUI>(menu->shared_from_this()));
  else Log::Warning("Menu presenter: no menu exists; the menu operations do nothing");
  UpdateMainMenu();
}

// The delayed opening of a web link uses members after its wait, so it must not resume once the
// presenter is gone.
AppMenuPresenter::~AppMenuPresenter() { pendingOpen_.Stop(); }

UI::MenuModalUI* AppMenuPresenter::Modal() const {
  MenuUI* menu = Menu();
  return menu ? menu->GetModal() : nullptr;
}

void AppMenuPresenter::LogMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) {
  if (analytics_) analytics_->LogMetric(key, values);
}

// An empty or missing address is ignored silently, so callers can pass optional links unchecked.
void AppMenuPresenter::Open(const std::optional<std::string>& url) {
  if (IsEmpty(url)) return;
  if (!options_.urlOpener) {
    Log::Warning("Menu presenter: no URL opener; not opened: " + *url);
    return;
  }
  options_.urlOpener->OpenUrl(*url);
}

// --- Main menu ---

void AppMenuPresenter::UpdateMainMenu() {
  // Safe to repeat: each button's action is replaced, and an empty function is passed for a button
  // that has nothing to do in the current state.
  MenuUI* menu = Menu();
  if (!menu) return;
  const bool several = hasSeveralSeasons_;

  menu->SetMainMenuButtonAction(ButtonID::Restart, Guarded([this] {
    AskConfirmation(I18nText::GetText("BUTTON_RESTART_GAME"), I18nText::GetText("EPISODE_DATA_RESET"),
                    Guarded([this](bool confirmed) {
                      if (confirmed) RunHandler(onResetProgress, "onResetProgress");
                    }));
  }));

  std::function<void()> seasons;
  // Offered only with more than one season; with one there is nothing to choose.
  if (several) seasons = Guarded([this] { OpenSeasonSelection(true); });
  menu->SetMainMenuButtonAction(ButtonID::Seasons, seasons);

  // With several seasons the profile page is reached through the general settings, so both pages
  // are prepared here and the separate profile button below gets no action. With one season the
  // two buttons each open their own page. The pages are filled at each press, so they show current
  // values.
  menu->SetMainMenuButtonAction(ButtonID::Settings, Guarded([this, several] {
    SetupSettings();
    if (several) SetupProfile();
    MenuUI* m = Menu();
    if (!m) return;
    if (several) m->OpenGeneralSettings();
    else m->OpenGameSettings();
  }));

  std::function<void()> profile;
  if (!several)
    profile = Guarded([this] {
      SetupProfile();
      if (MenuUI* m = Menu()) m->OpenUserSettings();
    });
  menu->SetMainMenuButtonAction(ButtonID::Profile, profile);

  menu->SetMainMenuButtonAction(ButtonID::Shop, Guarded([this] { ShowShop(UI::ShopTab::Rubies); }));

  std::function<void()> minigame;
  if (minigameAction_)
    minigame = Guarded([this] {
      // Copied before the call because running it can lead back into UpdateMainMenu or
      // SetMinigames, which replace the stored functions.
      if (auto action = minigameAction_) action();
    });
  menu->SetMainMenuButtonAction(ButtonID::Minigame, minigame, minigameBadgeCount_ > 0);

  menu->SetMainMenuButtonAction(ButtonID::MoreStories, Guarded([this] {
    LogMetric(MenuMetricNames::kClick, {MenuMetricNames::kAppList});
    OpenAppList();
  }));

  // Stands in until the links arrive, so every social button gets an empty action at first. It
  // must be a named object, since links refers to it through the calls below.
  const SocialUrls none;
  const SocialUrls& links = socialUrls_ ? *socialUrls_ : none;
  SetSocialButton(ButtonID::Facebook, MenuMetricNames::kFacebook, links.FacebookUrl, links.FacebookAppUrl);
  SetSocialButton(ButtonID::VKGroup, MenuMetricNames::kVk, links.VkUrl, std::nullopt);
  SetSocialButton(ButtonID::Twitter, MenuMetricNames::kTwitter, links.TwitterUrl, links.TwitterAppUrl);
  SetSocialButton(ButtonID::Instagram, MenuMetricNames::kInstagram, links.InstagramUrl, links.InstagramAppUrl);
}

void AppMenuPresenter::SetSocialButton(ButtonID id, const char* metric, const std::optional<std::string>& webLink,
                                       const std::optional<std::string>& appLink) {
  MenuUI* menu = Menu();
  if (!menu) return;
  std::function<void()> action;
  // The web link decides whether the button works; an app link alone is not enough, because
  // OpenApp needs the web page to fall back on.
  if (!IsEmpty(webLink))
    action = Guarded([this, metric = std::string(metric), webLink, appLink] {
      LogMetric(MenuMetricNames::kClick, {metric});
      OpenApp(appLink, webLink);
    });
  menu->SetMainMenuButtonAction(id, action);
}

void AppMenuPresenter::SetSeasons(const std::optional<std::vector<UI::SeasonEntry>>& seasons) {
  if (MenuUI* menu = Menu()) menu->SetSeasons(seasons);
  const bool several = seasons && seasons->size() > 1;
  // The list itself has already gone to the menu. The buttons depend only on whether there is more
  // than one season, so going from 2 to 3 needs no rebuild, but going from 1 to 2 does.
  if (several == hasSeveralSeasons_) return;
  hasSeveralSeasons_ = several;
  UpdateMainMenu();
}

void AppMenuPresenter::SetSocialUrls(const std::optional<SocialUrls>& links) {
  socialUrls_ = links;
  UpdateMainMenu();
}

// The badge lasts until the first press: the action sets the count to 0 and rebuilds the buttons
// before it starts the minigame. A later call brings a new count.
void AppMenuPresenter::SetMinigames(int badgeCount, std::function<void()> onMinigames) {
  minigameBadgeCount_ = badgeCount;
  minigameAction_ = nullptr;
  // Without a minigame the button stays hidden.
  if (onMinigames)
    minigameAction_ = [this, onMinigames = std::move(onMinigames)] {
      // Rebuilding the buttons calls into the menu, so the presenter's life is tested again before
      // the handler runs.
      std::weak_ptr<char> alive = alive_;
      if (minigameBadgeCount_ > 0) {
        minigameBadgeCount_ = 0;
        UpdateMainMenu();
      }
      auto run = onMinigames;  // this action was just replaced
      if (!alive.expired() && run) run();
    };
  UpdateMainMenu();
}

void AppMenuPresenter::SetSettings(std::shared_ptr<LocalUserSettings> settings) {
  // settings_ starts as a default object and is never set to null here, which lets the settings
  // code use it unchecked.
  if (!settings) {
    Log::Warning("Menu presenter: no settings given; the current ones stay");
    return;
  }
  settings_ = std::move(settings);
}

// --- Settings and profile ---

void AppMenuPresenter::SettingsChanged() { RunHandler(onSettingsChanged, "onSettingsChanged", settings_); }

void AppMenuPresenter::SetupSettings() {
  MenuUI* menu = Menu();
  if (!menu) return;
  // Pairs each slider with the settings member it edits, so one loop serves all three.
  struct Binding {
    SliderID id;
    float PlayerSettings::*field;
  };
  for (const Binding& b : {Binding{SliderID::MainVolume, &PlayerSettings::mainVolume},
                           Binding{SliderID::TextBackgroundAlpha, &PlayerSettings::textBackgroundAlpha},
                           Binding{SliderID::AutoModeSpeed, &PlayerSettings::autoModeSpeed}})
    menu->SetSlider(b.id, (*settings_).*b.field, Guarded([this, field = b.field](float value) {
                      (*settings_).*field = value;
                      SettingsChanged();
                    }));
  menu->SetToggle(settings_->textAnimation, Guarded([this](bool on) {
                    settings_->textAnimation = on;
                    SettingsChanged();
                  }));
}

void AppMenuPresenter::SetupProfile() {
  MenuUI* menu = Menu();
  if (!menu) return;
  // Until a status with an identifier has arrived, the id on the page is left as it is.
  if (status_ && status_->Identifier) menu->SetUserId(*status_->Identifier);
  menu->SetSettingsButtonAction(UI::UserSettingsUI::ButtonID::ChangeName, Guarded([this] { AskPlayerName(true); }));
  menu->SetSettingsButtonAction(UI::UserSettingsUI::ButtonID::Language, Guarded([this] {
    UI::MenuModalUI* modal = Modal();
    if (!modal) return;
    // An empty optional means the languages were never supplied, so no list is opened.
    if (!languages_) {
      Log::Warning("Language list: no languages known yet");
      return;
    }
    modal->ShowList(I18nText::GetText("CHOOSE_LANGUAGE"), *languages_,
                    Guarded([this](const std::optional<std::string>& picked) {
                      // No value means the dialog was closed without a choice, and the language
                      // stays.
                      if (picked) RunHandler(onLanguageSelected, "onLanguageSelected", *picked);
                    }));
  }));
}

// With closable false the dialog is asked for as one the player cannot dismiss. The current
// playerName is the starting text; a name that comes back goes to the handler and is not stored
// here.
void AppMenuPresenter::AskPlayerName(bool closable) {
  UI::MenuModalUI* modal = Modal();
  if (!modal) {
    Log::Error("Name input: no menu dialogs to show it in");
    return;
  }
  modal->ShowNameInput(I18nText::GetText("SETTING_NAME"), playerName, kMaxNameLength, closable,
                       Guarded([this](const std::optional<std::string>& name) {
                         if (name) RunHandler(onNameEntered, "onNameEntered", *name);
                       }));
}

// --- Status and bonuses ---

void AppMenuPresenter::UpdateStatus(const std::optional<UserStatus>& status, std::function<void()> onDone) {
  // 64 bits: the difference of two server values may not fit 32.
  const int64_t gained = status && status_ ? int64_t{status->Points} - status_->Points : 0;
  // Must follow the subtraction above, which needs the old points: from 100 to 150 gives gained
  // 50. The first status has nothing to compare with and gives 0, so points already owned are not
  // announced as a win.
  status_ = status;
  MenuUI* menu = Menu();
  if (!menu || !status_) return;
  const int64_t now = UnixTimeNow();
  menu->SetRubyCount(status_->Rubies);
  menu->SetTicketCount(status_->Tickets);
  // The menu gets the seconds left, not a time of day: a stamp 60 seconds ahead of now gives 60,
  // and one in the past gives a negative number.
  menu->SetTicketCountdown(ClampToInt(status_->FreeTicketTimeStamp - now));
  menu->SetEarnPoints(status_->Points);
  menu->SetVideoAdTimer(ClampToInt(status_->VideoBonusTimeStamp - now));
  // Without a callback only the counters change; the notice of gained points is reserved for
  // callers that wait for it.
  if (!onDone) return;
  if (gained < 1) {
    onDone();
    return;
  }
  // onDone moves into the notice, so the caller continues after the player has closed it.
  ShowNotice(std::nullopt, UI::TextFormat::WithAmount(I18nText::GetText("POINT_GET_COMPLETE"), gained), std::move(onDone));
}

void AppMenuPresenter::PresentBonus(const char* what, int tickets, int rubies, std::function<void()> onDone, bool login) {
  // The tickets are already in the status; no dialog announces them.
  if (tickets > 0) Log::Error(std::string(what) + ": tickets bonus not implemented");
  // With no rubies there is no dialog, and the caller continues at once.
  if (rubies < 1) {
    if (onDone) onDone();
    return;
  }
  UI::MenuModalUI* modal = Modal();
  if (!modal) {
    Log::Error(std::string(what) + ": no menu dialogs to show " + std::to_string(rubies) + " rubies in");
    if (onDone) onDone();
    return;
  }
  // The modal takes over onDone here; every earlier exit has run it already, so it is never used
  // on two routes.
  if (login) modal->ShowLoginBonus(rubies, std::move(onDone));
  else modal->ShowEpisodeBonus(rubies, std::move(onDone));
}

void AppMenuPresenter::PresentLoginBonus(int tickets, int rubies, std::function<void()> onDone) {
  PresentBonus("Login bonus", tickets, rubies, std::move(onDone), true);
}

void AppMenuPresenter::PresentEpisodeBonus(int tickets, int rubies, std::function<void()> onDone) {
  PresentBonus("Episode bonus", tickets, rubies, std::move(onDone), false);
}

// --- Closing the menu ---

void AppMenuPresenter::OnMenuClosed(MenuClosedListener listener) {
  // The listener is kept as well as installed, because HideMenuNotUser has to wrap it again with a
  // different argument.
  menuClosedListener_ = std::move(listener);
  MenuUI* menu = Menu();
  if (!menu) return;
  menu->OnClosed = nullptr;
  // The menu's lambda holds its own copy, so replacing menuClosedListener_ during the call does
  // not destroy the function that is running. The true marks a closing by the user.
  if (auto l = menuClosedListener_) menu->OnClosed = [l] { l(true); };
}

void AppMenuPresenter::HideMenuNotUser() {
  MenuUI* menu = Menu();
  if (!menu) return;
  auto listener = menuClosedListener_;
  if (!listener) {
    menu->CloseMenu();
    return;
  }
  // The menu's OnClosed carries no reason, so the reason is built into the callback: it is swapped
  // for one that reports false just for this closing and put back afterwards.
  menu->OnClosed = [listener] { listener(false); };
  std::weak_ptr<char> alive = alive_;
  menu->CloseMenu();
  // The listener may have destroyed the presenter during CloseMenu, and the next line uses a
  // member.
  if (alive.expired()) return;
  OnMenuClosed(menuClosedListener_);  // the user's closing again, with the listener now set
}

void AppMenuPresenter::CloseMenu() {
  // The dialogs go first, so none is left standing over a closed menu.
  if (UI::MenuModalUI* modal = Modal()) modal->CloseAll();
  HideMenuNotUser();
}

// --- Forwarders ---

void AppMenuPresenter::SelectSeason(const std::string& seasonId) {
  if (MenuUI* menu = Menu()) menu->SelectSeason(seasonId);
}
void AppMenuPresenter::OpenSeasonSelection(bool closable) {
  if (MenuUI* menu = Menu()) menu->OpenSeasonSelection(closable);
}
void AppMenuPresenter::SetMenuVisible(bool visible) {
  if (MenuUI* menu = Menu()) menu->SetVisible(visible);
}
void AppMenuPresenter::SetButtonsVisible(bool visible) {
  if (MenuUI* menu = Menu()) menu->SetButtonsVisible(visible);
}
void AppMenuPresenter::SetRubiesVisible(bool visible) {
  if (MenuUI* menu = Menu()) menu->SetShopRubiesVisible(visible);
}
void AppMenuPresenter::SetTicketsVisible(bool visible) {
  if (MenuUI* menu = Menu()) menu->SetShopTicketsVisible(visible);
}
void AppMenuPresenter::SetVideoAdAction(std::function<void()> action) {
  if (MenuUI* menu = Menu()) menu->EnableVideoAdButton(std::move(action));
}
void AppMenuPresenter::SetBackHandler(std::function<bool()> handler) {
  if (MenuUI* menu = Menu()) menu->BackKeyHandler = std::move(handler);
}
void AppMenuPresenter::SetExitHandler(std::function<void()> action) {
  if (MenuUI* menu = Menu()) menu->OnExitConfirmed = std::move(action);
}
void AppMenuPresenter::SetMenuOpenedHandler(std::function<void()> action) {
  if (MenuUI* menu = Menu()) menu->OnOpened = std::move(action);
}

// --- Dialogs ---

void AppMenuPresenter::AskConfirmation(const std::string& title, const std::string& text,
                                       std::function<void(bool)> onResult) {
  if (UI::MenuModalUI* modal = Modal()) {
    modal->ShowConfirm(title, text, std::move(onResult));
    return;
  }
  // Nothing can confirm: the action counts as declined.
  Log::Error("Confirmation: no menu dialogs to ask \"" + text + "\" in");
  // The callback gets an answer even without a dialog, so a flow that paused the story before
  // asking can undo that.
  if (onResult) onResult(false);
}

void AppMenuPresenter::ShowNotice(const std::optional<std::string>& title, const std::string& text,
                                  std::function<void()> onClosed) {
  if (UI::MenuModalUI* modal = Modal()) {
    modal->ShowMessage(title, text, std::move(onClosed));
    return;
  }
  Log::Error("Notice: no menu dialogs to show \"" + text + "\" in");
  // Treated as closed at once, so whatever was to follow the notice still happens.
  if (onClosed) onClosed();
}

void AppMenuPresenter::OpenAppList() {
  if (socialUrls_) Open(socialUrls_->AppListUrl);
}

int64_t AppMenuPresenter::UnixTimeNow() {
  if (Runtime::World* world = Runtime::World::Current()) {
    // The current world's clock comes first, so these times follow the same clock as the rest of
    // that world; the system clock is used only without a world or when its value is not finite.
    const double utc = world->GetClock().UtcSeconds();
    // Converting a double outside the 64-bit range is undefined; 9.0e18 lies just below the limit
    // of about 9.22e18.
    if (std::isfinite(utc)) return static_cast<int64_t>(std::clamp(utc, -9.0e18, 9.0e18));
  }
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// --- Currency check and shop ---

bool AppMenuPresenter::CheckRequiredAssets(int rubies, int tickets, int points,
                                           const std::optional<std::string>& messageKey) {
  if (!status_) {
    Log::Warning("Currency check: no user status yet; the paid action does not start");
    return false;
  }
  std::optional<std::string> message;
  if (messageKey) message = I18nText::GetText(*messageKey);
  UI::MenuModalUI* modal = Modal();
  if (status_->Rubies < rubies) {
    if (modal)
      modal->ShowNotEnoughRuby(message, Guarded([this](bool toShop) {
                                 // The offer leads to the shop tab for the missing currency, but
                                 // the check still returns false, so the paid action has to be
                                 // started again after a purchase.
                                 if (toShop) ShowShop(UI::ShopTab::Rubies);
                               }));
    else Log::Error("Currency check: not enough rubies, and no menu dialogs to say so");
    return false;
  }
  if (status_->Tickets < tickets) {
    if (modal)
      modal->ShowNotEnoughTicket(message, Guarded([this](bool toShop) {
                                   if (toShop) ShowShop(UI::ShopTab::Tickets);
                                 }));
    else Log::Error("Currency check: not enough tickets, and no menu dialogs to say so");
    return false;
  }
  if (status_->Points >= points) return true;
  ShowNotice(std::nullopt, I18nText::GetText("MS_NOT_ENOUGH_POINT"), nullptr);
  return false;
}

void AppMenuPresenter::SetShopProducts(std::optional<std::vector<UI::ShopOffer>> products, ShopLoader loader) {
  if (MenuUI* menu = Menu())
    menu->SetShopProducts(std::move(products), Guarded([this] { RunHandler(onEarnPoints, "onEarnPoints"); }));
  // A loader that is set means the products are not loaded yet; a call without one marks the shop
  // as ready, and ShowShop then opens it directly.
  shopLoader_ = std::move(loader);
}

void AppMenuPresenter::ShowShop(UI::ShopTab tab) {
  if (!shopLoader_) {
    if (MenuUI* menu = Menu()) menu->OpenShop(tab);
    return;
  }
  auto loader = shopLoader_;  // a successful load replaces it
  loader(Guarded([this, tab] {
    // Tells success from failure: a successful load has replaced the loader with an empty one
    // through SetShopProducts, so a loader still present means that nothing arrived.
    if (shopLoader_) {
      Log::Warning("Shop: the products could not be loaded; the shop stays closed");
      ShowNotice(std::nullopt, I18nText::GetText("NETWORK_DEFAULT_ERROR"), nullptr);
    } else if (MenuUI* menu = Menu()) {
      menu->OpenShop(tab);
    }
  }));
}

// --- Review prompt ---

void AppMenuPresenter::ShowReview(std::function<void(int)> onReview) {
  const int64_t now = UnixTimeNow();
  // Read before the next line overwrites it, since both limits below are measured from the
  // previous time.
  const int64_t last = settings_->lastAskedForReviewTime;
  settings_->lastAskedForReviewTime =
      static_cast<int32_t>(std::clamp<int64_t>(now, 0, std::numeric_limits<int32_t>::max()));
  const int64_t since = now - last;
  // Has to come before ask is worked out: a perfect mark that has grown too old is dropped here
  // and then no longer blocks the prompt.
  if (since > kPerfectMarkKeptSeconds) settings_->userReviewedAsPerfect = false;
  SettingsChanged();
  // Captures the callback alone and not the presenter, so the closing of the thank-you notice can
  // run it without a life check.
  auto answer = [onReview](int score) {
    if (onReview) onReview(score);
  };
  UI::MenuModalUI* modal = Modal();
  const bool ask = since > kReviewAgainAfterSeconds && !settings_->userReviewedAsPerfect;
  if (ask && !modal) Log::Error("Review prompt: no menu dialogs to ask in");
  if (!ask || !modal) {
    // A score of 0 tells the caller that no rating was given, here because the player was not
    // asked.
    answer(0);
    return;
  }
  modal->ShowReview(Guarded([this, answer](int score) {
    if (score > 0 && analytics_) analytics_->TrackReview(score);
    // The top score is remembered, which keeps the prompt away while the mark lasts, and leads to
    // the store page. Scores from 1 to 4 get a thank-you notice, and the caller hears of them only
    // once it is closed. Anything else is passed on unchanged and not tracked.
    if (score == 5) {
      settings_->userReviewedAsPerfect = true;
      SettingsChanged();
      if (socialUrls_) Open(socialUrls_->StoreUrl);
      answer(5);
    } else if (score >= 1 && score <= 4) {
      ShowNotice(std::nullopt, I18nText::GetText("REVIEW_THANK_YOU_MESSAGE"), [answer, score] { answer(score); });
    } else {
      answer(score);
    }
  }));
}

// --- Cross-promotion banners ---

std::string AppMenuPresenter::PlacementName(AdPlacement placement) {
  switch (placement) {
    case AdPlacement::Launch: return "launch";
    case AdPlacement::Start: return "start";
    case AdPlacement::Menu: return "menu";
    case AdPlacement::Back: return "back";
    case AdPlacement::Slot: return "slot";
    // Other values give an empty name, which would then appear as the placement in the banner
    // metrics.
    default: return "";
  }
}

// Returns a number from 1 to total, both included, which ShowAd matches against the running sum of
// weights. A function set in the options takes precedence, which makes the choice predictable. The
// fallback of 1 picks the first banner for the placement whose weight is above 0.
int64_t AppMenuPresenter::DrawBanner(int64_t total) {
  if (options_.drawBanner) return options_.drawBanner(total);
  if (!Runtime::World::Current()) {
    Log::Warning("Banners: no random source without a world; the first banner is drawn");
    return 1;
  }
  return Runtime::Random::Shared().RangeInclusive64(1, total);
}

// onOk gets true only for a clicked banner, and false for one dismissed or not shown, so callers
// can resume the story from it in each case.
void AppMenuPresenter::ShowAd(AdPlacement placement, std::function<void(bool)> onOk) {
  auto notShown = [&onOk] {
    if (onOk) onOk(false);
  };
  MenuUI* menu = Menu();
  // No banner over the story's counters, and none without banners or a dialog to show it in.
  if (!menu || !Modal() || menu->ShowRubies() || menu->ShowTickets() || !banners_) return notShown();
  int64_t total = 0;  // at most 2^31 per banner: 64 bits cannot overflow
  for (const AdBanner& b : *banners_)
    if (NamesPlacement(b, placement)) total += WeightOf(b);
  // No banner names this placement, or all that do have weight 0; the draw needs a range of at
  // least 1.
  if (total < 1) return notShown();
  const int64_t draw = DrawBanner(total);
  int64_t sum = 0;
  for (const AdBanner& b : *banners_) {
    if (!NamesPlacement(b, placement)) continue;
    sum += WeightOf(b);
    // Each banner owns as many draws as its weight. With weights 2, 0 and 3 the total is 5: draws
    // 1 and 2 pick the first, and 3 to 5 the third. The second never wins, because it does not
    // raise the sum.
    if (sum >= draw) return ShowBanner(b, placement, std::move(onOk));
  }
  // Reached only when a supplied draw function returns more than total.
  notShown();
}

void AppMenuPresenter::ShowBanner(const AdBanner& banner, AdPlacement placement, std::function<void(bool)> onOk) {
  const std::string package = banner.PackageName.value_or("");
  if (IsEmpty(banner.Image)) {
    Log::Warning("Banner " + package + ": no image");
    if (onOk) onOk(false);
    return;
  }
  // Made at the first banner and then kept, so later banners share one cache. A missing cache
  // folder is not fatal: the path stays empty and loading goes on.
  if (!bannerCache_) {
    std::string folder = options_.bannerCacheFolder;
    if (folder.empty()) {
      try {
        folder = (Runtime::Paths::ResolveCacheDir() / "adbanners").string();
      } catch (const std::exception& e) {
        Log::Warning(std::string("Banners: no cache folder (") + e.what() + "); images are not kept");
      }
    }
    bannerCache_ = std::make_shared<DiskCachedResourceProvider>(folder);
  }
  LoadingUI::SetHudVisible(true);
  // Copied, together with the banner in the capture below, because the load may finish after
  // banners_ has been replaced.
  const std::string image = *banner.Image;
  TextureResource::Load(
      image,
      [this, alive = std::weak_ptr<char>(alive_), banner, placement, onOk, image](std::shared_ptr<Runtime::Texture> texture) {
        // Comes before the life check, since the HUD belongs to the whole app and would otherwise
        // stay up if the presenter went away during the load.
        LoadingUI::SetHudVisible(false);
        if (alive.expired()) return;
        UI::MenuModalUI* modal = Modal();
        if (!texture || !modal) {
          Log::Warning("Banner " + banner.PackageName.value_or("") + ": " +
                       (texture ? "no menu dialogs to show it in" : "the image did not load: " + image));
          // With no dialog to hand it to, the loaded texture has to be released here.
          if (texture) TextureResource::DestroyTexture(texture);
          if (onOk) onOk(false);
          return;
        }
        modal->ShowAd(texture, Guarded([this, banner, placement, onOk](bool clicked) {
          const std::string where = PlacementName(placement);
          // Display is logged when the dialog closes, not when it opens, and a click adds a second
          // entry for the jump.
          LogMetric(MenuMetricNames::kAd, {banner.PackageName, MenuMetricNames::kDisplay, where});
          if (clicked) {
            LogMetric(MenuMetricNames::kAd, {banner.PackageName, MenuMetricNames::kJump, where});
            Open(banner.Url);
          }
          if (onOk) onOk(clicked);
        }));
      },
      bannerCache_);
}

// --- Links to other apps ---

void AppMenuPresenter::OpenApp(const std::optional<std::string>& appLink, const std::optional<std::string>& webLink) {
  // Without an app link there is nothing to try first, so the web page opens with no delay.
  if (IsEmpty(appLink)) {
    Open(webLink);
    return;
  }
  // A further press during the wait is ignored; otherwise several web pages could open one after
  // the other.
  if (pendingOpen_.IsRunning()) return;
  pendingOpen_ = Runtime::RoutineRunner::Start(AsyncOpenApp(*appLink, webLink));
}

// Both links are taken by value, because the routine outlives the call that starts it and
// references would dangle after the wait.
Runtime::Routine AppMenuPresenter::AsyncOpenApp(std::string appLink, std::optional<std::string> webLink) {
  if (options_.urlOpener) options_.urlOpener->OpenAppLink(appLink);
  else Log::Warning("Menu presenter: no URL opener; app link not opened: " + appLink);
  // Whole milliseconds; a negative (or not a number) delay counts as 0, a huge one as a day.
  const float delay = openAppDelay > 0 ? std::min(openAppDelay, 86400.0f) : 0.0f;
  // The fraction below a millisecond is cut off: a delay of 1.2345 seconds gives 1234 and so waits
  // 1.234.
  const int64_t ms = static_cast<int64_t>(delay * 1000.0f);
  co_await Runtime::WaitSecondsRealtime(static_cast<double>(ms) / 1000.0);
  // Another app in front means the app link worked.
  if (!appPaused) Open(webLink);
}

}  // namespace Scenara::Player::DramaApp
