/*
 * Runs HttpClient against small servers on the loopback address and checks what each request
 * reports. A test sends a request with an Outcome's callback, drives the client with WaitFor or
 * Poll, and then reads the recorded response; callbacks run only while the client is being driven.
 * LoopbackHttpServer answers ordinary routes, while RawHttpServer sends exact bytes or drops
 * connections for replies a proper server would not give. Requests refused before sending need no
 * server and complete at the next Poll, which the callback tests use to get several completions in
 * a known order.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "runtime/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/RawHttpServer.h"

using namespace Scenara::Runtime;
using Scenara::Testing::LoopbackHttpServer;
using Scenara::Testing::RawAnswer;
using Scenara::Testing::RawHttpServer;
using Scenara::Testing::RawRequest;

namespace {

// The routes of these tests on the loopback server: /echo answers a POST with its body and the
// headers that arrived (under differently-cased names, so lookups are tested too), /form with the
// form's fields, and /missing with a 404 that has a body. /slow is a file that waits while held.
LoopbackHttpServer::Routes EchoRoutes() {
  return [](httplib::Server& s) {
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
      // Joined in a fixed order by name, so the test can compare both values in one string.
      res.set_header("X-Seen-Order", req.get_header_value("X-First") + "," + req.get_header_value("X-Second"));
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_content(req.body, "application/octet-stream");
    });
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      // The server library has already decoded the fields here, so comparing them with the input
      // tests the client's encoding.
      res.set_content(req.get_param_value("name") + "|" + req.get_param_value("note") + "|" + req.get_header_value("Content-Type"),
                      "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
  };
}

// A server whose /slow answers only when the server goes.
void HoldSlow(LoopbackHttpServer& server) {
  server.PutFile("/slow", std::string("late"));
  server.Hold();
}

// Finds a port that refuses connections by letting the system choose a free one and then giving it
// up.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for any free port; getsockname then tells which one it chose.
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);  // nothing listens there now
  // The socket address holds the port in network byte order, and the caller puts it in a URL as a
  // plain number.
  return ntohs(addr.sin_port);
}

// Records what a request's callback received. The callback keeps a pointer to this object, so an
// Outcome must stay in place until its request has completed, been cancelled or gone with its
// client. The response is copied, so it can be read after the callback has returned.
struct Outcome {
  bool called = false;
  // Counted as well as flagged, so that a second completion of the same request shows.
  int calls = 0;
  HttpResponse response;
  HttpCallback Callback() {
    return [this](const HttpResponse& r) {
      called = true;
      ++calls;
      response = r;
    };
  }
};

TEST(HttpClientTest, PostWithOrderedHeadersRoundTrips) {
  LoopbackHttpServer server(EchoRoutes());
  HttpClient client;
  Outcome out;
  // The length is passed explicitly because the body starts with a zero byte, where a C string
  // would end.
  std::string body("\x00\x01binary\xff", 9);
  HttpRequestId id = client.Post(server.Url("/echo"), body,
                                 {{"X-First", "1"}, {"X-Second", "2"}, {"X-Token", "abc def"}, {"Content-Type", "application/x-msgpack"}},
                                 out.Callback());
  EXPECT_FALSE(out.called);  // completions only come from Poll
  // WaitFor drives the client until this request completes or 10 seconds pass. The ASSERT stops
  // the test before it reads a response that never came.
  ASSERT_TRUE(client.WaitFor(id, 10));
  ASSERT_TRUE(out.called);
  EXPECT_EQ(out.response.result, HttpResult::Success);
  EXPECT_TRUE(out.response.Ok());
  EXPECT_EQ(out.response.status, 200);
  EXPECT_EQ(out.response.body, body);
  // The names are written in other cases than the server used, since lookups must ignore case.
  EXPECT_EQ(out.response.headers.Get("x-seen-token").value_or(""), "abc def");
  EXPECT_EQ(out.response.headers.Get("X-SEEN-ORDER").value_or(""), "1,2");
  EXPECT_EQ(out.response.headers.Get("x-seen-type").value_or(""), "application/x-msgpack");
  EXPECT_FALSE(out.response.headers.Get("X-Absent").has_value());
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpClientTest, FormPostIsUrlEncoded) {
  LoopbackHttpServer server(EchoRoutes());
  HttpClient client;
  Outcome out;
  // Unescaped, the & and = in the first value would split it into another field, and the + in the
  // second would decode as a space.
  HttpRequestId id = client.PostForm(server.Url("/form"), {{"name", "a b&c=d"}, {"note", "ünï/+"}}, {}, out.Callback());
  ASSERT_TRUE(client.WaitFor(id, 10));
  EXPECT_EQ(out.response.body, "a b&c=d|ünï/+|application/x-www-form-urlencoded");
}

TEST(HttpClientTest, ErrorStatusKeepsBodyAndCountsAsFailure) {
  LoopbackHttpServer server(EchoRoutes());
  HttpClient client;
  Outcome out;
  ASSERT_TRUE(client.WaitFor(client.Get(server.Url("/missing"), {}, out.Callback()), 10));
  // The exchange itself worked, so the status and body are kept, but a 404 still makes Ok() false.
  EXPECT_EQ(out.response.result, HttpResult::ProtocolError);
  EXPECT_EQ(out.response.status, 404);
  EXPECT_EQ(out.response.body, "nothing here");
  EXPECT_FALSE(out.response.Ok());
}

TEST(HttpClientTest, SlowServerTimesOut) {
  LoopbackHttpServer server(EchoRoutes());
  HoldSlow(server);
  HttpClient client;
  Outcome out;
  HttpRequest r;
  r.url = server.Url("/slow");
  // Far below the 10 seconds WaitFor allows, so a true result there means the request ended by its
  // own limit.
  r.timeoutSeconds = 0.3;
  ASSERT_TRUE(client.WaitFor(client.Send(r, out.Callback()), 10));
  EXPECT_EQ(out.response.result, HttpResult::Timeout);
  // No reply head arrived, so there is no status to report.
  EXPECT_EQ(out.response.status, 0);
  EXPECT_FALSE(out.response.Ok());
}

TEST(HttpClientTest, RefusedPortFailsCleanly) {
  HttpClient client;
  Outcome out;
  std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
  ASSERT_TRUE(client.WaitFor(client.Get(url, {}, out.Callback()), 10));
  EXPECT_EQ(out.response.result, HttpResult::ConnectionError);
  EXPECT_FALSE(out.response.error.empty());
  EXPECT_EQ(out.calls, 1);
}

TEST(HttpClientTest, HeadersWithLineBreaksAreRefusedBeforeSending) {
  LoopbackHttpServer server(EchoRoutes());
  HttpClient client;
  // Has to exist before the first request is sent, to catch what a refusal logs.
  CapturingLogSink log;
  struct Case {
    HttpHeader header;
  };
  // A line break in a value would start a new header on the wire. CR and LF are tried together and
  // alone, then bad names, then other control characters: bell, escape and delete.
  const Case cases[] = {{{"X-Token", "ok\r\nX-Injected: 1"}}, {{"X-Token", "line\nbreak"}}, {{"X-Token", "cr\ronly"}},
                        {{"Bad Name", "v"}},                 {{"X-Evil\r\nX", "v"}},
                        {{"X-Token", "bell\x07"}},             {{"X-Token", "esc\x1b[0m"}},
                        {{"X-Token", "del\x7f"}}};
  for (const auto& c : cases) {
    Outcome out;
    HttpRequestId id = client.Post(server.Url("/echo"), "body", {c.header}, out.Callback());
    // Even a request refused at once stays pending until Poll, so a callback never runs inside
    // Post.
    EXPECT_TRUE(client.IsPending(id));
    // Completes the request while this round's Outcome still exists.
    client.Poll();
    EXPECT_EQ(out.response.result, HttpResult::InvalidRequest) << c.header.name;
  }
  EXPECT_EQ(server.TotalRequests(), 0);
  EXPECT_FALSE(log.Contains("X-Injected"));  // the refused value is not logged
  // Tab is the one control character accepted in a value.
  EXPECT_TRUE(HttpClient::IsValidHeaderValue("tab\tis fine"));
  EXPECT_TRUE(HttpClient::IsValidHeaderValue("Pixel ünï 7"));  // UTF-8 text is sent as it is
  // The explicit length keeps the zero byte and the x; without it the string would end at "nul", a
  // valid value.
  EXPECT_FALSE(HttpClient::IsValidHeaderValue(std::string("nul\0x", 5)));
}

TEST(HttpClientTest, NonHttpUrlsAreRefused) {
  HttpClient client;
  // Other schemes come first, then text that is no URL, an IPv6 address without its closing
  // bracket, and an empty host.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "not a url", "http://[::1/x", "http://"}) {
    Outcome out;
    client.Get(url, {}, out.Callback());
    client.Poll();
    EXPECT_EQ(out.response.result, HttpResult::InvalidRequest) << url;
  }
}

TEST(HttpClientTest, CancelledRequestNeverCallsBack) {
  LoopbackHttpServer server(EchoRoutes());
  HoldSlow(server);
  HttpClient client;
  Outcome out;
  HttpRequestId id = client.Get(server.Url("/slow"), {}, out.Callback());
  // Gives the client a turn with the request before it is cancelled.
  client.Poll();
  EXPECT_TRUE(client.Cancel(id));
  EXPECT_FALSE(client.IsPending(id));
  // The first Cancel removed the request, so its id no longer matches anything.
  EXPECT_FALSE(client.Cancel(id));
  // Further polls give a wrongly kept completion the chance to show itself.
  for (int i = 0; i < 5; ++i) client.Poll();
  EXPECT_FALSE(out.called);
}

// Completions that one Poll delivers together: a callback may cancel a later one, destroy the
// client or send again, and what it stopped must never call back.
TEST(HttpClientTest, CallbacksMayCancelOthersOrDestroyTheClient) {
  ScopedConsoleLog quiet(false);
  enum class Action { CancelSecond, DestroyClient };
  for (Action action : {Action::CancelSecond, Action::DestroyClient}) {
    auto client = std::make_unique<HttpClient>();
    Outcome first, second, third;
    // The first callback captures this by reference, because the second request is sent only
    // later. The id is filled in before Poll runs any callback.
    HttpRequestId secondId = 0;
    bool cancelled = false;
    // Refused requests complete at the next Poll, all in the same one.
    client->Get("ftp://127.0.0.1/a", {}, [&](const HttpResponse& r) {
      // Recorded first, so that the reply is not read after the client has been destroyed.
      first.Callback()(r);
      if (action == Action::CancelSecond) cancelled = client->Cancel(secondId);
      else client.reset();
    });
    secondId = client->Get("ftp://127.0.0.1/b", {}, second.Callback());
    client->Get("ftp://127.0.0.1/c", {}, third.Callback());
    // In the DestroyClient round the client is deleted during its own Poll. Once a callback has
    // returned, Poll may therefore not touch the client's members before knowing that it still
    // exists.
    client->Poll();
    EXPECT_TRUE(first.called);
    EXPECT_FALSE(second.called) << static_cast<int>(action);
    if (action == Action::CancelSecond) {
      EXPECT_TRUE(cancelled);
      // Cancelling the second request leaves the third in the same batch untouched.
      EXPECT_TRUE(third.called);
      EXPECT_EQ(client->PendingCount(), 0u);
    } else {
      EXPECT_FALSE(third.called);
      EXPECT_EQ(client, nullptr);
    }
  }
}

TEST(HttpClientTest, RequestSentFromACallbackCompletesAtTheNextPoll) {
  ScopedConsoleLog quiet(false);
  HttpClient client;
  int calls = 0;
  // The callback refers to itself by reference so that it can send itself again; it must outlive
  // every request that uses it.
  HttpCallback retry = [&](const HttpResponse&) {
    // Calls 1 and 2 each send another request and call 3 stops, so three polls finish the chain.
    if (++calls < 3) client.Get("ftp://127.0.0.1/again", {}, retry);
  };
  client.Get("ftp://127.0.0.1/first", {}, retry);
  client.Poll();
  // The new request waits for the next Poll. If the same Poll delivered it, a callback that keeps
  // retrying could hold Poll forever.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.PendingCount(), 1u);
  client.Poll();
  client.Poll();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpClientTest, ReplyOverTheLimitFails) {
  LoopbackHttpServer server(EchoRoutes());
  HttpClient client;
  // The echoed body has 14 bytes, well over this limit of 4.
  client.SetMaxReplyBytes(4);
  Outcome out;
  ASSERT_TRUE(client.WaitFor(client.Post(server.Url("/echo"), "more than four", {}, out.Callback()), 10));
  EXPECT_EQ(out.response.result, HttpResult::TooLarge);
  // A reply that is too large leaves no partial body behind.
  EXPECT_TRUE(out.response.body.empty());
}

// Replies that go wrong after the request was sent: never Success with part of a body, and never
// InvalidRequest (which means "refused before sending"), but a connection error that may be retried.
TEST(HttpClientTest, BrokenRepliesAreConnectionErrors) {
  Log::SetConsoleEnabled(false);
  // A body of 4 + 40 x 33 = 1324 bytes, long and repetitive enough to be worth compressing.
  const std::string whole = "OggS" + [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "the whole body of an audio clip, ";
    return s;
  }();
  // The first half of the gzip form of `whole`.
  const std::string halfGzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xf3\x4f\x4f\x0f\x2e\xc9\x48\x55\x28\xcf\xc8"
                             "\xcf\x49\x55\x48\xca\x4f\xa9\x54\xc8\x4f\x53\x48\xcc",
                             34);
  struct Case {
    const char* name;
    std::function<std::string(const std::string& request)> reply;  // the bytes that answer a request head
    // Left empty when the caller does not know the size.
    std::optional<uint64_t> expected;  // the size the request expects
    HttpResult result;
    std::string body;  // for Success
  };
  const Case cases[] = {
      {"a compressed body cut short (sent only when compression is asked for)",
       [&](const std::string& request) {
         // The reply depends on the request: a client that offers gzip gets the damaged body, one
         // that does not gets the whole. Success here therefore shows that compression was not
         // offered.
         if (request.find("gzip") != std::string::npos) {
           return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(halfGzip.size()) +
                  "\r\n\r\n" + halfGzip;
         }
         return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n\r\n" + whole;
       },
       std::nullopt, HttpResult::Success, whole},
      {"a body shorter than its Content-Length",
       [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"); },
       std::nullopt, HttpResult::ConnectionError, ""},
      {"no Content-Length, closed before the expected size",
       [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc"); },
       uint64_t{10}, HttpResult::ConnectionError, ""},
      {"no Content-Length, closed at the expected size",
       [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabcdefghij"); },
       uint64_t{10}, HttpResult::Success, "abcdefghij"},
      {"a status line that is not HTTP",
       [](const std::string&) { return std::string("GARBAGE 200 whatever\r\n\r\nbody"); },
       std::nullopt, HttpResult::ConnectionError, ""},
      {"a redirect to a local file",
       [](const std::string&) {
         // The redirect leads away from HTTP, so it must end as an error and never deliver a
         // file's content.
         return std::string("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
       },
       std::nullopt, HttpResult::ConnectionError, ""},
  };
  for (const auto& c : cases) {
    // A new server for each case, so the requests checked at the end of the round belong to that
    // case alone.
    RawHttpServer server([&](const RawRequest& r) { return RawAnswer::Bytes(c.reply(r.head)); });
    HttpClient client;
    Outcome out;
    HttpRequest r;
    r.url = server.Url("/clip.ogg");
    // Without a Content-Length, closing the connection is the only end mark, so a cut reply looks
    // complete. The expected size tells them apart: 3 bytes of 10 fail, 10 of 10 succeed.
    r.expectedBodyBytes = c.expected;
    r.timeoutSeconds = 5;
    ASSERT_TRUE(client.WaitFor(client.Send(r, out.Callback()), 10)) << c.name;
    EXPECT_EQ(out.response.result, c.result) << c.name << ": " << HttpResultName(out.response.result) << " "
                                             << out.response.error;
    EXPECT_EQ(out.response.body, c.body) << c.name;
    if (c.result != HttpResult::Success) {
      EXPECT_FALSE(out.response.error.empty()) << c.name;
    }
    // Checked for every case, since any request that offers compression could meet a cut
    // compressed body.
    for (const auto& request : server.Requests()) {
      EXPECT_FALSE(request.Header("Accept-Encoding")) << c.name << ": compression was asked for";
    }
  }
  Log::SetConsoleEnabled(true);
}

// A kept-alive connection that reads a request whole and closes without a byte: libcurl sends the
// request again by itself on a new connection, so a server acts on it twice. A request marked
// freshConnection never rides on a kept-alive connection, and reaches the server once.
TEST(HttpClientTest, AFreshConnectionRequestIsNeverResent) {
  struct Case {
    bool fresh;
    int reached;  // how often the second request reached the server
    int connections;
  };
  // Shared: the second request goes out on connection 1, is dropped, and is repeated on connection
  // 2, so it arrives twice. Fresh: it opens connection 2 straight away and arrives once. Both use
  // two connections, so only the number of arrivals differs.
  for (const Case& c : {Case{false, 2, 2}, Case{true, 1, 2}}) {
    SCOPED_TRACE(c.fresh ? "fresh connection" : "shared connection");
    RawHttpServer server([](const RawRequest& r) {
      // Requests are counted per connection, starting at 1. The first on each connection is
      // answered, and a later one is read and then dropped without a reply.
      if (r.onConnection > 1) return RawAnswer::CloseSilently();
      return RawAnswer::Http(200, "ok");
    });
    HttpClient client;
    Outcome first, second;
    // Has to finish first, as it leaves behind the idle connection that the second request may
    // reuse.
    ASSERT_TRUE(client.WaitFor(client.Get(server.Url("/first"), {}, first.Callback()), 10));
    ASSERT_TRUE(first.response.Ok());
    HttpRequest r;
    r.method = "POST";
    r.url = server.Url("/paid");
    r.body = "charge once";
    r.freshConnection = c.fresh;
    ASSERT_TRUE(client.WaitFor(client.Send(r, second.Callback()), 10));
    // The caller sees the same good reply in both cases; only the server's count reveals the
    // repeat.
    EXPECT_EQ(second.response.body, "ok");
    EXPECT_EQ(server.Count("/paid"), c.reached);
    EXPECT_EQ(server.Connections(), c.connections);
  }
}

TEST(HttpClientTest, LoggableUrlsLoseCredentialsQueryAndFragment) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The cases cover a query, a user name with a fragment, and a query directly after the port. The
  // rest must come through unchanged, including a local path without a scheme.
  const Case cases[] = {
      {"https://cdn.example.com/a/b.ogg?token=secret&x=1", "https://cdn.example.com/a/b.ogg"},
      {"https://user:pw@cdn.example.com/a.ogg#part", "https://cdn.example.com/a.ogg"},
      {"http://127.0.0.1:8080?k=v", "http://127.0.0.1:8080"},
      {"https://h/p@q/x.ogg", "https://h/p@q/x.ogg"},  // an @ in the path is no user name
      {"file:///data/a.ogg", "file:///data/a.ogg"},
      {"audio/a.ogg", "audio/a.ogg"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpClient::LoggableUrl(c.in), c.out) << c.in;
}

TEST(HttpClientTest, Escaping) {
  struct Case {
    const char* in;
    const char* escaped;
  };
  // Letters, digits and - _ . ~ stay as they are and other bytes become %XX. Escaping works on
  // UTF-8 bytes, so é gives two escapes.
  const Case cases[] = {{"abc-_.~XYZ09", "abc-_.~XYZ09"}, {"a b", "a%20b"}, {"a+b&c=d/e?", "a%2Bb%26c%3Dd%2Fe%3F"},
                        {"é", "%C3%A9"}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(HttpClient::EscapeUrl(c.in), c.escaped);
    EXPECT_EQ(HttpClient::UnescapeUrl(c.escaped), c.in);
  }
  EXPECT_EQ(HttpClient::UnescapeUrl("%zz%4"), "%zz%4");  // broken escapes stay as they are
  // Form encoding writes a space as +, where EscapeUrl writes %20, and an empty value keeps its
  // equals sign.
  EXPECT_EQ(HttpClient::FormEncode({{"a b", "c&d"}, {"e", ""}}), "a+b=c%26d&e=");
}

}  // namespace

namespace {

TEST(HttpClientTest, AWorldSharesOneClientThatItsFramesPoll) {
  // There is no shared client without a current World, so no World may be alive when this test
  // starts.
  EXPECT_EQ(HttpClient::Shared(), nullptr);
  LoopbackHttpServer server(EchoRoutes());
  World world;
  std::shared_ptr<HttpClient> shared = HttpClient::Shared();
  ASSERT_TRUE(shared);
  EXPECT_EQ(HttpClient::Of(world), shared);
  std::vector<std::string> bodies;
  for (const char* text : {"one", "two"})
    HttpClient::Shared()->Post(server.Url("/echo"), text, {}, [&](const HttpResponse& r) { bodies.push_back(r.body); });
  EXPECT_EQ(shared->PendingCount(), 2u);
  // No one calls Poll: the world's frames advance the transfers.
  for (int i = 0; i < 500 && bodies.size() < 2; ++i) {
    // The step is simulated time and returns at once, so the short sleep gives the server's
    // threads real time to answer. With 500 rounds the loop ends even if a reply never comes.
    world.Step(1.0 / 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The two requests run side by side and may finish in either order.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two"}));
  World other;
  // The newest World is now the current one, so Shared() returns its client.
  EXPECT_NE(HttpClient::Shared(), shared);  // each world has its own
}

}  // namespace
