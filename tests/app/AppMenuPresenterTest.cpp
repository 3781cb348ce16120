// The menu presenter's main menu, settings, profile, status and bonuses, over the real menus: the
// layout for one season and for several, the minigame badge, the community buttons' metrics and
// links, one settings change per reported slider move, the name input's limit, the counters and
// the gained-points notice, the bonus dialogs and who closed the menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PresenterTestSupport.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Selectable.h"
#include "ui/menus/CountdownLabelUI.h"
#include "ui/menus/VideoAdsBtnUI.h"

namespace Scenara::Player::DramaApp {
namespace {

using namespace Testing;
using Runtime::CapturingLogSink;
using Runtime::LogLevel;

// Gives the entries the ids s1, s2 and so on, all with the same title. A count of 0 gives an empty
// list, which the layout treats like one season.
std::vector<UI::SeasonEntry> Seasons(int count) {
  std::vector<UI::SeasonEntry> seasons;
  for (int i = 0; i < count; ++i) seasons.push_back({"s" + std::to_string(i + 1), "Season", nullptr, nullptr});
  return seasons;
}

// Each address is different, so a test can tell from the opened link which field it came from. VK
// gets a web link only, which is why its button opens that one directly.
SocialUrls AllLinks() {
  SocialUrls l;
  l.AppListUrl = "https://stories.example/list";
  l.FacebookUrl = "https://facebook.example/page";
  l.FacebookAppUrl = "fb://page/1";
  l.TwitterUrl = "https://twitter.example/page";
  l.TwitterAppUrl = "twitter://user?screen_name=page";
  l.InstagramUrl = "https://instagram.example/page";
  l.InstagramAppUrl = "instagram://user?username=page";
  l.VkUrl = "https://vk.example/page";
  l.StoreUrl = "https://store.example/app";
  return l;
}

// One main menu layout. The buttons are listed by name with spaces between, so both the set and
// the order are compared.
struct LayoutCase {
  const char* name;
  int seasons;
  std::optional<SocialUrls> links;
  std::string buttons;
  std::string settingsOpens;
  std::string profileOrSeasonsOpens;  // the Profile button with one season, Seasons with several
};

class MainMenuLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MainMenuLayout, ButtonsAndWhatTheyOpen) {
  PresenterFixture f;
  const LayoutCase& c = GetParam();
  f.presenter->SetSeasons(Seasons(c.seasons));
  f.presenter->SetSocialUrls(c.links);
  EXPECT_EQ(f.Buttons(), c.buttons);
  // Only more than one season counts as several; an empty list does not.
  EXPECT_EQ(f.presenter->HasSeveralSeasons(), c.seasons > 1);
  f.Tap(ButtonID::Settings);
  EXPECT_EQ(f.Screen(), c.settingsOpens);
  // The two layouts never show both buttons, so the one to tap depends on the season count.
  f.Tap(c.seasons > 1 ? ButtonID::Seasons : ButtonID::Profile);
  EXPECT_EQ(f.Screen(), c.profileOrSeasonsOpens);
}

// Gives app links for Facebook and Instagram but no web links, to show that an app link alone
// brings up no community button.
SocialUrls AppLinksOnly() {
  SocialUrls l;
  l.FacebookAppUrl = "fb://page/1";
  l.TwitterUrl = "";
  l.InstagramAppUrl = "instagram://user?username=page";
  return l;
}

// The season count also decides which settings screen opens: the game settings with one season,
// the general settings with several. The links change only the community buttons.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuLayout,
    ::testing::Values(
        LayoutCase{"OneSeasonWithoutLinks", 1, std::nullopt, "Restart Shop Profile Settings MoreStories", "Game settings",
                   "User settings"},
        LayoutCase{"NoSeasonsCountAsOne", 0, std::nullopt, "Restart Shop Profile Settings MoreStories", "Game settings",
                   "User settings"},
        LayoutCase{"SeveralSeasonsWithLinks", 2, AllLinks(),
                   "Restart Seasons Shop Settings MoreStories Facebook Twitter Instagram VKGroup", "General settings",
                   "Season selection"},
        // A community button needs its web link; an app link alone does not show it.
        LayoutCase{"AppLinksWithoutWebLinks", 3, AppLinksOnly(), "Restart Seasons Shop Settings MoreStories",
                   "General settings", "Season selection"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenu, TheLayoutFollowsTheSeasonCount) {
  PresenterFixture f;
  f.presenter->SetSeasons(Seasons(2));
  // Goes from two seasons back to one, so the Seasons button must be removed again and Profile
  // must return, not just be added once.
  f.presenter->SetSeasons(Seasons(1));
  EXPECT_EQ(f.Buttons(), "Restart Shop Profile Settings MoreStories");
  // No list at all gives the same layout as a single season.
  f.presenter->SetSeasons(std::nullopt);
  EXPECT_EQ(f.Buttons(), "Restart Shop Profile Settings MoreStories");
}

TEST(MainMenu, TheMinigameBadgeGoesAtTheFirstTapAndTheButtonStays) {
  PresenterFixture f;
  int opened = 0;
  // The button is hidden until a minigame is set.
  EXPECT_FALSE(f.MainMenuButton(ButtonID::Minigame).ActiveSelf());
  f.presenter->SetMinigames(3, [&] { ++opened; });
  EXPECT_TRUE(f.MainMenuButton(ButtonID::Minigame).ActiveSelf());
  EXPECT_TRUE(f.Badge(ButtonID::Minigame));
  f.Tap(ButtonID::Minigame);
  EXPECT_EQ(opened, 1);
  // The tap clears the count in the presenter as well as the badge, so the badge has nothing to
  // come back from, while the action still runs on each tap.
  EXPECT_EQ(f.presenter->MinigameBadgeCount(), 0);
  EXPECT_FALSE(f.Badge(ButtonID::Minigame));
  f.Tap(ButtonID::Minigame);
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(f.MainMenuButton(ButtonID::Minigame).ActiveSelf());
  // No badge count, no badge; no minigame, no button.
  f.presenter->SetMinigames(0, [&] { ++opened; });
  EXPECT_FALSE(f.Badge(ButtonID::Minigame));
  // The action decides whether the button is shown: with a null one it disappears even though the
  // badge count is 2.
  f.presenter->SetMinigames(2, nullptr);
  EXPECT_FALSE(f.MainMenuButton(ButtonID::Minigame).ActiveSelf());
}

struct LinkCase {
  const char* name;
  ButtonID button;
  // Links opened through an app are recorded with "app:" in front, which keeps them apart from web
  // links.
  std::vector<std::string> atOnce;      // links opened by the tap
  std::vector<std::string> afterDelay;  // links opened once the delay passed
  std::string metric;
};

class CommunityButtons : public ::testing::TestWithParam<LinkCase> {};

TEST_P(CommunityButtons, SendTheirMetricAndOpenTheirLinks) {
  PresenterFixture f;
  f.presenter->SetSocialUrls(AllLinks());
  const LinkCase& c = GetParam();
  f.Tap(c.button);
  // Checked before any time passes. With an app link only that one may be open by now, and the web
  // link follows as a fallback after the delay.
  EXPECT_EQ(f.opener->Urls(), c.atOnce);
  f.Run(1.1);  // the delay is 1 s
  std::vector<std::string> all = c.atOnce;
  // The full list is compared, so a link that opens twice or in the wrong order fails as well.
  all.insert(all.end(), c.afterDelay.begin(), c.afterDelay.end());
  EXPECT_EQ(f.opener->Urls(), all);
  // The metric is sent once per tap, not once per link, although a tap may open two.
  EXPECT_EQ(f.Events(), (std::vector<std::string>{c.metric}));
}

// Facebook, Twitter and Instagram try the app first and open the web page a second later. VK and
// MoreStories have no app link, so their web page opens at once and nothing follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommunityButtons,
    ::testing::Values(
        LinkCase{"Facebook", ButtonID::Facebook, {"app:fb://page/1"}, {"https://facebook.example/page"}, "click:fb"},
        LinkCase{"Twitter", ButtonID::Twitter, {"app:twitter://user?screen_name=page"}, {"https://twitter.example/page"},
                 "click:twitter"},
        LinkCase{"InstagramSendsNewsvk", ButtonID::Instagram, {"app:instagram://user?username=page"},
                 {"https://instagram.example/page"}, "click:newsvk"},
        LinkCase{"VkHasNoAppLink", ButtonID::VKGroup, {"https://vk.example/page"}, {}, "click:vk"},
        LinkCase{"MoreStories", ButtonID::MoreStories, {"https://stories.example/list"}, {}, "click:gl_url"}),
    [](const auto& info) { return std::string(info.param.name); });

// The button is there without links too, so a tap has to cope with having nothing to open and
// still be counted.
TEST(MainMenu, MoreStoriesWithoutLinksOnlySendsItsMetric) {
  PresenterFixture f;
  f.Tap(ButtonID::MoreStories);
  EXPECT_TRUE(f.opener->Urls().empty());
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"click:gl_url"}));
}

