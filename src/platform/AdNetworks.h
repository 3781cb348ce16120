#pragma once
// Interfaces of the three ad networks the ads manager puts behind one small interface: a
// rewarded-video network, an offer-wall network (an offer wall and a rewarded-video placement of
// its own) and an interstitial network (ad objects per ad unit). Every event reaches its
// listener or handler on the main thread; a network whose SDK reports on another thread passes
// the events over first. PlaceholderAdNetworks.h holds the Linux stand-ins, ScriptedAdNetworks.h
// the tests' fakes. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace Scenara::Platform {

// ---- Rewarded video ----

enum class RewardedShowCompletion { Completed, Skipped, Unknown };

class IRewardedVideoListener {
 public:
  virtual ~IRewardedVideoListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const std::string& error) = 0;
  virtual void OnAdLoaded(const std::string& placement) = 0;
  virtual void OnAdFailedToLoad(const std::string& placement, const std::string& error) = 0;
  virtual void OnShowStart(const std::string& placement) = 0;
  virtual void OnShowClick(const std::string& placement) = 0;
  virtual void OnShowComplete(const std::string& placement, RewardedShowCompletion state) = 0;
  virtual void OnShowFailure(const std::string& placement, const std::string& error) = 0;
};

class IRewardedVideoNetwork {
 public:
  virtual ~IRewardedVideoNetwork() = default;
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode, IRewardedVideoListener* listener) = 0;
  virtual void Load(const std::string& placement, IRewardedVideoListener* listener) = 0;
  virtual void Show(const std::string& placement, IRewardedVideoListener* listener) = 0;
};

// ---- Offer wall ----

class IOfferWallListener {
 public:
  virtual ~IOfferWallListener() = default;
  virtual void OnConnectSuccess() = 0;
  virtual void OnConnectFailure() = 0;
  virtual void OnEarnedCurrency(const std::string& currency, int amount) = 0;
  virtual void OnRequestSuccess(const std::string& placement) = 0;
  virtual void OnRequestFailure(const std::string& placement, const std::string& error) = 0;
  virtual void OnContentReady(const std::string& placement) = 0;
  virtual void OnContentShow(const std::string& placement) = 0;
  virtual void OnContentDismiss(const std::string& placement) = 0;
  virtual void OnVideoComplete(const std::string& placement) = 0;
  virtual void OnVideoError(const std::string& placement, const std::string& error) = 0;
  // A placement's action or reward request; the receiver reports it completed.
  virtual void OnPlacementRequest(const std::string& placement, const std::string& requestId) = 0;
};

class IOfferWallPlacement {
 public:
  virtual ~IOfferWallPlacement() = default;
  virtual const std::string& Name() const = 0;
  virtual void RequestContent() = 0;
  virtual bool IsContentAvailable() const = 0;
  virtual void ShowContent() = 0;
};

class IOfferWallNetwork {
 public:
  virtual ~IOfferWallNetwork() = default;
  virtual void SetListener(IOfferWallListener* listener) = 0;
  virtual bool IsConnected() const = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual std::shared_ptr<IOfferWallPlacement> CreatePlacement(const std::string& name) = 0;
  virtual void CompleteRequest(const std::string& placement, const std::string& requestId) = 0;
  virtual void ShowDefaultEarnedCurrencyNotice(const std::string& currency, int amount) = 0;
};

// ---- Interstitials ----

struct InterstitialHandlers {
  std::function<void()> onPaid;  // revenue reported for the shown ad
  std::function<void()> onClosed;
  std::function<void(const std::string& error)> onFailedToShow;
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailedToLoad;
};

class IInterstitialAd {
 public:
  virtual ~IInterstitialAd() = default;
  virtual void SetHandlers(InterstitialHandlers handlers) = 0;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // Releases the ad; no handler runs afterwards.
  virtual void Destroy() = 0;
};

class IInterstitialNetwork {
 public:
  virtual ~IInterstitialNetwork() = default;
  virtual std::shared_ptr<IInterstitialAd> Create(const std::string& adUnitId) = 0;
};

}  // namespace Scenara::Platform
