#pragma once
// AdsManager: three ad networks behind one small interface. The app asks which kind of ad can be
// shown now (GetAvailableAdKind), shows one with a pair of callbacks (ShowAd: done or failed,
// delivered at the end of a frame, never inside the call; a newer ShowAd replaces a pending
// pair) and opens the offer wall. Each network is on only when its configuration value is set.
// While an ad is up, the crash-report category "ad" names its network.
//
// Owned by the app controller for the app's lifetime; the routine scheduler and the networks
// must outlive it (the networks are owned here). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/AdNetworks.h"
#include "runtime/core/Routine.h"

namespace Scenara::Player::DramaApp {

enum class AdKind { None = 0, RewardedVideo = 1, OfferWallVideo = 2, Interstitial = 3, SegmentedInterstitial = 4 };

// Build configuration; an empty value leaves its network off.
struct AdsConfig {
  std::string rewardedGameId;
  std::string offerWallValue;
  std::string interstitialValue;
  std::string interstitialUnitSegmented;
  std::string interstitialUnitRegular;
};

struct AdNetworks {
  std::unique_ptr<Platform::IRewardedVideoNetwork> rewarded;
  std::unique_ptr<Platform::IOfferWallNetwork> offerWall;
  std::unique_ptr<Platform::IInterstitialNetwork> interstitials;
};

class AdsManager : public Platform::IRewardedVideoListener, public Platform::IOfferWallListener {
 public:
  static constexpr const char* kRewardedPlacement = "rewardedVideo";
  static constexpr const char* kOfferWallPlacement = "OfferWall";
  static constexpr double kRetrySeconds = 600.0;

  AdsManager(Runtime::RoutineScheduler& routines, AdsConfig config, AdNetworks networks, std::string userUUID);
  ~AdsManager() override;
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  bool IsAdReady(AdKind kind) const;
  AdKind GetAvailableAdKind() const;
  void ShowAd(AdKind kind, std::function<void()> onDone, std::function<void()> onFailed);
  void ShowOfferWall(std::function<void()> onDone, std::function<void()> onFailed);

  // Rewarded-video network events.
  void OnInitializationComplete() override;
  void OnInitializationFailed(const std::string&) override {}
  void OnAdLoaded(const std::string& placement) override;
  void OnAdFailedToLoad(const std::string&, const std::string&) override {}
  void OnShowStart(const std::string& placement) override;
  void OnShowClick(const std::string&) override {}
  void OnShowComplete(const std::string& placement, Platform::RewardedShowCompletion state) override;
  void OnShowFailure(const std::string& placement, const std::string& error) override;

  // Offer-wall network events.
  void OnConnectSuccess() override;
  void OnConnectFailure() override {}
  void OnEarnedCurrency(const std::string& currency, int amount) override;
  void OnRequestSuccess(const std::string& placement) override;
  void OnRequestFailure(const std::string& placement, const std::string& error) override;
  void OnContentReady(const std::string&) override {}
  void OnContentShow(const std::string&) override {}
  void OnContentDismiss(const std::string& placement) override;
  void OnVideoComplete(const std::string& placement) override;
  void OnVideoError(const std::string& placement, const std::string& error) override;
  void OnPlacementRequest(const std::string& placement, const std::string& requestId) override;

 private:
  struct InterstitialSlot;
  void OnVideoResult(bool success);
  Runtime::Routine DeliverAtEndOfFrame(std::function<void()> callback);
  Runtime::Routine ExecuteNextFrame();
  Runtime::Routine TryAgain(bool segmentated);
  void InitOfferWall();
  void PrepareInterstitial(bool segmentated);
  InterstitialSlot& Slot(bool segmentated);
  void OnInterstitialFailedToLoad(bool segmentated, const std::shared_ptr<Platform::IInterstitialAd>& ad);
  void OnInterstitialClosed(bool segmentated, const std::shared_ptr<Platform::IInterstitialAd>& ad);
  std::shared_ptr<Platform::IOfferWallPlacement> FindPlacement(const std::string& name) const;

  Runtime::RoutineScheduler& routines_;
  AdsConfig config_;
  AdNetworks networks_;
  std::string userUUID_;
  bool rewardedEnabled_ = false;
  bool offerWallEnabled_ = false;
  bool interstitialsEnabled_ = false;
  bool rewardedLoaded_ = false;
  std::unique_ptr<InterstitialSlot> interstitial_;
  std::unique_ptr<InterstitialSlot> segmentedInterstitial_;
  std::function<void()> onAdDone_;
  std::function<void()> onAdFailed_;
  std::function<void()> onOfferWallDone_;
  std::function<void()> onOfferWallFailed_;
  std::shared_ptr<Platform::IOfferWallPlacement> offerWallPlacement_;
  std::shared_ptr<Platform::IOfferWallPlacement> offerWallVideoPlacement_;
  std::vector<Runtime::RoutineHandle> routinesStarted_;
};

}  // namespace Scenara::Player::DramaApp
