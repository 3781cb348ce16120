#pragma once
// The local game server's calls: one handler for each endpoint, registered with its
// `ApiEndpoint` in a CallTable. The table picks a request's handler by the batch's shape (the
// code of its first call and how many calls it holds), decodes the endpoint's request, runs the
// handler in a read or a write of the database, and encodes the endpoint's reply. The handlers
// live by concern: AccountCalls.cpp (accounts, tokens, login, reports), StoryCalls.cpp (story and
// content), ProgressCalls.cpp (progress and saves) and EconomyCalls.cpp (currencies, shop, slot
// machine, premium products; their rules are Economy.h's).
//
// Internal to the local server, which owns its CallTable: filled when the server is made and only
// read afterwards, by the HTTP server's worker threads. A CallContext lives for one request.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "server/local/DemoDrama.h"
#include "server/local/Economy.h"
#include "server/local/SqliteDb.h"
#include "server/records/ApiCodec.h"
#include "server/records/ApiEndpoints.h"

namespace Scenara::Player::DramaApp::Local {

// What a handler may ask of the server besides its request.
class CallServices {
 public:
  virtual ~CallServices() = default;
  // Where the content file with this hash is served.
  virtual std::string ContentUrl(const std::string& hash) const = 0;
  // The next prize code of the slot machine, 0 .. count - 1.
  virtual int32_t DrawPrize(int32_t count) = 0;
};

// One request's view: its account (loaded for it; SaveAccount writes it back), the database
// connection of its read or write, the server's clock, story and services.
struct CallContext {
  SqliteConnection& db;
  Account& account;
  int64_t now;
  const DemoDrama& drama;
  CallServices& server;

  const EconomyRules& Rules() const { return drama.economy; }
  void SaveAccount();
};

enum class Access { Read, Write };

// The shape that identifies a batch's endpoint.
struct BatchShape {
  std::string firstCall;
  size_t calls = 0;
  bool operator==(const BatchShape&) const = default;
};
// Throws Refusal when the body is not an array of calls whose first one has an id.
BatchShape ShapeOf(std::span<const uint8_t> body);

class CallTable {
 public:
  // Runs body in a read or a write of the database, with the request's account loaded.
  using Transaction = std::function<void(Access, const std::function<void(CallContext&)>& body)>;

  // Registers the handler of Endpoint: Endpoint::Response(const Endpoint::Request&, CallContext&).
  // A batch that carries analytics events is a write even for a handler that only reads.
  template <class Endpoint, class Handler>
  void Add(Access access, Handler handler) {
    using Request = typename Endpoint::Request;
    static_assert(std::is_invocable_r_v<typename Endpoint::Response, Handler, const Request&, CallContext&>);
    const auto bytes = ApiCodec::Encode(Request{});
    Register(std::string(Endpoint::kCallCode), ShapeOf(bytes),
             [access, handler = std::move(handler)](std::span<const uint8_t> body, const Transaction& transaction) {
               auto request = ApiCodec::Decode<Request>(body);
               if (!request) throw Refusal("a request is an array of calls, not nil");
               Access effective = access;
               if constexpr (std::is_base_of_v<IAnalyticsRequest, Request>) {
                 if (request->analyticsCall) effective = Access::Write;
               }
               std::vector<uint8_t> reply;
               transaction(effective, [&](CallContext& context) { reply = ApiCodec::Encode(handler(*request, context)); });
               return reply;
             });
  }

  // The reply to a batch, or Refusal when no handler knows its shape.
  std::vector<uint8_t> Dispatch(std::span<const uint8_t> body, const Transaction& transaction) const;
  // The endpoint codes that have a handler.
  std::vector<std::string> Codes() const;

 private:
  using Run = std::function<std::vector<uint8_t>(std::span<const uint8_t>, const Transaction&)>;
  struct Entry {
    std::string endpoint;
    BatchShape shape;
    Run run;
  };
  void Register(std::string endpoint, BatchShape shape, Run run);
  std::vector<Entry> entries_;
};

// The handlers of each concern.
void AddAccountCalls(CallTable& table);
void AddStoryCalls(CallTable& table);
void AddProgressCalls(CallTable& table);
void AddEconomyCalls(CallTable& table);

// The tables of the database, made when missing; older databases gain the columns added since.
void CreateTables(SqliteConnection& c);

// --- Accounts and tokens (AccountCalls.cpp) ---
Account LoadAccount(SqliteConnection& c, int64_t id);
void StoreAccount(SqliteConnection& c, const Account& a);
struct TokenGrant {
  std::string token;
  int64_t account = 0;
  bool isNew = false;
};
// Registers a device the first time it logs in and checks its password afterwards; none when the
// password is wrong.
std::optional<TokenGrant> GrantToken(SqliteDb& db, const std::string& user, const std::string& password,
                                     const EconomyRules& rules);
std::optional<int64_t> AccountOfToken(SqliteDb& db, const std::string& token);
std::string TokenHash(const std::string& token);
bool ConstantTimeEquals(const std::string& a, const std::string& b);

// --- Story and content (StoryCalls.cpp) ---
DramaInfoRecord DramaInfoOf(const DemoDrama& d, const CallServices& server);
WireList<LanguageInfoRecord> LanguagesOf(const DemoDrama& d);

// --- Economy (EconomyCalls.cpp) ---
WireList<LocalPurchaseRecord> PurchasesOf(SqliteConnection& c, const DemoDrama& d, int64_t account);
WireList<ExchangeOfferRecord> ExchangeOffersOf(const DemoDrama& d);
MinigameStatusRecord MinigameStatusOf(const Account& a, int64_t now);

// --- Request values ---
// A decimal parameter, or Refusal naming it.
int32_t ParseId(const std::optional<std::string>& text, const char* what);
std::string Clip(const std::optional<std::string>& text, size_t limit);
constexpr size_t kMaxStoredTextBytes = 64u << 10;

}  // namespace Scenara::Player::DramaApp::Local
