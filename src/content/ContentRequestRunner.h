#pragma once
// ContentRequestRunner: the per-frame driven queue of GET requests that the content providers use
// (one runner for the manifest provider, another for the URL providers). Each request runs as a
// routine on the runner's scene object:
//   1. while limit >= 1 and more than `limit` requests are in flight, wait one frame (so up to
//      limit + 1 requests run at once);
//   2. count it in flight and send it;
//   3. on a 2xx reply call onLoaded with the body and the reply headers, on anything else
//      (transport error, timeout, error status, a refused URL, a body over the request's bound,
//      a transfer below the low speed for lowSpeedSeconds) onFail with an error text;
//   4. count it out again (also when a callback throws).
// The body is collected as it arrives, straight into the array onLoaded receives, and hashed on
// the way when asked. The runner owns its HTTP client and polls it in its Update, and between
// frames as replies arrive (it is one of its world's BetweenFrames sources). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"
#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/net/HttpClient.h"

namespace Scenara::Player {

// What one request of a ContentRequestRunner accepts and works out while its body arrives.
struct ContentRequestOptions {
  std::optional<uint64_t> maxBodyBytes;  // a larger body (or Content-Length) fails the request
  bool md5 = false;                      // hash the body as it arrives
};

class ContentRequestRunner : public Runtime::Component {
 public:
  // md5Hex: the body's MD5 as ContentDigest::Md5Hex writes it, when the request asked for it
  // (else empty).
  using LoadedCallback = std::function<void(Bytes body, const Runtime::HttpHeaders& headers, const std::string& md5Hex)>;
  using FailedCallback = std::function<void(const std::string& error)>;
  using RequestOptions = ContentRequestOptions;

  ContentRequestRunner();
  ~ContentRequestRunner() override;

  // The runner component on the object `objectName` that `slot` remembers: made in the current
  // world on first use, and made again when that object was destroyed. Null without a world.
  template <class T>
  static std::shared_ptr<T> Obtain(Runtime::ComponentHandle& slot, const std::string& objectName);

  // Queues one GET request; `limit` as in step 1 above.
  void Request(std::string url, std::vector<Runtime::HttpHeader> headers, int limit, LoadedCallback onLoaded,
               FailedCallback onFail, RequestOptions options = {});

  int Active() const { return active_; }
  // The most requests that were ever in flight at once (diagnostics, tests).
  int PeakActive() const { return peakActive_; }

  // Whole exchange limit of one request; <= 0 means none.
  double requestTimeoutSeconds = 600.0;
  // Largest reply body accepted; a larger one fails the request.
  size_t maxReplyBytes = 1024ull * 1024ull * 1024ull;
  // A transfer that moves fewer than lowSpeedBytesPerSecond for lowSpeedSeconds in a row fails
  // (a server that trickles would otherwise hold a download for the whole timeout); 0: no check.
  long lowSpeedBytesPerSecond = 1024;
  long lowSpeedSeconds = 30;

  Runtime::HttpClient& Client() { return client_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Pending;
  Runtime::Routine Run(std::shared_ptr<Pending> pending);

  Runtime::HttpClient client_;
  int active_ = 0;
  int peakActive_ = 0;
  int betweenFramesSource_ = 0;
};

// The runner of the manifest provider and the one shared by the URL providers: separate objects,
// separate in-flight counts.
class ManifestRequestRunner final : public ContentRequestRunner {};
class UrlRequestRunner final : public ContentRequestRunner {};

namespace ContentRequestRunnerDetail {
Runtime::Object* LiveObject(const std::shared_ptr<Runtime::Component>& c);
Runtime::ObjectPtr NewRunnerObject(const std::string& objectName);
}  // namespace ContentRequestRunnerDetail

template <class T>
std::shared_ptr<T> ContentRequestRunner::Obtain(Runtime::ComponentHandle& slot, const std::string& objectName) {
  auto existing = std::dynamic_pointer_cast<T>(slot.Lock());
  if (existing && ContentRequestRunnerDetail::LiveObject(existing) != nullptr) return existing;
  Runtime::ObjectPtr object = ContentRequestRunnerDetail::NewRunnerObject(objectName);
  if (!object) return nullptr;
  auto runner = object->AddComponent<T>();
  slot = runner;
  return runner;
}

}  // namespace Scenara::Player
