// The Linux ad stand-ins behind the ads manager: headless every kind finishes on the next frames
// with success; with a screen the placeholder stays up for its display time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PlaceholderAdNetworks.h"
#include "services/AdsManager.h"
#include "services/ServicesTestSupport.h"

namespace Scenara::Player::DramaApp {
namespace {

// An AdsManager runs here over placeholder networks, with the networks, the manager and the
// FramePump sharing one scheduler, so game time moves only when a test pumps frames. The options
// given to Placeholders decide whether a screen is used, and RecordingScreen keeps its latest
// state for checks between frames. Scheduler and screen are passed by reference or pointer, so
// each test declares them before the manager and they outlive it.
struct RecordingScreen : Platform::IAdPlaceholderScreen {
  void Show(const std::string& label, double seconds) override {
    shown.push_back(label);
    lastSeconds = seconds;
    visible = true;
  }
  void Hide() override { visible = false; }
  std::vector<std::string> shown;
  double lastSeconds = 0;
  bool visible = false;
};

AdsConfig Config() {
  AdsConfig c;
  c.rewardedGameId = "placeholder";
  c.offerWallValue = "placeholder";
  c.interstitialValue = "placeholder";
  c.interstitialUnitSegmented = "seg";
  c.interstitialUnitRegular = "reg";
  return c;
}

AdNetworks Placeholders(Runtime::RoutineScheduler& s, Platform::PlaceholderAdOptions o) {
  AdNetworks n;
  n.rewarded = std::make_unique<Platform::PlaceholderRewardedVideoNetwork>(s, o);
  n.offerWall = std::make_unique<Platform::PlaceholderOfferWallNetwork>(s, o);
  n.interstitials = std::make_unique<Platform::PlaceholderInterstitialNetwork>(s, o);
  return n;
}

TEST(PlaceholderAds, HeadlessEveryKindFinishesAtOnceWithSuccess) {
  Runtime::RoutineScheduler scheduler;
  Testing::FramePump pump(scheduler);
  AdsManager ads(scheduler, Config(), Placeholders(scheduler, {}), "u");
  // Gives the first ads time to load: steps of 0.03 pass 0.2 on the seventh frame, at 0.21.
  pump.Run(0.2, 0.03);
  for (AdKind kind : {AdKind::RewardedVideo, AdKind::OfferWallVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ASSERT_TRUE(ads.IsAdReady(kind));
    // Fresh for each kind, and an exact 1 below also catches a callback that runs twice.
    int done = 0, failed = 0;
    ads.ShowAd(kind, [&] { ++done; }, [&] { ++failed; });
    pump.Run(0.2, 0.03);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
    pump.Run(0.2, 0.03);
    EXPECT_TRUE(ads.IsAdReady(kind));  // a fresh ad is loaded again
  }
  int wallDone = 0;
  ads.ShowOfferWall([&] { ++wallDone; }, nullptr);
  pump.Run(0.2, 0.03);
  EXPECT_EQ(wallDone, 1);
}

TEST(PlaceholderAds, TheScreenShowsThePlaceholderForItsTime) {
  Runtime::RoutineScheduler scheduler;
  Testing::FramePump pump(scheduler);
  RecordingScreen screen;
  AdsManager ads(scheduler, Config(), Placeholders(scheduler, {3.0, &screen}), "u");
  pump.Run(0.2, 0.1);
  int done = 0;
  ads.ShowAd(AdKind::Interstitial, [&] { ++done; }, nullptr);
  // No frame has run since ShowAd, so the placeholder went up inside the call itself.
  EXPECT_TRUE(screen.visible);
  EXPECT_EQ(screen.shown, std::vector<std::string>{"interstitial"});
  EXPECT_EQ(screen.lastSeconds, 3.0);
  // 2.8 seconds stay short of the 3.0 display time; the 0.4 pumped later brings the total to about
  // 3.2 and ends it. The 0.2 margins keep the checks clear of frame steps and rounding.
  pump.Run(2.8, 0.1);
  EXPECT_TRUE(screen.visible);
  EXPECT_EQ(done, 0);
  pump.Run(0.4, 0.1);
  EXPECT_FALSE(screen.visible);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
