#pragma once
// The single HTTP exchange under the game-server transport and the content downloads, behind a
// small interface so that tests can script replies. CurlHttpExchange serves it with the runtime's
// HTTP client (libcurl): it never follows redirects unless asked, and says whether a failed
// request may have reached the server, which decides whether a charging call may be sent again.
// Main thread only: completions are delivered from Poll().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/net/HttpClient.h"

namespace Scenara::Player::DramaApp {

// Request headers in insertion order; Set replaces the value of a name already present (exact
// name) and keeps its place.
class RequestHeaders {
 public:
  void Set(std::string name, std::string value);
  const std::string* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const std::vector<Runtime::HttpHeader>& Items() const { return items_; }
  size_t Size() const { return items_.size(); }
  std::vector<std::string> Names() const;

 private:
  std::vector<Runtime::HttpHeader> items_;
};

struct HttpExchangeRequest {
  std::string method = "POST";
  std::string url;
  std::string body;
  std::vector<Runtime::HttpHeader> headers;
  bool followRedirects = false;
  double timeoutSeconds = 30.0;
  // On a new connection, closed afterwards: the HTTP layer cannot resend it by itself.
  bool freshConnection = false;
};

struct HttpExchangeResult {
  bool ok = false;            // a reply with an HTTP status below 400
  long status = 0;
  std::string body;
  Runtime::HttpHeaders headers;
  std::string error;          // the HTTP client's error text when not ok
  bool requestSent = true;    // false: provably never reached the server
};

class IHttpExchange {
 public:
  virtual ~IHttpExchange() = default;
  // Starts one exchange; done runs later, from Poll, exactly once.
  virtual void Send(HttpExchangeRequest request, std::function<void(HttpExchangeResult)> done) = 0;
  // Advances transfers and delivers completions.
  virtual void Poll() = 0;
  // Whether the HTTP layer accepts this header value as it stands.
  virtual bool IsValidHeaderValue(std::string_view value) const { return Runtime::HttpClient::IsValidHeaderValue(value); }
};

class CurlHttpExchange : public IHttpExchange {
 public:
  // client: a shared client, or none to make one of its own.
  explicit CurlHttpExchange(std::shared_ptr<Runtime::HttpClient> client = nullptr);
  void Send(HttpExchangeRequest request, std::function<void(HttpExchangeResult)> done) override;
  void Poll() override { client_->Poll(); }
  Runtime::HttpClient& Client() { return *client_; }

 private:
  std::shared_ptr<Runtime::HttpClient> client_;
};

}  // namespace Scenara::Player::DramaApp
