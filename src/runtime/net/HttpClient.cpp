/*
 * Runs HTTP requests on libcurl's multi interface without blocking the main thread. Send checks a
 * request and either starts a curl transfer or queues a refusal; Poll moves the transfers forward,
 * turns each finished one into a response and then calls the callbacks. Finished and refused
 * requests meet in one queue, ready_, and stay there until Poll takes them out, so both can still
 * be cancelled. curl holds raw pointers into each Transfer, which is why a handle leaves the multi
 * handle before its Transfer is destroyed. The text helpers handle header checks, percent and form
 * encoding, and URLs for the log.
 */
#include "runtime/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/core/BetweenFrames.h"
#include "runtime/core/Hex.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {
namespace {

// A positive timeout in seconds as curl's milliseconds: at least 1 ms (0 would mean "none") and at
// most a day, so an infinite or huge value cannot overflow the conversion.
long TimeoutMs(double seconds) {
  constexpr double kMaxMs = 24.0 * 3600.0 * 1000.0;
  double ms = seconds * 1000.0;
  // Written as a negated comparison so that NaN lands here too, as does infinity. 86,400,000 ms
  // still fits a 32-bit long.
  if (!(ms < kMaxMs)) return static_cast<long>(kMaxMs);
  // 2.5 s gives 2500; 0.0004 s is 0.4 ms, which the cast would cut to 0, so it becomes 1.
  return ms < 1.0 ? 1L : static_cast<long>(ms);
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Folds ASCII letters only and ignores the locale, which is what header names and URL schemes
// need.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// Also drops the CR LF that curl leaves at the end of a header line. The result is a view into the
// caller's buffer and lives no longer than that.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// "a b&c" becomes "a+b%26c". A literal '+' is escaped to %2B, so it cannot be mistaken for a
// space.
std::string FormPart(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (IsUnreserved(c)) out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else {
      out += '%';
      Hex::AppendByte(out, c, Hex::Letters::Upper);
    }
  }
  return out;
}

// Counted over the whole transfer: headers of redirects and interim replies add up, because
// headerBytes does not start again at a new status line.
constexpr size_t kMaxReplyHeaderBytes = 256 * 1024;

}  // namespace

const char* HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::Success: return "success";
    case HttpResult::ProtocolError: return "protocol error";
    case HttpResult::ConnectionError: return "connection error";
    case HttpResult::Timeout: return "timeout";
    case HttpResult::InvalidRequest: return "invalid request";
    case HttpResult::TooLarge: return "reply too large";
  }
  // Reached only by a value outside the enum.
  return "?";
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
  for (const auto& h : items_)
    if (EqualsIgnoreCase(h.name, name)) return h.value;
  return std::nullopt;
}

// State of one running request. curl keeps its address for the callbacks, the error buffer and the
// private pointer, so it lives on the heap and must not move while the handle exists.
struct HttpClient::Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequest request;
  HttpCallback callback;
  HttpResponse response;
  uint64_t maxBytes = 0;
  uint64_t bodyBytes = 0;  // received so far, whether kept here or handed to onBodyData
  size_t headerBytes = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list. By now it must no
    // longer belong to the multi handle.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // A body of exactly maxBytes passes. With a limit of 10 and 8 bytes received, a piece of 2 is
    // taken and a piece of 3 ends the transfer.
    if (t->bodyBytes + n > t->maxBytes) {
      // curl reports the abort only as a write error; this flag lets Poll name the real cause.
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->bodyBytes += n;
    // Runs inside curl_multi_perform while polling_ is set, so a Poll made from the handler
    // returns 0 at once.
    if (t->request.onBodyData) {
      curl_off_t declared = -1;
      curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
      t->request.onBodyData(std::string_view(data, n),
                            declared >= 0 ? std::optional<uint64_t>(static_cast<uint64_t>(declared)) : std::nullopt);
    } else {
      t->response.body.append(data, n);
    }
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    t->headerBytes += n;
    if (t->headerBytes > kMaxReplyHeaderBytes) {
      t->tooLarge = true;
      return 0;
    }
    std::string_view line(data, n);
    if (StartsWithIgnoreCase(line, "HTTP/")) {
      // A new status line (after a redirect or an interim reply): only the last reply's headers count.
      t->response.headers.Clear();
      return n;
    }
    size_t colon = line.find(':');
    // Lines without a name before a colon, such as the blank line that ends the headers, are
    // accepted and not stored. Returning anything but n would abort the transfer.
    if (colon == std::string_view::npos || colon == 0) return n;
    // A body announced larger than the limit is refused before any of it arrives.
    if (t->request.method != "HEAD" && EqualsIgnoreCase(Trim(line.substr(0, colon)), "Content-Length")) {
      const std::string_view value = Trim(line.substr(colon + 1));
      uint64_t length = 0;
      // Nineteen digits always fit in 64 bits. A longer number may wrap in the loop, but its
      // result is then ignored and OnBody still counts the real bytes.
      bool digits = !value.empty() && value.size() <= 19;
      for (char c : value) {
        if (c < '0' || c > '9') digits = false;
        else length = length * 10 + static_cast<uint64_t>(c - '0');
      }
      if (digits && length > t->maxBytes) {
        t->tooLarge = true;
        return 0;
      }
    }
    // Further headers are dropped without failing the reply. The Content-Length check above still
    // sees them.
    if (t->response.headers.Items().size() >= kMaxReplyHeaders) return n;
    t->response.headers.Add(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    return n;
  }
};

HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
  // The object stays usable without a multi handle: Send then refuses requests, and Poll still
  // delivers those refusals.
  if (!multi_) Log::Error("the HTTP client could not start (curl_multi_init failed)");
}

std::shared_ptr<HttpClient> HttpClient::Of(World& world) {
  return world.Services().GetOrCreate<HttpClient>([&world] {
    auto client = std::make_shared<HttpClient>();
    std::weak_ptr<HttpClient> weak = client;
    // The hook and the source below hold weak pointers, so they do not keep the client alive and
    // do nothing once it is gone.
    world.AddUpdateHook([weak] {
      if (auto c = weak.lock()) c->Poll();
    });
    // Replies are also taken between frames, as they arrive.
    BetweenFramesSource source;
    source.poll = [weak]() -> size_t {
      auto c = weak.lock();
      return c ? c->Poll() : 0;
    };
    // Counts undelivered completions as well as running transfers, so a queued refusal also makes
    // the source busy.
    source.busy = [weak] {
      auto c = weak.lock();
      return c && c->PendingCount() > 0;
    };
    source.wait = [weak](double seconds) {
      if (auto c = weak.lock()) c->WaitForActivity(seconds);
    };
    BetweenFrames::Of(world).AddSource(std::move(source));
    return client;
  });
}

std::shared_ptr<HttpClient> HttpClient::Shared() {
  World* world = World::Current();
  return world ? Of(*world) : nullptr;
}

HttpClient::~HttpClient() {
  *alive_ = false;  // a Poll delivering callbacks right now stops after the current one
  // Must come before the multi handle is cleaned up, since it takes the easy handles out of it.
  CancelAll();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool HttpClient::IsValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    // strchr also finds the terminating NUL of its string, so a zero byte would pass the test
    // above without this check.
    if (!ok || c == 0) return false;
  }
  return true;
}

// Send applies it to the URL as well. Bytes are read as unsigned, since a signed char from 0x80 up
// would compare below 0x20 and be refused.
bool HttpClient::IsValidHeaderValue(std::string_view value) {
  // Field values are visible characters, spaces, tabs and bytes of UTF-8 text; any other control
  // character makes servers refuse the request (or read it differently from us).
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

// Meant for one component, not a whole URL, because separators are escaped too: "a b/c" becomes
// "a%20b%2Fc".
std::string HttpClient::EscapeUrl(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      Hex::AppendByte(out, c, Hex::Letters::Upper);
    }
  }
  return out;
}

// Decodes in one pass, so "%2541" gives "%41" and not "A". A '%' without two hex digits after it
// is copied as it stands: "100%" stays "100%".
std::string HttpClient::UnescapeUrl(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = Hex::DigitValue(text[i + 1]);
      int lo = Hex::DigitValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own step skips the '%'.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string HttpClient::FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Even a field with empty name and value leaves "=" in out, so the separator is right from the
    // second field on. (a, "1 2") and (b, "") give "a=1+2&b=".
    if (!out.empty()) out += '&';
    out += FormPart(name);
    out += '=';
    out += FormPart(value);
  }
  return out;
}

