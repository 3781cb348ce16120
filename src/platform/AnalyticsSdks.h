#pragma once
// Interfaces of the outside analytics services the analytics hub starts: the attribution SDK,
// the analytics and push-messaging service, the social-network SDK (deferred app links) and the
// install-referrer source. Linux has none of them; RecordingAnalyticsSdks.h holds the stand-ins
// that record what they were asked (the program's defaults and the tests' fakes).
// Every callback is delivered on the main thread. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Scenara::Platform {

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void Initialize(const std::string& devKey, const std::string& appId) = 0;
  virtual void Start() = 0;
  // The store outside the main store that the build was distributed through.
  virtual void SetOutOfStore(const std::string& storeName) = 0;
  virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

// The answer of the push service's dependency check.
enum class PushDependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* PushDependencyStatusName(PushDependencyStatus status);

class IPushService {
 public:
  virtual ~IPushService() = default;
  // Checks (and where it can, fixes) the service's dependencies; answers once.
  virtual void CheckAndFixDependencies(std::function<void(PushDependencyStatus)> onAnswer) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  // onToken gets the push token, onMessage the sender of a received message.
  virtual void SetHandlers(std::function<void(const std::string& token)> onToken,
                           std::function<void(const std::string& sender)> onMessage) = 0;
  // Completes with true once the service accepted the subscription.
  virtual void Subscribe(const std::string& topic, std::function<void(bool accepted)> onDone) = 0;
};

class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;
  // Answers with the target URL of the deferred app link, or none when there is no link.
  virtual void FetchDeferredAppLink(std::function<void(std::optional<std::string> targetUrl)> onAnswer) = 0;
};

class IInstallReferrer {
 public:
  virtual ~IInstallReferrer() = default;
  // The referrer the installation came with, or none when it is not known (yet).
  virtual std::optional<std::string> GetReferrer() = 0;
};

}  // namespace Scenara::Platform
