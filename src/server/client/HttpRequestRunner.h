#pragma once
// HttpRequestRunner: performs single HTTP POST exchanges for the game-server transport and the
// token request, each in a routine on the shared routine host, and limits how many are in flight:
// a new exchange starts while at most `concurrencyLimit` are running (so with the limit 1 two run
// at once). Header values the HTTP layer refuses are sent URL-escaped instead. The failure
// callback tells whether the request may have reached the server. A request that must not reach
// the server twice goes on a fresh connection (ConnectionUse::Fresh). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Routine.h"
#include "server/client/HttpExchange.h"

namespace Scenara::Player::DramaApp {

// Reuse: a kept-alive connection may carry the request. Fresh: a new connection, closed
// afterwards, so that the HTTP layer never resends the request by itself.
enum class ConnectionUse { Reuse, Fresh };

class HttpRequestRunner {
 public:
  using LoadedCallback = std::function<void(std::string data, const Runtime::HttpHeaders& headers)>;
  using FailCallback = std::function<void(const std::string& error, bool requestSent)>;

  HttpRequestRunner(std::shared_ptr<IHttpExchange> exchange, int concurrencyLimit);

  // Starts one POST exchange and returns at once; one of the callbacks runs later.
  void Request(const std::string& url, std::string post, const RequestHeaders& headers, LoadedCallback onLoaded,
               FailCallback onFail, ConnectionUse connection = ConnectionUse::Reuse);

  int InFlight() const { return state_->inFlight; }
  int ConcurrencyLimit() const { return state_->concurrencyLimit; }

 private:
  struct State {
    std::shared_ptr<IHttpExchange> exchange;
    int concurrencyLimit = 1;
    int inFlight = 0;
  };
  static Runtime::Routine Send(std::shared_ptr<State> state, HttpExchangeRequest request, LoadedCallback onLoaded,
                               FailCallback onFail);
  std::shared_ptr<State> state_;
};

}  // namespace Scenara::Player::DramaApp
