// The menu controller: the screen and back-key transitions as a table, the forwarding of the
// settings controls' values and callbacks, and the main menu's button binding.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/CrashReportMetadata.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Clipboard.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "support/CaseName.h"
#include "ui/MenuTestSupport.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/MenuScene.h"
#include "ui/menus/MenuUI.h"
#include "ui/modals/MenuModalUI.h"

namespace Scenara::Player::UI {
namespace {

using namespace Testing;
using Runtime::Object;

// Calls the menu controller's methods directly, steps frames and compares the state that results.
// MenuFixture builds the menu layers on a 1080 by 1920 screen and counts the opened, closed and
// exit callbacks. The transition table replays named steps on a new fixture and compares a
// one-line summary of screen, counters and dialog; the control table gathers callback reports in a
// list; the other tests look at single screens and buttons in detail. The callbacks capture the
// fixture, so it must not move while its menu lives.
struct MenuFixture {
  TestScreen screen{1080, 1920};
  MenuLayers layers = CreateMenuLayers(screen.world, 1080, 1920);
  MenuUI& menu = *layers.menu;
  int opened = 0, closed = 0, exits = 0;

  MenuFixture() {
    // The metadata is static and would carry over from an earlier test. Starting clean lets the
    // table tell "ui=(none)", where the menu has written nothing yet, from "ui=" with an empty
    // value, which it leaves on closing.
    Platform::CrashReportMetadata::Clear();
    menu.OnOpened = [this] { ++opened; };
    menu.OnClosed = [this] { ++closed; };
    menu.OnExitConfirmed = [this] { ++exits; };
    screen.Step();
  }
  MenuModalUI& Modal() { return *menu.GetModal(); }
  // Names of active screens are joined with "+", so two screens left on together would read "Main
  // menu+Shop" and fail the comparison, not hide behind one another.
  std::string ShownScreen() {
    std::string shown;
    for (const auto& child : menu._menuRoot.Lock()->Children())
      if (child->ActiveSelf()) shown += (shown.empty() ? "" : "+") + child->Name();
    return shown.empty() ? "-" : shown;
  }
  // An expired handle counts as inactive. Only the object's own flag is read, so a counter may
  // read 1 even under a hidden parent.
  bool Active(const Runtime::Handle<Object>& o) { return o.Lock() && o.Lock()->ActiveSelf(); }
  // The message of the topmost menu dialog, "-" for none.
  std::string Question() {
    // A dialog that is open but has no active view with a "Message" child gives "?", which keeps
    // it apart from "-" for no dialog.
    if (!Modal().IsAnyOpen()) return "-";
    for (const auto& child : Modal().GetObject()->Children())
      if (child->ActiveSelf())
        if (auto m = child->FindChild("Message")) return m->GetComponent<Runtime::UI::Text>()->GetText();
    return "?";
  }
};

struct TransitionCase {
  const char* name;
  std::vector<std::string> steps;
  std::string expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in failures, not
  // the raw bytes of the struct.
  friend void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }
};

class MenuTransitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(MenuTransitions, Table) {
  MenuFixture f;
  // A known text for the exit question lets the summary tell it from the other dialogs in the
  // table, "Hello" and "Name?".
  I18nText::SetI18N(std::map<std::string, std::string>{{"TXT_CONFIRM_EXIT", "Leave?"}});
  for (const std::string& step : GetParam().steps) {
    // A step name that matches no branch fails the test, so a misspelt step cannot pass as doing
    // nothing. The "mark" step writes "?" under "ui", so that a later step which rewrites the
    // value can be seen: after "mark" and "shop-tickets" the summary reads "sh" again, and after
    // "mark" and "close-menu" it reads empty.
    if (step == "home") f.menu.OnHomeBtn();
    else if (step == "seasons") f.menu.OpenSeasonSelection(true);
    else if (step == "seasons-first-choice") f.menu.OpenSeasonSelection(false);
    else if (step == "shop-rubies") f.menu.OpenShop(ShopTab::Rubies);
    else if (step == "shop-tickets") f.menu.OpenShop(ShopTab::Tickets);
    else if (step == "game") f.menu.OpenGameSettings();
    else if (step == "user") f.menu.OpenUserSettings();
    else if (step == "general") f.menu.OpenGeneralSettings();
    else if (step == "close") f.menu.OnCloseBtn();
    else if (step == "close-all") f.menu.OnCloseAllBtn();
    else if (step == "close-menu") f.menu.CloseMenu();
    else if (step == "back") f.menu.OnBackKey();
    else if (step == "yes") f.Modal()._confirm.Lock()->OnOK();
    else if (step == "no") f.Modal()._confirm.Lock()->OnCancel();
    else if (step == "message") f.Modal().ShowMessage(std::nullopt, "Hello", nullptr);
    else if (step == "name-input") f.Modal().ShowNameInput("Name?", "", 10, false, nullptr);
    else if (step == "no-exit-action") f.menu.OnExitConfirmed = nullptr;
    else if (step == "handler-takes-back") f.menu.BackKeyHandler = [] { return true; };
    else if (step == "handler-passes-back") f.menu.BackKeyHandler = [] { return false; };
    else if (step == "rubies-on") f.menu.SetShopRubiesVisible(true);
    else if (step == "tickets-on") f.menu.SetShopTicketsVisible(true);
    else if (step == "tickets-off") f.menu.SetShopTicketsVisible(false);
    else if (step == "mark") Platform::CrashReportMetadata::Set("ui", "?");
    else FAIL() << "unknown step " << step;
    // A frame runs after each step and not only at the end, so the next step meets screens that
    // have already started.
    f.screen.Step();  // screens start, tabs render
  }
  auto header = f.menu._shopHeader.Lock();
  auto seasons = f.menu._seasonSelection.Lock();
  std::ostringstream got;
  // Flags print as 0 or 1. The three header digits are the header itself, the ruby counter and the
  // ticket counter, so "101" means a visible header with tickets but no rubies.
  got << "screen=" << f.ShownScreen() << " home=" << f.menu.ReturnsToMainMenu()
      << " fade=" << f.Active(f.menu._fade) << " ui=" << Platform::CrashReportMetadata::Get("ui").value_or("(none)")
      << " opened=" << f.opened << " closed=" << f.closed << " exit=" << f.exits << " dialog=" << f.Question()
      << " header=" << header->IsVisible() << f.Active(header->_rubyRect) << f.Active(header->_ticketRect);
  // The season and shop parts are added only while their screen is visible; expected lines for
  // other screens therefore end at the header digits.
  if (seasons->IsVisible()) got << " seasons-back=" << f.Active(seasons->_backBtn) << " seasons-close=" << f.Active(seasons->_closeBtn);
  if (f.menu._shop.Lock()->IsVisible()) got << " tab=" << static_cast<int>(f.menu._shop.Lock()->CurrentTab());
  EXPECT_EQ(got.str(), GetParam().expected);
}

// The counters can be traced by hand. In "CloseOnSeasonsFromTheMainMenu", home makes opened 1,
// seasons 2 and the return to the main menu 3, while closed stays 0 because the menu never went
// away. In "BackFromSettingsGoesHomeThenCloses", user settings make 1, the first back 2, and the
// second back closes. Changing the tab of an open shop adds nothing to opened. In
// "CountersFollowTheFlagsOnEverySwitch" the shop brings up the ticket counter, but leaving for
// home drops it again, as only rubies were switched on: header=110.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTransitions,
    ::testing::Values(
        TransitionCase{"Home", {"home"}, "screen=Main menu home=0 fade=1 ui=mm opened=1 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"ShopAgainOnlySelectsTheTab", {"home", "shop-rubies", "mark", "shop-tickets"},
                       "screen=Shop home=1 fade=1 ui=sh opened=2 closed=0 exit=0 dialog=- header=101 tab=1"},
        TransitionCase{"SeasonsFromTheMainMenuShowBackAndCloseGoesHome", {"home", "seasons"},
                       "screen=Season selection home=1 fade=1 ui=ss opened=2 closed=0 exit=0 dialog=- header=000 "
                       "seasons-back=1 seasons-close=1"},
        TransitionCase{"CloseOnSeasonsFromTheMainMenu", {"home", "seasons", "close"},
                       "screen=Main menu home=0 fade=1 ui=mm opened=3 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"SeasonsOpenedDirectlyHideBackAndCloseTheMenu", {"seasons", "close"},
                       "screen=- home=0 fade=0 ui= opened=1 closed=1 exit=0 dialog=- header=000"},
        TransitionCase{"CloseMenuWithNothingOpen", {"mark", "close-menu"},
                       "screen=- home=0 fade=0 ui= opened=0 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"BackWithADialogReachesOnlyTheDialog", {"game", "message", "back"},
                       "screen=Game settings home=1 fade=1 ui=gs opened=1 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"ADialogThatIgnoresBackLeavesTheMenu", {"home", "name-input", "back"},
                       "screen=Main menu home=0 fade=1 ui=mm opened=1 closed=0 exit=0 dialog=Name? header=000"},
        TransitionCase{"BackWithNothingOpenAsksToExit", {"back"},
                       "screen=- home=0 fade=0 ui=(none) opened=0 closed=0 exit=0 dialog=Leave? header=000"},
        TransitionCase{"ExitConfirmed", {"handler-passes-back", "back", "yes"},
                       "screen=- home=0 fade=0 ui=(none) opened=0 closed=0 exit=1 dialog=- header=000"},
        TransitionCase{"ExitRefused", {"back", "no"}, "screen=- home=0 fade=0 ui=(none) opened=0 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"BackWithNoExitAction", {"no-exit-action", "back"},
                       "screen=- home=0 fade=0 ui=(none) opened=0 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"BackTakenByThePresenter", {"handler-takes-back", "back"},
                       "screen=- home=0 fade=0 ui=(none) opened=0 closed=0 exit=0 dialog=- header=000"},
        TransitionCase{"BackFromSettingsGoesHomeThenCloses", {"user", "back", "back"},
                       "screen=- home=0 fade=0 ui= opened=2 closed=1 exit=0 dialog=- header=000"},
        // The first season choice cannot be closed: back falls through to the exit question.
        TransitionCase{"AFirstSeasonChoiceDoesNotCountAsOpen", {"seasons-first-choice", "back"},
                       "screen=Season selection home=0 fade=1 ui=ss opened=1 closed=0 exit=0 dialog=Leave? header=000 "
                       "seasons-back=0 seasons-close=0"},
        // A menu closed from a settings screen no longer returns home: no second close is
        // reported and the next back key asks to exit.
        TransitionCase{"ClosingAllFromSettingsForgetsTheWayHome", {"game", "close-all", "close-all", "back"},
                       "screen=- home=0 fade=0 ui= opened=1 closed=1 exit=0 dialog=Leave? header=000"},
        TransitionCase{"ThePresenterClosingAfterALanguageChange", {"general", "close-menu", "close-menu", "back"},
                       "screen=- home=0 fade=0 ui= opened=1 closed=1 exit=0 dialog=Leave? header=000"},
        // A season list the menu's switch took away no longer counts as open.
        TransitionCase{"SeasonsLeftForTheMainMenuNoLongerCount", {"home", "seasons", "back", "back", "back"},
                       "screen=- home=0 fade=0 ui= opened=3 closed=1 exit=0 dialog=Leave? header=000"},
        TransitionCase{"TicketsOffKeepsTheHeaderForTheRubies", {"rubies-on", "tickets-on", "tickets-off"},
                       "screen=- home=0 fade=0 ui=(none) opened=0 closed=0 exit=0 dialog=- header=110"},
        TransitionCase{"ClosingAfterTheShopLeavesTheHeaderActive", {"shop-rubies", "close-all"},
                       "screen=- home=0 fade=0 ui= opened=1 closed=1 exit=0 dialog=- header=100"},
        TransitionCase{"CountersFollowTheFlagsOnEverySwitch", {"rubies-on", "shop-tickets", "home"},
                       "screen=Main menu home=0 fade=1 ui=mm opened=2 closed=0 exit=0 dialog=- header=110"}),
    Scenara::Testing::CaseName());

