#pragma once
// Non-blocking HTTP over libcurl's multi interface. Send() queues a request; Poll(), called once
// per frame on the main thread (an update hook of the World), advances every transfer and calls
// the completion callbacks — always from Poll, never from Send. Requests with a header name or
// value holding CR or LF (or other control characters) are refused before anything is sent and
// complete with HttpResult::InvalidRequest. Only http and https URLs are fetched; redirects are
// followed (at most 5, http/https only). A reply that goes wrong once the request is on its way
// (a status line that is not HTTP, a redirect elsewhere, a body shorter than its Content-Length or
// than the size the request expects) is a ConnectionError, which may be retried; never Success.
// A request may bound its body (a larger one, or a larger Content-Length, ends it at once as
// TooLarge), set libcurl's low-speed limit (a Timeout), and take its body piece by piece as it
// arrives instead of whole in the response.
// No compressed transfer is asked for: a compressed body cut short cannot be told from a whole
// one. A request marked freshConnection never travels on a reused connection, so libcurl never
// resends it. Cancel() stops a request; its callback is not called.
// Not thread-safe: one thread (the main one) uses a client.
// Process-wide (once): libcurl's global set-up runs once per process, before the first client of any world.
//
// Normally one client serves a whole application: HttpClient::Shared() is the client of the
// current World (the Application's world), made on first use and polled by that world once per
// frame, so every caller shares one curl multi handle and its connections.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Scenara::Runtime {

class World;

struct HttpHeader {
  std::string name;
  std::string value;
};

// Reply headers in arrival order; lookup ignores case and gives the first match.
class HttpHeaders {
 public:
  void Add(std::string name, std::string value) { items_.push_back({std::move(name), std::move(value)}); }
  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name).has_value(); }
  const std::vector<HttpHeader>& Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<HttpHeader> items_;
};

enum class HttpResult {
  Success,          // a reply with status 200..399
  ProtocolError,    // a reply with status >= 400 (the body and headers are still there)
  ConnectionError,  // refused, DNS, TLS, reset, a reply that is not HTTP or is cut short, ...
  Timeout,
  InvalidRequest,   // refused before sending (bad method, URL or header); never for a reply
  TooLarge,         // the reply exceeded the client's size limit
};

const char* HttpResultName(HttpResult result);

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD, PATCH
  std::string url;
  std::vector<HttpHeader> headers;  // sent in this order
  std::string body;                 // raw bytes
  double timeoutSeconds = 30.0;     // whole exchange; <= 0 means none
  double connectTimeoutSeconds = 10.0;
  // The size the body must have when the caller knows it (a download of a listed file): a reply
  // with fewer bytes, as when a server without Content-Length closes early, is a ConnectionError.
  std::optional<uint64_t> expectedBodyBytes;
  // The largest body this request accepts (the client's own limit applies as well).
  std::optional<uint64_t> maxBodyBytes;
  // A transfer that moves fewer than lowSpeedBytesPerSecond for lowSpeedSeconds in a row ends as
  // a Timeout (libcurl's low-speed limit); 0 turns the check off.
  long lowSpeedBytesPerSecond = 0;
  long lowSpeedSeconds = 0;
  // When set, the body goes here piece by piece as it arrives (inside Poll) and
  // HttpResponse::body stays empty; `declared` is the reply's Content-Length when it gave one.
  // Pieces of a reply that fails afterwards have been handed over too: the callback tells.
  std::function<void(std::string_view piece, std::optional<uint64_t> declared)> onBodyData;
  bool followRedirects = true;  // false: a 3xx reply is delivered as it came
  // A request that must reach the server at most once: it goes on a new connection that is closed
  // afterwards. On a reused keep-alive connection that closes without a reply byte, libcurl sends
  // the request again by itself, and the server may then act twice on it.
  bool freshConnection = false;
};

