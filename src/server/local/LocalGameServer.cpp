#include "server/local/LocalGameServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "server/local/ServerCalls.h"

#ifndef SCENARA_GAME_SERVER_CLIENT_SECRET
#define SCENARA_GAME_SERVER_CLIENT_SECRET "scenara-local-client-secret"
#endif
#ifndef SCENARA_DEMO_DIR
#define SCENARA_DEMO_DIR "assets/demo"
#endif

namespace Scenara::Player::DramaApp::Local {
namespace {

using Runtime::Error;

int PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return -1;
}

// Shuts the server's side of the connection between these two ports, so that it closes without a
// byte of reply. cpp-httplib hands a handler no socket, so the socket is found among the open
// files by its two ends; the handler's own connection stays open until the handler returns.
bool ShutDownConnection(int localPort, int remotePort) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    const std::string name = entry.path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
    if (PortOf(local) == localPort && PortOf(peer) == remotePort) return shutdown(fd, SHUT_RDWR) == 0;
  }
  return false;
}

}  // namespace

// What the calls ask of the server: its content address and its prize draws.
class LocalGameServer::Services : public CallServices {
 public:
  explicit Services(LocalGameServer& server) : server_(server) {}
  std::string ContentUrl(const std::string& hash) const override { return server_.BaseUrl() + "/content/" + hash; }
  int32_t DrawPrize(int32_t count) override { return server_.DrawPrize(count); }

 private:
  LocalGameServer& server_;
};

std::string LocalServerOptions::DefaultClientSecret() { return SCENARA_GAME_SERVER_CLIENT_SECRET; }
std::filesystem::path LocalServerOptions::DefaultContentDir() { return SCENARA_DEMO_DIR; }

LocalGameServer::LocalGameServer(LocalServerOptions options) : options_(std::move(options)) {
  faults_ = options_.faults;
  faultRandom_.seed(faults_.seed);
  prizeRandom_.seed(options_.seed ? *options_.seed : Runtime::SecureRandom::UInt64());
  if (options_.contentDir.empty()) options_.contentDir = LocalServerOptions::DefaultContentDir();
  drama_ = DemoDrama::Load(options_.contentDir);
  if (options_.dataDir.empty()) throw Error("the local game server needs a data folder");
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  if (ec) throw Error("cannot create " + options_.dataDir.string() + ": " + ec.message());
  std::filesystem::permissions(options_.dataDir, std::filesystem::perms::owner_all, ec);
  db_ = std::make_unique<SqliteDb>(options_.dataDir / "server.db");
  db_->Write([](SqliteConnection& c) { CreateTables(c); });
  services_ = std::make_unique<Services>(*this);
  calls_ = std::make_unique<CallTable>();
  AddAccountCalls(*calls_);
  AddStoryCalls(*calls_);
  AddProgressCalls(*calls_);
  AddEconomyCalls(*calls_);
}

std::vector<std::string> LocalGameServer::HandledEndpoints() const { return calls_->Codes(); }

LocalGameServer::~LocalGameServer() { Stop(); }

int64_t LocalGameServer::Now() const {
  if (options_.now) return options_.now();
  return static_cast<int64_t>(std::time(nullptr));
}

std::string LocalGameServer::BaseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

void LocalGameServer::SetFaults(const FaultOptions& faults) {
  std::lock_guard lock(faultMutex_);
  faults_ = faults;
  faultRandom_.seed(faults.seed);
}

std::optional<FaultKind> LocalGameServer::NextFault() {
  std::lock_guard lock(faultMutex_);
  if (faults_.rate <= 0 || faults_.kinds.empty()) return std::nullopt;
  std::uniform_real_distribution<double> u(0.0, 1.0);
  if (u(faultRandom_) >= faults_.rate) return std::nullopt;
  return faults_.kinds[faultRandom_() % faults_.kinds.size()];
}

int32_t LocalGameServer::DrawPrize(int32_t count) {
  std::lock_guard lock(prizeMutex_);
  return std::uniform_int_distribution<int32_t>(0, count - 1)(prizeRandom_);
}

void LocalGameServer::CloseUnanswered(const httplib::Request& req, httplib::Response& res) {
  ++stats_.closed;
  if (!ShutDownConnection(req.local_port, req.remote_port)) {
    Runtime::Log::Warning("local game server: the connection to close unanswered was not found; its reply is cut short instead");
  }
  // Whatever the HTTP server still writes goes nowhere, and the promised body never comes.
  res.set_content_provider(64, "application/octet-stream", [](size_t, size_t, httplib::DataSink&) { return false; });
}