TEST(MenuControllerTest, InstanceIsTheLatestMenuAndGoesWithIt) {
  MenuFixture first;
  EXPECT_EQ(MenuUI::Instance(), &first.menu);
  // DestroyImmediate takes effect without a frame, so Instance() has to be null on the very next
  // line and not after a step.
  first.layers.menu->GetObject()->DestroyImmediate();
  EXPECT_EQ(MenuUI::Instance(), nullptr);
}

TEST(MenuControllerTest, TheEscapeKeyIsTheBackKey) {
  MenuFixture f;
  f.menu.OpenUserSettings();
  // The first Escape leads from user settings to the main menu and the second closes it. Only the
  // second is reported as closing, hence one count for two presses.
  PressKey(f.screen, Runtime::Key::Escape);
  EXPECT_EQ(f.ShownScreen(), "Main menu");
  PressKey(f.screen, Runtime::Key::Escape);
  EXPECT_EQ(f.ShownScreen(), "-");
  EXPECT_EQ(f.closed, 1);
}

// --- Settings controls ---

struct ControlCase {
  const char* name;
  // Gets a new fixture and the list its callbacks should write to; a case may also add what it
  // read from the controls.
  std::function<void(MenuFixture&, std::vector<std::string>&)> run;
  std::vector<std::string> expected;
  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsControls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(SettingsControls, ReportByTheRules) {
  MenuFixture f;
  std::vector<std::string> events;
  GetParam().run(f, events);
  // The whole list is compared, so order and repeats matter: a report sent twice fails as surely
  // as one that is missing.
  EXPECT_EQ(events, GetParam().expected);
}

using SliderID = GameSettingsUI::SliderID;

// Looks below each row of the screen's content for "Slider" plus the name, so "MainVolume" finds
// "SliderMainVolume". The handle must be live; a name that no row holds throws.
Runtime::UI::Slider& SliderOf(const Runtime::Handle<GameSettingsUI>& screen, const char* name) {
  for (const auto& row : screen.Lock()->_content.Lock()->Children())
    if (auto s = row->FindChild(std::string("Slider") + name)) return *s->GetComponent<Runtime::UI::Slider>();
  throw std::runtime_error("no slider");
}

// The recorder holds a reference to the list and its own copy of the label, so it may be called
// only while the list lives. The values in the table are binary fractions such as 0.25 and 0.125,
// which print exactly and can be compared as text.
std::function<void(float)> Record(std::vector<std::string>& events, std::string who) {
  return [&events, who](float v) {
    std::ostringstream s;
    s << who << " " << v;
    events.push_back(s.str());
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsControls,
    ::testing::Values(
        ControlCase{"ANewValueReachesTheOldCallbackOnce",
                    [](MenuFixture& f, std::vector<std::string>& e) {
                      // The first call moves the sliders from 0 to 0.5 with no recorder bound yet,
                      // so nothing is logged for it.
                      f.menu.SetSlider(SliderID::MainVolume, 0.5f, Record(e, "old"));
                      // The value is applied before the callback is exchanged. The change to 0.25
                      // therefore still goes to "old", and "new" hears only of later changes.
                      f.menu.SetSlider(SliderID::MainVolume, 0.25f, Record(e, "new"));
                    },
                    // Once from the game settings slider and once from the general settings one.
                    {"old 0.25", "old 0.25"}},
        ControlCase{"TheSameValueReachesNobody",
                    [](MenuFixture& f, std::vector<std::string>& e) {
                      // Here the second value equals the first, so the sliders see no change and
                      // neither callback runs, although the callback itself is replaced.
                      f.menu.SetSlider(SliderID::AutoModeSpeed, 0.5f, Record(e, "old"));
                      f.menu.SetSlider(SliderID::AutoModeSpeed, 0.5f, Record(e, "new"));
                    },
                    {}},
        ControlCase{"DraggingReportsToTheCurrentCallback",
                    [](MenuFixture& f, std::vector<std::string>& e) {
                      f.menu.SetSlider(SliderID::TextBackgroundAlpha, 0.5f, Record(e, "cb"));
                      // The two screens have separate sliders that share one callback. Each move
                      // is logged once, so moving one slider does not set off a report from the
                      // other.
                      SliderOf(f.menu._gameSettings, "TextBackgroundAlpha").SetValue(0.75f);
                      SliderOf(f.menu._generalSettings.Lock()->_gameSettings, "TextBackgroundAlpha").SetValue(0.125f);
                      // A slider that was not addressed must still be at 0, which shows that the
                      // ID reached the right control. std::to_string prints six decimals, hence
                      // "0.000000".
                      e.push_back(std::to_string(SliderOf(f.menu._gameSettings, "MainVolume").Value()));
                    },
                    {"cb 0.75", "cb 0.125", "0.000000"}},
        ControlCase{"ToggleSetWithoutAReport",
                    [](MenuFixture& f, std::vector<std::string>& e) {
                      // Both calls run while the settings screens are hidden. Going from true to
                      // false is a real change, yet it must stay silent, unlike the slider's.
                      f.menu.SetToggle(true, [&e](bool on) { e.push_back(on ? "on" : "off"); });
                      f.menu.SetToggle(false, [&e](bool on) { e.push_back(on ? "on" : "off"); });
                    },
                    {}},
        ControlCase{"ToggleChangedWhileShownIsReported",
                    [](MenuFixture& f, std::vector<std::string>& e) {
                      f.menu.SetToggle(true, [&e](bool on) { e.push_back(on ? "on" : "off"); });
                      f.menu.OpenGameSettings();
                      // The game settings are open by now, so this change counts as the player's
                      // and is reported.
                      f.menu._gameSettings.Lock()->_textAnimation.Lock()->SetIsOn(false);
                    },
                    {"off"}},
        ControlCase{"ToggleChangedWhileHiddenIsNotReported",
                    [](MenuFixture& f, std::vector<std::string>& e) {
                      f.menu.SetToggle(true, [&e](bool on) { e.push_back(on ? "on" : "off"); });
                      auto toggle = f.menu._gameSettings.Lock()->_textAnimation.Lock();
                      // The same change as in the case before, but made ahead of opening the
                      // screen. It must not be reported late when the screen opens, nor be undone:
                      // the toggle still shows off.
                      toggle->SetIsOn(false);
                      f.menu.OpenGameSettings();
                      e.push_back(toggle->IsOn() ? "shows on" : "shows off");
                    },
                    {"shows off"}}),
    Scenara::Testing::CaseName());

TEST(SettingsScreens, TheUserIdIsCopiedWithANoticeThatFades) {
  MenuFixture f;
  // Set once on the menu, the ID has to reach both the user settings and the general settings,
  // each with its "UserID: " prefix.
  f.menu.SetUserId("7F3A");
  f.menu.OpenUserSettings();
  f.screen.Step();
  auto user = f.menu._userSettings.Lock();
  EXPECT_EQ(user->_userID.Lock()->GetText(), "UserID: 7F3A");
  EXPECT_EQ(f.menu._generalSettings.Lock()->_userID.Lock()->GetText(), "UserID: 7F3A");
  TapOn(f.screen, *f.menu._userSettings.Lock()->_content.Lock()->FindChild("UserID"));
  // The clipboard gets the bare ID, without the prefix that the label shows.
  EXPECT_EQ(Runtime::UI::Clipboard::GetText(), "7F3A");
  auto popup = user->_popup.Lock();
  // Reads the colour anew at each call, so the same lambda follows the fade through the steps
  // below.
  auto alpha = [&] { return popup->GetComponent<Runtime::UI::Image>()->GetColor().a; };
  EXPECT_TRUE(popup->ActiveSelf());
  f.screen.Steps(12);  // 0.5 s after the tap's frames: opaque still (alpha clamps at 1 on drawing)
  EXPECT_GE(alpha(), 0.9f);
  f.screen.Steps(15);  // a second in: half faded
  EXPECT_NEAR(alpha(), 0.5f, 0.1f);
  // A second press must start the time over. Without that, the notice, already at about 0.5, would
  // go on fading and miss the value expected 20 frames later.
  user->OnProfile();  // again: full opacity for the whole time
  f.screen.Steps(20);
  EXPECT_TRUE(popup->ActiveSelf());
  // The alpha starts at 1.5 and loses one per second, so the first half second shows as fully
  // opaque. After 20 frames it should be 1.5 less the seconds those frames took.
  EXPECT_NEAR(alpha(), 1.5f - 20 * TestScreen::kFrame, 0.01f);
  // With these 30 frames, 50 have passed since the restart. That is longer than the 1.5 seconds of
  // the fade, and the notice has switched itself off.
  f.screen.Steps(30);
  EXPECT_FALSE(popup->ActiveSelf());
}

TEST(SettingsScreens, ButtonsAreBoundOrHiddenAndAMissingOneIsReported) {
  MenuFixture f;
  int names = 0;
  f.menu.SetSettingsButtonAction(UserSettingsUI::ButtonID::ChangeName, [&] { ++names; });
  // A null action hides the button, where a real one shows and binds it. One call on the menu
  // covers both settings screens, as the loop checks.
  f.menu.SetSettingsButtonAction(UserSettingsUI::ButtonID::Language, nullptr);
  for (UserSettingsUI* screen : {static_cast<UserSettingsUI*>(f.menu._userSettings.Lock().get()),
                                 static_cast<UserSettingsUI*>(f.menu._generalSettings.Lock().get())}) {
    auto content = screen->_content.Lock();
    EXPECT_FALSE(content->FindChild("BtnLanguage")->ActiveSelf());
    EXPECT_TRUE(content->FindChild("BtnChangeName")->ActiveSelf());
    // The button is bound and active in itself, but its screen is closed, so the press must not
    // reach the action.
    content->FindChild("BtnChangeName")->GetComponent<Runtime::UI::Button>()->Press();
  }
  EXPECT_EQ(names, 0);  // hidden screens take no press
  // The same presses now count, one for each screen while that screen is open, which brings names
  // to 2.
  f.menu.OpenUserSettings();
  f.menu._userSettings.Lock()->_content.Lock()->FindChild("BtnChangeName")->GetComponent<Runtime::UI::Button>()->Press();
  f.menu.OpenGeneralSettings();
  f.menu._generalSettings.Lock()->_content.Lock()->FindChild("BtnChangeName")->GetComponent<Runtime::UI::Button>()->Press();
  EXPECT_EQ(names, 2);
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  // Buttons are looked up by object name, so renaming this one makes it missing. Binding it must
  // then log a warning and carry on.
  f.menu._userSettings.Lock()->_content.Lock()->FindChild("BtnLanguage")->SetName("Other");
  f.menu._userSettings.Lock()->SetButton(UserSettingsUI::ButtonID::Language, [] {});
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "Button BtnLanguage not found"));
}

