// The menu hooks: what InitUI gives the presenter, the settings write-back, the language change,
// the pause around menus, the offer wall, the video bonus, and the minigame with its availability
// and its multiplying video.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppFlowRig.h"
#include "app/minigame/MinigameRegistry.h"
#include "app/minigame/RecordingMinigame.h"
#include "content/UserDataFiles.h"
#include "player/engine/IEngineModule.h"
#include "player/engine/ISettingsListener.h"
#include "services/CategoryLog.h"
#include "support/CaseName.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

// An engine module that records the settings it is sent.
class SettingsProbe : public IEngineModule, public ISettingsListener {
 public:
  // The engine callbacks from here to UpdateModule do nothing, because the probe only needs to
  // count as a registered module. ApplySettings is the one that records.
  void SetActive(bool) override {}
  void CollectResources(const CommandList&, IResourceCollector&) override {}
  bool Apply(TimelineAnimator&, const std::shared_ptr<Command>&, INodeBuildContext&) override { return false; }
  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override {}
  void UpdateModule(TimelineAnimator&, float) override {}
  // One entry is added per call, so the size of volumes counts the sends and its last entry is the
  // newest main volume.
  void ApplySettings(const PlayerSettings& s) override { volumes.push_back(s.mainVolume); }
  std::vector<float> volumes;
};

// Puts a full offer in front of InitUI: tickets, a ruby, a video bonus and an available minigame.
// Tests alter bonus, status or hooks first and then call Init, because InitUI reads them at that
// point.
struct HooksRig : FlowRig {
  // The same object goes to InitUI, so a test that edits it through this pointer changes what the
  // hooks will send and write.
  std::shared_ptr<LocalUserSettings> settings = LocalUserSettings::Read();
  std::shared_ptr<RecordingMinigame> slot = std::make_shared<RecordingMinigame>("slot");
  LoginBonus bonus;
  UserStatus status;
  int initDone = 0;

  HooksRig() {
    // The game is looked up by name, so bonus.MinigameName below must match the name the slot was
    // built with.
    MinigameRegistry::Shared().Register(slot);
    bonus.Tickets = 2;
    bonus.Rubies = 1;
    bonus.VideoBonus = 20;
    bonus.MinigameName = "slot";
    bonus.MinigameBadge = 3;
    bonus.MinigameAvailable = true;
    // Fixes the current language, so that a later choice of "English" counts as no change and
    // "Deutsch" as a real one.
    settings->language = "English";
  }
  // Kept apart from the constructor so that a test can change the inputs first. The callback
  // captures this, so the rig has to outlive any call the hooks make to it.
  void Init() {
    ServerConstants constants;
    constants.app_open_timeout = 2.5f;
    hooks->InitUI(bonus, status, constants, settings, std::vector<std::string>{"English", "Deutsch"},
                  [this] { ++initDone; });
  }
  // Checks only that the file exists, not what it holds. A test can therefore remove the file and
  // see whether anything writes it again.
  bool SettingsOnDisk() const { return std::filesystem::exists(UserDataFiles::GetPath(LocalUserSettings::kFileName)); }
  // The engine's state after a flow: {HUD shown, enabled, paused}.
  static std::vector<bool> EngineState() { return {Hud(), Engine::IsEnabled(), Engine::IsPaused()}; }
};

// The resting state in the order EngineState uses: HUD hidden, engine enabled, not paused.
const std::vector<bool> kIdle = {false, true, false};

