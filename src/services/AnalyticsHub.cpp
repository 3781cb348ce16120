/*
 * Queues analytics events, keeps them in a file across runs and hands them out as JSON payloads,
 * and also starts the attribution, push and social services. The Log and Track methods for
 * metrics, downloads and reviews build an event and pass it to Add, which queues it and schedules
 * a delayed write of the whole queue. GetPayload only copies events from the front; they stay
 * queued until Remove is given their ids. Links from launch or the social service end in
 * ParseLink, which can set the referrer that GetReferrer returns.
 */
#include "services/AnalyticsHub.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "content/UserDataFiles.h"
#include "platform/DeepLinkOption.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/BinarySerializer.h"
#include "runtime/core/Log.h"
#include "services/CategoryLog.h"
#include "services/DeepLink.h"
#include "services/TextUnits.h"

namespace Scenara::Player::DramaApp {

using Runtime::Log;
using EventList = std::vector<std::shared_ptr<Data::AnalyticsData>>;

namespace {

// The wrapping costs 9 + 2 = 11 characters. It is plain ASCII, so size() equals its length in
// UTF-16 units, the measure used for all payload limits here.
constexpr std::string_view kListOpen = "{\"list\":[";
constexpr std::string_view kListClose = "]}";

// The compact JSON object of an event, or "" when it cannot be made.
std::string EventJson(const Data::AnalyticsData& event) {
  try {
    // Invalid UTF-8 is replaced rather than thrown on, and other non-ASCII text is written
    // unescaped, so its length is that of the text itself.
    return event.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (...) {
    return "";
  }
}

// An object longer than this never fits the payload next to the list's opening and closing.
constexpr size_t kMaxEventUnits = AnalyticsHub::kPayloadLimit - kListClose.size() - kListOpen.size();

std::string TypeName(const std::exception& e) {
  int status = 0;
  const char* mangled = typeid(e).name();
  // The returned buffer comes from malloc and must be released with free, which accepts null; on
  // failure the mangled name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace

AnalyticsHub::AnalyticsHub(Runtime::RoutineScheduler& routines, AnalyticsConfig config, AnalyticsServices services)
    : routines_(routines), config_(std::move(config)), services_(std::move(services)) {
  // Load clears the queue, so it has to run before anything can add an event.
  Load();
  StartAttribution();
  InitPush();
  InitSocial();
  // A link the program was launched with arrives like a deferred app link.
  if (auto link = Platform::DeepLinkOption::TakePending()) ParseLink(link);
}

AnalyticsHub::~AnalyticsHub() {
  // A write still waiting for its delay is done now; otherwise the latest changes to the queue
  // would be lost.
  if (pendingWrite_.IsRunning()) {
    pendingWrite_.Stop();
    WriteNow();
  }
}

// ---- Queue ----

std::optional<std::vector<std::shared_ptr<Data::AnalyticsData>>> AnalyticsHub::DecodeQueue(
    std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxStoredBytes) return std::nullopt;
  DeserializeOptions options;
  // Events are small: a stored queue of at most 100000 bytes holds far less than this.
  options.maxPayloadSize = 16u << 20;
  // Deflate can expand a small file enormously, so the byte limit above does not bound the decoded
  // size. These are 1,048,576 values and 33,554,432 bytes of text.
  options.maxValues = 1u << 20;
  options.maxTextBytes = 32u << 20;
  // Two layers can be empty: the outer one when decoding fails, the inner one when the stored list
  // is null. WriteNow serializes the same optional list type, and the two must stay matched.
  auto list = BinarySerializer::DeserializeValue<std::optional<EventList>>(bytes, options);
  if (!list || !*list) return std::nullopt;
  EventList loaded = std::move(**list);
  // A null first entry rejects the whole queue, while later ones are skipped: [null, a] gives
  // nullopt, [a, null, b] gives a and b.
  if (!loaded.empty() && !loaded.front()) return std::nullopt;
  EventList kept;
  for (auto& event : loaded) {
    if (!event) continue;
    // Repeats the limit of Add, because GetPayload stops at the first event that does not fit and
    // a stored oversized one would block the rest.
    if (TextUnits::Utf16Length(EventJson(*event)) > kMaxEventUnits) {
      Log::Warning("Analytics queue: dropped a stored event too large for any payload");
      continue;
    }
    kept.push_back(std::move(event));
  }
  return kept;
}

void AnalyticsHub::Load() {
  enabled_ = true;
  events_.clear();
  try {
    // A missing, unreadable or undecodable file leaves an empty, enabled queue; the file itself is
    // not touched until the next write.
    auto bytes = UserDataFiles::ReadFile(kFileName);
    if (!bytes) return;
    if (auto loaded = DecodeQueue(*bytes)) events_ = std::move(*loaded);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Analytics queue: unable to read ") + kFileName + ": " + e.what());
    events_.clear();
  }
}

void AnalyticsHub::Add(std::shared_ptr<Data::AnalyticsData> record) {
  if (!record || !enabled_) return;
  const size_t units = TextUnits::Utf16Length(EventJson(*record));
  if (units > kMaxEventUnits) {
    // It could never be sent nor acknowledged, and would hold back every event behind it.
    Log::Warning("Analytics queue: dropped an event of " + std::to_string(units) +
                 " characters, larger than any payload");
    Write();
    return;
  }
  events_.push_back(std::move(record));
  Write();
}

void AnalyticsHub::Write() {
  // Each call restarts the delay, so a burst of changes costs one write. Two calls half a delay
  // apart give a single write, one and a half delays after the first.
  if (pendingWrite_.IsRunning()) pendingWrite_.Stop();
  pendingWrite_ = routines_.Start(WriteAfter1s());
}

Runtime::Routine AnalyticsHub::WriteAfter1s() {
  co_await Runtime::WaitSeconds(kWriteDelaySeconds);
  WriteNow();
}

void AnalyticsHub::WriteNow() {
  try {
    SerializeOptions options;
    options.compression = SerializerCompression::CompressionDeflate;
    auto bytes = BinarySerializer::SerializeValue(std::optional<EventList>(events_), options);
    // When serialization yields nothing, the previous file is kept. Errors are logged only, and
    // the queue stays in memory for the next write.
    if (bytes) UserDataFiles::WriteFile(kFileName, *bytes);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Analytics queue: unable to write ") + kFileName + ": " + e.what());
  }
}

void AnalyticsHub::LogMetric(const std::string& key, const std::vector<std::optional<std::string>>& values) {
  std::vector<std::optional<std::string>> shown = values;
  // Only a single, non-null value under the key "choice" is translated; a value not in the map is
  // logged as it is.
  if (choiceMetricNames_ && key == "choice" && shown.size() == 1 && shown[0]) {
    auto it = choiceMetricNames_->find(*shown[0]);
    if (it != choiceMetricNames_->end()) shown[0] = it->second;
  }
  auto event = std::make_shared<Data::MetricsAnalyticsData>();
  event->episode_id = episodeNumber_;
  event->chapter_id = chapterNumber_;
  event->key = key;
  std::string joined;
  // A null value becomes an empty field, so positions are kept: a, null, c gives "a;;c".
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) joined += ';';
    joined += shown[i].value_or("");
  }
  event->value = std::move(joined);
  Add(std::move(event));
}

void AnalyticsHub::LogAssetDownload(int assetCount, int milliseconds) {
  auto event = std::make_shared<Data::AssetDownloadAnalyticsData>();
  event->episode_id = episodeNumber_;
  event->chapter_id = chapterNumber_;
  event->asset_num = assetCount;
  event->ms = milliseconds;
  Add(std::move(event));
}

void AnalyticsHub::TrackReview(int star) {
  auto event = std::make_shared<Data::ReviewAnalyticsData>();
  event->star = star;
  Add(std::move(event));
}

void AnalyticsHub::SetStoryContext(int episodeNumber, int chapterNumber,
                                   std::optional<std::map<std::string, std::string>> choiceMetricNames) {
  // Applies to events created from now on; queued ones keep the numbers they were built with.
  // Passing no map turns the translation of choices off.
  episodeNumber_ = episodeNumber;
  chapterNumber_ = chapterNumber;
  choiceMetricNames_ = std::move(choiceMetricNames);
}

bool AnalyticsHub::HasPending() const { return enabled_ && !events_.empty(); }

std::string AnalyticsHub::GetPayload(size_t limit) const {
  std::string text(kListOpen);
  // Tested before the subtraction, since size_t would wrap for a limit of 0 or 1. Limits below 11
  // give "", and 11 gives just the empty list.
  if (limit < kListClose.size()) return "";
  const size_t budget = limit - kListClose.size();
  if (budget < kListOpen.size()) return "";
  size_t units = kListOpen.size();
  bool first = true;
  for (const auto& event : events_) {
    if (!event) continue;
    const std::string json = EventJson(*event);
    if (json.empty()) continue;
    const size_t length = TextUnits::Utf16Length(json);
    // Stopping instead of skipping keeps the events in order. With a limit of 50 the budget is 48:
    // events of 20 and 18 units make 9 + 20 = 29, then 29 + 18 + 1 for the comma = 48, which still
    // fits.
    if (units + length + (first ? 0 : 1) > budget) break;
    if (!first) text += ',';
    text += json;
    units += length + (first ? 0 : 1);
    first = false;
  }
  text += kListClose;
  return text;
}

void AnalyticsHub::Remove(const std::optional<std::set<std::string>>& ids) {
  if (!ids) return;
  const size_t before = events_.size();
  // Events without an id are kept, and unknown ids are ignored. The file is rewritten only if
  // something was removed.
  std::erase_if(events_, [&](const auto& event) { return event && event->id && ids->count(*event->id) > 0; });
  if (events_.size() != before) Write();
}

// ---- Attribution, push, social, referrer ----

std::string AnalyticsHub::StoreName(const std::string& packageIdentifier) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = packageIdentifier.find('.', start);
    parts.push_back(packageIdentifier.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // The fourth dotted part names the store: "com.example.app.foo" gives "foo", while
  // "com.example.app" has three parts and gives "googleplay".
  return parts.size() >= 4 ? parts[3] : "googleplay";
}

void AnalyticsHub::StartAttribution() {
  if (!services_.attribution || config_.attributionDevKey.empty()) return;
  try {
    services_.attribution->Initialize(config_.attributionDevKey, config_.packageIdentifier);
    services_.attribution->Start();
    // An exception from any of these calls is logged and the remaining services are still set up.
    services_.attribution->SetOutOfStore(StoreName(config_.packageIdentifier));
  } catch (const std::exception& e) {
    Log::Info(std::string("Attribution SDK failed to start: ") + e.what());
  }
}

void AnalyticsHub::InitPush() {
  if (!services_.push) return;
  CategoryLog::LogPush("in");
  try {
    // Handlers are installed only once the dependencies are reported available. The catch below
    // covers exceptions thrown during this call, not those from a callback that runs after it has
    // returned.
    services_.push->CheckAndFixDependencies([this](Platform::PushDependencyStatus status) {
      CategoryLog::LogPush("cw");
      if (status == Platform::PushDependencyStatus::Available) {
        services_.push->SetAnalyticsCollectionEnabled(true);
        services_.push->SetHandlers([this](const std::string& token) { OnPushTokenReceived(token); },
                                    [this](const std::string& sender) { OnPushMessageReceived(sender); });
        CategoryLog::LogPush("rd");
      } else {
        const std::string name = Platform::PushDependencyStatusName(status);
        CategoryLog::LogPush("er " + name);
        Log::Error("Could not resolve all push service dependencies: " + name);
      }
    });
  } catch (const std::exception& e) {
    CategoryLog::LogPush("ex " + TypeName(e));
  }
}

void AnalyticsHub::OnPushTokenReceived(const std::string& /*token*/) {
  CategoryLog::LogPush("tr");
  SubscribeToTopic(kTopic);
}

void AnalyticsHub::OnPushMessageReceived(const std::string& sender) {
  Log::Info("Received a new message from: " + sender);
}

void AnalyticsHub::SubscribeToTopic(const std::string& topic) {
  if (!services_.push) return;
  // The prefix keeps development and production builds on separate topics. The callback captures
  // the full name by value, as it may run after this method has returned.
  const std::string full = std::string(config_.developmentBuild ? "dev" : "prod") + "." + topic;
  services_.push->Subscribe(full, [full](bool accepted) {
    if (accepted) {
      CategoryLog::LogPush("st");
    } else {
      Log::Error("Unhandled error: the subscription to the topic " + full + " failed");
    }
  });
}

void AnalyticsHub::InitSocial() {
  if (config_.socialAppValue.empty() || !services_.social) return;
  if (services_.social->IsInitialized()) {
    services_.social->ActivateApp();
    RequestDeferredLink();
    return;
  }
  services_.social->Initialize([this] {
    // The callback alone does not prove success, so the state is asked again before the service is
    // used.
    if (!services_.social->IsInitialized()) {
      Log::Info("Social SDK failed to initialize");
      return;
    }
    services_.social->ActivateApp();
    RequestDeferredLink();
  });
}

void AnalyticsHub::RequestDeferredLink() {
  services_.social->FetchDeferredAppLink([this](std::optional<std::string> url) { ParseLink(url); });
}

void AnalyticsHub::ParseLink(const std::optional<std::string>& url) {
  if (!url || url->empty()) return;
  auto link = DeepLink::Parse(*url);
  if (!link) {
    Log::Error("Error parsing deeplink: " + Log::Printable(*url));
    return;
  }
  if (link->host != "referrer") return;
  // A link without this parameter leaves the referrer unchanged; one that has it without a value
  // clears it, and GetReferrer then falls back to the install referrer.
  auto it = link->query.find("referrer");
  // The referrer travels in a request header and is shown and logged later: a decoded control
  // character stays escaped.
  if (it != link->query.end())
    referrer_ = it->second ? std::optional<std::string>(Log::Printable(*it->second)) : std::nullopt;
}

std::string AnalyticsHub::GetReferrer() {
  if (referrer_) return *referrer_;
  if (!services_.installReferrer) return "";
  auto answer = services_.installReferrer->GetReferrer();
  // No answer is not remembered, so the next call asks again. A found referrer is cached, though a
  // later link can still replace it.
  if (!answer) return "";
  referrer_ = answer;
  return *answer;
}

void AnalyticsHub::SendAttributionEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  if (!services_.attribution || config_.attributionDevKey.empty()) return;
  try {
    // Without a service or key the event is dropped, not queued, and a failed send is logged
    // without a retry.
    services_.attribution->SendEvent(name, values);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void AnalyticsHub::TrackLogin() { SendAttributionEvent("af_login", {}); }

void AnalyticsHub::TrackChapterCompleted(const std::string& chapterNumber) {
  SendAttributionEvent("g_chapter_completed", {{"chapterid", chapterNumber}});
}

void AnalyticsHub::TrackEpisodeCompleted(const std::string& episodeNumber) {
  SendAttributionEvent("g_episode_completed", {{"episodeid", episodeNumber}});
}

}  // namespace Scenara::Player::DramaApp
