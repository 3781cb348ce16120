/*
 * Keeps each request in public fields and answers from other public fields that the caller sets
 * beforehand. Callbacks run inside the call itself, except a dependency check with no answer
 * configured, which waits in pendingAnswer until Answer is called. A configured failure throws
 * before anything is recorded, so the lists hold only calls that succeeded.
 */
#include "platform/RecordingAnalyticsSdks.h"

#include <stdexcept>

#include "runtime/core/Log.h"

namespace Scenara::Platform {

using Runtime::Log;

const char* PushDependencyStatusName(PushDependencyStatus status) {
  switch (status) {
    case PushDependencyStatus::Available: return "Available";
    case PushDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case PushDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case PushDependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case PushDependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

void RecordingAttributionSdk::Initialize(const std::string& /*devKey*/, const std::string& appId) {
  calls.push_back("init " + appId);
}

void RecordingAttributionSdk::Start() {
  if (failStart) throw std::runtime_error(*failStart);
  calls.push_back("start");
}

void RecordingAttributionSdk::SetOutOfStore(const std::string& storeName) { calls.push_back("store " + storeName); }

void RecordingAttributionSdk::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  if (failSend) throw std::runtime_error(*failSend);
  // Events go to their own list, so their order relative to the entries in calls is not kept.
  events.push_back({name, values});
  Log::Debug("attribution event " + name);
}

void RecordingPushService::CheckAndFixDependencies(std::function<void(PushDependencyStatus)> onAnswer) {
  if (failCheck) throw std::logic_error(*failCheck);
  if (answerAtOnce) {
    onAnswer(*answerAtOnce);
  } else {
    // One answer is held at a time; a second check replaces the first callback, which is then
    // never called.
    pendingAnswer = std::move(onAnswer);
  }
}

bool RecordingPushService::Answer(PushDependencyStatus status) {
  if (!pendingAnswer) return false;
  // The slot is emptied before the call, so a callback that starts a new check can store its
  // successor there without having it wiped afterwards.
  auto answer = std::move(pendingAnswer);
  pendingAnswer = nullptr;
  answer(status);
  return true;
}

void RecordingPushService::SetAnalyticsCollectionEnabled(bool enabled) { analyticsCollection = enabled; }

void RecordingPushService::SetHandlers(std::function<void(const std::string&)> token,
                                       std::function<void(const std::string&)> message) {
  onToken = std::move(token);
  onMessage = std::move(message);
}

void RecordingPushService::Subscribe(const std::string& topic, std::function<void(bool)> onDone) {
  // The topic is listed even when subscribeAccepted is false and the callback reports a refusal.
  subscribedTopics.push_back(topic);
  if (onDone) onDone(subscribeAccepted);
}

void RecordingSocialSdk::Initialize(std::function<void()> onInitialized) {
  initialized = initializeSucceeds;
  // The callback also runs after a failed initialisation; it has to ask IsInitialized to learn the
  // result.
  if (onInitialized) onInitialized();
}

void RecordingSocialSdk::FetchDeferredAppLink(std::function<void(std::optional<std::string>)> onAnswer) {
  ++linkRequests;
  if (onAnswer) onAnswer(deferredLink);
}

}  // namespace Scenara::Platform