TEST(AppMenuHooksTest, InitUiFillsThePresenterAndWaitsForNothing) {
  HooksRig rig;
  rig.status.Points = 30;
  rig.Init();
  // No server request has been answered yet, so a count of 1 shows that the done callback does not
  // depend on the links or the banners.
  EXPECT_EQ(rig.initDone, 1);
  // The order matters here: the status is shown before the login bonus. The 30 is the value set
  // above, and 2 and 1 are the rig's tickets and rubies.
  EXPECT_EQ(rig.menu.log, (std::vector<std::string>{"UpdateStatus 30 0 0", "PresentLoginBonus 2 1"}));
  // Compares pointers, not contents: the menu must edit the very object that the hooks later send
  // and write.
  EXPECT_EQ(rig.menu.settings, rig.settings);
  EXPECT_EQ(rig.menu.languages, (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_FLOAT_EQ(rig.menu.openAppDelay, 2.5f);
  EXPECT_TRUE(rig.menu.onSettingsChanged && rig.menu.onLanguageSelected && rig.menu.onMenuOpened &&
              rig.menu.onMenuClosed && rig.menu.onExit && rig.menu.onEarnPoints && rig.menu.videoAdAction &&
              rig.menu.minigameAction);
  EXPECT_EQ(rig.menu.minigameBadge, 3);

  // The links and banners arrive later; a failure leaves the menu without them.
  rig.server.links.CommunityUrl = "https://example.org/c";
  rig.server.Succeed("GetSocialUrls");
  ASSERT_TRUE(rig.menu.socialUrls);
  EXPECT_EQ(rig.menu.socialUrls->CommunityUrl, "https://example.org/c");
  // A failed banner request stays silent: no banners are set and no error is shown, as the empty
  // error list below confirms.
  rig.server.Fail("GetAdBanners");
  EXPECT_FALSE(rig.menu.banners);
  EXPECT_TRUE(rig.errors.empty());
}

TEST(AppMenuHooksTest, ButtonsAreSetOnlyWhenTheirOfferExists) {
  {
    // Each half has its own block, so the first rig is gone before the second one uses the shared
    // registry and the engine again.
    HooksRig rig;
    rig.bonus.VideoBonus = 0;
    rig.bonus.MinigameName = "cards";  // not registered
    rig.Init();
    EXPECT_FALSE(rig.menu.videoAdAction);
    EXPECT_FALSE(rig.menu.minigameAction);
    // The points button depends on neither the video bonus nor the minigame, so it remains while
    // the other two are missing.
    EXPECT_TRUE(rig.menu.onEarnPoints);
  }
  {
    HooksRig rig;
    // Swaps in hooks that have only the server, the account and the menu. The bonus still offers a
    // video and a registered game, so the missing buttons below come from the null dependencies
    // alone.
    rig.hooks = std::make_unique<AppMenuHooks>(AppMenuHooks::Dependencies{
        rig.server, *rig.account, nullptr, nullptr, [&rig]() -> IAppFlowMenu* { return &rig.menu; }, nullptr,
        nullptr, nullptr});
    rig.Init();
    EXPECT_FALSE(rig.menu.videoAdAction);
    EXPECT_FALSE(rig.menu.minigameAction);
    EXPECT_FALSE(rig.menu.onEarnPoints);
    EXPECT_EQ(rig.initDone, 1);
  }
}

TEST(AppMenuHooksTest, DraggedSliderReachesTheEngineAtOnceAndWritesTheFileOnceASecondAfterTheLastChange) {
  HooksRig rig;
  auto probe = std::make_shared<SettingsProbe>();
  // Must come before Init, otherwise the probe would miss the settings that InitUI sends.
  Engine::RegisterModule(probe);
  rig.Init();
  ASSERT_EQ(probe->volumes.size(), 1u);  // InitUI sends the settings once
  for (int i = 1; i <= 30; ++i) {        // 3 s of drag, a change every 0.1 s
    // Falls by 0.02 per change, so the thirtieth leaves 1.0 - 0.02 * 30 = 0.4, the value expected
    // in the engine and in the file.
    rig.settings->mainVolume = 1.0f - 0.02f * static_cast<float>(i);
    rig.menu.onSettingsChanged(rig.settings);
    // Every step is far shorter than the one-second wait and every change starts that wait anew,
    // so the file must stay absent for the whole 3 s.
    rig.w.Step(0.1);
    ASSERT_FALSE(rig.SettingsOnDisk()) << "written during the drag, at change " << i;
  }
  // One send from InitUI plus 30 changes. Only the file write is delayed, not the sends to the
  // engine.
  EXPECT_EQ(probe->volumes.size(), 31u);
  EXPECT_FLOAT_EQ(probe->volumes.back(), 0.4f);
  // The loop already ran 0.1 s after the last change, so this reaches 0.9 s, just short of the
  // wait. The next run reaches 1.2 s and passes it.
  rig.w.Run(0.8, 0.1);
  EXPECT_FALSE(rig.SettingsOnDisk());
  rig.w.Run(0.3, 0.1);
  ASSERT_TRUE(rig.SettingsOnDisk());
  EXPECT_FLOAT_EQ(LocalUserSettings::Read()->mainVolume, 0.4f);
  // Nothing writes again afterwards.
  std::filesystem::remove(UserDataFiles::GetPath(LocalUserSettings::kFileName));
  // The file was removed just above, so a leftover or repeated write within these 5 s would bring
  // it back.
  rig.w.Run(5, 0.25);
  EXPECT_FALSE(rig.SettingsOnDisk());
  EXPECT_FALSE(rig.hooks->IsSettingsWritePending());
  // The engine's module list is not part of the rig, so the probe has to be taken out here or it
  // would stay registered after this test.
  Engine::UnregisterModule(probe);
}

TEST(AppMenuHooksTest, LanguageChangeWritesTheChoiceAndRunsTheSequenceAgain) {
  HooksRig rig;
  rig.Init();
  rig.menu.onLanguageSelected("");
  rig.menu.onLanguageSelected("English");  // the current one
  // Neither call above may restart the sequence or touch the file, since neither picks a different
  // language.
  EXPECT_EQ(rig.restarts, 0);
  EXPECT_FALSE(rig.SettingsOnDisk());
  // No time step follows, so the checks below show that this write happens at once instead of
  // waiting a second as a slider change does.
  rig.menu.onLanguageSelected("Deutsch");
  EXPECT_EQ(rig.restarts, 1);
  EXPECT_TRUE(rig.menu.Logged("CloseMenu"));
  EXPECT_EQ(LocalUserSettings::Read()->language, "Deutsch");
}

TEST(AppMenuHooksTest, MenusPauseTheStoryAndTheUsersCloseShowsTheMenuBannerFirst) {
  HooksRig rig;
  rig.Init();
  rig.menu.onMenuOpened();
  EXPECT_TRUE(Engine::IsPaused());
  // The argument tells whether the user closed the menu. With false the story resumes at once and
  // no banner is shown.
  rig.menu.onMenuClosed(false);
  EXPECT_FALSE(Engine::IsPaused());
  EXPECT_FALSE(rig.menu.Logged("ShowAd 2"));

  rig.menu.onMenuOpened();
  rig.menu.onMenuClosed(true);
  EXPECT_TRUE(rig.menu.Logged("ShowAd 2"));
  // The pause is carried over from the menu to the banner. Only closing the banner lets the story
  // go on.
  EXPECT_TRUE(Engine::IsPaused());
  rig.menu.CloseBanner();
  EXPECT_FALSE(Engine::IsPaused());

  rig.menu.onExit();
  EXPECT_EQ(rig.quits, 1);
}

TEST(AppMenuHooksTest, OfferWallEndsWithTheEngineEnabledAndTheHudHidden) {
  // All three paths must end in the same idle state; they differ in how the wall ends and how the
  // status request is answered.
  for (int path = 0; path < 3; ++path) {  // closed + status, closed + failed status, not opened
    SCOPED_TRACE(path);
    HooksRig rig;
    rig.Init();
    // Drops the UpdateStatus line that InitUI logged, leaving only what the offer wall causes.
    rig.menu.log.clear();
    rig.menu.onEarnPoints();
    // While the wall is open the HUD is shown and the engine is disabled, but not paused.
    EXPECT_EQ(HooksRig::EngineState(), (std::vector<bool>{true, false, false}));
    rig.server.status.Points = 77;
    // False stands for a wall that did not open. On that path the test answers no status request
    // and still expects the idle state.
    rig.ads.Finish(path != 2);
    if (path == 0) rig.server.Succeed("GetUserStatus");
    if (path == 1) rig.server.Fail("GetUserStatus");
    EXPECT_EQ(HooksRig::EngineState(), kIdle);
    // The new points reach the menu only when the wall was closed and the status request
    // succeeded.
    EXPECT_EQ(rig.menu.Logged("UpdateStatus 77 0 0"), path == 0);
  }
}

// How far the flow gets before it ends. None is for cases where no question appears, so there is
// nothing to confirm or decline.
enum class VideoStep { None, Decline, AdFails, BonusFails, BonusOk };

struct VideoCase {
  const char* name;
  bool pausedBefore;
  AdKind ready;
  VideoStep step;
  std::vector<std::string> menuLog;  // after InitUI's lines
  std::vector<std::string> errors;
  bool requested;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }
};

class VideoBonusTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoBonusTest, EveryPathEndsWithTheHudHiddenAndTheEngineEnabledAndUnpaused) {
  const auto& c = GetParam();
  HooksRig rig;
  rig.Init();
  rig.menu.log.clear();
  rig.ads.ready = c.ready;
  rig.server.status.Points = 120;
  // Set before the tap, since the tap is expected to be ignored when the engine is already paused.
  Engine::SetPaused(c.pausedBefore);
  rig.menu.videoAdAction();
  if (c.step == VideoStep::Decline) rig.menu.Confirm(false);
  if (c.step == VideoStep::AdFails || c.step == VideoStep::BonusFails || c.step == VideoStep::BonusOk) {
    rig.menu.Confirm(true);
    // The state while the ad plays: HUD shown, engine disabled and paused. Every later outcome has
    // to undo all three.
    EXPECT_EQ(HooksRig::EngineState(), (std::vector<bool>{true, false, true}));
    rig.ads.Finish(c.step != VideoStep::AdFails);
    if (c.step == VideoStep::BonusFails) rig.server.Fail("RequestVideoBonus");
    if (c.step == VideoStep::BonusOk) rig.server.Succeed("RequestVideoBonus");
    // Only a failed ad opens an error modal. The pause is held until CloseError, so the idle check
    // at the end would fail without it.
    if (c.step == VideoStep::AdFails) {
      EXPECT_TRUE(Engine::IsPaused());  // until the modal is closed
      rig.CloseError();
    }
  }
  EXPECT_EQ(rig.menu.log, c.menuLog);
  EXPECT_EQ(rig.errors, c.errors);
  EXPECT_EQ(rig.server.Count("RequestVideoBonus"), c.requested ? 1u : 0u);
  // An ignored tap must not lift a pause that someone else set. The test lifts it itself so that
  // the shared idle check below holds for this case too.
  if (c.pausedBefore) {
    EXPECT_TRUE(Engine::IsPaused());  // ignored: left as it was
    Engine::SetPaused(false);
  }
  EXPECT_EQ(HooksRig::EngineState(), kIdle);
}

