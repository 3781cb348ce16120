#pragma once
// LoopbackHttpServer: the HTTP server of the tests (cpp-httplib on 127.0.0.1, an ephemeral port,
// its own worker threads). It serves files by path (GET) and any routes a test adds, records every
// request, and on demand answers 500 for a file's first requests, drops a connection part-way
// through a body, waits before answering, trickles a body byte by byte, or holds requests until
// released. For bytes that no HTTP
// library would send, and connections closed without a byte, see RawHttpServer.h.
// Owned by one test; thread-safe. A program that includes it links cpp-httplib (scenara_httplib).
#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Scenara::Testing {

class LoopbackHttpServer {
 public:
  struct File {
    std::string body;
    std::optional<std::string> hashHeader;  // the value of x-amz-meta-customhash; none sends no header
    int failFirst = 0;                      // the first n requests get a 500
    bool dropMidBody = false;               // announce the whole length, send half, close
    double delaySeconds = 0;                // wait before answering
    double trickleSeconds = 0;              // send the body one byte at a time, this long apart
    int requests = 0;
  };
  struct Seen {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // lower-case names
  };
  // Adds a test's own routes; they are matched before the files.
  using Routes = std::function<void(httplib::Server&)>;

  explicit LoopbackHttpServer(Routes routes = nullptr, size_t threads = 32) {
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      Record(req);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    if (routes) routes(server_);
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackHttpServer() {
    Release();
    server_.stop();
    thread_.join();
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void PutFile(const std::string& path, File file) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = std::move(file);
  }
  // A file served as it is, without a hash header.
  void PutFile(const std::string& path, std::string body) {
    File file;
    file.body = std::move(body);
    PutFile(path, std::move(file));
  }
  void Change(const std::string& path, const std::function<void(File&)>& edit) {
    std::lock_guard<std::mutex> lock(mutex_);
    edit(files_[path]);
  }
  // The requests a file has had.
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.count(path) ? files_[path].requests : 0;
  }
  // Every request that arrived, to files and to routes.
  int TotalRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(seen_.size());
  }
  std::vector<Seen> SeenRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

  // Held file requests wait (up to 10 s) until Release; Waiting() counts them.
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
  void Record(const httplib::Request& req) {
    Seen seen;
    seen.method = req.method;
    seen.path = req.path;
    for (const auto& [name, value] : req.headers) {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      seen.headers[lower] = value;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(std::move(seen));
  }

  void ServeFile(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(mutex_);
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

}  // namespace Scenara::Testing
