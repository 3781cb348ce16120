#pragma once
// Stand-ins of the outside analytics services for Linux: each records what it was asked and
// answers as configured. The program uses them with their defaults (the push check answers
// "available" at once; no token, message or deferred link ever arrives; no install referrer);
// tests script them. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/AnalyticsSdks.h"

namespace Scenara::Platform {

class RecordingAttributionSdk : public IAttributionSdk {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> values;
  };
  void Initialize(const std::string& devKey, const std::string& appId) override;
  void Start() override;
  void SetOutOfStore(const std::string& storeName) override;
  void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

  // What was asked, in order: "init <appId>", "start", "store <name>" (the key is never kept).
  std::vector<std::string> calls;
  std::vector<Event> events;
  // When set, the matching call throws std::runtime_error with this text.
  std::optional<std::string> failStart;
  std::optional<std::string> failSend;
};

class RecordingPushService : public IPushService {
 public:
  void CheckAndFixDependencies(std::function<void(PushDependencyStatus)> onAnswer) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetHandlers(std::function<void(const std::string&)> onToken,
                   std::function<void(const std::string&)> onMessage) override;
  void Subscribe(const std::string& topic, std::function<void(bool)> onDone) override;

  // The answer given; none keeps it pending (see Answer).
  std::optional<PushDependencyStatus> answerAtOnce = PushDependencyStatus::Available;
  // When set, CheckAndFixDependencies throws std::logic_error with this text.
  std::optional<std::string> failCheck;
  bool subscribeAccepted = true;

  bool analyticsCollection = false;
  std::vector<std::string> subscribedTopics;
  std::function<void(PushDependencyStatus)> pendingAnswer;
  std::function<void(const std::string&)> onToken;
  std::function<void(const std::string&)> onMessage;

  // Delivers a pending dependency answer; false when none is pending.
  bool Answer(PushDependencyStatus status);
};

class RecordingSocialSdk : public ISocialSdk {
 public:
  bool IsInitialized() const override { return initialized; }
  void Initialize(std::function<void()> onInitialized) override;
  void ActivateApp() override { ++activations; }
  void FetchDeferredAppLink(std::function<void(std::optional<std::string>)> onAnswer) override;

  bool initialized = false;
  // Whether Initialize succeeds (its callback then finds the SDK initialised).
  bool initializeSucceeds = true;
  int activations = 0;
  int linkRequests = 0;
  // The deferred link answered at once.
  std::optional<std::string> deferredLink;
};

class FixedInstallReferrer : public IInstallReferrer {
 public:
  std::optional<std::string> GetReferrer() override {
    ++calls;
    return referrer;
  }
  std::optional<std::string> referrer;
  int calls = 0;
};

}  // namespace Scenara::Platform
