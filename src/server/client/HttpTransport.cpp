#include "server/client/HttpTransport.h"

#include <charconv>

#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"
#include "server/records/ApiHeaderNames.h"

namespace Scenara::Player::DramaApp {

struct HttpTransport::Call {
  RequestHeaders headers;
  std::string body;
  ResultCallback onResult;
  FailureCallback onFailure;
  RetryPolicy policy = RetryPolicy::Always;
  int32_t retryCount = kRetryCount;
  int32_t waitTime = 0;
};

HttpTransport::HttpTransport(std::string packageName, std::string apiUrl, std::string tokenUrl, std::string clientId,
                             std::string clientSecret, std::string userName, std::string password, int32_t appType,
                             TransportOptions options)
    : packageName_(std::move(packageName)),
      apiUrl_(std::move(apiUrl)),
      tokenUrl_(std::move(tokenUrl)),
      clientId_(std::move(clientId)),
      clientSecret_(std::move(clientSecret)),
      userName_(std::move(userName)),
      password_(std::move(password)),
      appType_(appType),
      exchange_(options.exchange ? std::move(options.exchange) : std::make_shared<CurlHttpExchange>()),
      clock_(options.clock ? std::move(options.clock) : std::make_shared<Runtime::SystemClock>()) {}

void HttpTransport::SendRequest(RequestHeaders headers, std::string body, ResultCallback onResult,
                                FailureCallback onFailure, RetryPolicy policy) {
  headers.Set("Content-Type", "application/x-msgpack");
  headers.Set("Accept", "application/json");
  auto call = std::make_shared<Call>();
  call->headers = std::move(headers);
  call->body = std::move(body);
  call->onResult = std::move(onResult);
  call->onFailure = std::move(onFailure);
  call->policy = policy;
  SendRequestWithRetry(std::move(call));
}

void HttpTransport::SendRequestWithRetry(std::shared_ptr<Call> call) {
  if (!token_) {
    std::weak_ptr<HttpTransport> self = weak_from_this();
    RequestOauth([self, call] {
      if (auto t = self.lock()) t->AfterToken(call);
    });
    return;
  }
  call->headers.Set("Authorization", "Bearer " + token_->access_token.value_or(""));
  std::weak_ptr<HttpTransport> self = weak_from_this();
  runner_->Request(
      apiUrl_, call->body, call->headers,
      [self, call](std::string data, const Runtime::HttpHeaders& headers) {
        if (auto t = self.lock()) t->OnReply(call, std::move(data), headers);
      },
      [self, call](const std::string& error, bool requestSent) {
        if (auto t = self.lock()) t->OnExchangeFailed(call, error, requestSent);
      },
      call->policy == RetryPolicy::OnlyWhenNotSent ? ConnectionUse::Fresh : ConnectionUse::Reuse);
}

void HttpTransport::AfterToken(std::shared_ptr<Call> call) {
  if (token_) {
    SendRequestWithRetry(std::move(call));
    return;
  }
  if (call->retryCount-- > 0) {
    WaitAndRetry(std::move(call));
    return;
  }
  if (call->onFailure) call->onFailure(ApiStatus::Unauthorized, "Oauth failed", nullptr);
}

void HttpTransport::OnExchangeFailed(std::shared_ptr<Call> call, const std::string& error, bool requestSent) {
  // A request that reached the server may have been carried out there: a charging call is not
  // sent again, its failure goes to the caller.
  const bool mayRetry = call->policy == RetryPolicy::Always || !requestSent;
  if (mayRetry && call->retryCount-- > 0) {
    WaitAndRetry(std::move(call));
    return;
  }
  if (call->onFailure) call->onFailure(ApiStatus::NetworkError, error, nullptr);
}

void HttpTransport::OnReply(std::shared_ptr<Call> call, std::string body, const Runtime::HttpHeaders& headers) {
  const std::optional<std::string> statusText = headers.Get(ApiHeaderNames::kStatus);
  if (!statusText || statusText->empty()) {
    if (call->onResult) call->onResult(std::move(body), headers);
    return;
  }
  int64_t value = 0;
  const char* begin = statusText->data();
  const char* end = begin + statusText->size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  std::optional<ApiStatus> status;
  if (ec == std::errc() && ptr == end && value >= INT32_MIN && value <= INT32_MAX) status = ApiStatusFromValue(value);
  if (!status) {
    if (call->onFailure) call->onFailure(ApiStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: " + *statusText, &headers);
    return;
  }
  if (*status == ApiStatus::Ok) {
    if (call->onResult) call->onResult(std::move(body), headers);
    return;
  }
  if (*status == ApiStatus::Unauthorized) token_.reset();
  if (call->onFailure) call->onFailure(*status, std::string("X_RESPONSE_STATUS: ") + ApiStatusName(*status), &headers);
}

void HttpTransport::WaitAndRetry(std::shared_ptr<Call> call) {
  std::weak_ptr<HttpTransport> self = weak_from_this();
  auto retry = [self, call] {
    if (auto t = self.lock()) t->SendRequestWithRetry(call);
  };
  if (!runner_) {
    retry();
    return;
  }
  call->waitTime = call->waitTime == 0 ? 1 : call->waitTime * 2;
  auto handle = Runtime::RoutineRunner::Start(Wait(clock_, call->waitTime, std::move(retry)));
  (void)handle;
}

Runtime::Routine HttpTransport::Wait(std::shared_ptr<Runtime::IClock> clock, double seconds, std::function<void()> then) {
  const double deadline = clock->MonotonicSeconds() + seconds;
  do {
    co_await Runtime::NextFrame();
  } while (clock->MonotonicSeconds() < deadline);
  then();
}

void HttpTransport::RequestOauth(std::function<void()> onFinished) {
  if (token_) {
    onFinished();
    return;
  }
  if (!runner_) runner_ = std::make_unique<HttpRequestRunner>(exchange_, 1);
  const std::vector<std::pair<std::string, std::string>> form = {
      {"grant_type", "password"}, {"client_id", clientId_},   {"client_secret", clientSecret_},
      {"username", userName_},    {"password", password_},    {"package_name", packageName_},
      {"app_type_id", std::to_string(appType_)},              {"scope", "*"}};
  RequestHeaders headers;
  headers.Set("Content-Type", "application/x-www-form-urlencoded");
  std::weak_ptr<HttpTransport> self = weak_from_this();
  runner_->Request(
      tokenUrl_, Runtime::HttpClient::FormEncode(form), headers,
      [self, onFinished](std::string data, const Runtime::HttpHeaders&) {
        if (auto t = self.lock()) {
          OAuthToken::ParseResult r = OAuthToken::Parse(data);
          if (r.outcome == OAuthToken::ParseOutcome::Token) {
            t->token_ = std::move(r.token);
          } else {
            t->token_.reset();
            Runtime::Log::Error(r.outcome == OAuthToken::ParseOutcome::ServerError ? "Oauth error: " + r.message : r.message);
          }
        }
        onFinished();
      },
      [self, onFinished](const std::string& error, bool) {
        if (auto t = self.lock()) {
          t->token_.reset();
          Runtime::Log::Warning(error);
        }
        onFinished();
      });
}

}  // namespace Scenara::Player::DramaApp
