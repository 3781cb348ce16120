// The game-server transport: the status header, retries with their waits on a stepped clock, the
// token grant, and the rule that a charging call is never sent twice once it may have arrived.
#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "server/client/ClientTestKit.h"
#include "server/client/HttpTransport.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::Failure;
using Testing::FakeExchange;
using Testing::Pump;
using Testing::Reply;

// What one call reported back. A failure shows as done with ok still false; status starts as Ok,
// so it means something only after a failure. Both callbacks raise calls, so a call that is
// answered twice, or both succeeds and fails, shows as 2.
struct Outcome {
  bool done = false;
  bool ok = false;
  std::string body;
  ApiStatus status = ApiStatus::Ok;
  std::string message;
  bool hadHeaders = false;
  int calls = 0;
};

// Members are built in the order they are declared, and that order matters: the exchange takes the
// pump's clock, and the transport takes both. Moving the pump below them would hand out a clock
// that does not exist yet.
struct TransportFixture {
  Pump pump;
  std::shared_ptr<FakeExchange> exchange = std::make_shared<FakeExchange>(pump.clock);
  std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>(
      "com.example.app", "http://api.test/api", "http://api.test/oauth/token", "2", "s3cret-client", "user-uuid",
      "guid-password", 1, TransportOptions{exchange, pump.clock});

  // Starts a call and returns its outcome without turning the pump; the test reads the fields
  // after Run. Both callbacks hold the outcome by shared pointer, so a late answer still has
  // somewhere to write.
  std::shared_ptr<Outcome> Send(RetryPolicy policy = RetryPolicy::Always, RequestHeaders headers = {}) {
    auto out = std::make_shared<Outcome>();
    transport->SendRequest(
        std::move(headers), "body",
        [out](std::string body, const Runtime::HttpHeaders&) {
          out->done = out->ok = true;
          out->body = std::move(body);
          ++out->calls;
        },
        [out](ApiStatus status, const std::string& message, const Runtime::HttpHeaders* headers) {
          out->done = true;
          out->status = status;
          out->message = message;
          // Records just whether headers came, and does not keep the pointer, which belongs to the
          // transport.
          out->hadHeaders = headers != nullptr;
          ++out->calls;
        },
        policy);
    return out;
  }
  // Turns the pump until either callback has fired. A failed ASSERT here leaves this helper but
  // not the calling test, so the test's own checks still run on an unfinished outcome.
  void Run(const std::shared_ptr<Outcome>& out) { ASSERT_TRUE(pump.Until([&] { return out->done; })); }
};

