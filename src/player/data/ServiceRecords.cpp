/*
 * Converts service records to and from JSON: the upload form of an analytics event, built from its
 * registered members, and the variables of an old-style save.
 */
#include "player/data/ServiceRecords.h"

#include <nlohmann/json.hpp>

#include "player/serialization/JsonValue.h"
#include "player/serialization/RecordType.h"

namespace Scenara::Data {

nlohmann::ordered_json AnalyticsData::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto* m : GetRecordType().StoredMembers()) out[m->name] = Scenara::Player::ValueToJson(m->get(*this));
  // The type comes from a virtual method and is no stored member, so the loop above does not
  // supply it.
  out["type"] = type();
  return out;
}

std::shared_ptr<LegacyVarsData> LegacyVarsData::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) return nullptr;
  auto vars = std::make_shared<LegacyVarsData>();
  auto f = json.find("fvar");
  if (f != json.end() && f->is_object()) {
    // Created before any entry is checked: {"fvar": {}} gives an empty map, a missing key gives no
    // map.
    vars->fvar.emplace();
    for (const auto& [name, value] : f->items()) {
      if (value.is_number()) (*vars->fvar)[name] = value.get<float>();
    }
  }
  auto s = json.find("svar");
  if (s != json.end() && s->is_object()) {
    vars->svar.emplace();
    for (const auto& [name, value] : s->items()) {
      if (value.is_string()) (*vars->svar)[name] = value.get<std::string>();
    }
  }
  return vars;
}

}  // namespace Scenara::Data
