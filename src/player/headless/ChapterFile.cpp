#include "player/headless/ChapterFile.h"

#include <exception>
#include <span>

#include "player/data/Chapter.h"
#include "player/data/StoryDataLoader.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"

namespace Scenara::Player {

std::shared_ptr<Chapter> ReadChapterFile(std::string_view bytes, std::string& error) {
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!BinarySerializer::HasValidHeader(data)) {
    // The JSON form: turn it into a container first, so both forms go through one reader.
    try {
      auto packed = JsonTextToContainer(bytes, "chapter", error);
      if (!packed) return nullptr;
      auto chapter = StoryDataLoader::ParseChapter(packed->data(), packed->size());
      if (!chapter) error = "the JSON holds no chapter";
      return chapter;
    } catch (const std::exception& e) {
      error = std::string("neither a chapter container nor chapter JSON: ") + e.what();
      return nullptr;
    }
  }
  // The reader's own message says what is wrong with a damaged container (the last one: reading
  // stops there).
  std::string problem;
  DeserializeOptions options;
  options.typeFactory = &StoryDataLoader::ChapterTypeFactory;
  options.onError = [&problem](const std::string& message) { problem = message; };
  std::shared_ptr<Chapter> chapter;
  try {
    auto root = BinarySerializer::DeserializeTyped(data, options, Chapter::StaticType().Kind());
    if (root) {
      if (auto* record = root->Get<std::shared_ptr<Record>>()) chapter = std::dynamic_pointer_cast<Chapter>(*record);
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!chapter) error = problem.empty() ? "the container holds no chapter" : "the container cannot be read: " + problem;
  return chapter;
}

}  // namespace Scenara::Player
