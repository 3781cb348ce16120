/*
 * Plays ad events back as coroutines on a PlaceholderStage, which keeps their handles and can stop
 * them together. Later carries the answers to loading and content requests, and ShowAd carries a
 * whole display with its closing events. The rewarded video and offer-wall networks each hold one
 * stage, while each interstitial ad has its own, so its pending work ends with the ad. Listeners
 * are held as plain pointers and must stay alive while a routine can still call them.
 */
#include "platform/PlaceholderAdNetworks.h"

#include <algorithm>

#include "runtime/core/Log.h"

namespace Scenara::Platform {

// ---- Stage ----

void PlaceholderStage::Later(std::function<void()> action) {
  // Handles of finished routines are dropped at each new start, so the list does not grow with
  // every request.
  std::erase_if(handles_, [](const Runtime::RoutineHandle& h) { return !h.IsRunning(); });
  handles_.push_back(routines_.Start(LaterRoutine(std::move(action))));
}

void PlaceholderStage::ShowAd(const std::string& label, std::function<void()> done) {
  std::erase_if(handles_, [](const Runtime::RoutineHandle& h) { return !h.IsRunning(); });
  handles_.push_back(routines_.Start(ShowRoutine(label, std::move(done))));
}

// The destructor runs this too: the waiting actions capture plain listener and ad pointers, which
// they must not use once the owner is gone.
void PlaceholderStage::StopAll() {
  for (auto& h : handles_) h.Stop();
  handles_.clear();
}

// Taken by value so the coroutine frame owns the action; a reference could dangle after the first
// suspension.
Runtime::Routine PlaceholderStage::LaterRoutine(std::function<void()> action) {
  co_await Runtime::NextFrame();
  if (action) action();
}

Runtime::Routine PlaceholderStage::ShowRoutine(std::string label, std::function<void()> done) {
  Runtime::Log::Info("Ad placeholder: " + label);
  if (options_.screen) options_.screen->Show(label, options_.showSeconds);
  if (options_.showSeconds > 0) {
    co_await Runtime::WaitSeconds(options_.showSeconds);
  } else {
    // Even with no display time the routine suspends once, so done comes on a later frame than the
    // show.
    co_await Runtime::NextFrame();
  }
  if (options_.screen) options_.screen->Hide();
  if (done) done();
}

// ---- Rewarded video ----

void PlaceholderRewardedVideoNetwork::Initialize(const std::string&, bool, IRewardedVideoListener* listener) {
  stage_.Later([listener] {
    if (listener) listener->OnInitializationComplete();
  });
}

void PlaceholderRewardedVideoNetwork::Load(const std::string& placement, IRewardedVideoListener* listener) {
  stage_.Later([listener, placement] {
    if (listener) listener->OnAdLoaded(placement);
  });
}

void PlaceholderRewardedVideoNetwork::Show(const std::string& placement, IRewardedVideoListener* listener) {
  // The start event is sent inside the call, before the stage is asked; only completion waits for
  // the routine.
  if (listener) listener->OnShowStart(placement);
  stage_.ShowAd("rewarded video", [listener, placement] {
    if (listener) listener->OnShowComplete(placement, RewardedShowCompletion::Completed);
  });
}

// ---- Offer wall ----

class PlaceholderOfferWallNetwork::Placement : public IOfferWallPlacement,
                                              public std::enable_shared_from_this<Placement> {
 public:
  // listener points to the network's slot, not to a listener, so a later SetListener also reaches
  // existing placements. The slot lives in the network, hence it is read only after the stage
  // could be locked or from a routine of that stage.
  Placement(std::string name, std::weak_ptr<PlaceholderStage> stage, IOfferWallListener* const* listener)
      : name_(std::move(name)), stage_(std::move(stage)), listener_(listener) {}
  const std::string& Name() const override { return name_; }
  void RequestContent() override {
    auto stage = stage_.lock();
    if (!stage) return;
    // The captured shared pointer keeps the placement alive until the answer is sent, even if the
    // caller lets go of it.
    stage->Later([self = shared_from_this()] {
      if (*self->listener_) (*self->listener_)->OnRequestSuccess(self->name_);
    });
  }
  bool IsContentAvailable() const override { return true; }
  void ShowContent() override {
    auto stage = stage_.lock();
    if (!stage) return;
    if (*listener_) (*listener_)->OnContentShow(name_);
    // Every name except exactly "OfferWall" counts as a video and gets OnVideoComplete before
    // OnContentDismiss; "OfferWall" gets the dismissal alone.
    const bool video = name_ != "OfferWall";
    stage->ShowAd(video ? "offer-wall video" : "offer wall", [self = shared_from_this(), video] {
      IOfferWallListener* listener = *self->listener_;
      if (!listener) return;
      if (video) listener->OnVideoComplete(self->name_);
      listener->OnContentDismiss(self->name_);
    });
  }
 private:
  std::string name_;
  std::weak_ptr<PlaceholderStage> stage_;
  IOfferWallListener* const* listener_;
};

std::shared_ptr<IOfferWallPlacement> PlaceholderOfferWallNetwork::CreatePlacement(const std::string& name) {
  // Placements call back through the network's listener slot; their pending calls are routines of
  // the network's stage, which stop with the network.
  return std::make_shared<Placement>(name, stage_, &listener_);
}

// ---- Interstitials ----

namespace {

class PlaceholderInterstitialAd : public IInterstitialAd {
 public:
  PlaceholderInterstitialAd(Runtime::RoutineScheduler& routines, PlaceholderAdOptions options)
      : stage_(routines, options) {}
  void SetHandlers(InterstitialHandlers handlers) override { handlers_ = std::move(handlers); }
  void Load() override {
    stage_.Later([this] {
      loaded_ = true;
      // Called through a copy, because the handler may call SetHandlers or Destroy, which
      // overwrite the stored one.
      if (auto h = handlers_.onLoaded) h();
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    stage_.ShowAd("interstitial", [this] {
      // Cleared before the handlers run, so a handler that asks IsLoaded sees the ad as used up.
      loaded_ = false;
      // Either handler may release this ad; take copies first.
      auto paid = handlers_.onPaid;
      auto closed = handlers_.onClosed;
      if (paid) paid();
      if (closed) closed();
    });
  }
  void Destroy() override {
    // A display already running keeps its time and hides the screen, then finds no handlers to
    // call.
    handlers_ = {};
    loaded_ = false;
  }

 private:
  PlaceholderStage stage_;
  InterstitialHandlers handlers_;
  bool loaded_ = false;
};

}  // namespace

// The ad unit is ignored: every unit gets the same kind of ad, with a stage of its own.
std::shared_ptr<IInterstitialAd> PlaceholderInterstitialNetwork::Create(const std::string&) {
  return std::make_shared<PlaceholderInterstitialAd>(routines_, options_);
}

}  // namespace Scenara::Platform
