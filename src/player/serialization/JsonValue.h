#pragma once
// Conversion between the generic Value tree and JSON, as the data tool shows containers: records
// are objects with "$type" first and then their members in stored order, lists are arrays,
// dictionaries objects (keys as text), absent values null, integers JSON integers and floats JSON
// numbers with a fraction (1.0), so that JSON -> container -> JSON gives the same text.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "player/serialization/Value.h"

namespace Scenara::Player {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ValueToJson(const Value& value);

// Throws Runtime::Error for JSON the format cannot hold (an integer outside 32 bits, a "$type" that
// is not text). With enumsAsEnums, integer members that a registered record class declares as
// enumerations become enumeration values (written as names with SerializeOptions.enumsAsStrings).
Value JsonToValue(const OrderedJson& json, bool enumsAsEnums = false);

// The same conversion straight from JSON text, without building the JSON tree first (whose
// objects find keys by a linear search, so a large object took quadratic time). None when the
// text is not valid JSON; throws Runtime::Error as JsonToValue does.
std::optional<Value> JsonTextToValue(std::string_view text, bool enumsAsEnums = false);

}  // namespace Scenara::Player
