#pragma once
// Conversion between the generic Value tree and JSON, as the data tool shows containers: records
// are objects with "$type" first and then their members in stored order, lists are arrays,
// dictionaries objects (keys as text), absent values null, integers JSON integers and floats JSON
// numbers with a fraction (1.0), so that JSON -> container -> JSON gives the same text.
#include <nlohmann/json.hpp>

#include "player/serialization/Value.h"

namespace Scenara::Player {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ValueToJson(const Value& value);

// Throws Engine::Error for JSON the format cannot hold (an integer outside 32 bits, a "$type" that
// is not text). With enumsAsEnums, integer members that a registered record class declares as
// enumerations become enumeration values (written as names with SerializeOptions.enumsAsStrings).
Value JsonToValue(const OrderedJson& json, bool enumsAsEnums = false);

}  // namespace Scenara::Player
