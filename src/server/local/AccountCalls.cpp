// Accounts and tokens: registration and the password check of the token grant, the login batch,
// the user status with the analytics events that ride on it, the language setting, and reports.
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "runtime/core/Hex.h"
#include "runtime/core/JsonNesting.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "server/local/ServerCalls.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

constexpr int kMaxEventsDepth = 16;
constexpr int64_t kKeptReports = 1000;

// Tokens and passwords are kept only as SHA-256 digests (lower-case hexadecimal).
std::string Sha256Hex(const std::string& text) {
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) throw Runtime::Error("SHA-256 is not available");
  return Runtime::Hex::Encode(std::span<const uint8_t>(digest, size));
}

// Keeps the analytics events of a batch and gives the ids of those received: the events come as
// {"list": [event, ...]} (or as a bare list), each event an object with a text "id".
TextList StoreEvents(CallContext& ctx, const std::optional<AnalyticsCall>& call) {
  if (!call || !call->json) return std::nullopt;
  TextList ids(std::in_place);
  const std::string& text = *call->json;
  ctx.db.Run("INSERT INTO reports (account, kind, body, at) VALUES (?, 'analytics', ?, ?)", ctx.account.id,
             Clip(text, kMaxStoredTextBytes), ctx.now);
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
  return ids;
}

void StoreReport(CallContext& ctx, const char* kind, const std::string& text) {
  ctx.db.Run("INSERT INTO reports (account, kind, body, at) VALUES (?, ?, ?, ?)", ctx.account.id, std::string(kind),
             Clip(text, kMaxStoredTextBytes), ctx.now);
  ctx.db.Run("DELETE FROM reports WHERE id <= (SELECT MAX(id) FROM reports) - ?", kKeptReports);
}

LoginResponse Login(const LoginRequest& r, CallContext& ctx) {
  const DemoDrama& d = ctx.drama;
  Account& a = ctx.account;
  LoginResponse reply;
  reply.analyticsIds = StoreEvents(ctx, r.analyticsCall);
  reply.loginBonus.emplace();
  if (const int32_t rubies = Economy::GrantLoginBonus(a, ctx.now, ctx.Rules()); rubies > 0) {
    reply.loginBonus->bonus = LoginBonusAmountRecord{0, rubies};
  }
  reply.adBanners.emplace();
  reply.adBanners->dramas.emplace();
  for (const auto& b : d.banners) {
    AdBannerRecord banner;
    banner.url = b.url;
    banner.image = ctx.server.ContentUrl(b.imageHash);
    banner.package_name = b.packageName;
    banner.weight = b.weight;
    for (const auto& at : b.placements) banner.at->push_back(at);
    reply.adBanners->dramas->push_back(std::move(banner));
  }
  reply.dramaInfo = DramaInfoOf(d, ctx.server);
  const std::string sent = r.serverConstantsCall ? r.serverConstantsCall->version.value_or("0") : "0";
  if (sent != d.ConstantsVersion()) {
    reply.constants.emplace();
    for (const auto& entry : d.constants) reply.constants->Set(entry.first, entry.second);
  }
  reply.minigameStatus = MinigameStatusOf(a, ctx.now);
  reply.videoBonusInfo = VideoBonusInfoRecord{ctx.Rules().videoBonusRubies, std::string("unityads")};
  reply.languages = LanguagesOf(d);
  reply.products.emplace();
  reply.exchanges = ExchangeOffersOf(d);
  ctx.SaveAccount();
  reply.userStatus = a.Status();
  return reply;
}

}  // namespace