// --- Main menu ---

TEST(MainMenuButtons, BindHideRebindAndBadge) {
  MenuFixture f;
  auto main = f.menu._mainMenu.Lock();
  auto content = main->_content.Lock();
  // Installed before the first binding, so that the count at the end covers all the calls in this
  // test.
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  std::vector<std::string> taps;
  using ID = MainMenuUI::ButtonID;
  // Hiding a button on purpose is no error: the warning count must still be zero afterwards.
  f.menu.SetMainMenuButtonAction(ID::Shop, nullptr);
  EXPECT_FALSE(content->FindChild("BtnShop")->ActiveSelf());
  EXPECT_EQ(log.Count(Runtime::LogLevel::Warning), 0u);
  f.menu.SetMainMenuButtonAction(ID::Shop, [&] { taps.push_back("first"); });
  // Binding again replaces the earlier action and does not add to it, so one press gives "second"
  // alone. This call also follows a hidden state, and the button has to be visible again.
  f.menu.SetMainMenuButtonAction(ID::Shop, [&] { taps.push_back("second"); });
  EXPECT_TRUE(content->FindChild("BtnShop")->ActiveSelf());
  // The menu must be shown first, because a button on a hidden screen takes no press.
  f.menu.OnHomeBtn();
  content->FindChild("BtnShop")->GetComponent<Runtime::UI::Button>()->Press();
  EXPECT_EQ(taps, std::vector<std::string>{"second"});
  // The last argument switches the badge, both on and off, so a later call with false clears one
  // that was set.
  f.menu.SetMainMenuButtonAction(ID::Minigame, [] {}, true);
  EXPECT_TRUE(content->FindChild("BtnMinigame/Badge")->ActiveSelf());
  f.menu.SetMainMenuButtonAction(ID::Minigame, [] {}, false);
  EXPECT_FALSE(content->FindChild("BtnMinigame/Badge")->ActiveSelf());
  f.menu.SetMainMenuButtonAction(ID::Seasons, [] {}, true);  // no "Badge" child: ignored
  content->FindChild("BtnVKGroup")->SetName("Gone");
  f.menu.SetMainMenuButtonAction(ID::VKGroup, [] {});
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "Button BtnVKGroup not found"));
  // Exactly one warning, the one for the renamed button. The Seasons call asked for a badge that
  // does not exist and must have stayed silent.
  EXPECT_EQ(log.Count(Runtime::LogLevel::Warning), 1u);
}

