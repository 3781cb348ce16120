// Fuzzes the container reader: the typed reading as a chapter, scene data and story index (with the
// loader's factories) and the untyped reading, then writes the untyped tree back and reads it
// again, which must succeed.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "player/data/Chapter.h"
#include "player/data/DramaData.h"
#include "player/data/Scene2DData.h"
#include "player/data/StoryDataLoader.h"
#include "player/data/StoryDataTypes.h"
#include "player/serialization/BinarySerializer.h"

using namespace Scenara::Player;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterStoryDataTypes(), true);
  (void)registered;
  static const uint8_t kEmpty = 0;
  std::span<const uint8_t> bytes(size ? data : &kEmpty, size);
  DeserializeOptions options;
  options.maxPayloadSize = 16u * 1024u * 1024u;
  size_t messages = 0;
  options.onError = [&](const std::string& m) { messages += m.size(); };

  StoryDataLoader::ParseChapter(bytes.data(), bytes.size());
  StoryDataLoader::ParseScene2DData(bytes.data(), bytes.size());
  options.typeFactory = &StoryDataLoader::ChapterTypeFactory;
  BinarySerializer::Deserialize<Drama::DramaData>(bytes, options);
  options.typeFactory = nullptr;
  BinarySerializer::DeserializeValue<std::optional<std::map<int32_t, std::string>>>(bytes, options);

  auto tree = BinarySerializer::Deserialize(bytes, options);
  if (tree) {
    SerializeOptions write;
    write.compression = SerializerCompression::CompressionNone;
    std::optional<std::vector<uint8_t>> again;
    try {
      again = BinarySerializer::Serialize(*tree, write);
    } catch (const SerializationError&) {
      // A record with more than 255 members cannot come from a container; anything else is a bug.
      std::abort();
    }
    // More than 127 classes may be read untyped but not written.
    if (again && !BinarySerializer::Deserialize(*again, options)) std::abort();
  }
  return 0;
}