// The "20 pt" in the question comes from the rig's VideoBonus and the 120 from the server status.
// An interstitial also counts as a ready ad, since AdFails gets as far as the question. A failed
// bonus request shows no error, unlike a failed ad.
INSTANTIATE_TEST_SUITE_P(
    Paths, VideoBonusTest,
    ::testing::Values(VideoCase{"IgnoredWhilePaused", true, AdKind::RewardedVideo, VideoStep::None, {}, {}, false},
                      VideoCase{"NoAdReady", false, AdKind::None, VideoStep::None, {"ShowNotice No ad"}, {}, false},
                      VideoCase{"Declined", false, AdKind::RewardedVideo, VideoStep::Decline,
                                {"AskConfirmation Watch for 20 pt?"}, {}, false},
                      VideoCase{"AdFails", false, AdKind::Interstitial, VideoStep::AdFails,
                                {"AskConfirmation Watch for 20 pt?"}, {"Unable to request video reward"}, false},
                      VideoCase{"BonusFails", false, AdKind::RewardedVideo, VideoStep::BonusFails,
                                {"AskConfirmation Watch for 20 pt?"}, {}, true},
                      VideoCase{"BonusGranted", false, AdKind::RewardedVideo, VideoStep::BonusOk,
                                {"AskConfirmation Watch for 20 pt?", "UpdateStatus 120 0 0"}, {}, true}),
    Scenara::Testing::CaseName());

