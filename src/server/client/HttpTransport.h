#pragma once
// HttpTransport: the only road by which a game-server request reaches the network. It adds the
// content headers and the bearer token (obtained first by the password grant when there is none),
// posts the body to the API endpoint, retries failed attempts after waits of 1, 2, 4, 8 and 16
// seconds, reads the reply's "X-Status" and reports either the reply or a status with a message.
//
// Calls that spend or grant currency are sent with RetryPolicy::OnlyWhenNotSent: a failed
// exchange is tried again only when the request provably never reached the server (connection
// refused, name not resolved); otherwise the failure goes to the caller at once, so the server is
// never asked twice to charge for one purchase. They also travel on a fresh connection each: on a
// reused one, the HTTP library itself would resend a request whose connection closed unanswered.
//
// The retry waits read `clock` (monotonic seconds; a system clock by default) once per frame, so
// tests can move time by hand. Owned by the API client (shared, since routines keep it alive
// while they run). Main thread only; every callback runs after SendRequest has returned.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Clock.h"
#include "runtime/core/Routine.h"
#include "server/client/ApiStatus.h"
#include "server/client/HttpExchange.h"
#include "server/client/HttpRequestRunner.h"
#include "server/client/OAuthToken.h"

namespace Scenara::Player::DramaApp {

struct TransportOptions {
  std::shared_ptr<IHttpExchange> exchange;       // none: CurlHttpExchange
  std::shared_ptr<Runtime::IClock> clock;        // none: SystemClock
};

enum class RetryPolicy { Always, OnlyWhenNotSent };

class HttpTransport : public std::enable_shared_from_this<HttpTransport> {
 public:
  using ResultCallback = std::function<void(std::string replyBody, const Runtime::HttpHeaders& replyHeaders)>;
  // replyHeaders is null when no reply was received.
  using FailureCallback =
      std::function<void(ApiStatus status, const std::string& message, const Runtime::HttpHeaders* replyHeaders)>;

  static constexpr int kRetryCount = 5;

  HttpTransport(std::string packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
                std::string clientSecret, std::string userName, std::string password, int32_t appType,
                TransportOptions options = {});

  void SendRequest(RequestHeaders headers, std::string body, ResultCallback onResult, FailureCallback onFailure,
                   RetryPolicy policy = RetryPolicy::Always);
  // Makes sure a token exists or has been tried for; onFinished runs once, afterwards.
  void RequestOauth(std::function<void()> onFinished);

  const std::optional<OAuthToken>& Token() const { return token_; }
  void SetToken(std::optional<OAuthToken> token) { token_ = std::move(token); }
  HttpRequestRunner* Runner() const { return runner_.get(); }
  const std::string& ApiUrl() const { return apiUrl_; }

 private:
  struct Call;
  void SendRequestWithRetry(std::shared_ptr<Call> call);
  void AfterToken(std::shared_ptr<Call> call);
  void OnExchangeFailed(std::shared_ptr<Call> call, const std::string& error, bool requestSent);
  void OnReply(std::shared_ptr<Call> call, std::string body, const Runtime::HttpHeaders& headers);
  void WaitAndRetry(std::shared_ptr<Call> call);
  static Runtime::Routine Wait(std::shared_ptr<Runtime::IClock> clock, double seconds, std::function<void()> then);

  std::optional<OAuthToken> token_;
  std::string packageName_, apiUrl_, tokenUrl_, clientId_, clientSecret_, userName_, password_;
  int32_t appType_ = 0;
  std::shared_ptr<IHttpExchange> exchange_;
  std::shared_ptr<Runtime::IClock> clock_;
  std::unique_ptr<HttpRequestRunner> runner_;  // made by the first token request
};

}  // namespace Scenara::Player::DramaApp