void LocalGameServer::Bind() {
  if (options_.host != "127.0.0.1" && options_.host != "localhost" && options_.host != "::1") {
    throw Error("the local game server serves the loopback address only");
  }
  http_ = std::make_unique<httplib::Server>();
  const int threads = std::max(1, options_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(kMaxBodyBytes);
  http_->set_keep_alive_max_count(100000);
  // Small replies on kept-alive connections: without this, Nagle and delayed ACKs hold each reply
  // for tens of milliseconds.
  http_->set_tcp_nodelay(true);
  http_->set_read_timeout(10, 0);
  // Address reuse lets a restarted server bind while old connections linger; port reuse (which
  // cpp-httplib turns on by default) would let a second server bind the same port and split the
  // requests between two databases, so it stays off.
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http_->Post("/oauth/token", [this](const httplib::Request& req, httplib::Response& res) { HandleToken(req, res); });
  http_->Post("/api", [this](const httplib::Request& req, httplib::Response& res) { HandleApi(req, res); });
  http_->Get(R"(/content/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) { HandleContent(req, res); });
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
    if (port_ <= 0) throw Error("cannot bind a port on " + options_.host);
  } else {
    if (!http_->bind_to_port(options_.host, options_.port)) {
      throw Error("cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                  ": the port is taken (is another server running there?)");
    }
    port_ = options_.port;
  }
}

void LocalGameServer::Start() {
  Bind();
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalGameServer::Run() {
  Bind();
  http_->listen_after_bind();
}

bool LocalGameServer::IsRunning() const { return http_ && http_->is_running(); }

void LocalGameServer::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

std::optional<AccountState> LocalGameServer::FindAccount(const std::string& userName) {
  std::optional<AccountState> out;
  db_->Read([&](SqliteConnection& c) {
    auto q = c.Query("SELECT id, points, tickets, rubies, lang FROM accounts WHERE username=?", userName);
    if (!q->Step()) return;
    out = AccountState{q->Int(0), "U" + std::to_string(q->Int(0)), static_cast<int32_t>(q->Int(1)),
                       static_cast<int32_t>(q->Int(2)), static_cast<int32_t>(q->Int(3)), static_cast<int32_t>(q->Int(4))};
  });
  return out;
}

std::vector<std::pair<int32_t, int32_t>> LocalGameServer::Saves(int64_t accountId) {
  std::vector<std::pair<int32_t, int32_t>> out;
  db_->Read([&](SqliteConnection& c) {
    auto q = c.Query("SELECT episode, command FROM saves WHERE account=? ORDER BY episode", accountId);
    while (q->Step()) out.emplace_back(static_cast<int32_t>(q->Int(0)), static_cast<int32_t>(q->Int(1)));
  });
  return out;
}

int32_t LocalGameServer::PurchasedCount(int64_t accountId, const std::string& productKey) {
  int32_t n = 0;
  db_->Read([&](SqliteConnection& c) {
    auto q = c.Query("SELECT count FROM purchases WHERE account=? AND product=?", accountId, productKey);
    if (q->Step()) n = static_cast<int32_t>(q->Int(0));
  });
  return n;
}

void LocalGameServer::AdjustBalance(int64_t accountId, int32_t points, int32_t tickets, int32_t rubies) {
  db_->Write([&](SqliteConnection& c) {
    c.Run("UPDATE accounts SET points=points+?, tickets=tickets+?, rubies=rubies+? WHERE id=?", int64_t{points},
          int64_t{tickets}, int64_t{rubies}, accountId);
  });
}

void LocalGameServer::HandleToken(const httplib::Request& req, httplib::Response& res) {
  ++stats_.requests;
  int slowMs = 0;
  {
    std::lock_guard lock(faultMutex_);
    slowMs = faults_.slowMs;
  }
  const std::optional<FaultKind> fault = NextFault();
  if (fault == FaultKind::Unavailable) {
    ++stats_.unavailable;
    res.status = 503;
    return;
  }
  if (fault == FaultKind::Slow) {
    ++stats_.slow;
    std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
  }
  auto refuse = [&](int status, const char* error) {
    res.status = status;
    res.set_content(nlohmann::json({{"error", error}}).dump(), "application/json");
  };
  if (req.get_param_value("grant_type") != "password") return refuse(400, "unsupported_grant_type");
  if (!ConstantTimeEquals(req.get_param_value("client_secret"), options_.clientSecret) ||
      req.get_param_value("client_id") != "2") {
    return refuse(401, "invalid_client");
  }
  const std::string user = req.get_param_value("username");
  const std::string password = req.get_param_value("password");
  if (user.empty() || user.size() > 128 || password.empty() || password.size() > 128) return refuse(400, "invalid_request");
  const std::optional<TokenGrant> grant = GrantToken(*db_, user, password, drama_.economy);
  if (!grant) return refuse(400, "invalid_grant");
  {
    std::lock_guard lock(tokenMutex_);
    tokens_[TokenHash(grant->token)] = grant->account;
  }
  nlohmann::json reply = {{"is_init", grant->isNew ? 1 : 0}, {"token_type", "Bearer"}, {"expires_in", 31536000},
                          {"access_token", grant->token}, {"refresh_token", nullptr}};
  if (fault == FaultKind::Drop) {
    ++stats_.dropped;
    res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  if (fault == FaultKind::Close) return CloseUnanswered(req, res);
  res.set_content(reply.dump(), "application/json");
}

std::optional<int64_t> LocalGameServer::Authenticate(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kPrefix = "Bearer ";
  if (header.size() <= kPrefix.size() || header.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  const std::string token = header.substr(kPrefix.size());
  const std::string hash = TokenHash(token);
  {
    std::lock_guard lock(tokenMutex_);
    auto it = tokens_.find(hash);
    if (it != tokens_.end()) return it->second;
  }
  const std::optional<int64_t> account = AccountOfToken(*db_, token);
  if (account) {
    std::lock_guard lock(tokenMutex_);
    tokens_[hash] = *account;
  }
  return account;
}

void LocalGameServer::HandleContent(const httplib::Request& req, httplib::Response& res) {
  ++stats_.requests;
  auto it = drama_.files.find(req.matches[1].str());
  if (it == drama_.files.end()) {
    res.status = 404;
    return;
  }
  res.set_header("x-amz-meta-customhash", it->first);
  res.set_content(it->second, "application/octet-stream");
}

void LocalGameServer::HandleApi(const httplib::Request& req, httplib::Response& res) {
  ++stats_.requests;
  res.set_header("Content-Type", "application/x-msgpack");
  FaultOptions faults;
  {
    std::lock_guard lock(faultMutex_);
    faults = faults_;
  }
  if (faults.updateRequired) {
    res.set_header("X-Status", "3");
    return;
  }
  if (faults.maintenanceUntil > Now()) {
    res.set_header("X-Status", "100");
    res.set_header("X-MaintenanceTill", std::to_string(faults.maintenanceUntil));
    res.set_header("X-MaintenanceFb", faults.maintenanceFb);
    res.set_header("X-MaintenanceVk", faults.maintenanceVk);
    return;
  }
  const std::optional<FaultKind> fault = NextFault();
  if (fault == FaultKind::Unavailable) {
    ++stats_.unavailable;
    res.status = 503;
    return;
  }
  if (fault == FaultKind::Slow) {
    ++stats_.slow;
    std::this_thread::sleep_for(std::chrono::milliseconds(faults.slowMs));
  }
  const std::optional<int64_t> account = Authenticate(req);
  if (!account) {
    res.set_header("X-Status", "4");
    return;
  }
  std::string reply;
  try {
    reply = Dispatch(req.body, *account);
  } catch (const Refusal& e) {
    // A refusal is an answer, not a fault of the server: it is noted, not warned about.
    ++stats_.refused;
    Runtime::Log::Info(std::string("local game server: refused: ") + e.what());
    res.set_header("X-Status", "2");
    return;
  } catch (const std::exception& e) {
    ++stats_.refused;
    Runtime::Log::Warning(std::string("local game server: ") + e.what());
    res.set_header("X-Status", "2");
    return;
  }
  if (fault == FaultKind::Close) return CloseUnanswered(req, res);
  res.set_header("X-Status", "1");
  if (fault == FaultKind::Drop) {
    // Carried out and committed, but the reply never arrives.
    ++stats_.dropped;
    res.set_content_provider(reply.size() + 16, "application/x-msgpack", [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  res.set_content(std::move(reply), "application/x-msgpack");
}

std::string LocalGameServer::Dispatch(const std::string& body, int64_t accountId) {
  const int64_t now = Now();
  auto transaction = [&](Access access, const std::function<void(CallContext&)>& call) {
    auto run = [&](SqliteConnection& c) {
      Account account = LoadAccount(c, accountId);
      CallContext context{c, account, now, drama_, *services_};
      call(context);
    };
    if (access == Access::Write) db_->Write(run);
    else db_->Read(run);
  };
  const auto reply = calls_->Dispatch(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()),
                                      transaction);
  return std::string(reply.begin(), reply.end());
}

}  // namespace Scenara::Player::DramaApp::Local
