/*
 * Loads and shows ads from three networks and turns their separate events into one answer per
 * request. ShowAd stores a pair of callbacks; network events later reach OnVideoResult, which
 * takes one callback, clears both and starts a routine that runs it at the end of the frame. The
 * offer wall keeps its own pair and calls it straight from the event. Interstitials live in two
 * slots, regular and segmented, and a payment, a close or a failed load leads back to
 * PrepareInterstitial for the next ad.
 */
#include "services/AdsManager.h"

#include <algorithm>

#include "services/CategoryLog.h"

namespace Scenara::Player::DramaApp {

using Platform::IInterstitialAd;

// An ad on screen can be in both fields at once: showing it adds it to the list, but it stays in
// ad until a new one takes its place or it closes.
struct AdsManager::InterstitialSlot {
  std::shared_ptr<IInterstitialAd> ad;
  // Ads on screen: kept until their close, then released.
  std::vector<std::shared_ptr<IInterstitialAd>> showing;
  bool IsShowing(const std::shared_ptr<IInterstitialAd>& a) const {
    return std::find(showing.begin(), showing.end(), a) != showing.end();
  }
};

AdsManager::AdsManager(Runtime::RoutineScheduler& routines, AdsConfig config, AdNetworks networks, std::string userUUID)
    : routines_(routines),
      config_(std::move(config)),
      networks_(std::move(networks)),
      userUUID_(std::move(userUUID)),
      interstitial_(std::make_unique<InterstitialSlot>()),
      segmentedInterstitial_(std::make_unique<InterstitialSlot>()) {
  // A true flag implies a non-null network, so later code tests the flag alone before using the
  // pointer. It is set before InitOfferWall because OnConnectSuccess does nothing while it is
  // false.
  offerWallEnabled_ = !config_.offerWallValue.empty() && networks_.offerWall;
  if (offerWallEnabled_) InitOfferWall();
  interstitialsEnabled_ = !config_.interstitialValue.empty() && networks_.interstitials;
  if (interstitialsEnabled_) {
    PrepareInterstitial(true);
    PrepareInterstitial(false);
  }
  rewardedEnabled_ = !config_.rewardedGameId.empty() && networks_.rewarded;
  if (rewardedEnabled_ && networks_.rewarded->IsSupported()) routinesStarted_.push_back(routines_.Start(ExecuteNextFrame()));
}

AdsManager::~AdsManager() {
  // The routines resume into members of this object, so they are stopped before anything else is
  // torn down.
  for (auto& h : routinesStarted_) h.Stop();
  for (auto* slot : {interstitial_.get(), segmentedInterstitial_.get()}) {
    if (slot->ad) slot->ad->Destroy();
    for (auto& ad : slot->showing) ad->Destroy();
  }
  if (networks_.offerWall) networks_.offerWall->SetListener(nullptr);
}

// ---- Kinds and showing ----

bool AdsManager::IsAdReady(AdKind kind) const {
  // Rewarded readiness is a flag kept by the network's events, while interstitials are asked
  // directly. The offer wall needs only a connection, because its content is requested when it is
  // shown.
  switch (kind) {
    case AdKind::RewardedVideo: return rewardedEnabled_ && rewardedLoaded_;
    case AdKind::OfferWallVideo: return offerWallEnabled_ && networks_.offerWall->IsConnected();
    case AdKind::Interstitial: return interstitialsEnabled_ && interstitial_->ad && interstitial_->ad->IsLoaded();
    case AdKind::SegmentedInterstitial:
      return interstitialsEnabled_ && segmentedInterstitial_->ad && segmentedInterstitial_->ad->IsLoaded();
    case AdKind::None: break;
  }
  return false;
}

AdKind AdsManager::GetAvailableAdKind() const {
  // The order is the priority: with a connected offer wall and a loaded interstitial but no
  // rewarded video, the answer is OfferWallVideo.
  for (AdKind kind : {AdKind::RewardedVideo, AdKind::OfferWallVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial})
    if (IsAdReady(kind)) return kind;
  return AdKind::None;
}

void AdsManager::ShowAd(AdKind kind, std::function<void()> onDone, std::function<void()> onFailed) {
  // Stored before any readiness test, so that a refusal also goes through OnVideoResult and
  // reaches onFailed at the end of the frame.
  onAdDone_ = std::move(onDone);
  onAdFailed_ = std::move(onFailed);
  if (kind == AdKind::RewardedVideo && IsAdReady(kind)) {
    CategoryLog::LogAd("ua");
    rewardedLoaded_ = false;
    networks_.rewarded->Show(kRewardedPlacement, this);
    return;
  }
  if (kind == AdKind::OfferWallVideo && IsAdReady(kind)) {
    CategoryLog::LogAd("tj");
    offerWallVideoPlacement_ = networks_.offerWall->CreatePlacement(kRewardedPlacement);
    // A null placement falls through to the failure at the end of the method.
    if (offerWallVideoPlacement_) {
      offerWallVideoPlacement_->RequestContent();
      return;
    }
  }
  if ((kind == AdKind::Interstitial || kind == AdKind::SegmentedInterstitial) && IsAdReady(kind)) {
    const bool segmentated = kind == AdKind::SegmentedInterstitial;
    CategoryLog::LogAd(segmentated ? "ams" : "am");
    auto& slot = Slot(segmentated);
    auto ad = slot.ad;
    // Listed before Show, so that a handler which prepares the next ad finds this one on screen
    // and does not destroy it.
    slot.showing.push_back(ad);
    ad->Show();
    return;
  }
  OnVideoResult(false);
}

void AdsManager::OnVideoResult(bool success) {
  CategoryLog::LogAd("");
  // The first result wins. An interstitial that is paid and then closed reports true, then false;
  // unless a new ShowAd came between, the second report finds an empty callback and delivers
  // nothing. Both members are reset explicitly because a moved-from std::function has an
  // unspecified state.
  std::function<void()> callback = success ? std::move(onAdDone_) : std::move(onAdFailed_);
  onAdDone_ = nullptr;
  onAdFailed_ = nullptr;
  // Drops handles of finished routines, which would otherwise pile up with every result.
  std::erase_if(routinesStarted_, [](const Runtime::RoutineHandle& h) { return !h.IsRunning(); });
  routinesStarted_.push_back(routines_.Start(DeliverAtEndOfFrame(std::move(callback))));
}

Runtime::Routine AdsManager::DeliverAtEndOfFrame(std::function<void()> callback) {
  co_await Runtime::EndOfFrame();
  if (callback) callback();
}

Runtime::Routine AdsManager::ExecuteNextFrame() {
  // Puts initialization off to a later frame, after the constructor has returned.
  co_await Runtime::NextFrame();
  networks_.rewarded->Initialize(config_.rewardedGameId, false, this);
}

void AdsManager::ShowOfferWall(std::function<void()> onDone, std::function<void()> onFailed) {
  onOfferWallDone_ = std::move(onDone);
  onOfferWallFailed_ = std::move(onFailed);
  if (offerWallEnabled_ && networks_.offerWall->IsConnected()) {
    CategoryLog::LogAd("tjw");
    offerWallPlacement_ = networks_.offerWall->CreatePlacement(kOfferWallPlacement);
    if (offerWallPlacement_) {
      offerWallPlacement_->RequestContent();
      return;
    }
  }
  // Unlike in ShowAd, this failure runs inside the call, before ShowOfferWall returns.
  if (onOfferWallFailed_) onOfferWallFailed_();
}

// ---- Rewarded-video network ----

void AdsManager::OnInitializationComplete() { networks_.rewarded->Load(kRewardedPlacement, this); }

void AdsManager::OnAdLoaded(const std::string&) { rewardedLoaded_ = true; }

void AdsManager::OnShowStart(const std::string&) { rewardedLoaded_ = false; }

void AdsManager::OnShowComplete(const std::string&, Platform::RewardedShowCompletion state) {
  // Any state other than Completed counts as a failure; either way the next video is requested.
  OnVideoResult(state == Platform::RewardedShowCompletion::Completed);
  networks_.rewarded->Load(kRewardedPlacement, this);
}

void AdsManager::OnShowFailure(const std::string&, const std::string&) { OnVideoResult(false); }

// ---- Offer-wall network ----

void AdsManager::InitOfferWall() {
  networks_.offerWall->SetListener(this);
  // If the connection comes later, OnConnectSuccess sends the user id instead.
  if (networks_.offerWall->IsConnected()) networks_.offerWall->SetUserId(userUUID_);
}

void AdsManager::OnConnectSuccess() {
  if (offerWallEnabled_) networks_.offerWall->SetUserId(userUUID_);
}

void AdsManager::OnEarnedCurrency(const std::string& currency, int amount) {
  networks_.offerWall->ShowDefaultEarnedCurrencyNotice(currency, amount);
}

void AdsManager::OnPlacementRequest(const std::string& placement, const std::string& requestId) {
  networks_.offerWall->CompleteRequest(placement, requestId);
}

std::shared_ptr<Platform::IOfferWallPlacement> AdsManager::FindPlacement(const std::string& name) const {
  if (offerWallPlacement_ && offerWallPlacement_->Name() == name) return offerWallPlacement_;
  if (offerWallVideoPlacement_ && offerWallVideoPlacement_->Name() == name) return offerWallVideoPlacement_;
  return nullptr;
}

void AdsManager::OnRequestSuccess(const std::string& placement) {
  auto p = FindPlacement(placement);
  if (p && p->IsContentAvailable()) {
    if (placement == kOfferWallPlacement || placement == kRewardedPlacement) p->ShowContent();
    return;
  }
  OnRequestFailure(placement, "no content available");
}

void AdsManager::OnRequestFailure(const std::string& placement, const std::string&) {
  CategoryLog::LogAd("");
  if (placement == kOfferWallPlacement) {
    // Moved to a local first, so that the callback can call ShowOfferWall again without its new
    // pair being overwritten here.
    auto failed = std::move(onOfferWallFailed_);
    onOfferWallFailed_ = nullptr;
    if (failed) failed();
  } else if (placement == kRewardedPlacement) {
    OnVideoResult(false);
  }
}

void AdsManager::OnContentDismiss(const std::string& placement) {
  CategoryLog::LogAd("");
  if (placement == kOfferWallPlacement) {
    auto done = std::move(onOfferWallDone_);
    onOfferWallDone_ = nullptr;
    if (done) done();
  } else if (placement == kRewardedPlacement) {
    OnVideoResult(true);
  }
}

void AdsManager::OnVideoComplete(const std::string& placement) {
  if (placement == kRewardedPlacement) OnVideoResult(true);
}

void AdsManager::OnVideoError(const std::string&, const std::string&) { OnVideoResult(false); }

// ---- Interstitial network ----

AdsManager::InterstitialSlot& AdsManager::Slot(bool segmentated) {
  return segmentated ? *segmentedInterstitial_ : *interstitial_;
}

void AdsManager::PrepareInterstitial(bool segmentated) {
  const std::string& unit = segmentated ? config_.interstitialUnitSegmented : config_.interstitialUnitRegular;
  if (unit.empty()) return;
  std::shared_ptr<IInterstitialAd> ad = networks_.interstitials->Create(unit);
  if (!ad) return;
  // The handlers are stored in the ad itself; a shared pointer in them would make the ad keep
  // itself alive.
  std::weak_ptr<IInterstitialAd> weak = ad;
  Platform::InterstitialHandlers handlers;
  handlers.onPaid = [this, segmentated] {
    OnVideoResult(true);
    PrepareInterstitial(segmentated);
  };
  handlers.onClosed = [this, segmentated, weak] { OnInterstitialClosed(segmentated, weak.lock()); };
  handlers.onFailedToShow = [this](const std::string&) { OnVideoResult(false); };
  handlers.onLoaded = [] {};
  handlers.onFailedToLoad = [this, segmentated, weak](const std::string&) {
    OnInterstitialFailedToLoad(segmentated, weak.lock());
  };
  ad->SetHandlers(std::move(handlers));
  // The slot and the handlers are set before Load, so a failure reported during Load already finds
  // this ad as the current one and clears it.
  auto& slot = Slot(segmentated);
  auto replaced = std::exchange(slot.ad, ad);
  // An ad replaced while it is not on screen would otherwise live on unseen, and its own retry
  // could later replace a good ad; one on screen is released after its close.
  if (replaced && !slot.IsShowing(replaced)) replaced->Destroy();
  ad->Load();
}

void AdsManager::OnInterstitialClosed(bool segmentated, const std::shared_ptr<IInterstitialAd>& ad) {
  OnVideoResult(false);
  // Runs while the closed ad is still listed in showing, so PrepareInterstitial leaves it alone
  // and it is destroyed below.
  PrepareInterstitial(segmentated);
  if (!ad) return;
  auto& slot = Slot(segmentated);
  std::erase(slot.showing, ad);
  // True only when no replacement was put in the slot, for example because Create returned null.
  if (slot.ad == ad) slot.ad.reset();
  ad->Destroy();
}

void AdsManager::OnInterstitialFailedToLoad(bool segmentated, const std::shared_ptr<IInterstitialAd>& ad) {
  auto& slot = Slot(segmentated);
  // A failed ad that is no longer current must not clear its successor.
  if (ad && slot.ad == ad) slot.ad.reset();
  if (ad) ad->Destroy();
  std::erase_if(routinesStarted_, [](const Runtime::RoutineHandle& h) { return !h.IsRunning(); });
  // The next attempt comes after kRetrySeconds, 600 seconds or ten minutes.
  routinesStarted_.push_back(routines_.Start(TryAgain(segmentated)));
}

Runtime::Routine AdsManager::TryAgain(bool segmentated) {
  co_await Runtime::WaitSeconds(kRetrySeconds);
  PrepareInterstitial(segmentated);
}

}  // namespace Scenara::Player::DramaApp
