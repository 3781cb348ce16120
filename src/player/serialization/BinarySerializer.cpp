#include "player/serialization/BinarySerializer.h"

namespace Scenara::Player {

std::optional<std::vector<uint8_t>> BinarySerializer::Serialize(const Value&, const SerializeOptions&) { return std::nullopt; }
std::optional<std::vector<uint8_t>> BinarySerializer::Serialize(const Record&, const SerializeOptions&) { return std::nullopt; }
std::optional<Value> BinarySerializer::DeserializeTyped(std::span<const uint8_t>, const DeserializeOptions&, const TypeKind&) { return std::nullopt; }
std::optional<Value> BinarySerializer::Deserialize(std::span<const uint8_t>, const DeserializeOptions&) { return std::nullopt; }
std::optional<ReadStream> BinarySerializer::CreateReadStream(std::span<const uint8_t>, const DeserializeOptions&) { return std::nullopt; }
bool BinarySerializer::HasValidHeader(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && bytes[0] == kMagic[0] && bytes[1] == kMagic[1] && bytes[2] == kMagic[2] && bytes[3] == kMagic[3];
}

}  // namespace Scenara::Player
