#pragma once
// Conversion between the generic Value tree and JSON, as the data tool shows containers: records
// are objects with "$type" first and then their members in stored order, lists are arrays,
// dictionaries objects (keys as text), absent values null, integers JSON integers and floats JSON
// numbers with a fraction (1.0), so that JSON -> container -> JSON gives the same text.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/serialization/Value.h"

namespace Scenara::Player {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ValueToJson(const Value& value);

// Throws Runtime::Error for JSON the format cannot hold (an integer outside 32 bits, a "$type" that
// is not text). With enumsAsEnums, integer members that a registered record class declares as
// enumerations become enumeration values (written as names with SerializeOptions.enumsAsStrings).
Value JsonToValue(const OrderedJson& json, bool enumsAsEnums = false);

struct DeserializeOptions;

// The JSON view of a container, written out piece by piece as it is read, without a value tree:
// the same text as ValueToJson of its untyped reading dumped with an indent of 2 (records with
// "$type" first, a repeated key in its first place with its last value). The container is checked
// whole first, with the reader's limits, so that a damaged one writes nothing: false after the
// message to options.onError.
bool WriteContainerJson(std::span<const uint8_t> bytes, const DeserializeOptions& options,
                        const std::function<void(std::string_view)>& write);

// The same conversion straight from JSON text, without building the JSON tree first (whose
// objects find keys by a linear search, so a large object took quadratic time). None when the
// text is not valid JSON; throws Runtime::Error as JsonToValue does.
std::optional<Value> JsonTextToValue(std::string_view text, bool enumsAsEnums = false);

// The JSON form of a story file (a chapter, scene data) stored as an uncompressed container, so
// that both forms go through the one container reader. None, with `error` saying why, when the
// text is not JSON ("neither a <what> container nor <what> JSON") or cannot be stored; throws
// Runtime::Error as JsonToValue does.
std::optional<std::vector<uint8_t>> JsonTextToContainer(std::string_view text, std::string_view what,
                                                        std::string& error);

}  // namespace Scenara::Player
