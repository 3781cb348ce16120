#include "server/client/HttpRequestRunner.h"

#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"

namespace Scenara::Player::DramaApp {

HttpRequestRunner::HttpRequestRunner(std::shared_ptr<IHttpExchange> exchange, int concurrencyLimit)
    : state_(std::make_shared<State>()) {
  state_->exchange = std::move(exchange);
  state_->concurrencyLimit = concurrencyLimit;
}

void HttpRequestRunner::Request(const std::string& url, std::string post, const RequestHeaders& headers,
                                LoadedCallback onLoaded, FailCallback onFail, ConnectionUse connection) {
  HttpExchangeRequest request;
  request.method = "POST";
  request.url = url;
  request.body = std::move(post);
  request.followRedirects = false;
  request.freshConnection = connection == ConnectionUse::Fresh;
  for (const auto& h : headers.Items()) {
    if (state_->exchange->IsValidHeaderValue(h.value)) {
      request.headers.push_back(h);
    } else {
      request.headers.push_back({h.name, Runtime::HttpClient::EscapeUrl(h.value)});
    }
  }
  auto handle = Runtime::RoutineRunner::Start(Send(state_, std::move(request), std::move(onLoaded), std::move(onFail)));
  (void)handle;
}

Runtime::Routine HttpRequestRunner::Send(std::shared_ptr<State> state, HttpExchangeRequest request, LoadedCallback onLoaded,
                                         FailCallback onFail) {
  while (state->concurrencyLimit >= 1 && state->inFlight > state->concurrencyLimit) co_await Runtime::NextFrame();
  ++state->inFlight;
  auto result = std::make_shared<HttpExchangeResult>();
  auto done = std::make_shared<bool>(false);
  state->exchange->Send(std::move(request), [result, done](HttpExchangeResult r) {
    *result = std::move(r);
    *done = true;
  });
  // Taken as soon as it arrives (also between frames), polling the exchange meanwhile.
  IHttpExchange* exchange = state->exchange.get();
  bool* finished = done.get();
  auto arrived = [exchange, finished] {
    if (!*finished) exchange->Poll();
    return *finished;
  };
  co_await Runtime::WaitUntilArrived(arrived);
  try {
    if (result->ok) {
      if (onLoaded) onLoaded(std::move(result->body), result->headers);
    } else {
      if (onFail) onFail(result->error, result->requestSent);
    }
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("HttpRequestRunner: a completion handler threw: ") + e.what());
  }
  --state->inFlight;
}

}  // namespace Scenara::Player::DramaApp
