#pragma once
// Test doubles for the game-server client: a scripted HTTP exchange that records every request
// and answers from a handler when polled, a frame pump that moves a stepped clock, and a temporary
// data folder for the user-data files and stored preferences.
#include <unistd.h>

#include <chrono>
#include <deque>
#include <thread>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Clock.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/World.h"
#include "server/client/HttpExchange.h"
#include "server/records/ApiCodec.h"
#include "server/records/WireJson.h"

namespace Scenara::Player::DramaApp::Testing {

struct SentRequest {
  HttpExchangeRequest request;
  double time = 0;  // clock time when it was sent
  std::string Header(const std::string& name) const {
    for (const auto& h : request.headers) {
      if (h.name == name) return h.value;
    }
    return "<none>";
  }
  bool HasHeader(const std::string& name) const {
    for (const auto& h : request.headers) {
      if (h.name == name) return true;
    }
    return false;
  }
  std::vector<std::string> HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& h : request.headers) names.push_back(h.name);
    return names;
  }
  // The MessagePack body as JSON (for API requests).
  nlohmann::ordered_json Json() const {
    return WireJson::Generic(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(request.body.data()),
                                                      request.body.size()));
  }
  bool IsToken() const { return request.url.find("/token") != std::string::npos; }
};

// Answers: ok replies with a body and headers, or failures with an error text.
inline HttpExchangeResult Reply(std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  HttpExchangeResult r;
  r.ok = true;
  r.status = 200;
  r.body = std::move(body);
  for (auto& [n, v] : headers) r.headers.Add(n, v);
  return r;
}
inline HttpExchangeResult Failure(std::string error, bool sent) {
  HttpExchangeResult r;
  r.ok = false;
  r.error = std::move(error);
  r.requestSent = sent;
  return r;
}
template <class R>
std::string Body(const R& record) {
  auto bytes = ApiCodec::Encode(record);
  return std::string(bytes.begin(), bytes.end());
}
template <class T>
WireList<T> ListOf(std::initializer_list<T> items) {
  WireList<T> list(std::in_place);
  for (const auto& i : items) list->push_back(i);
  return list;
}
inline std::string TokenJson(const std::string& token = "tok-1") {
  return R"({"token_type":"Bearer","expires_in":3600,"access_token":")" + token + R"(","refresh_token":null})";
}

class FakeExchange : public IHttpExchange {
 public:
  using Handler = std::function<HttpExchangeResult(const SentRequest&)>;
  explicit FakeExchange(std::shared_ptr<Runtime::IClock> clock = nullptr) : clock_(std::move(clock)) {}

  // Token requests get a token unless tokenHandler says otherwise; API requests go to handler.
  Handler handler = [](const SentRequest&) { return Reply(""); };
  Handler tokenHandler = [](const SentRequest&) { return Reply(TokenJson()); };
  // When false, completions wait until Release() (for in-flight tests).
  bool autoComplete = true;

  void Send(HttpExchangeRequest request, std::function<void(HttpExchangeResult)> done) override {
    SentRequest s{std::move(request), clock_ ? clock_->MonotonicSeconds() : 0.0};
    sent.push_back(s);
    pending_.push_back({s, std::move(done)});
  }
  void Poll() override {
    if (!autoComplete) return;
    Release();
  }
  void Release(size_t count = SIZE_MAX) {
    for (size_t i = 0; i < count && !pending_.empty(); ++i) {
      auto p = std::move(pending_.front());
      pending_.pop_front();
      p.done(p.request.IsToken() ? tokenHandler(p.request) : handler(p.request));
    }
  }
  size_t PendingCount() const { return pending_.size(); }
  std::vector<SentRequest> ApiRequests() const {
    std::vector<SentRequest> out;
    for (const auto& s : sent) {
      if (!s.IsToken()) out.push_back(s);
    }
    return out;
  }
  size_t TokenRequests() const {
    size_t n = 0;
    for (const auto& s : sent) n += s.IsToken() ? 1 : 0;
    return n;
  }
  std::vector<SentRequest> sent;

 private:
  struct Pending {
    SentRequest request;
    std::function<void(HttpExchangeResult)> done;
  };
  std::deque<Pending> pending_;
  std::shared_ptr<Runtime::IClock> clock_;
};

// A World driven by hand; each frame moves the stepped clock by `secondsPerFrame`.
class Pump {
 public:
  // realMs: real time each frame sleeps, for exchanges with a real server.
  explicit Pump(double secondsPerFrame = 0.5, int realMs = 0)
      : clock(std::make_shared<Runtime::SteppedClock>()), step_(secondsPerFrame), realMs_(realMs) {}
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(1.0 / 30);
      clock->Advance(step_);
      if (realMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(realMs_));
    }
  }
  // Runs frames until done() or the frame budget is spent; true when done.
  bool Until(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  std::shared_ptr<Runtime::SteppedClock> clock;
  Runtime::World world;

 private:
  double step_;
  int realMs_;
};

// A fresh data folder for user-data files and preferences, removed afterwards.
class TempDataFolder {
 public:
  TempDataFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("scenara-client-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    previous_ = Runtime::Paths::Options();
    Runtime::Paths::Configure({path_ / "data", path_ / "cache"});
  }
  ~TempDataFolder() {
    Runtime::Paths::Configure(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  Runtime::PathOptions previous_;
};

}  // namespace Scenara::Player::DramaApp::Testing
