// Ads manager over scripted networks: kind choice, results at the end of the frame, replaced
// callback pairs, the interstitial paid-then-close sequence, the 600 s retry and the offer wall.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/CrashReportMetadata.h"
#include "platform/ScriptedAdNetworks.h"
#include "services/AdsManager.h"
#include "services/ServicesTestSupport.h"

namespace Scenara::Player::DramaApp {
namespace {

using Platform::CrashReportMetadata;
using Platform::RewardedShowCompletion;

// The lambdas capture `this`, so a Results must stay at its address and outlive the shows it was
// passed to. Counters, unlike flags, also reveal a callback that ran twice.
struct Results {
  int done = 0;
  int failed = 0;
  std::function<void()> Done() { return [this] { ++done; }; }
  std::function<void()> Failed() { return [this] { ++failed; }; }
};

// Gives each interstitial slot its own unit name, which is how Latest tells the two slots' ads
// apart. Tests that need an unconfigured manager pass AdsConfig{} to Make instead.
AdsConfig FullConfig() {
  AdsConfig c;
  c.rewardedGameId = "game-1";
  c.offerWallValue = "on";
  c.interstitialValue = "on";
  c.interstitialUnitSegmented = "unit-seg";
  c.interstitialUnitRegular = "unit-reg";
  return c;
}

// Member order matters here: `ads` is declared after the scheduler it was built on, so it is
// destroyed first. The three network pointers do not own anything and stay null until Make has
// run.
struct AdsFixture : ::testing::Test {
  Runtime::RoutineScheduler scheduler;
  Testing::FramePump pump{scheduler};
  Platform::ScriptedRewardedVideoNetwork* rewarded = nullptr;
  Platform::ScriptedOfferWallNetwork* offerWall = nullptr;
  Platform::ScriptedInterstitialNetwork* interstitials = nullptr;
  std::unique_ptr<AdsManager> ads;
  Results results;

  // The metadata is reached through static calls, so an "ad" value left by one test would
  // otherwise still be there when the next one reads it.
  void SetUp() override { CrashReportMetadata::Clear(); }

