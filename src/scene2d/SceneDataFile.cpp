/*
 * Turns file bytes into scene data and hands that data to the scene module. Bytes without a valid
 * container header are taken as JSON and converted to a container first, so both forms go through
 * the same parser.
 */
#include "scene2d/SceneDataFile.h"

#include <exception>
#include <span>

#include "player/data/StoryDataLoader.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Player {

std::shared_ptr<Drama::Scene2DData> ReadSceneDataFile(std::string_view bytes, std::string& error) {
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  try {
    if (!BinarySerializer::HasValidHeader(data)) {
      auto packed = JsonTextToContainer(bytes, "scene data", error);
      if (!packed) return nullptr;
      auto scene = StoryDataLoader::ParseScene2DData(packed->data(), packed->size());
      if (!scene) error = "the JSON holds no scene data";
      return scene;
    }
    auto scene = StoryDataLoader::ParseScene2DData(data.data(), data.size());
    if (!scene) error = "the container holds no scene data";
    return scene;
  } catch (const std::exception& e) {
    // Standard exceptions from either path end here, so the caller sees them as a null result with
    // a message.
    error = std::string("the scene data cannot be read: ") + e.what();
    return nullptr;
  }
}

void ApplySceneData(const Drama::Scene2DData& data) {
  Scene2D::SetScreenSize(data.width, data.height);
  // An absent list is passed as null rather than skipped, so the setter still runs.
  Scene2D::SetLayerDescriptions(data.layers ? &*data.layers : nullptr);
  Scene2D::SetNodeDescriptions(data.descriptions ? &*data.descriptions : nullptr);
}

}  // namespace Scenara::Player
