#pragma once
// A loopback content server for provider tests (127.0.0.1, an ephemeral port, its own threads):
// serves files by path, and on demand answers 500, drops the connection part-way through the body,
// trickles it byte by byte, sends a given hash header, or holds requests until released. Records
// every request.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/ContentDigest.h"
#include "runtime/core/World.h"

namespace Scenara::Player::Testing {

class ContentServer {
 public:
  struct File {
    std::string body;
    // The value of x-amz-meta-customhash; none sends no header. Put() sets the correct MD5.
    std::optional<std::string> hashHeader;
    int failFirst = 0;               // the first n requests get a 500
    bool dropMidBody = false;        // announce the whole length, send half, close
    double delaySeconds = 0;         // wait before answering
    double trickleSeconds = 0;       // send the body one byte at a time, this long apart
    int requests = 0;
  };
  struct Seen {
    std::string path;
    std::map<std::string, std::string> headers;  // lower-case names
  };

  ContentServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ContentServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Adds a file with the correct hash header; returns its MD5 (lower-case hex).
  std::string Put(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    File f;
    f.body = body;
    f.hashHeader = ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    files_[path] = f;
    return *f.hashHeader;
  }
  void Change(const std::string& path, const std::function<void(File&)>& edit) {
    std::lock_guard<std::mutex> lock(mutex_);
    edit(files_[path]);
  }
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.count(path) ? files_[path].requests : 0;
  }
  int TotalRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(seen_.size());
  }
  std::vector<Seen> SeenRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

  // Held requests wait (up to 10 s) until Release; Waiting() counts them.
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }
  // Lets exactly one held request go.
  void ReleaseOne() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++passes_;
    }
    released_.notify_all();
  }
  int Waiting() const { return waiting_.load(); }
  int PeakWaiting() const { return peakWaiting_.load(); }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(mutex_);
    Seen seen;
    seen.path = req.path;
    for (const auto& [name, value] : req.headers) {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      seen.headers[lower] = value;
    }
    seen_.push_back(seen);
    if (holding_) {
      const int now = ++waiting_;
      int peak = peakWaiting_.load();
      while (now > peak && !peakWaiting_.compare_exchange_weak(peak, now)) {
      }
      released_.wait_for(lock, std::chrono::seconds(10), [this] {
        if (passes_ > 0) {
          --passes_;
          return true;
        }
        return !holding_;
      });
      --waiting_;
    }
    auto it = files_.find(req.path);
    if (it == files_.end()) {
      res.status = 404;
      return;
    }
    File& f = it->second;
    ++f.requests;
    const File copy = f;
    lock.unlock();
    if (copy.delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(copy.delaySeconds));
    if (copy.requests <= copy.failFirst) {
      res.status = 500;
      res.set_content("busy", "text/plain");
      return;
    }
    if (copy.hashHeader) res.set_header("x-amz-meta-customhash", *copy.hashHeader);
    if (copy.trickleSeconds > 0) {
      auto body = std::make_shared<std::string>(copy.body);
      const double pause = copy.trickleSeconds;
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                 std::this_thread::sleep_for(std::chrono::duration<double>(pause));
                                 return sink.write(body->data() + offset, 1);
                               });
      return;
    }
    if (copy.dropMidBody) {
      auto body = std::make_shared<std::string>(copy.body);
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;  // the rest never comes
                                 sink.write(body->data(), body->size() / 2);
                                 return true;
                               });
      return;
    }
    res.set_content(copy.body, "application/octet-stream");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, File> files_;
  std::vector<Seen> seen_;
  bool holding_ = false;
  int passes_ = 0;
  std::atomic<int> waiting_{0};
  std::atomic<int> peakWaiting_{0};
};

// Steps a world (with short real pauses, so the server threads run) until done() or about
// `seconds` of real time have passed; returns done().
inline bool StepUntil(Runtime::World& world, const std::function<bool()>& done, double seconds = 10.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    world.Step(1.0 / 30.0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

inline void StepFrames(Runtime::World& world, int frames) {
  for (int i = 0; i < frames; ++i) {
    world.Step(1.0 / 30.0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace Scenara::Player::Testing
