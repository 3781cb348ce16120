// Fuzzes the container reader: the typed reading as a chapter, scene data, story index, map and
// the service records (with the loader's factories where they apply) and the untyped reading
// (also shown as JSON, as the data tool does), then writes the untyped tree back and
// reads it again, which must succeed. Each input is read twice: as a whole container, and as a
// payload inside a container with a correct length and CRC-32 (so mutations reach the payload
// reader instead of stopping at the checksum).
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "player/data/Chapter.h"
#include "player/data/DramaData.h"
#include "player/data/Scene2DData.h"
#include "player/data/StoryDataLoader.h"
#include "player/data/ServiceRecords.h"
#include "player/data/StoryDataTypes.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"

using namespace Scenara::Player;

namespace {

void ReadAllWays(std::span<const uint8_t> bytes) {
  DeserializeOptions options;
  options.maxPayloadSize = 4u * 1024u * 1024u;
  options.maxValues = 256u * 1024u;
  options.maxTextBytes = 16u * 1024u * 1024u;
  size_t messages = 0;
  options.onError = [&](const std::string& m) { messages += m.size(); };

  options.typeFactory = &StoryDataLoader::ChapterTypeFactory;
  BinarySerializer::Deserialize<Chapter>(bytes, options);
  BinarySerializer::Deserialize<Drama::DramaData>(bytes, options);
  options.typeFactory = &StoryDataLoader::Scene2DTypeFactory;
  BinarySerializer::Deserialize<Drama::Scene2DData>(bytes, options);
  options.typeFactory = nullptr;
  BinarySerializer::DeserializeValue<std::optional<std::map<int32_t, std::string>>>(bytes, options);
  // The app's own files: server caches, the local save and the analytics queue.
  BinarySerializer::Deserialize<Scenara::Data::DramaData>(bytes, options);
  BinarySerializer::Deserialize<Scenara::Data::LocalSaveData>(bytes, options);
  BinarySerializer::DeserializeValue<std::optional<std::vector<std::shared_ptr<Scenara::Data::AnalyticsData>>>>(
      bytes, options);

  auto tree = BinarySerializer::Deserialize(bytes, options);
  if (!tree) return;
  // What the data tool prints, and reads back when packing.
  std::string json = ValueToJson(*tree).dump(2, ' ', false, OrderedJson::error_handler_t::replace);
  try {
    if (!JsonTextToValue(json, true)) std::abort();  // the tool's own output is valid JSON
  } catch (const Scenara::Runtime::Error&) {
    // Content that JSON cannot carry back (a dictionary key "$type" holding a number, say).
  }
  SerializeOptions write;
  write.compression = SerializerCompression::CompressionNone;
  std::optional<std::vector<uint8_t>> again;
  try {
    again = BinarySerializer::Serialize(*tree, write);
  } catch (const SerializationError&) {
    std::abort();  // whatever was read can be written
  }
  // More than 127 classes may be read untyped but not written.
  if (again && !BinarySerializer::Deserialize(*again, options)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterStoryDataTypes();
  static const uint8_t kEmpty = 0;
  std::span<const uint8_t> bytes(size ? data : &kEmpty, size);
  ReadAllWays(bytes);

  std::vector<uint8_t> wrapped = {0x54, 0x42, 0x53, 0x44, 2, 0};
  uint32_t length = static_cast<uint32_t>(size);
  uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(size)));
  for (int i = 0; i < 4; ++i) wrapped.push_back(static_cast<uint8_t>(length >> (8 * i)));
  for (int i = 0; i < 4; ++i) wrapped.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  wrapped.insert(wrapped.end(), bytes.begin(), bytes.end());
  ReadAllWays(wrapped);
  return 0;
}