TEST(MainMenuButtons, LabelsWithAnUnderscoreAreLocalisedWhenTheMenuFirstShows) {
  MenuFixture f;
  // "Facebook" is in the map on purpose: its label has no underscore, so it must stay as it is
  // even though a translation could be found.
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_SHOP", "Shop"}, {"Facebook", "Fb"}});
  auto content = f.menu._mainMenu.Lock()->_content.Lock();
  auto label = [&](const char* button) { return content->FindChild(std::string(button) + "/Text")->GetComponent<Runtime::UI::Text>()->GetText(); };
  // Until the menu first shows, the label still holds the raw key.
  EXPECT_EQ(label("BtnShop"), "BUTTON_SHOP");
  f.menu.OnHomeBtn();
  EXPECT_EQ(label("BtnShop"), "Shop");
  EXPECT_EQ(label("BtnFacebook"), "Facebook");  // no underscore: not a key
  // The label now reads "Shop", which is no key, so this works only if the key was kept from the
  // first lookup. The new text arrives without reopening the menu.
  I18nText::SetI18N(std::map<std::string, std::string>{{"BUTTON_SHOP", "Магазин"}});
  EXPECT_EQ(label("BtnShop"), "Магазин");
}

}  // namespace
}  // namespace Scenara::Player::UI