TEST(MainMenu, RestartAsksThenRunsTheResetAndTheDefaultHandlerLogs) {
  PresenterFixture f;
  // Captures the log from here on, so it has to exist before the first confirmation runs the
  // default handler.
  CapturingLogSink log;
  f.Tap(ButtonID::Restart);
  EXPECT_EQ(f.Dialog(), "Confirm: Your progress will be reset.");
  f.PressDialog("Buttons/Confirm");
  // onResetProgress has not been replaced yet, so confirming reaches the default handler, which
  // logs an error.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Not implemented"));
  int resets = 0;
  f.presenter->onResetProgress = [&] { ++resets; };
  f.Tap(ButtonID::Restart);
  f.PressDialog("Buttons/Cancel");
  // Cancel closes the question without running the handler; only the confirmation below raises the
  // count.
  EXPECT_EQ(resets, 0);
  f.Tap(ButtonID::Restart);
  f.PressDialog("Buttons/Confirm");
  EXPECT_EQ(resets, 1);
}

// Finds a slider anywhere below the screen by its object name, "Slider" plus the given name, and
// takes the first match depth first.
Runtime::UI::Slider& SliderOf(Runtime::Object& screen, const std::string& name) {
  // A std::function rather than a plain lambda, because the search calls itself for the children
  // and needs a name to do so.
  std::function<Runtime::Object*(Runtime::Object&)> find = [&](Runtime::Object& o) -> Runtime::Object* {
    if (o.Name() == "Slider" + name) return &o;
    for (const auto& child : o.Children())
      if (auto* hit = find(*child)) return hit;
    return nullptr;
  };
  Runtime::Object* slider = find(screen);
  // The function returns a reference and so has no null to give back. The exception makes
  // GoogleTest fail the test with the slider's name.
  if (!slider) throw std::runtime_error("no slider " + name);
  return *slider->GetComponent<Runtime::UI::Slider>();
}

