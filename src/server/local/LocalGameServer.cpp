#include "server/local/LocalGameServer.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "runtime/core/JsonNesting.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "server/records/ApiCodec.h"
#include "server/records/WireDocument.h"

#ifndef SCENARA_GAME_SERVER_CLIENT_SECRET
#define SCENARA_GAME_SERVER_CLIENT_SECRET "scenara-local-client-secret"
#endif
#ifndef SCENARA_DEMO_DIR
#define SCENARA_DEMO_DIR "assets/demo"
#endif

namespace Scenara::Player::DramaApp::Local {
namespace {

using Runtime::Error;

constexpr int32_t kTicketRefillSeconds = 1800;
constexpr int32_t kVideoBonusSeconds = 3600;
constexpr int32_t kVideoBonusRubies = 2;
constexpr int32_t kMinigameSeconds = 600;
constexpr int32_t kMinigameAdFactor = 1;  // the ad bonus adds the spin's points once more
constexpr size_t kMaxStoredTextBytes = 64u << 10;
constexpr int kMaxEventsDepth = 16;

// A refusal of the request (not enough currency, an unknown product): status 2, nothing changed.
struct Refusal : Error {
  using Error::Error;
};

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[32];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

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

int32_t ParseId(const std::optional<std::string>& text, const char* what) {
  if (!text) throw Refusal(std::string("missing ") + what);
  try {
    size_t used = 0;
    long long v = std::stoll(*text, &used);
    if (used != text->size() || v < INT32_MIN || v > INT32_MAX) throw Refusal(std::string("bad ") + what);
    return static_cast<int32_t>(v);
  } catch (const std::logic_error&) {
    throw Refusal(std::string("bad ") + what);
  }
}

std::string Clip(const std::optional<std::string>& text, size_t limit) {
  if (!text) return {};
  return text->size() > limit ? text->substr(0, limit) : *text;
}

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE NOT NULL, salt TEXT NOT NULL, password_hash TEXT NOT NULL,
  points INTEGER NOT NULL, tickets INTEGER NOT NULL, rubies INTEGER NOT NULL, lang INTEGER NOT NULL,
  free_ticket_ts INTEGER NOT NULL, video_bonus_ts INTEGER NOT NULL, minigame_at INTEGER NOT NULL, bonus_day INTEGER NOT NULL,
  ad_bonus_due INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS tokens (token_hash TEXT PRIMARY KEY, account INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS saves (
  account INTEGER NOT NULL, drama INTEGER NOT NULL, episode INTEGER NOT NULL, slot INTEGER NOT NULL, language INTEGER NOT NULL,
  story INTEGER NOT NULL, chapter INTEGER NOT NULL, command INTEGER NOT NULL, point INTEGER NOT NULL, data TEXT,
  serial INTEGER NOT NULL, saved_at INTEGER NOT NULL, PRIMARY KEY (account, drama, episode, slot, language));
CREATE TABLE IF NOT EXISTS nicknames (account INTEGER NOT NULL, drama INTEGER NOT NULL, nickname TEXT, PRIMARY KEY (account, drama));
CREATE TABLE IF NOT EXISTS purchases (account INTEGER NOT NULL, product TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY (account, product));
CREATE TABLE IF NOT EXISTS opened (account INTEGER NOT NULL, drama INTEGER NOT NULL, episode INTEGER NOT NULL, chapter INTEGER NOT NULL,
  PRIMARY KEY (account, drama, episode));
CREATE TABLE IF NOT EXISTS finished (account INTEGER NOT NULL, drama INTEGER NOT NULL, episode INTEGER NOT NULL, chapter INTEGER NOT NULL,
  PRIMARY KEY (account, drama, episode, chapter));
CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER, kind TEXT, body TEXT, at INTEGER);
)";

struct Account {
  int64_t id = 0;
  int32_t points = 0, tickets = 0, rubies = 0, lang = 1;
  int64_t freeTicketTs = 0, videoBonusTs = 0, minigameAt = 0, bonusDay = 0;
  int32_t adBonusDue = 0;  // the points the last spin's ad bonus grants; 0: none is due