struct AvailabilityCase {
  const char* name;
  bool available;
  // Negative values put the due time in the past. It is an offset because the field itself holds
  // an absolute Unix time, worked out when the test runs.
  int64_t availableIn;  // seconds from now; 0 means the field is 0
  std::vector<std::string> calls;       // the game's availability calls right after InitUI
  std::vector<std::string> callsLater;  // and after 100 s
  friend void PrintTo(const AvailabilityCase& c, std::ostream* os) { *os << c.name; }
};

class MinigameAvailabilityTest : public ::testing::TestWithParam<AvailabilityCase> {};

TEST_P(MinigameAvailabilityTest, AvailabilityFollowsTheLoginBonus) {
  const auto& c = GetParam();
  HooksRig rig;
  rig.bonus.MinigameAvailable = c.available;
  rig.bonus.MinigameAvailableAt =
      c.availableIn == 0 ? 0 : static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + c.availableIn);
  // Drops whatever the slot recorded before InitUI, so that the expected lists start with InitUI's
  // own calls.
  rig.slot->calls.clear();
  rig.Init();
  // Keeps the calls that start with "available", in order. rfind with position 0 matches only at
  // the start of the string.
  auto availability = [&rig] {
    std::vector<std::string> found;
    for (const auto& call : rig.slot->calls)
      if (call.rfind("available", 0) == 0) found.push_back(call);
    return found;
  };
  EXPECT_EQ(availability(), c.calls);
  // 100 s is enough to pass the 60 s due time, and a case without a due time must still be
  // unavailable afterwards.
  rig.w.Run(100, 1.0);  // long frames: the wait follows the clock
  EXPECT_EQ(availability(), c.callsLater);
}