TEST(Settings, EveryReportedChangeIsStoredAndPassedOnOnce) {
  // One season opens the game settings and two the general settings, so the same moves are checked
  // on both screens.
  for (int seasons : {1, 2}) {
    SCOPED_TRACE(seasons);
    PresenterFixture f;
    f.presenter->SetSeasons(Seasons(seasons));
    // Set before the screen opens, so the slider can only show 0.25 if it takes its value from the
    // settings.
    f.presenter->Settings()->mainVolume = 0.25f;
    f.Tap(ButtonID::Settings);
    f.screen.Step();
    Runtime::Object& screen = seasons > 1 ? *f.menu._generalSettings.Lock()->GetObject() : *f.menu._gameSettings.Lock()->GetObject();
    EXPECT_FLOAT_EQ(SliderOf(screen, "MainVolume").Value(), 0.25f);  // bound to the current value

    const struct {
      const char* slider;
      float value;
      // A pointer to member lets each row name the field its slider must change, so one loop can
      // check them all.
      float PlayerSettings::*field;
    } moves[] = {{"MainVolume", 0.5f, &PlayerSettings::mainVolume},
                 {"MainVolume", 0.75f, &PlayerSettings::mainVolume},
                 {"TextBackgroundAlpha", 0.125f, &PlayerSettings::textBackgroundAlpha},
                 {"AutoModeSpeed", 1.0f, &PlayerSettings::autoModeSpeed}};
    // Counts one report per move. Four moves make 4, and the toggle below makes 5, so a slider
    // that reports twice fails at its own row.
    int expected = 0;
    for (const auto& m : moves) {
      SliderOf(screen, m.slider).SetValue(m.value);
      EXPECT_EQ(f.settingsChanges, ++expected) << m.slider;
      EXPECT_FLOAT_EQ((*f.presenter->Settings()).*m.field, m.value) << m.slider;
    }
    // Returns the first toggle found depth first. The test takes it to be the text animation
    // switch, so a toggle placed before it on either screen would break the check.
    std::function<Runtime::UI::Toggle*(Runtime::Object&)> toggle = [&](Runtime::Object& o) -> Runtime::UI::Toggle* {
      if (auto t = o.GetComponent<Runtime::UI::Toggle>()) return t.get();
      for (const auto& child : o.Children())
        if (auto* hit = toggle(*child)) return hit;
      return nullptr;
    };
    ASSERT_NE(toggle(screen), nullptr);
    toggle(screen)->SetIsOn(false);
    EXPECT_EQ(f.settingsChanges, expected + 1);
    EXPECT_FALSE(f.presenter->Settings()->textAnimation);
  }
}

