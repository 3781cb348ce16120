#pragma once
// DragonbonesDataLoader: the resource kind that loads one DragonBones data set before a
// DragonBones node or skin node is built: the skeleton file, its atlas files (given, or derived
// from the skeleton path: "x_ske.json" -> "x_tex.json"), and each atlas image as a texture, through
// the current resource provider. Parsed JSON is kept by the current world (8 skeletons, 32
// atlases, most recently used first) and dropped when the current provider changes.
//
// Image names inside atlas files come from downloaded content and reach the texture load as they
// are: the providers check names. An image that does not load (missing, or refused by the
// provider) is replaced by a 2 x 2 placeholder texture.
//
// Ownership: the loaded value owns its textures until Unload destroys them. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/TypedResource.h"
#include "scene2d/nodes/dragonbones/DragonbonesNode.h"

namespace Scenara::Player {

class ResourceProvider;

class DragonbonesDataLoader : public TypedResource<DragonBonesData> {
 public:
  using LoadedCallback = std::function<void(std::shared_ptr<DragonBonesData>)>;

  DragonbonesDataLoader() = default;
  ~DragonbonesDataLoader() override;

  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override;

  // The load itself: paths[0] is the skeleton path, the rest atlas paths. onLoaded runs exactly
  // once, with the data or none.
  static void Load(const std::vector<std::string>& paths, LoadedCallback onLoaded);

  // The image path used for an atlas whose path was derived: the atlas path's folder (after the
  // last "Resources/" part, when there is one past the start) joined with the image name, without
  // its extension (".png" is added by the loader).
  static std::string DerivedImagePath(const std::string& atlasPath, const std::string& imageName);
  // Parses text into a JSON object; none for empty text, a parse error (logged as "JSON parse
  // exception " and the message), a document nested deeper than kMaxJsonDepth or one that is not
  // an object.
  static constexpr int kMaxJsonDepth = 64;
  static std::shared_ptr<const nlohmann::json> ParseJson(const std::optional<std::string>& text);

  // The caches (for tests): skeleton and atlas maps held, and emptying them.
  static size_t CachedSkeletons();
  static size_t CachedAtlases();
  static void ClearCaches();

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Scenara::Player
