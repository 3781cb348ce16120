#include "content/ContentRequestRunner.h"

#include <utility>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Player {

struct ContentRequestRunner::Pending {
  std::string url;
  std::vector<Runtime::HttpHeader> headers;
  int limit = 0;
  LoadedCallback onLoaded;
  FailedCallback onFail;
  bool done = false;
  bool ok = false;
  Bytes body;
  Runtime::HttpHeaders replyHeaders;
  std::string error;
};

ContentRequestRunner::ContentRequestRunner() = default;
ContentRequestRunner::~ContentRequestRunner() = default;

namespace ContentRequestRunnerDetail {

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
                                   LoadedCallback onLoaded, FailedCallback onFail) {
  auto pending = std::make_shared<Pending>();
  pending->url = std::move(url);
  pending->headers = std::move(headers);
  pending->limit = limit;
  pending->onLoaded = std::move(onLoaded);
  pending->onFail = std::move(onFail);
  StartRoutine(Run(std::move(pending)));
}

void ContentRequestRunner::Update() { client_.Poll(); }

Runtime::Routine ContentRequestRunner::Run(std::shared_ptr<Pending> pending) {
  const int limit = pending->limit;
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
  client_.SetMaxReplyBytes(maxReplyBytes);
  client_.Send(std::move(request), [pending](const Runtime::HttpResponse& response) {
    pending->done = true;
    pending->ok = response.Ok();
    pending->replyHeaders = response.headers;
    if (pending->ok) {
      pending->body.assign(response.body.begin(), response.body.end());
    } else {
      pending->error = response.error.empty() ? std::string(Runtime::HttpResultName(response.result)) : response.error;
      if (response.status != 0) pending->error += " (status " + std::to_string(response.status) + ")";
    }
  });
  Pending* raw = pending.get();
  auto finished = [raw] { return raw->done; };
  co_await Runtime::WaitUntil(finished);

  if (pending->ok) {
    if (pending->onLoaded) pending->onLoaded(std::move(pending->body), pending->replyHeaders);
  } else {
    if (pending->onFail) pending->onFail(pending->error);
  }
}

}  // namespace Scenara::Player
