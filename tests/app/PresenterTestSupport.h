/*
 * Puts a menu presenter and everything it needs into one fixture, so that a test only presses
 * buttons and compares short strings. Input goes through Tap, PressDialog and Run, which find
 * objects by name in the menu tree and advance the stepped screen. Results come back through
 * Buttons, Screen, Dialog and Events, each giving text or a list that fits a single assertion. The
 * data folder and the texts are set through static calls, so every new fixture sets them again
 * before it creates the hub and the presenter.
 */
#pragma once
// The menu presenter over the real menus on a stepped clock, with a recording URL opener, the
// analytics hub (whose queued events are read back), an injected banner draw and a banner cache
// in a folder of the test's own; helpers that read what the menus show and press their buttons.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppMenuPresenter.h"
#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "platform/UrlOpener.h"
#include "player/data/ServiceRecords.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "services/AnalyticsHub.h"
#include "ui/MenuTestSupport.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/MenuScene.h"
#include "ui/menus/MenuUI.h"
#include "ui/modals/MenuModalUI.h"

namespace Scenara::Player::DramaApp::Testing {

using ButtonID = UI::MainMenuUI::ButtonID;

// Built on the first call and shared by reference afterwards. The singular ruby messages have no
// {0} while the plural ones do, so a dialog's text tells which of the two was chosen.
inline const std::map<std::string, std::string>& PresenterTexts() {
  static const std::map<std::string, std::string> texts{
      {"BUTTON_RESTART_GAME", "Restart the story"},
      {"EPISODE_DATA_RESET", "Your progress will be reset."},
      {"SETTING_NAME", "Your name"},
      {"CHOOSE_LANGUAGE", "Choose a language"},
      {"POINT_GET_COMPLETE", "You got {0} points!"},
      {"LOGIN_BONUS_TITLE", "Welcome back"},
      {"LOGIN_BONUS_RUBY_MESSAGE", "A ruby for you."},
      {"LOGIN_BONUS_RUBIES_MESSAGE", "{0} rubies for you."},
      {"CHAPTER_COMPLETE_BONUS_TITLE", "Chapter complete"},
      {"CHAPTER_COMPLETE_BONUS_RUBY_MESSAGE", "You earned a ruby."},
      {"CHAPTER_COMPLETE_BONUS_RUBIES_MESSAGE", "You earned {0} rubies."},
      {"MS_NOT_ENOUGH_RUBY", "Not enough rubies."},
      {"GET_TICKET_NOW", "Get tickets now?"},
      {"MS_NOT_ENOUGH_POINT", "Not enough points."},
      {"NOT_ENOUGH_RUBY_TO_CHOICE", "This choice needs more rubies."},
      {"NETWORK_DEFAULT_ERROR", "The connection failed."},
      {"REVIEW_THANK_YOU_MESSAGE", "Thank you!"},
  };
  return texts;
}

// Member order is part of the design. The folder comes first and so is removed last, the layers
// are built in the screen's world, and the presenter follows the hub because it holds a plain
// pointer to it and must be destroyed before it.
struct PresenterFixture {
  Player::Testing::TempFolder temp;
  UI::Testing::TestScreen screen{1080, 1920};
  UI::MenuLayers layers = UI::CreateMenuLayers(screen.world, 1080, 1920);
  UI::MenuUI& menu = *layers.menu;
  std::shared_ptr<Platform::RecordingUrlOpener> opener = std::make_shared<Platform::RecordingUrlOpener>();
  std::unique_ptr<AnalyticsHub> hub;
  std::unique_ptr<AppMenuPresenter> presenter;
  std::vector<int64_t> drawTotals;  // the totals the banner draw was asked for
  int64_t draw = 1;                 // what it answers
  int settingsChanges = 0;

  PresenterFixture() {
    AppDataFolder::Set(temp.String());
    UI::I18nText::SetI18N(PresenterTexts());
    hub = std::make_unique<AnalyticsHub>(screen.world.Routines(), AnalyticsConfig{}, AnalyticsServices{});
    AppMenuPresenter::Options options;
    options.urlOpener = opener;
    // Captures the fixture, so a test can change draw between two draws and the next one answers
    // with the new value. The same capture means that the fixture must stay at one address.
    options.drawBanner = [this](int64_t total) {
      drawTotals.push_back(total);
      return draw;
    };
    options.bannerCacheFolder = BannerFolder();
    presenter = std::make_unique<AppMenuPresenter>(hub.get(), options);
    presenter->onSettingsChanged = [this](const std::shared_ptr<LocalUserSettings>&) { ++settingsChanges; };
    // Runs one frame so that the test body starts on menus that have already been stepped.
    screen.Step();
  }

  // Already used in the constructor, which works because temp is initialised before the
  // constructor's body runs.
  std::string BannerFolder() const { return temp.String() + "/adbanners"; }

