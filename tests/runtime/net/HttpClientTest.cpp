#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

#include "runtime/core/Log.h"
#include "runtime/net/HttpClient.h"

using namespace Scenara::Runtime;

namespace {

// A loopback server with a few routes, run on its own thread for one test.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      // Reply headers carry what arrived, in a differently-cased name, so lookups are tested too.
      res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
      res.set_header("X-Seen-Order", req.get_header_value("X-First") + "," + req.get_header_value("X-Second"));
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_content(req.body, "application/octet-stream");
    });
    server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      res.set_content(req.get_param_value("name") + "|" + req.get_param_value("note") + "|" +
                          req.get_header_value("Content-Type"),
                      "text/plain");
    });
    server_.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      std::unique_lock<std::mutex> lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::atomic<int> hits{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);  // nothing listens there now
  return ntohs(addr.sin_port);
}

struct Outcome {
  bool called = false;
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
  LoopbackServer server;
  HttpClient client;
  Outcome out;
  std::string body("\x00\x01binary\xff", 9);
  HttpRequestId id = client.Post(server.Url("/echo"), body,
                                 {{"X-First", "1"}, {"X-Second", "2"}, {"X-Token", "abc def"}, {"Content-Type", "application/x-msgpack"}},
                                 out.Callback());
  EXPECT_FALSE(out.called);  // completions only come from Poll
  ASSERT_TRUE(client.WaitFor(id, 10));
  ASSERT_TRUE(out.called);
  EXPECT_EQ(out.response.result, HttpResult::Success);
  EXPECT_TRUE(out.response.Ok());
  EXPECT_EQ(out.response.status, 200);
  EXPECT_EQ(out.response.body, body);
  EXPECT_EQ(out.response.headers.Get("x-seen-token").value_or(""), "abc def");
  EXPECT_EQ(out.response.headers.Get("X-SEEN-ORDER").value_or(""), "1,2");
  EXPECT_EQ(out.response.headers.Get("x-seen-type").value_or(""), "application/x-msgpack");
  EXPECT_FALSE(out.response.headers.Get("X-Absent").has_value());
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpClientTest, FormPostIsUrlEncoded) {
  LoopbackServer server;
  HttpClient client;
  Outcome out;
  HttpRequestId id = client.PostForm(server.Url("/form"), {{"name", "a b&c=d"}, {"note", "ünï/+"}}, {}, out.Callback());
  ASSERT_TRUE(client.WaitFor(id, 10));
  EXPECT_EQ(out.response.body, "a b&c=d|ünï/+|application/x-www-form-urlencoded");
}

TEST(HttpClientTest, ErrorStatusKeepsBodyAndCountsAsFailure) {
  LoopbackServer server;
  HttpClient client;
  Outcome out;
  ASSERT_TRUE(client.WaitFor(client.Get(server.Url("/missing"), {}, out.Callback()), 10));
  EXPECT_EQ(out.response.result, HttpResult::ProtocolError);
  EXPECT_EQ(out.response.status, 404);
  EXPECT_EQ(out.response.body, "nothing here");
  EXPECT_FALSE(out.response.Ok());
}

TEST(HttpClientTest, SlowServerTimesOut) {
  LoopbackServer server;
  HttpClient client;
  Outcome out;
  HttpRequest r;
  r.url = server.Url("/slow");
  r.timeoutSeconds = 0.3;
  ASSERT_TRUE(client.WaitFor(client.Send(r, out.Callback()), 10));
  EXPECT_EQ(out.response.result, HttpResult::Timeout);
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
  LoopbackServer server;
  HttpClient client;
  CapturingLogSink log;
  struct Case {
    HttpHeader header;
  };
  const Case cases[] = {{{"X-Token", "ok\r\nX-Injected: 1"}}, {{"X-Token", "line\nbreak"}}, {{"X-Token", "cr\ronly"}},
                        {{"Bad Name", "v"}},                 {{"X-Evil\r\nX", "v"}},
                        {{"X-Token", "bell\x07"}},             {{"X-Token", "esc\x1b[0m"}},
                        {{"X-Token", "del\x7f"}}};
  for (const auto& c : cases) {
    Outcome out;
    HttpRequestId id = client.Post(server.Url("/echo"), "body", {c.header}, out.Callback());
    EXPECT_TRUE(client.IsPending(id));
    client.Poll();
    EXPECT_EQ(out.response.result, HttpResult::InvalidRequest) << c.header.name;
  }
  EXPECT_EQ(server.hits.load(), 0);
  EXPECT_FALSE(log.Contains("X-Injected"));  // the refused value is not logged
  EXPECT_TRUE(HttpClient::IsValidHeaderValue("tab\tis fine"));
  EXPECT_TRUE(HttpClient::IsValidHeaderValue("Pixel ünï 7"));  // UTF-8 text is sent as it is
  EXPECT_FALSE(HttpClient::IsValidHeaderValue(std::string("nul\0x", 5)));
}

