#pragma once
// AnalyticsHub: the app's own analytics events and the outside analytics services.
//
// Events (metrics, asset downloads, reviews) are queued oldest first, labelled with the current
// story context, kept across restarts in the user-data file "anl.dat" (written once, one second
// of game time after the last change of a burst) and handed to the game-server client through
// IAnalyticsQueue. An event whose JSON alone could never fit a payload is dropped when it is
// queued, so it cannot hold back the events behind it.
//
// At construction the hub also starts the attribution SDK, the push service (one topic
// subscription) and the social SDK (whose deferred app link, like a "--deeplink" launch link,
// goes to ParseLink), and it keeps the install referrer that the login sends.
//
// Owned by the app controller for the app's lifetime; it must outlive nothing it is given but
// the routine scheduler, which must outlive it. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/AnalyticsSdks.h"
#include "runtime/core/Routine.h"
#include "services/IAnalyticsQueue.h"

namespace Scenara::Data {
class AnalyticsData;
}

namespace Scenara::Player::DramaApp {

// Build configuration of the outside services; an empty value leaves its service off.
struct AnalyticsConfig {
  std::string packageIdentifier;  // the app id, e.g. "com.maker.game.store"
  std::string attributionDevKey;
  std::string socialAppValue;
  bool developmentBuild = false;  // push topics "dev." instead of "prod."
};

// The outside services (each may be absent: not used).
struct AnalyticsServices {
  std::unique_ptr<Platform::IAttributionSdk> attribution;
  std::unique_ptr<Platform::IPushService> push;
  std::unique_ptr<Platform::ISocialSdk> social;
  std::unique_ptr<Platform::IInstallReferrer> installReferrer;
};

class AnalyticsHub : public IAnalyticsQueue {
 public:
  static constexpr const char* kFileName = "anl.dat";
  static constexpr size_t kPayloadLimit = 10000;
  static constexpr size_t kMaxStoredBytes = 100000;
  static constexpr double kWriteDelaySeconds = 1.0;
  static constexpr const char* kTopic = "allDevices.any";

  AnalyticsHub(Runtime::RoutineScheduler& routines, AnalyticsConfig config, AnalyticsServices services);
  // Writes a still pending delayed save at once.
  ~AnalyticsHub() override;
  AnalyticsHub(const AnalyticsHub&) = delete;
  AnalyticsHub& operator=(const AnalyticsHub&) = delete;

  // Queue.
  void Add(std::shared_ptr<Data::AnalyticsData> record);
  void LogMetric(const std::string& key, const std::vector<std::optional<std::string>>& values);
  void LogAssetDownload(int assetCount, int milliseconds);
  void TrackReview(int star);
  void SetStoryContext(int episodeNumber, int chapterNumber,
                       std::optional<std::map<std::string, std::string>> choiceMetricNames);
  void OnEarlyAdReturn() {}

  // IAnalyticsQueue.
  bool HasPending() const override;
  std::string GetPayload() override { return GetPayload(kPayloadLimit); }
  void Remove(const std::optional<std::set<std::string>>& ids) override;
  void Disable() override { enabled_ = false; }

  // The payload for a limit of `limit` UTF-16 code units: "" below 11.
  std::string GetPayload(size_t limit) const;
  const std::vector<std::shared_ptr<Data::AnalyticsData>>& Events() const { return events_; }
  bool IsEnabled() const { return enabled_; }
  bool IsWritePending() const { return pendingWrite_.IsRunning(); }

  // Attribution, push, deep links and referrer.
  std::string GetReferrer();
  const std::optional<std::string>& Referrer() const { return referrer_; }
  void ParseLink(const std::optional<std::string>& url);
  void TrackLogin();
  void TrackChapterCompleted(const std::string& chapterNumber);
  void TrackEpisodeCompleted(const std::string& episodeNumber);
  void SubscribeToTopic(const std::string& topic);

  // The store the build came through: the fourth dot-separated component of the package
  // identifier, or "googleplay" when it has fewer than four.
  static std::string StoreName(const std::string& packageIdentifier);

  // The events of a stored queue (the container bytes of "anl.dat"): none when the bytes are
  // larger than 100000, do not decode to a list, or the list's first element is absent. Absent
  // elements and events too large for any payload are left out.
  static std::optional<std::vector<std::shared_ptr<Data::AnalyticsData>>> DecodeQueue(
      std::span<const uint8_t> bytes);

 private:
  void Load();
  void Write();
  Runtime::Routine WriteAfter1s();
  void WriteNow();
  void StartAttribution();
  void InitPush();
  void InitSocial();
  void RequestDeferredLink();
  void OnPushTokenReceived(const std::string& token);
  void OnPushMessageReceived(const std::string& sender);
  void SendAttributionEvent(const std::string& name, const std::map<std::string, std::string>& values);

  Runtime::RoutineScheduler& routines_;
  AnalyticsConfig config_;
  AnalyticsServices services_;
  std::vector<std::shared_ptr<Data::AnalyticsData>> events_;
  bool enabled_ = true;
  int episodeNumber_ = 0;
  int chapterNumber_ = 0;
  std::optional<std::map<std::string, std::string>> choiceMetricNames_;
  Runtime::RoutineHandle pendingWrite_;
  std::optional<std::string> referrer_;
};

}  // namespace Scenara::Player::DramaApp