  // Throws instead of asserting, because GoogleTest's fatal assertions can only be used in
  // functions returning void. The object is found as "Btn" plus the button's name, so renaming
  // either side breaks the lookup.
  Runtime::Object& MainMenuButton(ButtonID id) {
    auto button = menu._mainMenu.Lock()->_content.Lock()->FindChild(std::string("Btn") + UI::MainMenuUI::Name(id));
    if (!button) throw std::runtime_error("no main menu button");
    return *button;
  }
  // The main menu's shown buttons, in order.
  std::string Buttons() {
    // The order is that of the ButtonID values, not of the layout. ActiveSelf looks at the
    // button's own flag, so the answer does not depend on the menu around it being open.
    std::string shown;
    for (int i = 0; i < UI::MainMenuUI::kButtonCount; ++i)
      if (MainMenuButton(static_cast<ButtonID>(i)).ActiveSelf())
        shown += (shown.empty() ? "" : " ") + std::string(UI::MainMenuUI::Name(static_cast<ButtonID>(i)));
    return shown;
  }
  bool Badge(ButtonID id) {
    // A button without a badge object and one whose badge is switched off both give false.
    auto badge = MainMenuButton(id).FindChild("Badge");
    return badge && badge->ActiveSelf();
  }
  // Opens the main menu and taps the button.
  void Tap(ButtonID id) {
    menu.OnHomeBtn();
    // A failed assertion leaves only this helper. The calling test records the failure and carries
    // on.
    ASSERT_TRUE(MainMenuButton(id).ActiveSelf()) << UI::MainMenuUI::Name(id);
    MainMenuButton(id).GetComponent<Runtime::UI::Button>()->Press();
  }
  // The shown menu screens, "-" for none.
  std::string Screen() {
    std::string shown;
    // Joins the names with "+", so two screens shown at once appear as "A+B" and fail a comparison
    // with a single name.
    for (const auto& child : menu._menuRoot.Lock()->Children())
      if (child->ActiveSelf()) shown += (shown.empty() ? "" : "+") + child->Name();
    return shown.empty() ? "-" : shown;
  }
  UI::MenuModalUI& Modal() { return *menu.GetModal(); }
  Runtime::Object* ShownDialog() {
    // Asks the modal layer first, so a child that is still active does not count as a dialog when
    // nothing is open.
    if (!Modal().IsAnyOpen()) return nullptr;
    for (const auto& child : Modal().GetObject()->Children())
      if (child->ActiveSelf()) return child.get();
    return nullptr;
  }
  // The topmost menu dialog as "kind: message", "-" for none.
  std::string Dialog() {
    Runtime::Object* shown = ShownDialog();
    if (!shown) return "-";
    std::string text = shown->Name();
    // Without an active Message child the result is the dialog's name alone, with no colon.
    if (auto m = shown->FindChild("Message"); m && m->ActiveSelf())
      text += ": " + m->GetComponent<Runtime::UI::Text>()->GetText();
    return text;
  }
  void PressDialog(const std::string& path) {
    Runtime::Object* shown = ShownDialog();
    ASSERT_NE(shown, nullptr) << "no dialog for " << path;
    auto button = shown->FindChild(path);
    ASSERT_NE(button, nullptr) << path << " in " << shown->Name();
    button->GetComponent<Runtime::UI::Button>()->Press();
  }
  // The queued analytics events: "key:value" for metrics, "review:stars" for reviews.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    // Reads the queue without emptying it, so a second call includes the earlier events again.
    // Events of other types are skipped, and a missing key or value becomes empty text.
    for (const auto& e : hub->Events()) {
      if (auto m = std::dynamic_pointer_cast<Data::MetricsAnalyticsData>(e))
        out.push_back(m->key.value_or("") + ":" + m->value.value_or(""));
      else if (auto r = std::dynamic_pointer_cast<Data::ReviewAnalyticsData>(e))
        out.push_back("review:" + std::to_string(r->star));
    }
    return out;
  }
  // Frames of the test screen until `seconds` have passed.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: a quotient of 59.9999 gives 60 frames, where plain
    // truncation would give 59. Less than half a frame runs none.
    const int frames = static_cast<int>(seconds / UI::Testing::TestScreen::kFrame + 0.5);
    screen.Steps(frames);
  }
};

// All three numbers are plain ints, so their order matters: Status(3, 0, 120) is three rubies, no
// tickets and 120 points. The identifier is fixed, so successive statuses belong to the same user.
inline UserStatus Status(int rubies, int tickets, int points) {
  UserStatus s;
  s.Identifier = "USER-1";
  s.Rubies = rubies;
  s.Tickets = tickets;
  s.Points = points;
  return s;
}

}  // namespace Scenara::Player::DramaApp::Testing