struct HttpResponse {
  HttpResult result = HttpResult::ConnectionError;
  long status = 0;  // 0 when no reply came
  std::string body;
  HttpHeaders headers;
  std::string error;  // empty on success; never holds request bodies or header values
  // False only when no byte of the request was written to a connection (refused before sending,
  // name not resolved, connection refused): then the server cannot have acted on it.
  bool requestSent = false;
  // Transport succeeded and the status is 2xx.
  bool Ok() const { return result == HttpResult::Success && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpRequestId = uint64_t;  // 0 is never a valid id

class HttpClient {
 public:
  static constexpr size_t kDefaultMaxReplyBytes = 64u * 1024u * 1024u;
  static constexpr size_t kMaxReplyHeaders = 256;

  HttpClient();
  ~HttpClient();  // cancels what is still running, without callbacks

  // The shared client of world, made on first use and polled by the world once per frame.
  static std::shared_ptr<HttpClient> Of(World& world);
  // Of(*World::Current()); null when no world exists.
  static std::shared_ptr<HttpClient> Shared();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpRequestId Send(HttpRequest request, HttpCallback callback);
  HttpRequestId Get(std::string url, std::vector<HttpHeader> headers, HttpCallback callback);
  HttpRequestId Post(std::string url, std::string body, std::vector<HttpHeader> headers, HttpCallback callback);
  // POST of fields as application/x-www-form-urlencoded (the Content-Type header is added
  // unless headers already carry one).
  HttpRequestId PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                         std::vector<HttpHeader> headers, HttpCallback callback);

  // Stops a request; false when it is unknown or already completed.
  bool Cancel(HttpRequestId id);
  void CancelAll();
  bool IsPending(HttpRequestId id) const;
  size_t PendingCount() const;

  // Advances transfers without blocking and delivers completions; returns how many callbacks
  // ran. Main thread: once per frame, and between frames as replies arrive (the shared client of
  // a world signs in to its BetweenFrames).
  size_t Poll();
  // Waits up to seconds for a transfer to make progress or work to be posted to the main thread
  // (nothing to wait for: returns at once). Main thread, between frames.
  void WaitForActivity(double seconds);
  // Polls (waiting on the sockets up to the remaining time) until id completes or seconds pass;
  // for tools and tests, never inside a frame.
  bool WaitFor(HttpRequestId id, double seconds);

  void SetMaxReplyBytes(size_t bytes) { maxReplyBytes_ = bytes; }
  void SetUserAgent(std::string agent) { userAgent_ = std::move(agent); }

  // Header checks: a name is a non-empty token; a value holds no control character (CR, LF, NUL,
  // DEL, ...) other than tab. Bytes from 0x80 up (UTF-8 text) are allowed.
  static bool IsValidHeaderName(std::string_view name);
  static bool IsValidHeaderValue(std::string_view value);
  // Percent-encoding of everything except unreserved characters (A-Z a-z 0-9 - _ . ~).
  static std::string EscapeUrl(std::string_view text);
  static std::string UnescapeUrl(std::string_view text);  // '+' stays '+'
  // name=value&... with form encoding (space as '+').
  static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
  // A URL as it may be logged: without user name and password, query and fragment (they can carry
  // tokens). Text without "://" is returned as it is.
  static std::string LoggableUrl(std::string_view url);

 private:
  struct Transfer;
  void* multi_ = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  // A finished (or refused) request whose callback Poll has not called yet. It stays cancellable
  // until then, so a callback that cancels another request, or destroys the client, keeps the
  // promise that a cancelled request never calls back.
  struct Completed {
    HttpRequestId id;
    uint64_t order;  // Poll delivers only what was ready when it began
    HttpCallback callback;
    HttpResponse response;
  };
  std::deque<Completed> ready_;
  uint64_t nextOrder_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  HttpRequestId nextId_ = 1;
  size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
  std::string userAgent_ = "Scenara/1.0";
  bool polling_ = false;
};

}  // namespace Scenara::Runtime