TEST(HttpTransportTest, StatusHeaderDecidesSuccessOrFailure) {
  struct Case {
    const char* header;  // nullptr: no header
    bool ok;
    ApiStatus status;
    const char* message;
  };
  // No header, an empty one and "1" mean success. A code with a name fails under that name;
  // anything else becomes InvalidResponse with the raw text in the message. 4294967297 is 2^32 +
  // 1: cut down to 32 bits it would read as 1, a success, so the number has to be range-checked
  // before it is narrowed.
  const Case cases[] = {
      {nullptr, true, ApiStatus::Ok, ""},
      {"", true, ApiStatus::Ok, ""},
      {"1", true, ApiStatus::Ok, ""},
      {"2", false, ApiStatus::ServerError, "X_RESPONSE_STATUS: ServerError"},
      {"3", false, ApiStatus::UpdateRequired, "X_RESPONSE_STATUS: UpdateRequired"},
      {"100", false, ApiStatus::Maintenance, "X_RESPONSE_STATUS: Maintenance"},
      {"126", false, ApiStatus::NetworkError, "X_RESPONSE_STATUS: NetworkError"},
      {"127", false, ApiStatus::InvalidResponse, "X_RESPONSE_STATUS: InvalidResponse"},
      {"5", false, ApiStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: 5"},
      {"abc", false, ApiStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: abc"},
      {"4294967297", false, ApiStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: 4294967297"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header ? c.header : "<absent>");
    // A new fixture for each row, so that the request count at the end of the loop starts from
    // zero.
    TransportFixture f;
    f.exchange->handler = [&](const Testing::SentRequest&) {
      // Header names arrive in any case: the lookup ignores it.
      if (!c.header) return Reply("payload");
      return Reply("payload", {{"x-status", c.header}});
    };
    auto out = f.Send();
    f.Run(out);
    EXPECT_EQ(out->calls, 1);
    EXPECT_EQ(out->ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(out->body, "payload");
    } else {
      EXPECT_EQ(out->status, c.status);
      EXPECT_EQ(out->message, c.message);
      // A failure read from a reply still hands over that reply's headers, unlike one where no
      // reply came.
      EXPECT_TRUE(out->hadHeaders);
    }
    EXPECT_EQ(f.exchange->ApiRequests().size(), 1u) << "a reply with a status is not retried";
  }
}

TEST(HttpTransportTest, RequestCarriesContentHeadersAndBearerToken) {
  TransportFixture f;
  RequestHeaders headers;
  headers.Set("X-appVersion", "1.0");
  headers.Set("Accept", "text/plain");
  auto out = f.Send(RetryPolicy::Always, headers);
  f.Run(out);
  // The first call has no token yet, so it causes two exchanges: the grant, then the post. The
  // check is an ASSERT because both entries are indexed below.
  ASSERT_EQ(f.exchange->sent.size(), 2u);
  const auto& token = f.exchange->sent[0];
  EXPECT_TRUE(token.IsToken());
  EXPECT_EQ(token.request.method, "POST");
  EXPECT_FALSE(token.request.followRedirects);
  // The form is compared as one string, so the order of its fields counts too. The scope is a
  // single asterisk, which arrives percent-encoded as %2A.
  EXPECT_EQ(token.request.body,
            "grant_type=password&client_id=2&client_secret=s3cret-client&username=user-uuid&password=guid-password"
            "&package_name=com.example.app&app_type_id=1&scope=%2A");
  // The caller's headers go with the post and not with the grant.
  EXPECT_EQ(token.HeaderNames(), std::vector<std::string>({"Content-Type"}));
  EXPECT_EQ(token.Header("Content-Type"), "application/x-www-form-urlencoded");
  const auto& api = f.exchange->sent[1];
  EXPECT_EQ(api.request.url, "http://api.test/api");
  EXPECT_FALSE(api.request.followRedirects);
  // The caller's headers keep their places and the transport's own are appended. Accept stays
  // second but its value is replaced: the caller's text/plain goes out as application/json.
  EXPECT_EQ(api.HeaderNames(), std::vector<std::string>({"X-appVersion", "Accept", "Content-Type", "Authorization"}));
  EXPECT_EQ(api.Header("Accept"), "application/json");
  EXPECT_EQ(api.Header("Content-Type"), "application/x-msgpack");
  EXPECT_EQ(api.Header("Authorization"), "Bearer tok-1");
}

TEST(HttpTransportTest, UnreachableServerFailsAfterSixAttemptsAndThirtyOneSeconds) {
  TransportFixture f;
  int attempt = 0;
  f.exchange->handler = [&](const Testing::SentRequest&) {
    // The flag says that the request was sent. Under the default policy such a failure is retried
    // all the same.
    return Failure("Could not connect to server (attempt " + std::to_string(++attempt) + ")", true);
  };
  auto out = f.Send();
  f.Run(out);
  EXPECT_EQ(out->status, ApiStatus::NetworkError);
  // The caller gets the text of the last attempt, not of the first.
  EXPECT_EQ(out->message, "Could not connect to server (attempt 6)");
  EXPECT_FALSE(out->hadHeaders);
  auto api = f.exchange->ApiRequests();
  ASSERT_EQ(api.size(), 6u);
  const double waits[] = {1, 2, 4, 8, 16};
  double total = 0;
  // Each gap is measured between the starts of neighbouring attempts. For i = 3 it lies between
  // the third and the fourth, where waits[2] asks for 4 seconds and up to 5.5 pass, which leaves
  // room for the clock's steps. The five waits add up to 31.
  for (size_t i = 1; i < api.size(); ++i) {
    const double gap = api[i].time - api[i - 1].time;
    EXPECT_GE(gap, waits[i - 1]) << "before attempt " << i + 1;
    EXPECT_LE(gap, waits[i - 1] + 1.5) << "before attempt " << i + 1;
    total += gap;
  }
  EXPECT_GE(total, 31.0);
  // The six attempts share one token; a failed post does not cause a new grant.
  EXPECT_EQ(f.exchange->TokenRequests(), 1u);
}

TEST(HttpTransportTest, RefusingTokenEndpointGivesOauthFailedWithoutPosting) {
  TransportFixture f;
  Runtime::CapturingLogSink log;
  // The refusal comes as an ordinary reply whose JSON holds an error, so it is found by parsing
  // the body and not by a failed exchange.
  f.exchange->tokenHandler = [](const Testing::SentRequest&) { return Reply(R"({"error":"invalid_client"})"); };
  auto out = f.Send();
  f.Run(out);
  EXPECT_EQ(out->status, ApiStatus::Unauthorized);
  EXPECT_EQ(out->message, "Oauth failed");
  // The grant has the same limit of six attempts as a post, and when it is used up the call fails
  // without a post.
  EXPECT_EQ(f.exchange->TokenRequests(), 6u);
  EXPECT_TRUE(f.exchange->ApiRequests().empty());
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Oauth error: invalid_client"));
  // The grant's form carries both the password and the client secret, so logging the request along
  // with the error would put them in the log.
  EXPECT_FALSE(log.Contains("guid-password"));
  EXPECT_FALSE(log.Contains("s3cret-client"));
}

TEST(HttpTransportTest, UnauthorizedDropsTheTokenAndTheNextRequestGrantsAgain) {
  TransportFixture f;
  int n = 0;
  f.exchange->handler = [&](const Testing::SentRequest&) {
    // Just the first post is answered with status 4. If the transport repeated the call by itself,
    // the second reply would make it succeed and the Unauthorized check below would fail.
    return ++n == 1 ? Reply("", {{"X-Status", "4"}}) : Reply("ok");
  };
  int grants = 0;
  // Every grant gives a different token, so the Authorization header of a post tells which grant
  // it came from.
  f.exchange->tokenHandler = [&](const Testing::SentRequest&) { return Reply(Testing::TokenJson("tok-" + std::to_string(++grants))); };
  auto first = f.Send();
  f.Run(first);
  EXPECT_EQ(first->status, ApiStatus::Unauthorized);
  EXPECT_EQ(first->message, "X_RESPONSE_STATUS: Unauthorized");
  EXPECT_FALSE(f.transport->Token().has_value());
  auto second = f.Send();
  f.Run(second);
  EXPECT_TRUE(second->ok);
  EXPECT_EQ(f.exchange->TokenRequests(), 2u);
  EXPECT_EQ(f.exchange->ApiRequests().back().Header("Authorization"), "Bearer tok-2");
}

TEST(HttpTransportTest, ChargingCallsAreResentOnlyWhenTheyNeverReachedTheServer) {
  struct Case {
    const char* name;
    RetryPolicy policy;
    bool sent;
    size_t expectedPosts;
  };
  // Six is the full number of attempts. The sent flag makes no difference to an ordinary call, but
  // a charging call stops after one post once the request may have arrived, since the server may
  // have acted on it.
  const Case cases[] = {
      {"ordinary call, reply lost", RetryPolicy::Always, true, 6},
      {"ordinary call, refused", RetryPolicy::Always, false, 6},
      {"charging call, reply lost or HTTP 5xx", RetryPolicy::OnlyWhenNotSent, true, 1},
      {"charging call, connection refused", RetryPolicy::OnlyWhenNotSent, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransportFixture f;
    f.exchange->handler = [&](const Testing::SentRequest&) { return Failure("failed", c.sent); };
    auto out = f.Send(c.policy);
    f.Run(out);
    EXPECT_EQ(out->status, ApiStatus::NetworkError);
    EXPECT_EQ(f.exchange->ApiRequests().size(), c.expectedPosts);
  }
  // A charging call refused twice and then answered succeeds once.
  TransportFixture f;
  int n = 0;
  // Posts one and two are refused before they are sent and the third is answered, which makes
  // three posts and a single success.
  f.exchange->handler = [&](const Testing::SentRequest&) { return ++n <= 2 ? Failure("refused", false) : Reply("done"); };
  auto out = f.Send(RetryPolicy::OnlyWhenNotSent);
  f.Run(out);
  EXPECT_TRUE(out->ok);
  EXPECT_EQ(f.exchange->ApiRequests().size(), 3u);
}

TEST(HttpTransportTest, HeaderValueTheHttpLayerRefusesIsSentEscaped) {
  TransportFixture f;
  RequestHeaders headers;
  // The line break inside the value would start a second header. Escaping turns CR, LF, the colon
  // and the space into %0D, %0A, %3A and %20, and leaves letters, digits and the hyphen alone.
  headers.Set("X-deviceName", "Pixel\r\nX-Evil: 1");
  auto out = f.Send(RetryPolicy::Always, headers);
  f.Run(out);
  EXPECT_TRUE(out->ok);
  EXPECT_EQ(f.exchange->ApiRequests().at(0).Header("X-deviceName"), "Pixel%0D%0AX-Evil%3A%201");
}

TEST(HttpTransportTest, TwoExchangesRunAtOnceAndAThirdWaits) {
  TransportFixture f;
  // The warm-up leaves a token behind, so the three calls below need no grant and can go straight
  // to their posts.
  auto warm = f.Send();
  f.Run(warm);
  f.exchange->autoComplete = false;
  auto a = f.Send();
  auto b = f.Send();
  auto c = f.Send();
  // A fixed number of frames, because with completion switched off there is no outcome to wait
  // for.
  f.pump.Frames(3);
  EXPECT_EQ(f.exchange->ApiRequests().size(), 3u) << "warm-up plus two";
  EXPECT_EQ(f.transport->Runner()->InFlight(), 2);
  // Finishing one held exchange frees a place, and the waiting third call takes it: three posts
  // become four.
  f.exchange->Release(1);
  f.pump.Frames(3);
  EXPECT_EQ(f.exchange->ApiRequests().size(), 4u);
  f.exchange->autoComplete = true;
  f.pump.Until([&] { return a->done && b->done && c->done; });
  EXPECT_TRUE(a->ok && b->ok && c->ok);
}

TEST(OAuthTokenTest, ReplyTable) {
  struct Case {
    const char* json;
    OAuthToken::ParseOutcome outcome;
    int32_t isInit;
    int32_t expires;
  };
  using O = OAuthToken::ParseOutcome;
  // The refresh_token key must be present but may be null, and so may token_type. A missing
  // is_init counts as 0, and true is not accepted for 1. The lifetime may be a whole number or a
  // string of digits, but no fraction, and 99999999999 does not fit the 32-bit field.
  const Case cases[] = {
      {R"({"token_type":"Bearer","expires_in":3600,"access_token":"abc","refresh_token":null})", O::Token, 0, 3600},
      {R"({"is_init":1,"token_type":null,"expires_in":"3600","access_token":"abc","refresh_token":"r"})", O::Token, 1, 3600},
      {R"({"token_type":"Bearer","expires_in":3600,"access_token":"abc"})", O::Invalid, 0, 0},
      {R"({"error":"invalid_grant"})", O::ServerError, 0, 0},
      {R"({"token_type":"Bearer","expires_in":3600.5,"access_token":"abc","refresh_token":null})", O::Invalid, 0, 0},
      {R"({"is_init":true,"token_type":"Bearer","expires_in":3600,"access_token":"abc","refresh_token":null})", O::Invalid, 0, 0},
      {R"({"token_type":"Bearer","expires_in":3600,"access_token":7,"refresh_token":null})", O::Invalid, 0, 0},
      {R"({"token_type":"Bearer","expires_in":99999999999,"access_token":"a","refresh_token":null})", O::Invalid, 0, 0},
      {R"(["not", "an", "object"])", O::Invalid, 0, 0},
      {"not json", O::Invalid, 0, 0},
      {"", O::Invalid, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto r = OAuthToken::Parse(c.json);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.outcome == O::Token) {
      ASSERT_TRUE(r.token);
      EXPECT_EQ(r.token->is_init, c.isInit);
      EXPECT_EQ(r.token->expires_in, c.expires);
      EXPECT_EQ(r.token->access_token, "abc");
    } else {
      EXPECT_FALSE(r.token);
      // This matters for the refused rows that do hold a token, such as the one without
      // refresh_token: the message may name the problem but not quote the reply.
      EXPECT_EQ(r.message.find("abc"), std::string::npos) << "no token text in messages";
    }
  }
  // Deep nesting and oversized replies are refused before parsing.
  EXPECT_EQ(OAuthToken::Parse(std::string(100000, '[')).outcome, O::Invalid);
  EXPECT_EQ(OAuthToken::Parse(std::string(40, '[') + std::string(40, ']')).outcome, O::Invalid);
}

TEST(HttpTransportTest, TokenReplyAnsweredWithHttpErrorIsAWarningAndNoToken) {
  TransportFixture f;
  Runtime::CapturingLogSink log;
  // An HTTP error reaches the transport as a failed exchange. The caller sees the same "Oauth
  // failed" as for a refusal in JSON, but the detail is logged as a warning instead of an error.
  f.exchange->tokenHandler = [](const Testing::SentRequest&) { return Failure("HTTP status 401", true); };
  auto out = f.Send();
  f.Run(out);
  EXPECT_EQ(out->message, "Oauth failed");
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "HTTP status 401"));
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