TEST(Profile, TheNameInputTakesTenCodePointsAndTheLanguageListPicks) {
  PresenterFixture f;
  // Both handlers write to one list, so the check at the end covers their order as well as their
  // values.
  std::vector<std::string> got;
  f.presenter->onNameEntered = [&](const std::string& name) { got.push_back("name " + name); };
  f.presenter->onLanguageSelected = [&](const std::string& title) { got.push_back("language " + title); };
  f.presenter->playerName = "Kim";
  f.presenter->SetLanguages(std::vector<std::string>{"English", "Русский"});
  f.presenter->UpdateStatus(Status(0, 0, 0), nullptr);
  f.Tap(ButtonID::Profile);
  EXPECT_EQ(f.menu._userSettings.Lock()->_userID.Lock()->GetText(), "UserID: USER-1");

  // Presses the button inside the settings screen, which opens the input with the current player
  // name already filled in.
  f.menu._userSettings.Lock()->_content.Lock()->FindChild("BtnChangeName")->GetComponent<Runtime::UI::Button>()->Press();
  EXPECT_EQ(f.Dialog(), "Input: Your name");
  auto& field = *f.ShownDialog()->FindChild("Body/Field")->GetComponent<Runtime::UI::InputField>();
  EXPECT_EQ(field.GetText(), "Kim");
  field.SetText("");
  // Ten of the twelve letters are kept, which is 20 bytes. A limit counted in bytes would have
  // stopped after five.
  field.Type("ЖЖЖЖЖЖЖЖЖЖЖЖ");  // twelve letters of two bytes each
  f.PressDialog("Buttons/OK");
  // Closing the closable input enters nothing.
  f.presenter->AskPlayerName(true);
  // Nothing is added to the list here, so the check at the end would show a third entry if closing
  // counted as entering.
  f.PressDialog("Close");

  f.menu._userSettings.Lock()->_content.Lock()->FindChild("BtnLanguage")->GetComponent<Runtime::UI::Button>()->Press();
  EXPECT_EQ(f.Dialog(), "List: Choose a language");
  // The index starts at 0, so 1 picks "Русский". The handler gets the title and not the index.
  f.ShownDialog()->FindChild("Body/Dropdown")->GetComponent<Runtime::UI::Dropdown>()->SetValue(1);
  f.PressDialog("Buttons/OK");
  EXPECT_EQ(got, (std::vector<std::string>{"name ЖЖЖЖЖЖЖЖЖЖ", "language Русский"}));
}

TEST(Profile, TheFirstNameInputCannotBeClosed) {
  PresenterFixture f;
  f.presenter->AskPlayerName(false);
  EXPECT_FALSE(f.ShownDialog()->FindChild("Close")->ActiveSelf());
  // The missing close button is not enough: closing the topmost dialog from outside must be
  // refused too, and the input must still be there afterwards.
  EXPECT_FALSE(f.Modal().TryCloseTopmost());
  EXPECT_EQ(f.Dialog(), "Input: Your name");
}

// One status update after an optional earlier one. The two flags tell apart an on-done that runs
// at once, one that waits for the notice and one that never runs.
struct StatusCase {
  const char* name;
  std::optional<UserStatus> before, after;
  bool withOnDone;
  std::string dialog;       // after the update
  bool doneBeforeClosing;   // on-done ran before the dialog was closed
  bool doneAtAll;
};

class StatusUpdates : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusUpdates, PointsNoticeAndOnDone) {
  PresenterFixture f;
  const StatusCase& c = GetParam();
  // Skipped in the case without an earlier status, so that the update below is the very first one.
  if (c.before) f.presenter->UpdateStatus(c.before, nullptr);
  int done = 0;
  f.presenter->UpdateStatus(c.after, c.withOnDone ? std::function<void()>([&] { ++done; }) : nullptr);
  EXPECT_EQ(f.Dialog(), c.dialog);
  // Checked while the notice is still open, since on-done has to wait until the user closes it.
  EXPECT_EQ(done > 0, c.doneBeforeClosing);
  if (f.ShownDialog()) f.PressDialog("Buttons/OK");
  // Compares with exactly 1, so an on-done that ran both before and after the dialog would fail.
  EXPECT_EQ(done, c.doneAtAll ? 1 : 0);
  EXPECT_EQ(f.presenter->Status().has_value(), c.after.has_value());
}

