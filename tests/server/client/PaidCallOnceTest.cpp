// Calls that spend or grant currency reach the server once, over the real HTTP client: against a
// raw loopback server whose kept-alive connections read a request whole and close without a byte.
// On a reused connection the HTTP library would resend such a request by itself, so the server
// would act twice while the caller saw one success.
#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "server/client/ApiClient.h"
#include "server/client/ClientTestKit.h"
#include "support/RawHttpServer.h"

namespace Scenara::Player::DramaApp {
namespace {

using Scenara::Testing::RawAnswer;
using Scenara::Testing::RawHttpServer;
using Scenara::Testing::RawRequest;

enum class Fault {
  // A kept-alive connection closes without a byte once it carried one request: the token request
  // leaves such a connection behind for the paid call.
  ClosesKeptAliveConnections,
  // Every API request is read whole, then its connection closes without a byte.
  ClosesEveryApiRequest,
};

struct PaidCall {
  const char* name;
  std::function<void(ApiClient&, std::function<void()> ok, ApiClient::FailureCallback fail)> send;
  std::string reply;  // a reply the client can decode
};

template <class Endpoint>
std::string ReplyOf() {
  return Testing::Body(typename Endpoint::Response{});
}

TEST(PaidCallOnceTest, EveryPaidCallReachesTheServerOnce) {
  Runtime::ScopedConsoleLog quiet(false);
  const std::vector<PaidCall> calls = {
      {"exchange", [](ApiClient& c, auto ok, auto fail) { c.RequestExchange(1, 1, AssetGroup::Ruby, 3, [=](auto) { ok(); }, fail); },
       ReplyOf<ApiEndpoint060004>()},
      {"local purchase (premium choice)",
       [](ApiClient& c, auto ok, auto fail) { c.RequestLocalPurchase("gown", 1, 7, 101, 2, [=](auto) { ok(); }, fail); },
       ReplyOf<ApiEndpoint080002>()},
      {"minigame start", [](ApiClient& c, auto ok, auto fail) { c.RequestMinigameStart([=](auto) { ok(); }, fail); },
       ReplyOf<ApiEndpoint013001>()},
      {"minigame ad bonus", [](ApiClient& c, auto ok, auto fail) { c.RequestMinigameAdBonus([=](auto) { ok(); }, fail); },
       ReplyOf<ApiEndpoint013002>()},
      {"video bonus", [](ApiClient& c, auto ok, auto fail) { c.RequestVideoBonus([=](auto) { ok(); }, fail); },
       ReplyOf<ApiEndpoint050018>()},
      {"chapter restart", [](ApiClient& c, auto ok, auto fail) { c.RestartChapter(7, 101, 2, 1, [=](auto) { ok(); }, fail); },
       ReplyOf<ApiEndpoint050009>()},
  };
  struct Case {
    Fault fault;
    bool answered;  // what the caller sees: the reply, or a failure
  };
  for (const Case& c : {Case{Fault::ClosesKeptAliveConnections, true}, Case{Fault::ClosesEveryApiRequest, false}}) {
    for (const PaidCall& call : calls) {
      SCOPED_TRACE(std::string(call.name) + (c.answered ? ", kept-alive connections close" : ", every request closes"));
      RawHttpServer server([&](const RawRequest& r) {
        if (r.Path() == "/oauth/token") return RawAnswer::Http(200, Testing::TokenJson());
        if (r.onConnection > 1 || c.fault == Fault::ClosesEveryApiRequest) return RawAnswer::CloseSilently();
        return RawAnswer::Http(200, call.reply, {{"X-Status", "1"}});
      });
      Testing::Pump pump(0.5, 1);
      ApiClient client("com.scenara.demo", server.Url("/api"), server.Url("/oauth/token"), "2", "secret", "uuid-1", "guid-1",
                       "1.0", nullptr, 0, TransportOptions{std::make_shared<CurlHttpExchange>(), pump.clock});
      int answers = 0;
      std::string error;
      call.send(client, [&] { ++answers; }, [&](const std::string& e) { error = e, ++answers; });
      ASSERT_TRUE(pump.Until([&] { return answers > 0; }, 3000)) << "no answer";
      pump.Frames(20);  // a resend, if any, would arrive meanwhile
      EXPECT_EQ(server.Count("/api"), 1) << "the server saw the paid call this often";
      EXPECT_EQ(answers, 1);
      EXPECT_EQ(error.empty(), c.answered) << error;
    }
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