std::string HttpClient::LoggableUrl(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const size_t hostStart = scheme + 3;
  std::string_view rest = url.substr(hostStart);
  // Query and fragment are cut first, so that a '/' or '@' inside them is not taken for part of
  // the authority.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t pathStart = rest.find('/');
  const std::string_view authority = rest.substr(0, pathStart);
  // Searched only before the first '/', so an '@' in the path stays. The last one counts, so a
  // password that holds '@' is removed whole. After the scheme, u:p@h/x?k=1 becomes h/x.
  const size_t at = authority.rfind('@');
  std::string out(url.substr(0, hostStart));
  out += at == std::string_view::npos ? rest : rest.substr(at + 1);
  return out;
}

HttpRequestId HttpClient::Get(std::string url, std::vector<HttpHeader> headers, HttpCallback callback) {
  HttpRequest r;
  r.method = "GET";
  r.url = std::move(url);
  r.headers = std::move(headers);
  return Send(std::move(r), std::move(callback));
}

HttpRequestId HttpClient::Post(std::string url, std::string body, std::vector<HttpHeader> headers, HttpCallback callback) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  r.headers = std::move(headers);
  return Send(std::move(r), std::move(callback));
}

HttpRequestId HttpClient::PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                                   std::vector<HttpHeader> headers, HttpCallback callback) {
  bool hasType = std::any_of(headers.begin(), headers.end(),
                             [](const HttpHeader& h) { return EqualsIgnoreCase(h.name, "Content-Type"); });
  if (!hasType) headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
  return Post(std::move(url), FormEncode(fields), std::move(headers), std::move(callback));
}

HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback callback) {
  // The id is used up even when the request is refused, so the caller can always pass it to Cancel
  // or IsPending.
  const HttpRequestId id = nextId_++;
  // Puts the refusal into ready_ like a finished transfer; Send itself calls nothing back.
  auto refuse = [&](std::string why) {
    HttpResponse r;
    r.result = HttpResult::InvalidRequest;
    r.error = std::move(why);
    Log::Warning("HTTP request refused: " + r.error);
    ready_.push_back({id, nextOrder_++, std::move(callback), std::move(r)});
    return id;
  };
  static const char* kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD", "PATCH"};
  // The comparison is case-sensitive: "get" is refused.
  if (std::none_of(std::begin(kMethods), std::end(kMethods), [&](const char* m) { return request.method == m; }))
    return refuse("unsupported method");
  if (!StartsWithIgnoreCase(request.url, "http://") && !StartsWithIgnoreCase(request.url, "https://"))
    return refuse("only http and https URLs are allowed");
  // IsValidHeaderValue lets spaces through, so they are looked for separately.
  if (!IsValidHeaderValue(request.url) || request.url.find(' ') != std::string::npos)
    return refuse("the URL holds spaces or line breaks");
  {
    // Whatever curl would refuse to parse is refused here, before sending: a failure that comes
    // back from a transfer is then always about the reply.
    CURLU* parsed = curl_url();
    const bool ok = parsed && curl_url_set(parsed, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK;
    curl_url_cleanup(parsed);
    if (!ok) return refuse("the URL is malformed");
  }
  for (const auto& h : request.headers) {
    if (!IsValidHeaderName(h.name)) return refuse("invalid header name");
    // The value is never logged: it may be a token.
    if (!IsValidHeaderValue(h.value))
      return refuse("the value of header " + h.name + " holds a line break or another control character");
  }
  if (!multi_) return refuse("the HTTP client is not available");

  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->callback = std::move(callback);
  // The limit is fixed here; a later SetMaxReplyBytes affects only requests sent after it.
  t->maxBytes = maxReplyBytes_;
  // The smaller limit wins: with a client limit of 64 MiB, a request limit of 1000 bytes gives
  // 1000, and one of 1 GiB still gives 64 MiB.
  if (t->request.maxBodyBytes) t->maxBytes = std::min<uint64_t>(t->maxBytes, *t->request.maxBodyBytes);
  CURL* e = curl_easy_init();
  if (!e) return refuse("could not make a transfer");
  t->easy = e;
  // The request was moved into the transfer, so everything below reads it from there and no longer
  // from the parameter.
  const HttpRequest& r = t->request;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  // One redirect more ends the transfer with a curl error, which Poll reports as ConnectionError.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The system proxy settings apply, but loopback (local servers, tests) never goes through a proxy
  // unless the user's own no_proxy list says otherwise.
  if (!std::getenv("no_proxy") && !std::getenv("NO_PROXY")) curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent_.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  // Leads Poll from a finished easy handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (r.freshConnection) {
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  }
  if (r.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, TimeoutMs(r.timeoutSeconds));
  // At 0 or below the option is left alone, and libcurl's own default connect limit applies.
  if (r.connectTimeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs(r.connectTimeoutSeconds));
  if (r.lowSpeedBytesPerSecond > 0 && r.lowSpeedSeconds > 0) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, r.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, r.lowSpeedSeconds);
  }
  if (r.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "HEAD") {
    // Sends HEAD and also keeps curl from waiting for the body that the reply's Content-Length may
    // announce.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (r.method == "POST") curl_easy_setopt(e, CURLOPT_POST, 1L);
    else curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    // The explicit size lets the body hold zero bytes, which curl would otherwise take as its end.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    // curl does not copy these bytes. They stay valid because the body belongs to the Transfer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
  }
  bool hasExpect = false;
  for (const auto& h : r.headers) {
    if (EqualsIgnoreCase(h.name, "Expect")) hasExpect = true;
    // "Name;" is how curl sends a header with an empty value.
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    // curl copies the text, so line may go out of scope.
    t->headerList = curl_slist_append(t->headerList, line.c_str());
  }
  if (!hasExpect) t->headerList = curl_slist_append(t->headerList, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return refuse("could not start a transfer");
  // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
  // good.
  transfers_[id] = std::move(t);
  return id;
}

