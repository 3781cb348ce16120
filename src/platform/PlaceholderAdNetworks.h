#pragma once
// Stand-ins of the three ad networks on Linux, where no ad SDK exists. They behave like networks
// that always have an ad: initialising, loading and content requests succeed on the next frame,
// and showing an ad puts a placeholder screen up for a few seconds (IAdPlaceholderScreen, given
// by a program with a window) and then reports it watched to the end (rewarded video, offer-wall
// video), paid and closed (interstitial) or dismissed (offer wall). Headless, with no screen and
// no display time, an ad finishes on the next frame. Every event arrives on the main thread,
// from routines of the given scheduler, which must outlive the networks. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetworks.h"
#include "runtime/core/Routine.h"

namespace Scenara::Platform {

class IAdPlaceholderScreen {
 public:
  virtual ~IAdPlaceholderScreen() = default;
  // label names the network and placement ("rewarded video", "offer wall", ...).
  virtual void Show(const std::string& label, double seconds) = 0;
  virtual void Hide() = 0;
};

struct PlaceholderAdOptions {
  double showSeconds = 0.0;                // how long the placeholder stays up
  IAdPlaceholderScreen* screen = nullptr;  // none: headless (not owned)
};

// The routines of one network object, stopped with it.
class PlaceholderStage {
 public:
  PlaceholderStage(Runtime::RoutineScheduler& routines, PlaceholderAdOptions options)
      : routines_(routines), options_(options) {}
  ~PlaceholderStage() { StopAll(); }
  // Runs action on the next frame.
  void Later(std::function<void()> action);
  // Shows the placeholder for the display time (at least until the next frame), then runs done.
  void ShowAd(const std::string& label, std::function<void()> done);
  void StopAll();

 private:
  Runtime::Routine LaterRoutine(std::function<void()> action);
  Runtime::Routine ShowRoutine(std::string label, std::function<void()> done);
  Runtime::RoutineScheduler& routines_;
  PlaceholderAdOptions options_;
  std::vector<Runtime::RoutineHandle> handles_;
};

class PlaceholderRewardedVideoNetwork : public IRewardedVideoNetwork {
 public:
  PlaceholderRewardedVideoNetwork(Runtime::RoutineScheduler& routines, PlaceholderAdOptions options)
      : stage_(routines, options) {}
  bool IsSupported() const override { return true; }
  void Initialize(const std::string& gameId, bool testMode, IRewardedVideoListener* listener) override;
  void Load(const std::string& placement, IRewardedVideoListener* listener) override;
  void Show(const std::string& placement, IRewardedVideoListener* listener) override;

 private:
  PlaceholderStage stage_;
};

class PlaceholderOfferWallNetwork : public IOfferWallNetwork {
 public:
  PlaceholderOfferWallNetwork(Runtime::RoutineScheduler& routines, PlaceholderAdOptions options)
      : stage_(std::make_shared<PlaceholderStage>(routines, options)) {}
  void SetListener(IOfferWallListener* listener) override { listener_ = listener; }
  bool IsConnected() const override { return true; }
  void SetUserId(const std::string&) override {}
  std::shared_ptr<IOfferWallPlacement> CreatePlacement(const std::string& name) override;
  void CompleteRequest(const std::string&, const std::string&) override {}
  void ShowDefaultEarnedCurrencyNotice(const std::string&, int) override {}

 private:
  class Placement;
  std::shared_ptr<PlaceholderStage> stage_;
  IOfferWallListener* listener_ = nullptr;
};

class PlaceholderInterstitialNetwork : public IInterstitialNetwork {
 public:
  PlaceholderInterstitialNetwork(Runtime::RoutineScheduler& routines, PlaceholderAdOptions options)
      : routines_(routines), options_(options) {}
  std::shared_ptr<IInterstitialAd> Create(const std::string& adUnitId) override;

 private:
  Runtime::RoutineScheduler& routines_;
  PlaceholderAdOptions options_;
};

}  // namespace Scenara::Platform