// A game already available gets one call and its due time of 30 s adds no second one. A due time
// in the past gives "available 0" and then "available 1" without any wait.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinigameAvailabilityTest,
    ::testing::Values(AvailabilityCase{"Available", true, 30, {"available 1"}, {"available 1"}},
                      AvailabilityCase{"DueInThePast", false, -30, {"available 0", "available 1"},
                                       {"available 0", "available 1"}},
                      AvailabilityCase{"NoDueTime", false, 0, {"available 0"}, {"available 0"}},
                      AvailabilityCase{"DueIn60s", false, 60, {"available 0"}, {"available 0", "available 1"}}),
    Scenara::Testing::CaseName());

// Starts each test with the game already open. Init has to come first because it sets
// minigameAction, and the log is cleared between the two so that it begins with "HideMenu".
struct MinigameRig : HooksRig {
  MinigameRig() {
    Init();
    menu.log.clear();
    menu.minigameAction();
  }
  // One spin answered by the server with that ad multiplier source.
  void Spin(int ad, bool available = true) {
    // The whole answer is prepared before the request, including the status of 110 points that the
    // menu is expected to show after the spin.
    server.spin.Points = 10;
    server.spin.Symbol = "cherry";
    server.spin.Ad = ad;
    server.spin.Available = available;
    // Only matters when available is false: it is the time, 50 s from now, at which the game
    // should open again.
    server.spin.AvailableAt = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + 50);
    server.status.Points = 110;
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(slot->RequestResult());
    ASSERT_TRUE(server.Succeed("RequestMinigameStart"));
    ASSERT_TRUE(slot->result);
    EXPECT_EQ(slot->result->points, 10);
    slot->FinishPlay();
  }
};

TEST(AppMenuHooksTest, MinigameOpensWithTheMenuHiddenAndTheEngineDisabledAndExitShowsTheSlotBanner) {
  MinigameRig rig;
  EXPECT_TRUE(rig.slot->open);
  EXPECT_EQ(rig.menu.log, std::vector<std::string>{"HideMenu"});
  EXPECT_FALSE(Engine::IsEnabled());
  // The crash report metadata is marked while the game is open, and leaving the game must take the
  // mark away again.
  EXPECT_EQ(Platform::CrashReportMetadata::Get("ui"), "mg");
  rig.slot->Close();
  EXPECT_EQ(Platform::CrashReportMetadata::Get("ui"), "");
  EXPECT_TRUE(Engine::IsEnabled());
  // The banner slot here is 4, while closing the menu uses 2. The pause is handled alike: it lasts
  // until the banner is closed.
  EXPECT_TRUE(rig.menu.Logged("ShowAd 4"));
  EXPECT_TRUE(Engine::IsPaused());
  rig.menu.CloseBanner();
  EXPECT_FALSE(Engine::IsPaused());
}

TEST(AppMenuHooksTest, SpinWithoutAnAdMultiplierFinishesAtOnce) {
  MinigameRig rig;
  rig.Spin(0);
  // An ad source of 0 means a multiplier of 1, so there is no question and no ad and the status is
  // updated straight away.
  EXPECT_EQ(rig.hooks->AdBonusMultiplier(), 1);
  EXPECT_EQ(rig.menu.log, (std::vector<std::string>{"HideMenu", "UpdateStatus 110 0 0"}));
  EXPECT_TRUE(rig.ads.log.empty());
}