// A request is either running or waiting in ready_, so both are searched. Inside its own callback
// a request is in neither, and the answer is false.
bool HttpClient::Cancel(HttpRequestId id) {
  auto it = transfers_.find(id);
  if (it != transfers_.end()) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
    return true;
  }
  auto r = std::find_if(ready_.begin(), ready_.end(), [id](const Completed& x) { return x.id == id; });
  if (r != ready_.end()) {
    ready_.erase(r);
    return true;
  }
  return false;
}

void HttpClient::CancelAll() {
  for (auto& [id, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
  ready_.clear();
}

// Stays true after the transfer has ended until Poll takes the completion out; WaitFor relies on
// this.
bool HttpClient::IsPending(HttpRequestId id) const {
  if (transfers_.count(id)) return true;
  return std::any_of(ready_.begin(), ready_.end(), [id](const Completed& x) { return x.id == id; });
}

size_t HttpClient::PendingCount() const { return transfers_.size() + ready_.size(); }

size_t HttpClient::Poll() {
  if (polling_) return 0;  // a callback polling again would re-enter curl
  size_t delivered = 0;
  polling_ = true;
  // Without transfers only the curl part is skipped; queued refusals are still delivered below.
  if (multi_ && !transfers_.empty()) {
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      if (!t) continue;
      // Copied now because curl frees the message when the handle is removed further down.
      CURLcode code = msg->data.result;
      HttpResponse resp = std::move(t->response);
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      resp.status = status;
      long requestBytes = 0;
      curl_easy_getinfo(t->easy, CURLINFO_REQUEST_SIZE, &requestBytes);
      resp.requestSent = code == CURLE_OK || requestBytes > 0;
      // What arrived against what was declared (Content-Length) and what the caller expects.
      curl_off_t declared = -1;
      curl_off_t received = 0;
      curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
      curl_easy_getinfo(t->easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
      // These replies carry no body even if they state a length: a HEAD reply announcing 5000
      // bytes and bringing none is complete.
      const bool hasBody = t->request.method != "HEAD" && status != 204 && status != 304;
      const bool shortOfDeclared = hasBody && declared >= 0 && received < declared;
      // Limited to statuses below 300, so a 404 with a 50-byte page stays a ProtocolError although
      // the caller expected 1000 bytes.
      const bool shortOfExpected = hasBody && status < 300 && t->request.expectedBodyBytes &&
                                   t->bodyBytes < *t->request.expectedBodyBytes;
      // Catches what curl itself accepts: with 1000 bytes expected, no Content-Length and a close
      // after 600, the transfer ends normally but is reported as "600 of 1000 bytes".
      if (code == CURLE_OK && (shortOfDeclared || shortOfExpected)) {
        resp.result = HttpResult::ConnectionError;
        resp.error = "the reply ended after " + std::to_string(t->bodyBytes) + " of " +
                     std::to_string(shortOfDeclared ? static_cast<uint64_t>(declared) : *t->request.expectedBodyBytes) +
                     " bytes";
      } else if (code == CURLE_OK) {
        // A 3xx reply that was not followed counts as Success here, though HttpResponse::Ok() is
        // false for it.
        resp.result = status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
        if (status >= 400) resp.error = "HTTP status " + std::to_string(status);
      } else if (t->tooLarge) {
        resp.result = HttpResult::TooLarge;
        resp.error = "the reply exceeded the size limit of " + std::to_string(t->maxBytes) + " bytes";
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        resp.result = HttpResult::Timeout;
        // curl says which limit ended it: the whole exchange, the connection, or the low speed.
        resp.error = t->errorBuffer[0] ? std::string("timed out: ") + t->errorBuffer : std::string("timed out");
      } else {
        resp.result = HttpResult::ConnectionError;
        resp.error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code));
      }
      // A partial body is not passed on, while the body of an HTTP error reply is kept for the
      // caller.
      if (resp.result != HttpResult::Success && resp.result != HttpResult::ProtocolError) resp.body.clear();
      curl_multi_remove_handle(m, t->easy);
      auto it = transfers_.find(t->id);
      if (it != transfers_.end()) {
        ready_.push_back({t->id, nextOrder_++, std::move(it->second->callback), std::move(resp)});
        // Destroys the Transfer, so t must not be used after this.
        transfers_.erase(it);
      }
    }
  }
  // Cleared before the callbacks, so a callback may call Poll or WaitFor and have the rest of the
  // queue delivered there.
  polling_ = false;
  // Callbacks may cancel or send requests, poll again or destroy this client. Each completion
  // leaves the queue before its callback runs; one that a callback sends (a refused request)
  // waits for the next Poll, so a handler that retries at once cannot spin inside this one.
  const uint64_t end = nextOrder_;
  const std::shared_ptr<bool> alive = alive_;
  // alive is a local copy tested first, because after a callback destroys the client no member may
  // be touched. If nextOrder_ was 7 at the start, entries 5 and 6 are delivered, and a refusal
  // queued by one of them gets 7 and waits.
  while (*alive && !ready_.empty() && ready_.front().order < end) {
    Completed c = std::move(ready_.front());
    ready_.pop_front();
    if (!c.callback) continue;
    ++delivered;
    try {
      c.callback(c.response);
    } catch (const std::exception& e) {
      Log::Error(std::string("an HTTP completion handler threw: ") + e.what());
    }
  }
  return delivered;
}

