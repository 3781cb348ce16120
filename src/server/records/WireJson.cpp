/*
 * Translates between JSON and the MessagePack documents exchanged with the game server. Two fixed
 * tables pair call codes with record type names, and the formatter found under such a name does
 * the typed work. A request goes from JSON call to type name to formatter, which appends to one
 * shared buffer; a reply is read in a single forward pass, where each value must be consumed whole
 * before the next code can be read. The untyped view takes another route: it parses the bytes into
 * an object tree and walks that recursively.
 */
#include "server/records/WireJson.h"

#include <memory>

#include "server/records/ApiFormatterRegistry.h"
#include "server/records/ServerRecords.h"
#include "server/records/WireDocument.h"

namespace Scenara::Player::DramaApp {
namespace {

// Both views refer to string literals, so a type name taken from the tables stays valid after the
// lookup returns.
struct CodeType {
  std::string_view code;
  std::string_view type;
};

// Result record of each call code, as the replies carry them.
constexpr CodeType kResults[] = {
    {"010001", "LoginBonusRecord"},
    {"010003", "AppUrlRecord"},
    {"010004", "AdBannerListRecord"},
    {"010005", "LoginNoticeRecord"},
    {"010006", "dictionary text to text"},
    {"010007", "VideoBonusInfoRecord"},
    {"011002", "list of text"},
    {"012004", "list of text"},
    {"013001", "MinigameResultRecord"},
    {"013002", "MinigamePointsRecord"},
    {"013003", "MinigameStatusRecord"},
    {"020001", "DramaInfoRecord"},
    {"020002", "list of ResourceEntryRecord"},
    {"020004", "DramaGroupsRecord"},
    {"020007", "list of ManifestInfoRecord"},
    {"040002", "DailyBonusRecord"},
    {"050001", "UserStatusRecord"},
    {"050005", "list of SaveSlotRecord"},
    {"050011", "boolean"},
    {"050014", "list of DramaNicknameRecord"},
    {"050017", "EndChapterResultRecord"},
    {"050018", "boolean"},
    {"060001", "list of ShopProductRecord"},
    {"060002", "list of ExchangeOfferRecord"},
    {"070001", "list of LanguageInfoRecord"},
    {"070002", "I18nBundleRecord"},
    {"080001", "list of LocalPurchaseRecord"},
};

// Call record of each code that has one; "020001" and "050005" are settled by their keys.
constexpr CodeType kCalls[] = {
    {"010001", "LoginCall"},          {"010003", "AppUrlCall"},           {"010004", "AdBannerListCall"},
    {"010005", "LoginNoticeCall"},    {"010006", "ServerConstantsCall"},  {"010007", "VideoBonusInfoCall"},
    {"011002", "AnalyticsCall"},      {"011004", "ErrorReportCall"},      {"011005", "LogReportCall"},
    {"011006", "VolumeReportCall"},   {"012001", "AuxACall"},             {"012002", "AuxBCall"},
    {"012003", "AssetAmountCall"},    {"012004", "AuxListCall"},          {"013001", "MinigameStartCall"},
    {"013002", "MinigameAdBonusCall"}, {"013003", "MinigameStatusCall"},  {"020002", "ResourcesListCall"},
    {"020004", "DramaGroupsCall"},    {"020005", "DramaSearchCall"},      {"020007", "DramaManifestCall"},
    {"050001", "UserStatusCall"},     {"050004", "SaveProgressCall"},     {"050006", "ResetProgressCall"},
    {"050007", "SetLanguageCall"},    {"050008", "NextChapterCall"},      {"050009", "RestartChapterCall"},
    {"050011", "TicketRefillCall"},   {"050014", "NicknameListCall"},     {"050015", "SaveNicknameCall"},
    {"050017", "EndChapterCall"},     {"050018", "VideoBonusCall"},       {"050019", "JumpToChapterCall"},
    {"060001", "ProductListCall"},    {"060002", "ExchangeListCall"},     {"060003", "ShopProductCall"},
    {"060004", "ExchangeCall"},       {"070001", "LanguageListCall"},     {"070002", "I18nCall"},
    {"080001", "LocalPurchaseListCall"}, {"080002", "LocalPurchaseCall"},
};

// Turns a name from the tables into its formatter. The boolean one is a function-local static, so
// the returned reference outlives the call.
const ApiFormatter& FormatterNamed(std::string_view name) {
  if (name == "boolean") {
    static const TypedApiFormatter<bool> boolean("boolean");
    return boolean;
  }
  const ApiFormatter* f = ApiFormatterResolver::Instance().GetFormatter(name);
  // This is a plain Runtime::Error, not a WireError, so the catch in DecodeReply does not add the
  // call code to it.
  if (f == nullptr) throw Runtime::Error("no formatter for " + std::string(name));
  return *f;
}

// Copies the packed bytes out, because the buffer releases its storage when the caller returns.
std::vector<uint8_t> Bytes(const msgpack::sbuffer& buffer) {
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
  return std::vector<uint8_t>(p, p + buffer.size());
}

Json BytesJson(const char* ptr, uint32_t size) {
  Json a = Json::array();
  // The cast keeps bytes in 0..255: where char is signed, 0xff would otherwise be listed as -1.
  for (uint32_t i = 0; i < size; ++i) a.push_back(static_cast<uint8_t>(ptr[i]));
  return a;
}

// Depth is bounded by the document scan before this runs.
Json GenericJson(const msgpack::object& o) {
  switch (o.type) {
    case msgpack::type::NIL: return nullptr;
    case msgpack::type::BOOLEAN: return o.via.boolean;
    case msgpack::type::POSITIVE_INTEGER: return o.via.u64;
    case msgpack::type::NEGATIVE_INTEGER: return o.via.i64;
    // msgpack-cxx widens a 32-bit float to double when unpacking, so f64 holds the value for both
    // types.
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return o.via.f64;
    case msgpack::type::STR: return std::string(o.via.str.ptr, o.via.str.size);
    case msgpack::type::BIN: return BytesJson(o.via.bin.ptr, o.via.bin.size);
    case msgpack::type::EXT: {
      Json e = Json::object();
      e["ext"] = static_cast<int>(o.via.ext.type());
      // The size counts the payload alone; data() already points past the type byte.
      e["bytes"] = BytesJson(o.via.ext.data(), o.via.ext.size);
      return e;
    }
    case msgpack::type::ARRAY: {
      Json a = Json::array();
      for (uint32_t i = 0; i < o.via.array.size; ++i) a.push_back(GenericJson(o.via.array.ptr[i]));
      return a;
    }
    case msgpack::type::MAP: {
      WireJsonObject m(o.via.map.size);
      for (uint32_t i = 0; i < o.via.map.size; ++i) {
        const auto& kv = o.via.map.ptr[i];
        // A text key is taken as it is, any other key as its JSON text, so the integer key 1 and
        // the text key "1" both become "1" and the later value wins. The replace handler matters
        // for a key such as an array holding invalid UTF-8, on which dump would throw by default.
        std::string key = kv.key.type == msgpack::type::STR ? std::string(kv.key.via.str.ptr, kv.key.via.str.size)
                                                            : GenericJson(kv.key).dump(-1, ' ', false, Json::error_handler_t::replace);
        m.Put(key, GenericJson(kv.val));
      }
      return m.Take();
    }
  }
  return nullptr;
}

}  // namespace

// The tree belongs to doc and its strings point into the caller's bytes, but the returned JSON
// holds copies and depends on neither.
Json WireJson::Generic(std::span<const uint8_t> bytes, const WireLimits& limits) {
  WireDocument doc = WireDocument::Parse(bytes.data(), bytes.size(), limits);
  return GenericJson(doc.Root());
}

// Codes are compared as exact text, leading zero included. An empty result is not an error here:
// DecodeReply takes it as the signal to skip the value.
std::string_view WireJson::ResultTypeOf(std::string_view callCode) {
  for (const auto& r : kResults) {
    if (r.code == callCode) return r.type;
  }
  return {};
}

std::string_view WireJson::CallTypeOf(const Json& call) {
  if (!call.is_object()) return {};
  auto id = call.find("id");
  if (id == call.end() || !id->is_string()) return {};
  const std::string code = id->get<std::string>();
  // The presence of the key decides, not its value: a call with "drama_id" set to null is still a
  // DramaInfoCall.
  if (code == "020001") return call.contains("drama_id") ? "DramaInfoCall" : "PackageDramaInfoCall";
  if (code == "050005") return call.contains("episode_id") ? "EpisodeSaveListCall" : "SaveListCall";
  if (code == "011003") return "dictionary text to text";  // the event report map has no record
  for (const auto& c : kCalls) {
    if (c.code == code) return c.type;
  }
  return {};
}

std::vector<uint8_t> WireJson::EncodeRequest(const Json& batch) {
  WireReadContext ctx("request");
  if (!batch.is_array()) WireJsonFail(ctx, "an array of calls", batch);
  msgpack::sbuffer buffer(256);
  WireWriter writer(buffer);
  // The header announces batch.size() elements, so each pass of the loop must write exactly one
  // value, a nil for a null member included. If a call fails, the exception discards the local
  // buffer and no partial request is returned.
  writer.ArrayHeader(batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    // Puts the call's position into error messages, as in "request at [1]: ...". The Pop at the
    // end of the pass must match it, or later paths would pile up indexes.
    ctx.PushIndex(i);
    const Json& call = batch[i];
    if (call.is_null()) {
      writer.Nil();
    } else {
      if (!call.is_object()) WireJsonFail(ctx, "a call object or null", call);
      // CallTypeOf returns empty for a missing id as well as for an unknown code; testing the id
      // first gives each case its own message.
      if (!call.contains("id") || !call["id"].is_string()) ctx.Fail("a call needs its code as text under \"id\"");
      std::string_view type = CallTypeOf(call);
      if (type.empty()) ctx.Fail("no call record has the code " + call["id"].get<std::string>());
      FormatterNamed(type).WriteJson(writer, call, ctx);
    }
    ctx.Pop();
  }
  return Bytes(buffer);
}

Json WireJson::DecodeReply(std::span<const uint8_t> bytes, const WireLimits& limits) {
  WireReader reader(bytes.data(), bytes.size(), limits, "reply");
  const uint32_t n = reader.OpenMap("a map of results by call code");
  Json results = Json::object();
  Json skipped = Json::array();
  for (uint32_t i = 0; i < n; ++i) {
    std::string code(reader.Str("a call code"));
    std::string_view type = ResultTypeOf(code);
    if (type.empty()) {
      skipped.push_back(code);
      // The value has to be consumed even though it is not wanted, otherwise the next pass would
      // read it as a call code.
      reader.Skip();
      continue;
    }
    try {
      // A repeated code replaces the earlier result. Insertion into ordered JSON searches the
      // existing keys, which stays cheap because just the codes in kResults get this far.
      results[code] = FormatterNamed(type).ReadJson(reader);
    } catch (WireError& e) {
      // The formatter's error knows the path inside the record; adding the code in front turns
      // "point" into "050001.point". The bare throw passes on the same, extended error.
      e.AddKey(code);
      throw;
    }
  }
  reader.Close();
  // Bytes left after the map make the whole decode fail.
  reader.Finish(false);
  Json out = Json::object();
  out["results"] = std::move(results);
  out["skipped"] = std::move(skipped);
  return out;
}

// Looks the name up in the registry directly, without the special case for "boolean", and before
// any byte is read. The type name also serves as the root of error paths.
Json WireJson::DecodeAs(std::span<const uint8_t> bytes, std::string_view typeName, const WireLimits& limits) {
  const ApiFormatter* f = ApiFormatterResolver::Instance().GetFormatter(typeName);
  if (f == nullptr) throw Runtime::Error("no record named " + std::string(typeName));
  WireReader reader(bytes.data(), bytes.size(), limits, typeName);
  Json out = f->ReadJson(reader);
  reader.Finish(false);
  return out;
}

}  // namespace Scenara::Player::DramaApp
