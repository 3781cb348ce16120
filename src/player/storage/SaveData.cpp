/*
 * Registers the saved position's fields for the binary serializer, converts a position to and from
 * JSON text, and compares two positions. ToJson writes absent fields as null and FromJson leaves
 * null fields absent, so a position with valid UTF-8 text survives the round trip, including the
 * difference between no map and an empty one.
 */
#include "player/storage/SaveData.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "player/storage/detail/CaseFold.h"
#include "player/serialization/RecordType.h"
#include "runtime/core/JsonNesting.h"

namespace Scenara::Player::DramaApp {

namespace {

// None equals only none: it differs from "", which counts as a set value.
bool EqualIgnoringCase(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return CaseFold::EqualIgnoringCase(*a, *b);
}

}  // namespace

const RecordType& SaveData::StaticType() {
  // Registered once, on the first call. A field left out of this list would not be stored in the
  // save file.
  static const RecordType& type = RecordDefinition<SaveData>("Scenara.Player.DramaApp.SaveData")
                                      .Member("nickName", &SaveData::nickName)
                                      .Member("episodeId", &SaveData::episodeId)
                                      .Member("chapterId", &SaveData::chapterId)
                                      .Member("commandId", &SaveData::commandId)
                                      .Member("variables", &SaveData::variables)
                                      .Member("variablesInit", &SaveData::variablesInit)
                                      .Register();
  return type;
}

std::string SaveData::ToJson() const {
  // The ordered kind keeps insertion order; the plain json type would sort the keys by name.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  auto text = [](const std::optional<std::string>& v) { return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(); };
  auto map = [](const std::optional<Variables>& v) {
    if (!v) return nlohmann::ordered_json();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *v) out[key] = value;
    return out;
  };
  json["nickName"] = text(nickName);
  json["episodeId"] = text(episodeId);
  json["chapterId"] = text(chapterId);
  json["commandId"] = text(commandId);
  json["variables"] = map(variables);
  json["variablesInit"] = map(variablesInit);
  // An indent of -1 gives one compact line. The replace handler puts U+FFFD in place of invalid
  // UTF-8, where the default handler would throw.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::shared_ptr<SaveData> SaveData::FromJson(const std::string& text) {
  // Parsing is iterative, but turning a nested value back into text recurses once per level: a
  // reply nested hundreds of thousands of levels deep would exhaust the stack, so it is refused.
  if (Runtime::JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return nullptr;
  // With exceptions turned off, a syntax error gives a discarded value, which the next line turns
  // into null.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return nullptr;
  auto data = std::make_shared<SaveData>();
  auto readText = [&](const char* key, std::optional<std::string>& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return;
    // A value that is not text is kept as its JSON text: the number 12 becomes "12".
    out = it->is_string() ? it->get<std::string>() : it->dump();
  };
  auto readMap = [&](const char* key, std::optional<Variables>& out) {
    auto it = json.find(key);
    // Anything but an object leaves the map absent, while {} gives a map that is present and
    // empty.
    if (it == json.end() || !it->is_object()) return;
    out.emplace();
    // {"a":"x","b":3,"c":[1]} gives a = "x", b = "3" and c = "[1]". A null inside the map is kept
    // as the text "null".
    for (auto item = it->begin(); item != it->end(); ++item) {
      (*out)[item.key()] = item->is_string() ? item->get<std::string>() : item->dump();
    }
  };
  readText("nickName", data->nickName);
  readText("episodeId", data->episodeId);
  readText("chapterId", data->chapterId);
  readText("commandId", data->commandId);
  readMap("variables", data->variables);
  readMap("variablesInit", data->variablesInit);
  return data;
}

// A null `other` is never equal. All four fields must match, so one that is set on one side only
// is enough for false.
bool SaveData::Compare(const SaveData* other) const {
  return other != nullptr && EqualIgnoringCase(commandId, other->commandId) &&
         EqualIgnoringCase(chapterId, other->chapterId) && EqualIgnoringCase(episodeId, other->episodeId) &&
         EqualIgnoringCase(nickName, other->nickName);
}

}  // namespace Scenara::Player::DramaApp