void HttpClient::WaitForActivity(double seconds) {
  // A completion already waiting in ready_ needs a Poll, not more network activity, so it also
  // ends the wait at once.
  if (!multi_ || transfers_.empty() || !ready_.empty()) return;
  const int ms = std::clamp(static_cast<int>(seconds * 1000.0), 0, 1000);
  CURLM* m = static_cast<CURLM*>(multi_);
  // Work posted to the main thread meanwhile ends the wait (curl's wakeup is thread-safe).
  MainThread::SetWaker([m] { curl_multi_wakeup(m); });
  // The waker is set before this check. Work posted between the check and the wait then still
  // wakes curl, whose wakeup also ends a wait that starts after it.
  if (MainThread::PendingCount() == 0) curl_multi_poll(m, nullptr, 0, ms, nullptr);
  // The waker holds the raw multi handle and must not outlive this call.
  MainThread::SetWaker(nullptr);
}

bool HttpClient::WaitFor(HttpRequestId id, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Runs before the deadline is looked at, so even a wait of 0 seconds polls once.
    Poll();
    // Also true for an id that is unknown or was cancelled.
    if (!IsPending(id)) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
    // Less than a millisecond left truncates to 0 and would make the loop spin, hence at least 1;
    // the upper bound brings Poll round again after 50 ms at the latest.
    ms = std::clamp(ms, 1, 50);
    if (multi_) curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, nullptr);
  }
}

}  // namespace Scenara::Runtime
