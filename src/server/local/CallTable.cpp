#include <algorithm>

#include "server/local/ServerCalls.h"
#include "server/records/WireDocument.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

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

}  // namespace

void CreateTables(SqliteConnection& c) {
  c.Exec(kSchema);
  // Databases made before the ad bonus was limited to one per spin lack its column.
  bool hasAdBonus = false;
  auto q = c.Query("SELECT name FROM pragma_table_info('accounts')");
  while (q->Step()) hasAdBonus = hasAdBonus || q->Text(0) == std::optional<std::string>("ad_bonus_due");
  if (!hasAdBonus) c.Exec("ALTER TABLE accounts ADD COLUMN ad_bonus_due INTEGER NOT NULL DEFAULT 0");
}

void CallContext::SaveAccount() { StoreAccount(db, account); }

BatchShape ShapeOf(std::span<const uint8_t> body) {
  WireDocument doc = WireDocument::Parse(body.data(), body.size());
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

void CallTable::Register(std::string endpoint, BatchShape shape, Run run) {
  for (const auto& e : entries_) {
    if (e.endpoint == endpoint) throw Runtime::Error("two handlers for endpoint " + endpoint);
    if (e.shape == shape) throw Runtime::Error("endpoints " + e.endpoint + " and " + endpoint + " send batches of one shape");
  }
  entries_.push_back({std::move(endpoint), std::move(shape), std::move(run)});
}

std::vector<uint8_t> CallTable::Dispatch(std::span<const uint8_t> body, const Transaction& transaction) const {
  const BatchShape shape = ShapeOf(body);
  // Endpoints are told apart by their first call; where two begin with the same call, by length.
  const Entry* match = nullptr;
  int candidates = 0;
  for (const auto& e : entries_) {
    if (e.shape.firstCall != shape.firstCall) continue;
    ++candidates;
    if (!match || e.shape.calls == shape.calls) match = &e;
  }
  if (candidates > 1 && match && match->shape.calls != shape.calls) match = nullptr;
  if (!match) throw Refusal("no endpoint sends a batch of " + std::to_string(shape.calls) + " calls starting with " + shape.firstCall);
  return match->run(body, transaction);
}

std::vector<std::string> CallTable::Codes() const {
  std::vector<std::string> codes;
  for (const auto& e : entries_) codes.push_back(e.endpoint);
  std::sort(codes.begin(), codes.end());
  return codes;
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

}  // namespace Scenara::Player::DramaApp::Local
