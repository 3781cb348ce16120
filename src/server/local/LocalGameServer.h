#pragma once
// LocalGameServer: a game server for tests, benchmarks and the demo, on 127.0.0.1 only. It
// speaks the client's protocol through the same records and codec: the password-grant token
// endpoint ("/oauth/token", which registers a device the first time it logs in), the API endpoint
// ("/api", one MessagePack batch per POST, the reply's "X-Status" header) and the content files
// ("/content/<md5>", with the content server's hash header). Accounts, currencies, premium
// products, saves and nicknames live in SQLite in the data folder (WAL, full synchronous commits:
// a save is on disk before it is answered), so a restart keeps them. It serves the story of a
// demo folder (DemoDrama).
//
// Each API endpoint has its handler (ServerCalls.h), registered with its `ApiEndpoint`; the
// economy's rules, and the numbers of the story's server/drama.json they read, are Economy.h's.
// A save replaces the one stored for its slot; the login acknowledges the analytics events that
// its batch carries.
//
// Faults for tests: a rate of requests that fail, split evenly between the kinds chosen (by default
// all four): a reply dropped after the request was carried out (the status line arrives, the body
// never does), an HTTP 503 before anything happens, a reply held back, and a connection closed
// without a byte after the request was read whole and carried out (on a kept-alive connection the
// HTTP client may then send the request again by itself); a maintenance window (status 100 with
// the end time) and an update-required answer (status 3).
//
// Owned by whoever serves with it: a test, the `scenara server` command, or an app that embeds it.
// Thread-safe: requests run on the HTTP server's worker threads.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/local/DemoDrama.h"
#include "server/local/SqliteDb.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Scenara::Player::DramaApp::Local {

class CallTable;

enum class FaultKind { Drop, Unavailable, Slow, Close };

struct FaultOptions {
  double rate = 0.0;        // share of requests that fail, 0..1
  uint64_t seed = 1;
  // The kinds a failing request draws from, evenly.
  std::vector<FaultKind> kinds = {FaultKind::Drop, FaultKind::Unavailable, FaultKind::Slow, FaultKind::Close};
  int slowMs = 200;         // how long a held-back reply waits
  int64_t maintenanceUntil = 0;  // UTC seconds; answers status 100 while now is before it
  bool updateRequired = false;
  std::string maintenanceFb = "https://www.facebook.com/scenara.stories";
  std::string maintenanceVk = "https://vk.com/scenara.stories";
};

struct LocalServerOptions {
  std::string host = "127.0.0.1";
  int port = 8780;                    // 0: a free port
  std::filesystem::path dataDir;      // holds "server.db"
  std::filesystem::path contentDir;   // the demo folder (with server/drama.json)
  std::string clientSecret = DefaultClientSecret();
  FaultOptions faults;
  int threads = 8;
  std::function<int64_t()> now;       // UTC seconds; the system clock when empty
  // Seed of the slot machine's prize draws, so that a scripted run of spins repeats exactly; none:
  // a fresh random seed.
  std::optional<uint64_t> seed;

  static std::string DefaultClientSecret();
  static std::filesystem::path DefaultContentDir();
};

struct AccountState {
  int64_t id = 0;
  std::string identifier;
  int32_t points = 0, tickets = 0, rubies = 0, lang = 0;
};

struct ServerStats {
  std::atomic<int64_t> requests{0};
  std::atomic<int64_t> dropped{0};
  std::atomic<int64_t> unavailable{0};
  std::atomic<int64_t> slow{0};
  std::atomic<int64_t> closed{0};
  std::atomic<int64_t> refused{0};
};

class LocalGameServer {
 public:
  static constexpr size_t kMaxBodyBytes = 1u << 20;

  explicit LocalGameServer(LocalServerOptions options);
  ~LocalGameServer();
  LocalGameServer(const LocalGameServer&) = delete;
  LocalGameServer& operator=(const LocalGameServer&) = delete;

  // Binds and serves on a background thread; throws Runtime::Error when the port is taken or the
  // data or content folder cannot be used.
  void Start();
  void Stop();
  // Serves on the calling thread until Stop (from another thread or a signal handler).
  void Run();

  int Port() const { return port_; }
  bool IsRunning() const;
  std::string BaseUrl() const;
  std::string ApiUrl() const { return BaseUrl() + "/api"; }
  std::string TokenUrl() const { return BaseUrl() + "/oauth/token"; }
  const DemoDrama& Drama() const { return drama_; }
  ServerStats& Stats() { return stats_; }

  void SetFaults(const FaultOptions& faults);
  std::optional<AccountState> FindAccount(const std::string& userName);
  // Saves stored for the account: (episode, command id) pairs.
  std::vector<std::pair<int32_t, int32_t>> Saves(int64_t accountId);
  int32_t PurchasedCount(int64_t accountId, const std::string& productKey);
  // Adds to an account's balances (administration and tests; not reachable over the network).
  void AdjustBalance(int64_t accountId, int32_t points, int32_t tickets, int32_t rubies);
  // The endpoint codes ("010001", ...) that have a handler.
  std::vector<std::string> HandledEndpoints() const;
  // The next prize code of the slot machine, 0 .. count - 1 (seeded by LocalServerOptions::seed).
  int32_t DrawPrize(int32_t count);

 private:
  class Services;
  std::optional<FaultKind> NextFault();
  void CloseUnanswered(const httplib::Request& req, httplib::Response& res);
  int64_t Now() const;
  void Bind();
  void HandleToken(const httplib::Request& req, httplib::Response& res);
  void HandleApi(const httplib::Request& req, httplib::Response& res);
  void HandleContent(const httplib::Request& req, httplib::Response& res);
  std::optional<int64_t> Authenticate(const httplib::Request& req);
  std::string Dispatch(const std::string& body, int64_t account);

  LocalServerOptions options_;
  DemoDrama drama_;
  std::unique_ptr<SqliteDb> db_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<CallTable> calls_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  ServerStats stats_;
  std::mutex faultMutex_;
  FaultOptions faults_;
  std::mt19937_64 faultRandom_;
  std::mutex prizeMutex_;
  std::mt19937_64 prizeRandom_;
  std::mutex tokenMutex_;
  std::unordered_map<std::string, int64_t> tokens_;  // token hash -> account
};

}  // namespace Scenara::Player::DramaApp::Local
