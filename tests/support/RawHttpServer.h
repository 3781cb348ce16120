#pragma once
// RawHttpServer: a loopback HTTP/1.1 server on bare sockets (127.0.0.1, an ephemeral port), for
// the replies and faults that an HTTP library never produces: bytes that are not HTTP, a body cut
// short, or a kept-alive connection that closes without a byte after reading a request whole.
// Each connection has its own thread; every request is read whole (its head and a Content-Length
// body), recorded, and handed to the test's handler, whose answer says what goes back and whether
// the connection then stays open for the next request. Owned by one test; thread-safe.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Scenara::Testing {

struct RawRequest {
  std::string head;        // the request line and headers, up to and without the blank line
  std::string body;        // as many bytes as Content-Length said
  int connection = 0;      // 1, 2, ... in the order the connections were accepted
  int onConnection = 0;    // 1 for the first request on its connection, 2 for the next, ...

  std::string Path() const {
    const size_t a = head.find(' ');
    const size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
    return b == std::string::npos ? std::string() : head.substr(a + 1, b - a - 1);
  }
  // The first header of that name (the name's case is ignored).
  std::optional<std::string> Header(const std::string& name) const {
    size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
      const size_t start = at + 2;
      const size_t end = head.find("\r\n", start);
      const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const size_t colon = line.find(':');
      if (colon == name.size()) {
        bool same = true;
        for (size_t i = 0; i < colon && same; ++i) {
          same = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) {
          size_t v = colon + 1;
          while (v < line.size() && line[v] == ' ') ++v;
          return line.substr(v);
        }
      }
      at = end;
    }
    return std::nullopt;
  }
};

struct RawAnswer {
  std::string bytes;      // sent as they are; none: the connection closes without a byte
  bool keepOpen = false;  // true: the connection waits for the next request afterwards

  // Closes the connection without sending a byte, after the request was read whole.
  static RawAnswer CloseSilently() { return {}; }
  // These bytes, then the connection closes.
  static RawAnswer Bytes(std::string bytes) { return {std::move(bytes), false}; }
  // A well-formed reply with a Content-Length; kept alive unless keepAlive is false.
  static RawAnswer Http(int status, const std::string& body, const std::vector<std::pair<std::string, std::string>>& headers = {},
                        bool keepAlive = true) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
    for (const auto& [n, v] : headers) out += n + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return {out + body, keepAlive};
  }
};

class RawHttpServer {
 public:
  using Handler = std::function<RawAnswer(const RawRequest&)>;
  static constexpr size_t kMaxRequestBytes = 4u << 20;

  explicit RawHttpServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0) std::abort();
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
  }
  ~RawHttpServer() {
    stop_ = true;
    acceptThread_.join();
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads.swap(connectionThreads_);
    }
    for (auto& t : threads) t.join();
    close(fd_);
  }
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<RawRequest> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The requests whose path is `path`.
  int Count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& r : requests_) n += r.Path() == path ? 1 : 0;
    return n;
  }
  int Connections() const { return connections_.load(); }

 private:
  void AcceptLoop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      const int number = ++connections_;
      std::lock_guard<std::mutex> lock(mutex_);
      connectionThreads_.emplace_back([this, c, number] { Serve(c, number); });
    }
  }

  // Reads into `buffer` until it holds `size` bytes; false when the peer closed or the server stops.
  bool Fill(int c, std::string& buffer, size_t size) {
    char chunk[8192];
    while (buffer.size() < size) {
      pollfd p{c, POLLIN, 0};
      if (stop_) return false;
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }

  void Serve(int c, int number) {
    std::string buffer;
    for (int index = 1; !stop_; ++index) {
      size_t end = std::string::npos;
      while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > kMaxRequestBytes || !Fill(c, buffer, buffer.size() + 1)) {
          close(c);
          return;
        }
      }
      RawRequest request;
      request.head = buffer.substr(0, end);
      request.connection = number;
      request.onConnection = index;
      size_t length = 0;
      if (auto l = request.Header("Content-Length")) length = std::min<size_t>(std::strtoull(l->c_str(), nullptr, 10), kMaxRequestBytes);
      if (!Fill(c, buffer, end + 4 + length)) {
        close(c);
        return;
      }
      request.body = buffer.substr(end + 4, length);
      buffer.erase(0, end + 4 + length);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      const RawAnswer answer = handler_(request);
      for (size_t sent = 0; sent < answer.bytes.size();) {
        const ssize_t n = send(c, answer.bytes.data() + sent, answer.bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      if (!answer.keepOpen) break;
    }
    shutdown(c, SHUT_WR);
    close(c);
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> connectionThreads_;
  std::vector<RawRequest> requests_;
};

}  // namespace Scenara::Testing