// The notice shows the difference, 15 - 10 = 5, and appears only for a gain over a known status
// and with an on-done given. A gain of 20 without on-done shows nothing, and an update without a
// status does not run on-done at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusUpdates,
    ::testing::Values(StatusCase{"FivePointsGainedShowTheNoticeFirst", Status(1, 1, 10), Status(1, 1, 15), true,
                                 "Message: You got 5 points!", false, true},
                      StatusCase{"APointsDropRunsOnDoneAtOnce", Status(1, 1, 10), Status(1, 1, 4), true, "-", true, true},
                      StatusCase{"TheFirstStatusGainsNothing", std::nullopt, Status(1, 1, 40), true, "-", true, true},
                      StatusCase{"NoNoticeWithoutOnDone", Status(1, 1, 10), Status(1, 1, 30), false, "-", false, false},
                      StatusCase{"NoStatusRunsNoOnDone", Status(1, 1, 10), std::nullopt, true, "-", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusUpdates, TheCountersAndTimersAreWritten) {
  PresenterFixture f;
  UserStatus s = Status(12, 3, 70);
  // Both timestamps are built from one reading of the clock, so the countdowns should show 600 and
  // 30 seconds.
  const int64_t now = AppMenuPresenter::UnixTimeNow();
  s.FreeTicketTimeStamp = static_cast<int32_t>(now + 600);
  s.VideoBonusTimeStamp = static_cast<int32_t>(now + 30);
  f.presenter->UpdateStatus(s, nullptr);
  auto header = f.menu._shopHeader.Lock();
  EXPECT_EQ(header->_ruby.Lock()->GetText(), "12");
  EXPECT_EQ(header->_ticket.Lock()->GetText(), "3");
  EXPECT_EQ(f.menu.GetTicketCountdownSeconds(), 600);
  EXPECT_EQ(f.menu._videoBtn.Lock()->Counter()->SecondsLeft(), 30);
  // The points label belongs to the shop's Exchange tab, so the shop is opened there and given a
  // frame before the label is read.
  f.presenter->ShowShop(UI::ShopTab::Exchange);
  f.screen.Step();
  EXPECT_EQ(f.menu._shop.Lock()->_earnPoints.Lock()->_points.Lock()->GetText(), "70");
}

// The same fields serve both kinds of bonus; login chooses which presenter call is made and which
// word the log line starts with.
struct BonusCase {
  const char* name;
  bool login;
  int tickets, rubies;
  std::string dialog;
  bool ticketsLogged;
};

class Bonuses : public ::testing::TestWithParam<BonusCase> {};

TEST_P(Bonuses, RubiesShowTheirDialogTicketsAreOnlyLogged) {
  PresenterFixture f;
  CapturingLogSink log;
  const BonusCase& c = GetParam();
  int done = 0;
  if (c.login) f.presenter->PresentLoginBonus(c.tickets, c.rubies, [&] { ++done; });
  else f.presenter->PresentEpisodeBonus(c.tickets, c.rubies, [&] { ++done; });
  EXPECT_EQ(f.Dialog(), c.dialog);
  if (f.ShownDialog()) {
    // With a dialog open, the done callback has to wait for OK.
    EXPECT_EQ(done, 0);
    f.PressDialog("Buttons/OK");
  }
  // Done runs exactly once in every case, right away when no dialog is shown. A caller can
  // therefore rely on it even when the bonus is empty.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log.Contains(LogLevel::Error, std::string(c.login ? "Login" : "Episode") + " bonus: tickets bonus not implemented"),
            c.ticketsLogged);
}