TEST(AppMenuHooksTest, SpinThatMakesTheGameUnavailableStartsItsTimer) {
  MinigameRig rig;
  rig.Spin(0, false);
  EXPECT_FALSE(rig.slot->available);
  EXPECT_TRUE(rig.hooks->IsAvailabilityTimerRunning());
  // The due time is 50 s away: after 49 s the game is still closed, and the 2 s that follow carry
  // the clock past it.
  rig.w.Run(49, 1.0);
  EXPECT_FALSE(rig.slot->available);
  rig.w.Run(2, 1.0);
  EXPECT_TRUE(rig.slot->available);
}

TEST(AppMenuHooksTest, MultiplierVideoPaths) {
  struct Path {
    const char* name;
    bool confirm;
    // Also decides how the ad ends: any value from 0 up finishes it normally, a negative one makes
    // it fail.
    double watchSeconds;  // < 0: the ad fails
    bool bonusOk;
    std::vector<std::string> menuAfter;  // after "HideMenu" and the question
    bool bonusRequested;
  };
  // The ad ends normally in both BackTooSoon and Watched; only the time differs. 2 s is too short
  // and 3.5 s is enough, and only the latter asks the server for the bonus.
  const std::vector<Path> paths = {
      {"Declined", false, 0, true, {"UpdateStatus 110 0 0"}, false},
      {"BackTooSoon", true, 2.0, true, {"ShowNotice Watch to the end", "UpdateStatus 110 0 0"}, false},
      {"AdFails", true, -1, true, {"ShowNotice No ad", "UpdateStatus 110 0 0"}, false},
      {"Watched", true, 3.5, true, {"UpdateStatus 220 0 0"}, true},
      {"WatchedBonusFails", true, 3.5, false, {"UpdateStatus 110 0 0"}, true},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.name);
    MinigameRig rig;
    // Lets the notices close without help, so that the status update after them is reached without
    // a further step in the test.
    rig.menu.closeAtOnce = true;
    // An ad source of 1 gives a multiplier of 2, which is the "x2" in the question.
    rig.Spin(1);
    EXPECT_EQ(rig.hooks->AdBonusMultiplier(), 2);
    rig.menu.Confirm(p.confirm);
    if (p.confirm) {
      EXPECT_TRUE(FlowRig::Hud());
      // The failing ad has -1 seconds, so max turns that into a single step of 0.25 s.
      rig.w.Run(std::max(p.watchSeconds, 0.25), 0.25);
      rig.ads.Finish(p.watchSeconds >= 0);
      // Raised only after the ad has ended. Paths that finish there have already shown 110, and a
      // failed bonus also shows the spin's 110, so 220 appears only after a granted bonus.
      rig.server.status.Points = 220;
      if (p.bonusRequested) rig.server.Answer("RequestMinigameAdBonus", p.bonusOk, "AD_BONUS_ERROR");
      if (!p.bonusOk) {
        // ASSERT is used because CloseError needs an error to close. The status line of this path
        // is checked after that.
        ASSERT_EQ(rig.errors, std::vector<std::string>{"AD_BONUS_ERROR"});
        rig.CloseError();
      }
    }
    std::vector<std::string> expected = {"HideMenu", "AskConfirmation Watch for x2?"};
    expected.insert(expected.end(), p.menuAfter.begin(), p.menuAfter.end());
    EXPECT_EQ(rig.menu.log, expected);
    EXPECT_EQ(rig.server.Count("RequestMinigameAdBonus"), p.bonusRequested ? 1u : 0u);
    EXPECT_FALSE(FlowRig::Hud());
    EXPECT_FALSE(Engine::IsEnabled());  // until the user leaves the game
  }
}

TEST(AppMenuHooksTest, FailedSpinShowsItsErrorWithoutACloseAction) {
  MinigameRig rig;
  ASSERT_TRUE(rig.slot->RequestResult());
  rig.server.Fail("RequestMinigameStart", "SPIN_ERROR");
  EXPECT_EQ(rig.errors, std::vector<std::string>{"SPIN_ERROR"});
  // The error comes with no action for its closing, so closing it triggers nothing in the hooks.
  // The game gets no result either.
  EXPECT_FALSE(rig.errorClosed);
  EXPECT_FALSE(rig.slot->result);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
