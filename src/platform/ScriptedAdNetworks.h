/*
 * Stores each request in public counters and lists, and reports state that the test has set. For
 * rewarded video and the offer wall the test calls the stored listener pointer itself; an
 * interstitial ad has Fire methods that go through its stored handlers. Placements and ads are
 * shared between the caller and the network's lists, so a test can inspect and drive the very
 * object the caller holds.
 */
#pragma once
// Scripted ad networks for tests: they record what the ads manager asks and deliver exactly the
// events the test fires, at the moment it fires them. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetworks.h"

namespace Scenara::Platform {

class ScriptedRewardedVideoNetwork : public IRewardedVideoNetwork {
 public:
  bool IsSupported() const override { return supported; }
  void Initialize(const std::string& id, bool test, IRewardedVideoListener* l) override {
    gameId = id;
    testMode = test;
    // Initialize, Load and Show each overwrite this, so events go to the listener passed last.
    listener = l;
    ++initializations;
  }
  void Load(const std::string& placement, IRewardedVideoListener* l) override {
    loads.push_back(placement);
    listener = l;
  }
  void Show(const std::string& placement, IRewardedVideoListener* l) override {
    shows.push_back(placement);
    listener = l;
  }

  bool supported = true;
  std::string gameId;
  // Starts true, so false here shows that Initialize was called with false.
  bool testMode = true;
  int initializations = 0;
  std::vector<std::string> loads;
  std::vector<std::string> shows;
  IRewardedVideoListener* listener = nullptr;
};

// Only counts the requests: asking for content does not change contentAvailable, and showing it
// sends no event.
class ScriptedOfferWallPlacement : public IOfferWallPlacement {
 public:
  explicit ScriptedOfferWallPlacement(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  void RequestContent() override { ++requests; }
  bool IsContentAvailable() const override { return contentAvailable; }
  void ShowContent() override { ++shown; }

  bool contentAvailable = true;
  int requests = 0;
  int shown = 0;

 private:
  std::string name_;
};

class ScriptedOfferWallNetwork : public IOfferWallNetwork {
 public:
  void SetListener(IOfferWallListener* l) override { listener = l; }
  bool IsConnected() const override { return connected; }
  void SetUserId(const std::string& id) override { userId = id; }
  std::shared_ptr<IOfferWallPlacement> CreatePlacement(const std::string& name) override {
    auto p = std::make_shared<ScriptedOfferWallPlacement>(name);
    // Copied once at creation; changing the network's flag later leaves this placement as it is,
    // and the test must set the placement's own flag.
    p->contentAvailable = contentAvailable;
    placements.push_back(p);
    return p;
  }
  void CompleteRequest(const std::string& placement, const std::string& requestId) override {
    // Joined into one string for easy comparison: placement "Gems" with request "42" is stored as
    // "Gems:42".
    completedRequests.push_back(placement + ":" + requestId);
  }
  void ShowDefaultEarnedCurrencyNotice(const std::string&, int amount) override { earnedNotices.push_back(amount); }

  // Starts disconnected; a test that needs a connected offer wall must set this first.
  bool connected = false;
  bool contentAvailable = true;  // for placements made from now on
  std::string userId;
  IOfferWallListener* listener = nullptr;
  std::vector<std::shared_ptr<ScriptedOfferWallPlacement>> placements;
  std::vector<std::string> completedRequests;
  std::vector<int> earnedNotices;
};

// Load and Show only count. The ad becomes loaded through FireLoaded and stops being so through
// FireClosed, so the test decides when each step has happened.
class ScriptedInterstitialAd : public IInterstitialAd {
 public:
  explicit ScriptedInterstitialAd(std::string unit) : unitId(std::move(unit)) {}
  void SetHandlers(InterstitialHandlers h) override { handlers = std::move(h); }
  void Load() override { ++loadRequests; }
  bool IsLoaded() const override { return loaded && !destroyed; }
  void Show() override { ++shows; }
  void Destroy() override {
    // Nothing resets this flag, so even handlers set after Destroy receive no events.
    destroyed = true;
    // Clearing the handlers also releases whatever their captures own.
    handlers = {};
  }

  // Events the test fires; a destroyed ad delivers none.
  void FireLoaded() {
    loaded = true;
    if (!destroyed && handlers.onLoaded) {
      // Destroy empties handlers, which would destroy the function while it is still running; the
      // local copy lasts until the call returns.
      auto h = handlers.onLoaded;  // the handler may destroy the ad
      h();
    }
  }
  void FireFailedToLoad(const std::string& error = "no fill") {
    // The loaded flag stays untouched here: a failure after a successful load leaves IsLoaded
    // true.
    if (!destroyed && handlers.onFailedToLoad) {
      auto h = handlers.onFailedToLoad;  // the handler may destroy the ad
      h(error);
    }
  }
  void FirePaid() {
    // Sent alone: a full display takes FirePaid and then FireClosed, in the order the test
    // chooses.
    if (!destroyed && handlers.onPaid) {
      auto h = handlers.onPaid;  // the handler may destroy the ad
      h();
    }
  }
  void FireClosed() {
    // Cleared before the handler runs, so a handler that checks IsLoaded already sees that a new
    // load is needed.
    loaded = false;
    if (!destroyed && handlers.onClosed) {
      auto h = handlers.onClosed;  // the handler may destroy the ad
      h();
    }
  }
  void FireFailedToShow(const std::string& error = "show failed") {
    if (!destroyed && handlers.onFailedToShow) {
      auto h = handlers.onFailedToShow;  // the handler may destroy the ad
      h(error);
    }
  }

  std::string unitId;
  InterstitialHandlers handlers;
  bool loaded = false;
  bool destroyed = false;
  int loadRequests = 0;
  int shows = 0;
};

class ScriptedInterstitialNetwork : public IInterstitialNetwork {
 public:
  std::shared_ptr<IInterstitialAd> Create(const std::string& unit) override {
    auto ad = std::make_shared<ScriptedInterstitialAd>(unit);
    // The list shares ownership, so an ad stays available to the test after the caller has
    // released it.
    created.push_back(ad);
    return ad;
  }
  // The ads made for one unit, oldest first.
  std::vector<std::shared_ptr<ScriptedInterstitialAd>> ForUnit(const std::string& unit) const {
    std::vector<std::shared_ptr<ScriptedInterstitialAd>> out;
    // Walks the list in creation order, which gives the oldest first; an unknown unit gives an
    // empty list.
    for (const auto& ad : created)
      if (ad->unitId == unit) out.push_back(ad);
    return out;
  }
  std::vector<std::shared_ptr<ScriptedInterstitialAd>> created;
};

}  // namespace Scenara::Platform