  void Make(AdsConfig config = FullConfig(), bool connected = false) {
    AdNetworks n;
    auto r = std::make_unique<Platform::ScriptedRewardedVideoNetwork>();
    auto o = std::make_unique<Platform::ScriptedOfferWallNetwork>();
    auto i = std::make_unique<Platform::ScriptedInterstitialNetwork>();
    // Raw pointers are taken before the moves below leave r, o and i empty. They let a test drive
    // the fakes after ownership has passed on.
    rewarded = r.get();
    offerWall = o.get();
    interstitials = i.get();
    // Must be set before the manager is built, since construction acts on it: the user id is
    // already on the offer wall right after Make with `connected` true, and still empty after Make
    // with it false.
    offerWall->connected = connected;
    n.rewarded = std::move(r);
    n.offerWall = std::move(o);
    n.interstitials = std::move(i);
    ads = std::make_unique<AdsManager>(scheduler, std::move(config), std::move(n), "user-uuid");
  }
  // The rewarded network initialised (one frame after construction) and its video loaded.
  void LoadRewarded() {
    pump.Step(0.03);
    // An ASSERT in a helper returns from the helper, not from the calling test, so after a failure
    // here the test carries on with no video loaded.
    ASSERT_EQ(rewarded->initializations, 1);
    ads->OnInitializationComplete();
    ads->OnAdLoaded("rewardedVideo");
  }
  // Later requests for a unit are appended, so the last entry is the ad now in the slot. The
  // result is null if the unit was never requested, and callers use it unchecked, so the unit must
  // be configured first.
  std::shared_ptr<Platform::ScriptedInterstitialAd> Latest(const std::string& unit) {
    auto all = interstitials->ForUnit(unit);
    return all.empty() ? nullptr : all.back();
  }
  std::string Ad() const { return CrashReportMetadata::Get("ad").value_or("<none>"); }
};

// The offer wall is connected here on purpose, so a kind that is not ready can be blamed on the
// missing configuration and not on the connection.
TEST_F(AdsFixture, WithoutConfigurationNothingIsReady) {
  Make(AdsConfig{}, true);
  pump.Step(0.03);
  for (AdKind kind : {AdKind::None, AdKind::RewardedVideo, AdKind::OfferWallVideo, AdKind::Interstitial,
                      AdKind::SegmentedInterstitial})
    EXPECT_FALSE(ads->IsAdReady(kind));
  EXPECT_EQ(ads->GetAvailableAdKind(), AdKind::None);
  EXPECT_EQ(rewarded->initializations, 0);
  EXPECT_TRUE(interstitials->created.empty());
  // The offer wall fails inside the call.
  ads->ShowOfferWall(results.Done(), results.Failed());
  EXPECT_EQ(results.failed, 1);
}

// Kinds become ready in reverse order of preference, so each step has to displace the previous
// answer. In the opposite order the first answer would simply stay, and the later steps would
// prove nothing.
TEST_F(AdsFixture, KindChoiceTakesTheLowestReadyKind) {
  Make(FullConfig(), false);
  EXPECT_EQ(rewarded->initializations, 0);  // one frame later
  EXPECT_EQ(ads->GetAvailableAdKind(), AdKind::None);
  Latest("unit-seg")->FireLoaded();
  EXPECT_EQ(ads->GetAvailableAdKind(), AdKind::SegmentedInterstitial);
  Latest("unit-reg")->FireLoaded();
  EXPECT_EQ(ads->GetAvailableAdKind(), AdKind::Interstitial);
  // No connect callback is sent and no frame runs, so the changed answer shows that readiness
  // follows the network's current state and not a value remembered from construction.
  offerWall->connected = true;
  EXPECT_EQ(ads->GetAvailableAdKind(), AdKind::OfferWallVideo);
  LoadRewarded();
  EXPECT_EQ(rewarded->gameId, "game-1");
  EXPECT_FALSE(rewarded->testMode);
  EXPECT_EQ(ads->GetAvailableAdKind(), AdKind::RewardedVideo);
}

TEST_F(AdsFixture, ResultsArriveAtTheEndOfTheFrame) {
  Make(AdsConfig{});
  ads->ShowAd(AdKind::None, results.Done(), results.Failed());
  EXPECT_EQ(results.failed, 0);  // never inside the call
  // The frame phases are run by hand instead of through pump.Step, so that a check fits between
  // the update phase and the end of the frame.
  scheduler.BeginFrame(1, 0.1, 0.1);
  scheduler.RunUpdatePhase();
  EXPECT_EQ(results.failed, 0);
  scheduler.RunEndOfFramePhase();
  EXPECT_EQ(results.failed, 1);
  EXPECT_EQ(results.done, 0);
  // A kind that is not ready fails the same way.
  ads->ShowAd(AdKind::RewardedVideo, results.Done(), results.Failed());
  pump.Step(0.03);
  EXPECT_EQ(results.failed, 2);
}

// Three shows share one Results and one load list, so the numbers run on: loads stand at 2 after
// the completed video, 3 after the skipped one and still 3 after the failure.
TEST_F(AdsFixture, RewardedVideoShowAndReload) {
  Make();
  LoadRewarded();
  ASSERT_TRUE(ads->IsAdReady(AdKind::RewardedVideo));
  ads->ShowAd(AdKind::RewardedVideo, results.Done(), results.Failed());
  EXPECT_EQ(Ad(), "ua");
  EXPECT_EQ(rewarded->shows.size(), 1u);
  // Readiness ends when the show begins, before the network reports a start. It takes another
  // OnAdLoaded to bring it back.
  EXPECT_FALSE(ads->IsAdReady(AdKind::RewardedVideo));
  ads->OnShowStart("rewardedVideo");
  ads->OnShowComplete("rewardedVideo", RewardedShowCompletion::Completed);
  EXPECT_EQ(Ad(), "");
  EXPECT_EQ(rewarded->loads.size(), 2u);
  pump.Step(0.03);
  EXPECT_EQ(results.done, 1);
  // A skipped video fails and also loads again.
  ads->OnAdLoaded("rewardedVideo");
  ads->ShowAd(AdKind::RewardedVideo, results.Done(), results.Failed());
  // OnShowStart is left out this time, so the result must not depend on a start having been
  // reported.
  ads->OnShowComplete("rewardedVideo", RewardedShowCompletion::Skipped);
  pump.Step(0.03);
  EXPECT_EQ(results.failed, 1);
  EXPECT_EQ(rewarded->loads.size(), 3u);
  // A show failure fails and loads nothing more.
  ads->OnAdLoaded("rewardedVideo");
  ads->ShowAd(AdKind::RewardedVideo, results.Done(), results.Failed());
  ads->OnShowFailure("rewardedVideo", "broken");
  pump.Step(0.03);
  EXPECT_EQ(results.failed, 2);
  EXPECT_EQ(rewarded->loads.size(), 3u);
  EXPECT_FALSE(ads->IsAdReady(AdKind::RewardedVideo));
}

// One callback pair is held at a time. The interstitial was never loaded, so its show replaces the
// video's pair and fails; the video's late completion must then reach neither the dropped first
// pair nor the second one's done callback.
TEST_F(AdsFixture, ANewerShowReplacesThePendingPair) {
  Make();
  LoadRewarded();
  Results first, second;
  ads->ShowAd(AdKind::RewardedVideo, first.Done(), first.Failed());
  ads->ShowAd(AdKind::Interstitial, second.Done(), second.Failed());  // not ready: fails
  ads->OnShowComplete("rewardedVideo", RewardedShowCompletion::Completed);
  pump.Step(0.03);
  EXPECT_EQ(first.done + first.failed, 0);
  EXPECT_EQ(second.failed, 1);
  EXPECT_EQ(second.done, 0);
}

TEST_F(AdsFixture, InterstitialPaidThenClose) {
  Make();
  // Held by the test because the slot moves on to other ads below, while this one must still
  // receive its paid and close events.
  auto shown = Latest("unit-reg");
  shown->FireLoaded();
  ads->ShowAd(AdKind::Interstitial, results.Done(), results.Failed());
  EXPECT_EQ(Ad(), "am");
  EXPECT_EQ(shown->shows, 1);
  shown->FirePaid();
  auto afterPaid = Latest("unit-reg");
  // Being paid is enough to request a replacement, even though the shown ad has not closed yet.
  EXPECT_NE(afterPaid, shown);
  EXPECT_FALSE(shown->destroyed);  // still on screen: its close comes later
  shown->FireClosed();
  pump.Step(0.03);
  // Two events arrived, paid and then closed, but they add up to a single success.
  EXPECT_EQ(results.done, 1);
  EXPECT_EQ(results.failed, 0);
  // A fresh ad was requested twice; the later one stays in the slot.
  ASSERT_EQ(interstitials->ForUnit("unit-reg").size(), 3u);
  auto afterClose = Latest("unit-reg");
  EXPECT_EQ(afterClose->loadRequests, 1);
  EXPECT_EQ(afterPaid->loadRequests, 1);
  EXPECT_TRUE(shown->destroyed);
  EXPECT_TRUE(afterPaid->destroyed);
  afterClose->FireLoaded();
  EXPECT_TRUE(ads->IsAdReady(AdKind::Interstitial));
  // The replaced ad's failure can no longer start a retry that would replace the good ad.
  afterPaid->FireFailedToLoad();
  // Runs past the retry delay, so a retry wrongly started by the stale failure would have created
  // a fourth ad by now.
  pump.Run(AdsManager::kRetrySeconds + 1, 1.0);
  EXPECT_EQ(interstitials->ForUnit("unit-reg").size(), 3u);
  EXPECT_TRUE(ads->IsAdReady(AdKind::Interstitial));
  EXPECT_FALSE(afterClose->destroyed);
}

// Closing without a paid event counts as a failure, yet the slot is refilled just as after a
// success, hence two ads for the unit.
TEST_F(AdsFixture, InterstitialClosedBeforePaidFails) {
  Make();
  auto seg = Latest("unit-seg");
  seg->FireLoaded();
  ads->ShowAd(AdKind::SegmentedInterstitial, results.Done(), results.Failed());
  EXPECT_EQ(Ad(), "ams");
  seg->FireClosed();
  pump.Step(0.03);
  EXPECT_EQ(results.failed, 1);
  EXPECT_EQ(interstitials->ForUnit("unit-seg").size(), 2u);
  EXPECT_TRUE(seg->destroyed);
}

TEST_F(AdsFixture, InterstitialLoadFailureRetriesAfter600Seconds) {
  Make();
  auto first = Latest("unit-reg");
  first->FireFailedToLoad();
  // The failed ad is dropped at once, and the slot stays without a ready ad until the retry.
  EXPECT_TRUE(first->destroyed);
  EXPECT_FALSE(ads->IsAdReady(AdKind::Interstitial));
  // Stops one second short of the delay. The next run adds 1.5 s and reaches 600.5, just past it,
  // which pins the retry between those two moments.
  pump.Run(599.0, 1.0);
  EXPECT_EQ(interstitials->ForUnit("unit-reg").size(), 1u);
  pump.Run(1.5, 0.5);
  ASSERT_EQ(interstitials->ForUnit("unit-reg").size(), 2u);
  // The retry merely requests a new ad; the slot becomes ready when that ad reports it has loaded.
  EXPECT_FALSE(ads->IsAdReady(AdKind::Interstitial));
  Latest("unit-reg")->FireLoaded();
  EXPECT_TRUE(ads->IsAdReady(AdKind::Interstitial));
  // The other unit was never touched.
  EXPECT_EQ(interstitials->ForUnit("unit-seg").size(), 1u);
}

TEST_F(AdsFixture, OfferWallVideoDismissedEarlyCountsAsDone) {
  Make(FullConfig(), true);
  EXPECT_EQ(offerWall->userId, "user-uuid");
  ads->ShowAd(AdKind::OfferWallVideo, results.Done(), results.Failed());
  EXPECT_EQ(Ad(), "tj");
  ASSERT_EQ(offerWall->placements.size(), 1u);
  auto placement = offerWall->placements[0];
  // The rewarded network uses the same placement name, so the name does not tell the two apart;
  // the callback that is invoked does.
  EXPECT_EQ(placement->Name(), "rewardedVideo");
  EXPECT_EQ(placement->requests, 1);
  ads->OnRequestSuccess("rewardedVideo");
  EXPECT_EQ(placement->shown, 1);
  ads->OnContentDismiss("rewardedVideo");
  ads->OnVideoComplete("rewardedVideo");  // too late: the pair was taken
  ads->OnVideoError("rewardedVideo", "x");
  pump.Step(0.03);
  // The dismissal consumed the pair, so the later completion cannot raise this to 2 and the later
  // error cannot add a failure.
  EXPECT_EQ(results.done, 1);
  EXPECT_EQ(results.failed, 0);
  EXPECT_EQ(Ad(), "");
}

TEST_F(AdsFixture, OfferWallWithoutContentFails) {
  Make(FullConfig(), false);
  EXPECT_EQ(offerWall->userId, "");
  offerWall->connected = true;
  // A network that was not connected at construction gets the user id through this callback.
  ads->OnConnectSuccess();
  EXPECT_EQ(offerWall->userId, "user-uuid");
  offerWall->contentAvailable = false;
  ads->ShowOfferWall(results.Done(), results.Failed());
  EXPECT_EQ(Ad(), "tjw");
  ads->OnRequestSuccess("OfferWall");
  EXPECT_EQ(Ad(), "");
  // No frame has been pumped: the offer wall answers inside the network event, unlike ShowAd,
  // whose results wait for the end of the frame.
  EXPECT_EQ(results.failed, 1);
  EXPECT_EQ(offerWall->placements[0]->shown, 0);
  // With content it is shown, and its dismissal is the success.
  offerWall->contentAvailable = true;
  ads->ShowOfferWall(results.Done(), results.Failed());
  ads->OnRequestSuccess("OfferWall");
  // Each ShowOfferWall call gets a placement of its own, so the second show is at index 1 and the
  // first stays unshown.
  EXPECT_EQ(offerWall->placements[1]->shown, 1);
  ads->OnContentDismiss("OfferWall");
  EXPECT_EQ(results.done, 1);
  // Requests and rewards are answered at once; earned currency shows the network's notice.
  ads->OnPlacementRequest("OfferWall", "r1");
  ads->OnEarnedCurrency("gems", 5);
  EXPECT_EQ(offerWall->completedRequests, std::vector<std::string>{"OfferWall:r1"});
  EXPECT_EQ(offerWall->earnedNotices, std::vector<int>{5});
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