  UserStatusRecord Status() const {
    UserStatusRecord s;
    s.point = points;
    s.ticket = tickets;
    s.ruby = rubies;
    s.lang = lang;
    s.free_ticket_time_stamp = static_cast<int32_t>(freeTicketTs);
    s.video_bonus_time_stamp = static_cast<int32_t>(videoBonusTs);
    s.identifier = "U" + std::to_string(id);
    return s;
  }
};

Account LoadAccount(SqliteConnection& c, int64_t id) {
  auto q = c.Query(
      "SELECT points, tickets, rubies, lang, free_ticket_ts, video_bonus_ts, minigame_at, bonus_day, ad_bonus_due FROM accounts "
      "WHERE id=?",
      id);
  if (!q->Step()) throw Error("unknown account");
  Account a;
  a.id = id;
  a.points = static_cast<int32_t>(q->Int(0));
  a.tickets = static_cast<int32_t>(q->Int(1));
  a.rubies = static_cast<int32_t>(q->Int(2));
  a.lang = static_cast<int32_t>(q->Int(3));
  a.freeTicketTs = q->Int(4);
  a.videoBonusTs = q->Int(5);
  a.minigameAt = q->Int(6);
  a.bonusDay = q->Int(7);
  a.adBonusDue = static_cast<int32_t>(q->Int(8));
  return a;
}

void StoreAccount(SqliteConnection& c, const Account& a) {
  c.Run("UPDATE accounts SET points=?, tickets=?, rubies=?, lang=?, free_ticket_ts=?, video_bonus_ts=?, minigame_at=?, bonus_day=?, "
        "ad_bonus_due=? WHERE id=?",
        int64_t{a.points}, int64_t{a.tickets}, int64_t{a.rubies}, int64_t{a.lang}, a.freeTicketTs, a.videoBonusTs,
        a.minigameAt, a.bonusDay, int64_t{a.adBonusDue}, a.id);
}

void SpendTickets(Account& a, int32_t count, int64_t now) {
  if (a.tickets < count) throw Refusal("not enough tickets");
  if (a.tickets >= LocalGameServer::kMaxTickets) a.freeTicketTs = now + kTicketRefillSeconds;
  a.tickets -= count;
}

int32_t* Balance(Account& a, AssetGroup group) {
  switch (group) {
    case AssetGroup::Ruby: return &a.rubies;
    case AssetGroup::Ticket: return &a.tickets;
    case AssetGroup::Point: return &a.points;
    default: return nullptr;
  }
}

WireList<SaveSlotRecord> SlotsOf(SqliteConnection& c, int64_t account, int32_t drama, std::optional<int32_t> episode) {
  WireList<SaveSlotRecord> list(std::in_place);
  auto q = c.Query(
      "SELECT episode, story, language, chapter, command, slot, point, data, serial, saved_at FROM saves "
      "WHERE account=? AND drama=? AND (? IS NULL OR episode=?) ORDER BY episode, slot",
      account, int64_t{drama}, episode ? std::optional<std::string>(std::to_string(*episode)) : std::nullopt,
      int64_t{episode.value_or(0)});
  while (q->Step()) {
    SaveSlotRecord s;
    s.drama_id = drama;
    s.episode_id = static_cast<int32_t>(q->Int(0));
    s.story_id = static_cast<int32_t>(q->Int(1));
    s.language_id = static_cast<int32_t>(q->Int(2));
    s.chapter_id = static_cast<int32_t>(q->Int(3));
    s.command_id = static_cast<int32_t>(q->Int(4));
    s.save_slot = static_cast<int32_t>(q->Int(5));
    s.point = static_cast<int32_t>(q->Int(6));
    s.data = q->Text(7);
    s.serial = static_cast<int32_t>(q->Int(8));
    s.last_played_at = std::to_string(q->Int(9));
    s.version = "1";
    list->push_back(s);
  }
  return list;
}

WireList<DramaNicknameRecord> NicknamesOf(SqliteConnection& c, int64_t account, int32_t drama) {
  WireList<DramaNicknameRecord> list(std::in_place);
  auto q = c.Query("SELECT nickname FROM nicknames WHERE account=? AND drama=?", account, int64_t{drama});
  while (q->Step()) list->push_back(DramaNicknameRecord{drama, q->Text(0), std::string("1")});
  return list;
}

// The save replaces the one stored for its slot, whatever its command id: ids grow only within one
// run of the app, and a later run that loaded another slot starts counting from that slot's id.
void StoreSave(SqliteConnection& c, int64_t account, int32_t language, const SaveProgressCall& s, int64_t now) {
  const int32_t drama = ParseId(s.drama_id, "drama_id");
  const int32_t episode = ParseId(s.episode_id, "episode_id");
  const int32_t slot = ParseId(s.save_slot, "save_slot");
  const int32_t command = ParseId(s.command_id, "command_id");
  if (s.data && s.data->size() > LocalGameServer::kMaxSaveDataBytes) throw Refusal("save data too large");
  c.Run(
      "INSERT INTO saves (account, drama, episode, slot, language, story, chapter, command, point, data, serial, saved_at) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,1,?) ON CONFLICT (account, drama, episode, slot, language) DO UPDATE SET "
      "story=excluded.story, chapter=excluded.chapter, command=excluded.command, point=excluded.point, data=excluded.data, "
      "serial=serial+1, saved_at=excluded.saved_at",
      account, int64_t{drama}, int64_t{episode}, int64_t{slot}, int64_t{language}, int64_t{ParseId(s.story_id, "story_id")},
      int64_t{ParseId(s.chapter_id, "chapter_id")}, int64_t{command}, int64_t{ParseId(s.point, "point")}, s.data, now);
}

WireList<LocalPurchaseRecord> PurchasesOf(SqliteConnection& c, const DemoDrama& d, int64_t account) {
  WireList<LocalPurchaseRecord> list(std::in_place);
  for (const auto& p : d.products) {
    auto q = c.Query("SELECT count FROM purchases WHERE account=? AND product=?", account, p.key);
    const int32_t count = q->Step() ? static_cast<int32_t>(q->Int(0)) : 0;
    list->push_back(LocalPurchaseRecord{0, p.key, 0, d.dramaId, p.episodeId, p.chapter, p.rubyPrice, p.ticketPrice, count});
  }
  return list;
}

// Keeps the analytics events of a batch and gives the ids of those received: the events come as
// {"list": [event, ...]} (or as a bare list), each event an object with a text "id".
TextList StoreEvents(SqliteConnection& c, int64_t account, const std::optional<AnalyticsCall>& call, int64_t now) {
  if (!call || !call->json) return std::nullopt;
  TextList ids(std::in_place);
  const std::string& text = *call->json;
  if (Runtime::JsonNestingDepth(text, kMaxEventsDepth) > kMaxEventsDepth) {
    Runtime::Log::Warning("local game server: analytics events nested too deeply; none received");
    return ids;
  }
  const nlohmann::json events = nlohmann::json::parse(text, nullptr, false);
  const nlohmann::json* list = &events;
  if (events.is_object()) {
    auto it = events.find("list");
    list = it == events.end() ? nullptr : &*it;
  }
  if (!list || !list->is_array()) {
    Runtime::Log::Warning("local game server: analytics events that are not a list; none received");
    return ids;
  }
  for (const auto& e : *list) {
    auto id = e.is_object() ? e.find("id") : e.end();
    if (e.is_object() && id != e.end() && id->is_string()) ids->push_back(id->get<std::string>());
  }
  c.Run("INSERT INTO reports (account, kind, body, at) VALUES (?, 'analytics', ?, ?)", account, Clip(call->json, kMaxStoredTextBytes), now);
  return ids;
}

template <class R>
R DecodeAs(const std::string& body) {
  auto r = ApiCodec::Decode<R>(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  if (!r) throw Refusal("empty request");
  return std::move(*r);
}

template <class R>
std::string Encode(const R& record) {
  auto bytes = ApiCodec::Encode(record);
  return std::string(bytes.begin(), bytes.end());
}

// The request's first call code, and how many calls it holds.
std::pair<std::string, size_t> Shape(const std::string& body) {
  WireDocument doc = WireDocument::Parse(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  const msgpack::object& root = doc.Root();
  if (root.type != msgpack::type::ARRAY || root.via.array.size == 0) throw Refusal("a request is an array of calls");
  const msgpack::object& first = root.via.array.ptr[0];
  if (first.type != msgpack::type::MAP) throw Refusal("a call is a map");
  for (uint32_t i = 0; i < first.via.map.size; ++i) {
    const auto& kv = first.via.map.ptr[i];
    if (kv.key.type == msgpack::type::STR && std::string_view(kv.key.via.str.ptr, kv.key.via.str.size) == "id" &&
        kv.val.type == msgpack::type::STR) {
      return {std::string(kv.val.via.str.ptr, kv.val.via.str.size), root.via.array.size};
    }
  }
  throw Refusal("a call has no id");
}

bool IsReadOnly(const std::string& code) {
  return code == "070001" || code == "070002" || code == "020002" || code == "020001" || code == "020007" ||
         code == "060001" || code == "012004" || code == "020005" || code == "010003";
}

}  // namespace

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
  db_->Write([](SqliteConnection& c) {
    c.Exec(kSchema);
    // Databases made before the ad bonus was limited lack its column.
    bool hasAdBonus = false;
    auto q = c.Query("SELECT name FROM pragma_table_info('accounts')");
    while (q->Step()) hasAdBonus = hasAdBonus || q->Text(0) == std::optional<std::string>("ad_bonus_due");
    if (!hasAdBonus) c.Exec("ALTER TABLE accounts ADD COLUMN ad_bonus_due INTEGER NOT NULL DEFAULT 0");
  });
}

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
  const std::string token = Runtime::SecureRandom::Hex(32);
  const std::string tokenHash = Sha256Hex(token);
  bool ok = false;
  int isInit = 0;
  int64_t tokenAccount = 0;
  db_->Write([&](SqliteConnection& c) {
    auto q = c.Query("SELECT id, salt, password_hash FROM accounts WHERE username=?", user);
    int64_t account = 0;
    if (q->Step()) {
      account = q->Int(0);
      if (!ConstantTimeEquals(Sha256Hex(*q->Text(1) + password), *q->Text(2))) return;
    } else {
      const std::string salt = Runtime::SecureRandom::Hex(16);
      c.Run("INSERT INTO accounts (username, salt, password_hash, points, tickets, rubies, lang, free_ticket_ts, video_bonus_ts, "
            "minigame_at, bonus_day) VALUES (?, ?, ?, 0, 5, 10, 1, 0, 0, 0, 0)",
            user, salt, Sha256Hex(salt + password));
      account = sqlite3_last_insert_rowid(c.Handle());
      isInit = 1;
    }
    c.Run("INSERT INTO tokens (token_hash, account) VALUES (?, ?)", tokenHash, account);
    tokenAccount = account;
    ok = true;
  });
  if (!ok) return refuse(400, "invalid_grant");
  {
    std::lock_guard lock(tokenMutex_);
    tokens_[tokenHash] = tokenAccount;
  }
  nlohmann::json reply = {{"is_init", isInit}, {"token_type", "Bearer"}, {"expires_in", 31536000},
                          {"access_token", token}, {"refresh_token", nullptr}};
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
  const std::string hash = Sha256Hex(header.substr(kPrefix.size()));
  {
    std::lock_guard lock(tokenMutex_);
    auto it = tokens_.find(hash);
    if (it != tokens_.end()) return it->second;
  }
  std::optional<int64_t> account;
  db_->Read([&](SqliteConnection& c) {
    auto q = c.Query("SELECT account FROM tokens WHERE token_hash=?", hash);
    if (q->Step()) account = q->Int(0);
  });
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
    ++stats_.refused;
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
  const auto [code, calls] = Shape(body);
  const int64_t now = Now();
  const DemoDrama& d = drama_;
  std::string out;
  auto body_ = [&](SqliteConnection& c) {
    Account a = LoadAccount(c, accountId);
    auto save = [&] { StoreAccount(c, a); };
    if (code == "010001") {
      auto r = DecodeAs<LoginRequest>(body);
      LoginResponse reply;
      reply.analyticsIds = StoreEvents(c, accountId, r.analyticsCall, now);
      reply.loginBonus.emplace();
      const int64_t day = now / 86400;
      if (a.bonusDay != day) {
        a.bonusDay = day;
        a.rubies += 1;
        reply.loginBonus->bonus = LoginBonusAmountRecord{0, 1};
      }
      reply.adBanners.emplace();
      reply.adBanners->dramas.emplace();
      DramaInfoRecord info;
      info.drama_id = d.dramaId;
      info.version = d.version;
      info.serial = d.serial;
      info.title = d.title;
      info.package_name = d.packageName;
      info.sex = d.gender;
      info.episode_list.emplace();
      for (const auto& e : d.episodes) {
        EpisodeInfoRecord rec;
        rec.episode_id = e.serverId;
        rec.key = e.id;
        rec.chapter_num = e.chapterCount;
        rec.drama_id = d.dramaId;
        info.episode_list->push_back(rec);
      }
      info.manifest_list.emplace();
      ManifestInfoRecord m;
      m.drama_id = d.dramaId;
      m.url = BaseUrl() + "/content/" + d.manifestHash;
      m.hash = d.manifestHash;
      m.version = d.version;
      m.serial = d.serial;
      info.manifest_list->push_back(m);
      reply.dramaInfo = info;
      const std::string sent = r.serverConstantsCall ? r.serverConstantsCall->version.value_or("0") : "0";
      if (sent != d.ConstantsVersion()) {
        reply.constants.emplace();
        for (const auto& [k, v] : d.constants) reply.constants->Set(k, v);
      }
      reply.minigameStatus = MinigameStatusRecord{std::string("slot"), now >= a.minigameAt, now >= a.minigameAt,
                                                  static_cast<int32_t>(a.minigameAt)};
      reply.videoBonusInfo = VideoBonusInfoRecord{kVideoBonusRubies, std::string("unityads")};
      reply.languages.emplace();
      for (const auto& l : d.languages) reply.languages->push_back(l.info);
      reply.products.emplace();
      reply.exchanges.emplace();
      for (const auto& x : d.exchanges) reply.exchanges->push_back(x);
      save();
      reply.userStatus = a.Status();
      out = Encode(reply);
    } else if (code == "050001") {
      auto r = DecodeAs<GetUserStatusRequest>(body);
      StoreEvents(c, accountId, r.analyticsCall, now);
      out = Encode(GetUserStatusResponse{a.Status()});
    } else if (code == "070001") {
      DownloadLanguageListResponse reply;
      reply.languages.emplace();
      for (const auto& l : d.languages) reply.languages->push_back(l.info);
      out = Encode(reply);
    } else if (code == "050007") {
      auto r = DecodeAs<SetLanguageRequest>(body);
      const int32_t id = ParseId(r.setLanguageCall ? r.setLanguageCall->language_id : std::nullopt, "language_id");
      if (!d.FindLanguage(id)) throw Refusal("unknown language");
      a.lang = id;
      save();
      out = Encode(SetLanguageResponse{a.Status()});
    } else if (code == "070002") {
      auto r = DecodeAs<DownloadI18NRequest>(body);
      const DemoLanguage* l = d.FindLanguage(ParseId(r.i18nCall ? r.i18nCall->language_id : std::nullopt, "language_id"));
      if (!l) throw Refusal("unknown language");
      I18nBundleRecord bundle;
      bundle.language_id = l->info.id;
      bundle.version = l->info.version;
      bundle.i18n.emplace();
      for (const auto& [k, v] : l->texts) bundle.i18n->push_back(I18nEntryRecord{k, v});
      out = Encode(DownloadI18NResponse{bundle});
    } else if (code == "020002") {
      auto r = DecodeAs<DownloadResourcesListRequest>(body);
      DownloadResourcesListResponse reply;
      reply.resources.emplace();
      if (r.resourcesListCall && r.resourcesListCall->hash_list) {
        for (const auto& h : *r.resourcesListCall->hash_list) {
          if (!h) continue;
          auto it = d.files.find(*h);
          if (it == d.files.end()) continue;
          reply.resources->push_back(ResourceEntryRecord{BaseUrl() + "/content/" + *h, std::nullopt, *h, std::nullopt,
                                                         static_cast<int32_t>((it->second.size() + 1023) / 1024)});
        }
      }
      out = Encode(reply);
    } else if (code == "050011") {
      bool refilled = false;
      if (a.tickets < kMaxTickets && now >= a.freeTicketTs) {
        ++a.tickets;
        a.freeTicketTs = a.tickets < kMaxTickets ? now + kTicketRefillSeconds : 0;
        refilled = true;
      }
      save();
      out = Encode(TicketRefillResponse{refilled, a.Status()});
    } else if (code == "050018") {
      bool granted = false;
      if (now >= a.videoBonusTs) {
        a.rubies += kVideoBonusRubies;
        a.videoBonusTs = now + kVideoBonusSeconds;
        granted = true;
      }
      save();
      out = Encode(VideoBonusResponse{granted, a.Status()});
    } else if (code == "013001") {
      if (now < a.minigameAt) throw Refusal("the slot machine is not available yet");
      const int32_t points[] = {0, 5, 10, 20, 30, 50};
      const int32_t prize = DrawPrize(6);
      a.points += points[prize];
      a.minigameAt = now + kMinigameSeconds;
      // A win offers the ad that multiplies it, once, until the next spin.
      const int32_t adFactor = points[prize] > 0 ? kMinigameAdFactor : 0;
      a.adBonusDue = points[prize] * adFactor;
      save();
      MinigameStartResponse reply;
      reply.result = MinigameResultRecord{points[prize], prize, adFactor, std::string("unityads"), false,
                                          static_cast<int32_t>(a.minigameAt)};
      reply.userStatus = a.Status();
      out = Encode(reply);
    } else if (code == "013002") {
      // One ad bonus per spin, after it; it leaves the machine's next spin where it was.
      if (a.adBonusDue <= 0) throw Refusal("no ad bonus is due: the last spin offered none or its bonus was granted");
      const int32_t bonus = a.adBonusDue;
      a.points += bonus;
      a.adBonusDue = 0;
      save();
      out = Encode(MinigameAdBonusResponse{MinigamePointsRecord{bonus}, a.Status()});
    } else if (code == "060001") {
      ShopProductsResponse reply;
      reply.products.emplace();
      reply.exchanges.emplace();
      for (const auto& x : d.exchanges) reply.exchanges->push_back(x);
      out = Encode(reply);
    } else if (code == "060004") {
      auto r = DecodeAs<ExchangeRequest>(body);
      if (!r.exchangeCall) throw Refusal("no exchange call");
      const auto& x = *r.exchangeCall;
      const ExchangeOfferRecord* offer = nullptr;
      for (const auto& o : d.exchanges) {
        if (o.asset_id == ParseId(x.asset_id, "asset_id") && o.asset_num == ParseId(x.asset_num, "asset_num") &&
            static_cast<int32_t>(o.ex_asset_group_id) == ParseId(x.exchange_asset_group_id, "exchange_asset_group_id") &&
            o.ex_asset_num == ParseId(x.exchange_asset_num, "exchange_asset_num")) {
          offer = &o;
        }
      }
      if (!offer) throw Refusal("no such offer");
      int32_t* pay = Balance(a, offer->ex_asset_group_id);
      int32_t* get = Balance(a, offer->asset_group_id);
      if (!pay || !get) throw Refusal("not a currency");
      if (*pay < offer->ex_asset_num) throw Refusal("not enough to pay");
      if (offer->ex_asset_group_id == AssetGroup::Ticket) SpendTickets(a, offer->ex_asset_num, now);
      else *pay -= offer->ex_asset_num;
      *get += offer->asset_num;
      save();
      out = Encode(ExchangeResponse{a.Status()});
    } else if (code == "080002") {
      auto r = DecodeAs<LocalPurchaseRequest>(body);
      if (!r.localPurchaseCall || !r.localPurchaseCall->product_key) throw Refusal("no product");
      const DemoProduct* product = nullptr;
      for (const auto& p : d.products) {
        if (p.key == *r.localPurchaseCall->product_key) product = &p;
      }
      if (!product) throw Refusal("unknown product");
      auto q = c.Query("SELECT count FROM purchases WHERE account=? AND product=?", accountId, product->key);
      const bool owned = q->Step() && q->Int(0) > 0;
      if (!owned) {
        if (product->rubyPrice > 0) {
          if (a.rubies < product->rubyPrice) throw Refusal("not enough rubies");
          a.rubies -= product->rubyPrice;
        } else if (product->ticketPrice > 0) {
          SpendTickets(a, product->ticketPrice, now);
        }
        c.Run("INSERT INTO purchases (account, product, count) VALUES (?, ?, 1)", accountId, product->key);
        save();
      }
      out = Encode(LocalPurchaseResponse{a.Status(), PurchasesOf(c, d, accountId)});
    } else if (code == "050004") {
      auto r = DecodeAs<SaveGameProgressRequest>(body);
      if (!r.saveProgressCall) throw Refusal("no save");
      StoreSave(c, accountId, a.lang, *r.saveProgressCall, now);
      if (r.saveNicknameCall && r.saveNicknameCall->nickname) {
        c.Run("INSERT INTO nicknames (account, drama, nickname) VALUES (?, ?, ?) ON CONFLICT (account, drama) DO UPDATE SET "
              "nickname=excluded.nickname",
              accountId, int64_t{ParseId(r.saveNicknameCall->drama_id, "drama_id")}, Clip(r.saveNicknameCall->nickname, 256));
      }
      out = Encode(SaveGameProgressResponse{});
    } else if (code == "050008" && calls >= 5) {
      auto r = DecodeAs<LoadGameProgressRequest>(body);
      if (!r.nextChapterCall) throw Refusal("no chapter");
      const int32_t drama = ParseId(r.nextChapterCall->drama_id, "drama_id");
      const int32_t episode = ParseId(r.nextChapterCall->episode_id, "episode_id");
      const int32_t chapter = ParseId(r.nextChapterCall->chapter_id, "chapter_id");
      // Opening a chapter past the first of an episode costs a ticket, once.
      auto q = c.Query("SELECT chapter FROM opened WHERE account=? AND drama=? AND episode=?", accountId, int64_t{drama}, int64_t{episode});
      const int32_t opened = q->Step() ? static_cast<int32_t>(q->Int(0)) : 1;
      if (chapter > opened) {
        SpendTickets(a, 1, now);
        c.Run("INSERT INTO opened (account, drama, episode, chapter) VALUES (?,?,?,?) ON CONFLICT (account, drama, episode) DO "
              "UPDATE SET chapter=excluded.chapter",
              accountId, int64_t{drama}, int64_t{episode}, int64_t{chapter});
        save();
      }
      LoadGameProgressResponse reply;
      reply.userStatus = a.Status();
      reply.saveSlots = SlotsOf(c, accountId, drama, std::nullopt);
      reply.nicknames = NicknamesOf(c, accountId, drama);
      reply.localPurchases = PurchasesOf(c, d, accountId);
      out = Encode(reply);
    } else if (code == "050017") {
      auto r = DecodeAs<EndChapterRequest>(body);
      if (!r.endChapterCall) throw Refusal("no chapter");
      EndChapterResponse reply;
      const int32_t drama = ParseId(r.endChapterCall->drama_id, "drama_id");
      const int32_t episode = ParseId(r.endChapterCall->episode_id, "episode_id");
      const int32_t chapter = ParseId(r.endChapterCall->chapter_id, "chapter_id");
      if (r.saveProgressCall) StoreSave(c, accountId, a.lang, *r.saveProgressCall, now);
      c.Run("INSERT OR IGNORE INTO finished (account, drama, episode, chapter) VALUES (?,?,?,?)", accountId, int64_t{drama},
            int64_t{episode}, int64_t{chapter});
      reply.result.emplace();
      const DemoEpisode* ep = d.FindEpisode(episode);
      if (c.Changes() > 0 && ep && chapter == ep->chapterCount) {
        a.rubies += 1;
        reply.result->bonus = ChapterBonusRecord{0, 1};
        save();
      }
      reply.userStatus = a.Status();
      out = Encode(reply);
    } else if (code == "050019" || code == "050009" || (code == "050008" && calls < 5)) {
      int32_t drama = 0, episode = 0, chapter = 0;
      if (code == "050019") {
        auto r = DecodeAs<JumpToChapterRequest>(body);
        if (!r.jumpToChapterCall) throw Refusal("no chapter");
        drama = ParseId(r.jumpToChapterCall->drama_id, "drama_id");
        episode = ParseId(r.jumpToChapterCall->episode_id, "episode_id");
      } else if (code == "050009") {
        auto r = DecodeAs<RestartChapterRequest>(body);
        if (!r.restartChapterCall) throw Refusal("no chapter");
        drama = ParseId(r.restartChapterCall->drama_id, "drama_id");
        episode = ParseId(r.restartChapterCall->episode_id, "episode_id");
        chapter = ParseId(r.restartChapterCall->chapter_id, "chapter_id");
        if (chapter > 1) {
          SpendTickets(a, 1, now);
          save();
        }
      } else {
        auto r = DecodeAs<NextChapterRequest>(body);
        if (!r.nextChapterCall) throw Refusal("no chapter");
        drama = ParseId(r.nextChapterCall->drama_id, "drama_id");
        episode = ParseId(r.nextChapterCall->episode_id, "episode_id");
      }
      JumpToChapterResponse reply{a.Status(), SlotsOf(c, accountId, drama, code == "050019" ? std::optional(episode) : std::nullopt)};
      out = Encode(reply);
    } else if (code == "050006") {
      auto r = DecodeAs<ResetGameProgressRequest>(body);
      if (!r.resetProgressCall) throw Refusal("no episode");
      c.Run("DELETE FROM saves WHERE account=? AND drama=? AND episode=? AND slot=?", accountId,
            int64_t{ParseId(r.resetProgressCall->drama_id, "drama_id")}, int64_t{ParseId(r.resetProgressCall->episode_id, "episode_id")},
            int64_t{ParseId(r.resetProgressCall->save_slot, "save_slot")});
      out = Encode(ResetGameProgressResponse{});
    } else if (code == "011004" || code == "011005" || code == "011003") {
      c.Run("INSERT INTO reports (account, kind, body, at) VALUES (?, ?, ?, ?)", accountId, code, body.substr(0, kMaxStoredTextBytes), now);
      c.Run("DELETE FROM reports WHERE id <= (SELECT MAX(id) FROM reports) - 1000");
      out = Encode(ErrorReportResponse{});
    } else if (code == "020001") {
      GetDramaInfoResponse reply;
      reply.dramaInfo.emplace();
      reply.dramaInfo->drama_id = d.dramaId;
      reply.dramaInfo->title = d.title;
      reply.dramaInfo->package_name = d.packageName;
      out = Encode(reply);
    } else if (code == "012004") {
      out = Encode(AuxListResponse{TextList(std::in_place)});
    } else if (code == "012001") {
      out = Encode(AuxAResponse{});
    } else {
      throw Refusal("unknown call " + code);
    }
  };
  bool readOnly = IsReadOnly(code);
  // A status read without analytics events changes nothing: it runs beside other readers.
  if (code == "050001") readOnly = !DecodeAs<GetUserStatusRequest>(body).analyticsCall;
  if (readOnly) db_->Read(body_);
  else db_->Write(body_);
  return out;
}

}  // namespace Scenara::Player::DramaApp::Local