Account LoadAccount(SqliteConnection& c, int64_t id) {
  auto q = c.Query(
      "SELECT points, tickets, rubies, lang, free_ticket_ts, video_bonus_ts, minigame_at, bonus_day, ad_bonus_due FROM accounts "
      "WHERE id=?",
      id);
  if (!q->Step()) throw Runtime::Error("unknown account");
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

std::string TokenHash(const std::string& token) { return Sha256Hex(token); }

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::optional<TokenGrant> GrantToken(SqliteDb& db, const std::string& user, const std::string& password,
                                     const EconomyRules& rules) {
  TokenGrant grant;
  grant.token = Runtime::SecureRandom::Hex(32);
  const std::string tokenHash = TokenHash(grant.token);
  bool ok = false;
  db.Write([&](SqliteConnection& c) {
    auto q = c.Query("SELECT id, salt, password_hash FROM accounts WHERE username=?", user);
    if (q->Step()) {
      grant.account = q->Int(0);
      if (!ConstantTimeEquals(Sha256Hex(*q->Text(1) + password), *q->Text(2))) return;
    } else {
      const std::string salt = Runtime::SecureRandom::Hex(16);
      c.Run("INSERT INTO accounts (username, salt, password_hash, points, tickets, rubies, lang, free_ticket_ts, video_bonus_ts, "
            "minigame_at, bonus_day) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0)",
            user, salt, Sha256Hex(salt + password), int64_t{rules.startPoints}, int64_t{rules.startTickets},
            int64_t{rules.startRubies});
      grant.account = sqlite3_last_insert_rowid(c.Handle());
      grant.isNew = true;
    }
    c.Run("INSERT INTO tokens (token_hash, account) VALUES (?, ?)", tokenHash, grant.account);
    ok = true;
  });
  if (!ok) return std::nullopt;
  return grant;
}

std::optional<int64_t> AccountOfToken(SqliteDb& db, const std::string& token) {
  std::optional<int64_t> account;
  db.Read([&](SqliteConnection& c) {
    auto q = c.Query("SELECT account FROM tokens WHERE token_hash=?", TokenHash(token));
    if (q->Step()) account = q->Int(0);
  });
  return account;
}

void AddAccountCalls(CallTable& table) {
  table.Add<ApiEndpoint010001>(Access::Write, Login);
  // A status read without analytics events changes nothing: it runs beside other readers.
  table.Add<ApiEndpoint050001>(Access::Read, [](const GetUserStatusRequest& r, CallContext& ctx) {
    StoreEvents(ctx, r.analyticsCall);
    return GetUserStatusResponse{ctx.account.Status()};
  });
  table.Add<ApiEndpoint050007>(Access::Write, [](const SetLanguageRequest& r, CallContext& ctx) {
    const int32_t id = ParseId(r.setLanguageCall ? r.setLanguageCall->language_id : std::nullopt, "language_id");
    if (!ctx.drama.FindLanguage(id)) throw Refusal("unknown language");
    ctx.account.lang = id;
    ctx.SaveAccount();
    return SetLanguageResponse{ctx.account.Status()};
  });
  table.Add<ApiEndpoint011004>(Access::Write, [](const ErrorReportRequest& r, CallContext& ctx) {
    const auto& call = r.errorReportCall;
    StoreReport(ctx, "error", call ? Clip(call->request, kMaxStoredTextBytes / 2) + "\n" + Clip(call->response, 4096) : "");
    return ErrorReportResponse{};
  });
  table.Add<ApiEndpoint011005>(Access::Write, [](const LogReportRequest& r, CallContext& ctx) {
    const auto& call = r.logReportCall;
    StoreReport(ctx, "log", call ? Clip(call->type, 64) + ": " + Clip(call->condition, 4096) + "\n" + Clip(call->trace, 16384) : "");
    return LogReportResponse{};
  });
  table.Add<ApiEndpoint011003>(Access::Write, [](const EventReportRequest& r, CallContext& ctx) {
    nlohmann::json event = nlohmann::json::object();
    if (r.event) {
      for (const auto& entry : r.event->entries) event[entry.first] = entry.second.value_or("");
    }
    StoreReport(ctx, "event", event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return EventReportResponse{};
  });
  table.Add<ApiEndpoint012001>(Access::Read, [](const AuxARequest&, CallContext&) { return AuxAResponse{}; });
  table.Add<ApiEndpoint012002>(Access::Read,
                               [](const AuxBRequest&, CallContext& ctx) { return AuxBResponse{ctx.account.Status()}; });
  table.Add<ApiEndpoint012004>(Access::Read, [](const AuxListRequest&, CallContext&) { return AuxListResponse{TextList(std::in_place)}; });
}

}  // namespace Scenara::Player::DramaApp::Local
