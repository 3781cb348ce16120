/*
 * Runs each GET as a routine on a component: it waits while too many are active, sends through the
 * component's client, collects the body piece by piece and then calls onLoaded or onFail. A
 * Pending record carries one request's state between the caller, the client's callbacks and the
 * routine. The client is polled in Update and also through a between-frames source, added in Awake
 * and removed in OnDestroy.
 */
#include "content/ContentRequestRunner.h"

#include <algorithm>
#include <utility>

#include "content/ContentDigest.h"
#include "runtime/core/BetweenFrames.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Player {

// Held by both the routine and the client's completion callback, so a reply that comes after the
// routine is gone still has somewhere to write.
struct ContentRequestRunner::Pending {
  std::string url;
  std::vector<Runtime::HttpHeader> headers;
  int limit = 0;
  LoadedCallback onLoaded;
  FailedCallback onFail;
  RequestOptions options;
  bool done = false;
  bool ok = false;
  Bytes body;
  bool broken = false;  // the body could not be kept (no memory): the request fails
  std::unique_ptr<ContentDigest::Md5Stream> md5;
  std::string md5Hex;
  Runtime::HttpHeaders replyHeaders;
  std::string error;
};

namespace {
// 64 MiB, the most that is reserved on an announced length alone: a body announced as 200 MiB
// reserves 64 and grows from there.
constexpr uint64_t kMaxReserveBytes = 64ull << 20;
}  // namespace

ContentRequestRunner::ContentRequestRunner() = default;
ContentRequestRunner::~ContentRequestRunner() = default;

namespace ContentRequestRunnerDetail {

// Gives the component's object only while both are alive and in the current world; a component
// kept from an earlier world gives null.
Runtime::Object* LiveObject(const std::shared_ptr<Runtime::Component>& c) {
  if (!c || c->IsDestroyed()) return nullptr;
  Runtime::Object* o = c->GetObject();
  if (o == nullptr || o->IsDestroyPending() || o->GetWorld() != Runtime::World::Current()) return nullptr;
  return o;
}

Runtime::ObjectPtr NewRunnerObject(const std::string& objectName) {
  Runtime::World* world = Runtime::World::Current();
  if (world == nullptr) return nullptr;
  Runtime::ObjectPtr object = world->CreateObject(objectName);
  object->SetHiddenFromHierarchy(true);
  return object;
}

}  // namespace ContentRequestRunnerDetail

void ContentRequestRunner::Request(std::string url, std::vector<Runtime::HttpHeader> headers, int limit,
                                   LoadedCallback onLoaded, FailedCallback onFail, RequestOptions options) {
  auto pending = std::make_shared<Pending>();
  pending->options = options;
  pending->url = std::move(url);
  pending->headers = std::move(headers);
  pending->limit = limit;
  pending->onLoaded = std::move(onLoaded);
  pending->onFail = std::move(onFail);
  StartRoutine(Run(std::move(pending)));
}

void ContentRequestRunner::Awake() {
  // The three functions capture this, so the source must be removed before the component is gone.
  Runtime::BetweenFramesSource source;
  source.poll = [this] { return client_.Poll(); };
  source.busy = [this] { return client_.PendingCount() > 0; };
  source.wait = [this](double seconds) { client_.WaitForActivity(seconds); };
  betweenFramesSource_ = Runtime::BetweenFrames::Of(*GetWorld()).AddSource(std::move(source));
}

void ContentRequestRunner::Update() { client_.Poll(); }

void ContentRequestRunner::OnDestroy() {
  if (betweenFramesSource_ && GetWorld()) Runtime::BetweenFrames::Of(*GetWorld()).RemoveSource(betweenFramesSource_);
  // Zero means no source, so a second call removes nothing.
  betweenFramesSource_ = 0;
}

Runtime::Routine ContentRequestRunner::Run(std::shared_ptr<Pending> pending) {
  const int limit = pending->limit;
  // Checked again each frame, as other requests end; a limit below 1 never waits.
  auto mustWait = [this, limit] { return limit >= 1 && active_ > limit; };
  while (mustWait()) co_await Runtime::NextFrame();

  ++active_;
  if (active_ > peakActive_) peakActive_ = active_;
  // Counted out again however this routine ends (a callback that throws included).
  struct CountOut {
    int& active;
    ~CountOut() { --active; }
  } countOut{active_};

  Runtime::HttpRequest request;
  request.method = "GET";
  request.url = pending->url;
  request.headers = pending->headers;
  request.timeoutSeconds = requestTimeoutSeconds;
  request.maxBodyBytes = pending->options.maxBodyBytes;
  request.lowSpeedBytesPerSecond = lowSpeedBytesPerSecond;
  request.lowSpeedSeconds = lowSpeedSeconds;
  if (pending->options.md5) pending->md5 = std::make_unique<ContentDigest::Md5Stream>();
  // The body goes straight into the array onLoaded gets, hashed on the way: one copy, one pass.
  Pending* sink = pending.get();
  // Called from inside libcurl: nothing may be thrown through it.
  request.onBodyData = [sink](std::string_view piece, std::optional<uint64_t> declared) noexcept {
    if (sink->broken) return;
    try {
      // Room for the announced length (already within the request's bound), up to a sane amount:
      // a larger body grows as it really arrives.
      if (sink->body.empty() && declared && *declared > piece.size())
        sink->body.reserve(static_cast<size_t>(std::min<uint64_t>(*declared, kMaxReserveBytes)));
      const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
      sink->body.insert(sink->body.end(), bytes, bytes + piece.size());
      if (sink->md5) sink->md5->Update(std::span<const uint8_t>(bytes, piece.size()));
    } catch (const std::exception& e) {
      // A failed hash step lands here as well; later pieces are then dropped, and the request
      // fails whatever the reply's status.
      sink->broken = true;
      sink->error = std::string("the reply could not be kept: ") + e.what();
    }
  };
  client_.SetMaxReplyBytes(maxReplyBytes);
  client_.Send(std::move(request), [pending](const Runtime::HttpResponse& response) {
    pending->done = true;
    pending->ok = response.Ok() && !pending->broken;
    pending->replyHeaders = response.headers;
    if (pending->ok) {
      // Finished only for a body that was kept; without the md5 option the text stays empty.
      if (pending->md5) pending->md5Hex = pending->md5->FinishHex();
    } else {
      pending->body = Bytes();  // what arrived of a failed reply
      // Keeps the error written by onBodyData, which names the real cause.
      if (pending->broken) return;
      pending->error = response.error.empty() ? std::string(Runtime::HttpResultName(response.result)) : response.error;
      // An error status already names itself ("HTTP status 404").
      if (response.status != 0 && response.result != Runtime::HttpResult::ProtocolError)
        pending->error += " (status " + std::to_string(response.status) + ")";
    }
  });
  // A plain pointer is enough: the routine's own pending keeps the record alive through the wait.
  Pending* raw = pending.get();
  auto finished = [raw] { return raw->done; };
  co_await Runtime::WaitUntilArrived(finished);

  if (pending->ok) {
    // countOut is still in scope here, so a request made from a callback finds this one still
    // counted in active_. The body is moved out to the callback, not copied.
    if (pending->onLoaded) pending->onLoaded(std::move(pending->body), pending->replyHeaders, pending->md5Hex);
  } else {
    if (pending->onFail) pending->onFail(pending->error);
  }
}

}  // namespace Scenara::Player