TEST(HttpClientTest, NonHttpUrlsAreRefused) {
  HttpClient client;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "not a url"}) {
    Outcome out;
    client.Get(url, {}, out.Callback());
    client.Poll();
    EXPECT_EQ(out.response.result, HttpResult::InvalidRequest) << url;
  }
}

TEST(HttpClientTest, CancelledRequestNeverCallsBack) {
  LoopbackServer server;
  HttpClient client;
  Outcome out;
  HttpRequestId id = client.Get(server.Url("/slow"), {}, out.Callback());
  client.Poll();
  EXPECT_TRUE(client.Cancel(id));
  EXPECT_FALSE(client.IsPending(id));
  EXPECT_FALSE(client.Cancel(id));
  for (int i = 0; i < 5; ++i) client.Poll();
  EXPECT_FALSE(out.called);
}

// Completions that one Poll delivers together: a callback may cancel a later one, destroy the
// client or send again, and what it stopped must never call back.
TEST(HttpClientTest, CallbacksMayCancelOthersOrDestroyTheClient) {
  Log::SetConsoleEnabled(false);
  enum class Action { CancelSecond, DestroyClient };
  for (Action action : {Action::CancelSecond, Action::DestroyClient}) {
    auto client = std::make_unique<HttpClient>();
    Outcome first, second, third;
    HttpRequestId secondId = 0;
    bool cancelled = false;
    // Refused requests complete at the next Poll, all in the same one.
    client->Get("ftp://127.0.0.1/a", {}, [&](const HttpResponse& r) {
      first.Callback()(r);
      if (action == Action::CancelSecond) cancelled = client->Cancel(secondId);
      else client.reset();
    });
    secondId = client->Get("ftp://127.0.0.1/b", {}, second.Callback());
    client->Get("ftp://127.0.0.1/c", {}, third.Callback());
    client->Poll();
    EXPECT_TRUE(first.called);
    EXPECT_FALSE(second.called) << static_cast<int>(action);
    if (action == Action::CancelSecond) {
      EXPECT_TRUE(cancelled);
      EXPECT_TRUE(third.called);
      EXPECT_EQ(client->PendingCount(), 0u);
    } else {
      EXPECT_FALSE(third.called);
      EXPECT_EQ(client, nullptr);
    }
  }
  Log::SetConsoleEnabled(true);
}

TEST(HttpClientTest, RequestSentFromACallbackCompletesAtTheNextPoll) {
  Log::SetConsoleEnabled(false);
  HttpClient client;
  int calls = 0;
  HttpCallback retry = [&](const HttpResponse&) {
    if (++calls < 3) client.Get("ftp://127.0.0.1/again", {}, retry);
  };
  client.Get("ftp://127.0.0.1/first", {}, retry);
  client.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.PendingCount(), 1u);
  client.Poll();
  client.Poll();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(client.PendingCount(), 0u);
  Log::SetConsoleEnabled(true);
}

TEST(HttpClientTest, ReplyOverTheLimitFails) {
  LoopbackServer server;
  HttpClient client;
  client.SetMaxReplyBytes(4);
  Outcome out;
  ASSERT_TRUE(client.WaitFor(client.Post(server.Url("/echo"), "more than four", {}, out.Callback()), 10));
  EXPECT_EQ(out.response.result, HttpResult::TooLarge);
  EXPECT_TRUE(out.response.body.empty());
}

TEST(HttpClientTest, Escaping) {
  struct Case {
    const char* in;
    const char* escaped;
  };
  const Case cases[] = {{"abc-_.~XYZ09", "abc-_.~XYZ09"}, {"a b", "a%20b"}, {"a+b&c=d/e?", "a%2Bb%26c%3Dd%2Fe%3F"},
                        {"é", "%C3%A9"}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(HttpClient::EscapeUrl(c.in), c.escaped);
    EXPECT_EQ(HttpClient::UnescapeUrl(c.escaped), c.in);
  }
  EXPECT_EQ(HttpClient::UnescapeUrl("%zz%4"), "%zz%4");  // broken escapes stay as they are
  EXPECT_EQ(HttpClient::FormEncode({{"a b", "c&d"}, {"e", ""}}), "a+b=c%26d&e=");
}

}  // namespace