// Only rubies lead to a dialog. Tickets leave an error in the log, alone or next to rubies, and
// one ruby has its own wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bonuses,
    ::testing::Values(BonusCase{"LoginOneRuby", true, 0, 1, "Prize: A ruby for you.", false},
                      BonusCase{"LoginRubiesAndTickets", true, 2, 5, "Prize: 5 rubies for you.", true},
                      BonusCase{"EpisodeRubies", false, 0, 3, "Prize: You earned 3 rubies.", false},
                      BonusCase{"EpisodeTicketsAlone", false, 1, 0, "-", true},
                      BonusCase{"NothingAtAll", false, 0, 0, "-", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closes the menu in three ways and collects what the listener hears: true for the user's buttons,
// false when the app hides it.
TEST(ClosingTheMenu, TheListenerLearnsWhetherTheUserClosedIt) {
  PresenterFixture f;
  std::vector<bool> heard;
  f.presenter->OnMenuClosed([&](bool byUser) { heard.push_back(byUser); });
  f.menu.OnHomeBtn();
  f.menu.OnCloseBtn();  // the user
  f.menu.OnHomeBtn();
  f.presenter->HideMenuNotUser();
  f.menu.OpenShop(UI::ShopTab::Rubies);
  // Comes after a close by the app to show that its false is not remembered: the next close by the
  // user is reported as true again.
  f.menu.OnCloseAllBtn();  // the user again, after the app closed it once
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
  // CloseMenu also closes the menu's dialogs.
  f.menu.OnHomeBtn();
  f.presenter->ShowNotice(std::nullopt, "Hello", nullptr);
  // Both the notice and the menu are open at this point, and one call has to close the two. It
  // counts as a close by the app, so the listener hears false.
  f.presenter->CloseMenu();
  EXPECT_EQ(f.Dialog(), "-");
  EXPECT_EQ(f.Screen(), "-");
  EXPECT_EQ(heard.back(), false);
  // Without a listener the menu has no closed action.
  f.presenter->OnMenuClosed(nullptr);
  // Passing null clears the menu's own action instead of leaving a wrapper that would call an
  // empty function.
  EXPECT_FALSE(static_cast<bool>(f.menu.OnClosed));
}

TEST(Forwarders, ReachTheMenu) {
  PresenterFixture f;
  f.presenter->SetRubiesVisible(true);
  f.presenter->SetTicketsVisible(true);
  EXPECT_TRUE(f.menu.ShowRubies() && f.menu.ShowTickets());
  f.presenter->SetButtonsVisible(true);
  EXPECT_TRUE(f.menu._buttons.Lock()->ActiveSelf());
  f.presenter->SetButtonsVisible(false);
  EXPECT_FALSE(f.menu._buttons.Lock()->ActiveSelf());
  int backs = 0, exits = 0, opens = 0;
  // Counts the call and returns true, since backs is at least 1 after the increment.
  f.presenter->SetBackHandler([&] { return ++backs > 0; });
  f.presenter->SetExitHandler([&] { ++exits; });
  f.presenter->SetMenuOpenedHandler([&] { ++opens; });
  // The three calls below each set off one handler: the back key, opening the menu and the
  // confirmed exit. The counts of 1 show that none of them reaches another's handler.
  f.menu.OnBackKey();
  f.menu.OnHomeBtn();
  f.menu.OnExitConfirmed();
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(opens, 1);
  f.presenter->OpenSeasonSelection(false);
  EXPECT_EQ(f.Screen(), "Season selection");
  f.presenter->SetMenuVisible(false);
  // Hides the menu's whole object, unlike SetButtonsVisible above, which affects only the button
  // group.
  EXPECT_FALSE(f.menu.GetObject()->ActiveSelf());
}

// Sets links, a minigame and an open review dialog first, so that callbacks reaching the presenter
// exist before it is destroyed. The menus outlive it and are then used as a player would.
TEST(Presenter, CallbacksGivenToTheMenusDoNothingOnceItIsGone) {
  PresenterFixture f;
  f.presenter->SetSocialUrls(AllLinks());
  f.presenter->SetMinigames(1, [] {});
  f.presenter->ShowReview(nullptr);  // a dialog whose answer would reach the presenter
  // From here on the fixture has no presenter, so the rest of the test may use only the menu, the
  // dialogs and the recorders.
  f.presenter.reset();
  f.screen.Step();  // the dialog starts
  // A star is chosen before Submit so that the review has an answer to deliver to the presenter
  // that no longer exists.
  f.ShownDialog()->FindChild("Body/Stars/Star5")->GetComponent<Runtime::UI::Toggle>()->SetIsOn(true);
  f.PressDialog("Buttons/Submit");
  f.menu.OnHomeBtn();
  // Covers buttons that would open a dialog, the shop, a link, the minigame and a settings screen.
  // Each is pressed directly on its component.
  for (ButtonID id : {ButtonID::Restart, ButtonID::Shop, ButtonID::Facebook, ButtonID::Minigame, ButtonID::Settings})
    f.MainMenuButton(id).GetComponent<Runtime::UI::Button>()->Press();
  // Longer than the 1 s link delay, so a delayed web link would have opened by the time of the
  // checks below.
  f.Run(1.5);
  EXPECT_EQ(f.Dialog(), "-");
  EXPECT_TRUE(f.opener->Urls().empty());
  EXPECT_TRUE(f.Events().empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
