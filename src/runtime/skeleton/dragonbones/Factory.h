#pragma once
// The DragonBones factory: skeleton and atlas data registered under names, armatures and their
// displays built from them, and skin replacement. One factory serves every armature that its
// owner builds; it keeps no global state. Main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/skeleton/dragonbones/Armature.h"
#include "runtime/skeleton/dragonbones/ArmatureDisplay.h"
#include "runtime/skeleton/dragonbones/DragonBonesData.h"

namespace Scenara::Runtime {
class Object;
}

namespace Scenara::Runtime::DragonBones {

class Factory {
 public:
  // Parses skeleton data and registers it under the name (replacing earlier data of that name).
  // None, with the reason logged, when the document is not skeleton data.
  std::shared_ptr<DragonBonesData> ParseDragonBonesData(const nlohmann::json& document, const std::string& name,
                                                        float scale = 1);
  // Parses atlas data (without a texture) and adds it to the atlases registered under the name.
  std::shared_ptr<TextureAtlasData> ParseTextureAtlasData(const nlohmann::json& document, const std::string& name,
                                                          float scale = 1);
  void AddDragonBonesData(std::shared_ptr<DragonBonesData> data, const std::string& name);
  void AddTextureAtlasData(std::shared_ptr<TextureAtlasData> atlas, const std::string& name);
  std::shared_ptr<DragonBonesData> GetDragonBonesData(const std::string& name) const;
  std::vector<std::shared_ptr<TextureAtlasData>> GetTextureAtlasData(const std::string& name) const;
  // Forgets the named data. With dispose false, armatures built from it keep using it (they hold
  // it); with dispose true, atlases that allow it also drop their material.
  void RemoveDragonBonesData(const std::string& name, bool dispose = true);
  void RemoveTextureAtlasData(const std::string& name, bool dispose = true);

  // Builds an armature from the skeleton data registered under dataName (its first armature when
  // armatureName is empty), with the pictures of the atlases registered under atlasName (dataName
  // when empty). None when there is no such data or armature.
  std::unique_ptr<Armature> BuildArmature(const std::string& armatureName, const std::string& dataName,
                                          const std::string& atlasName = {}) const;
  // The same, shown by a new scene object (under parent when given); needs a current World.
  std::shared_ptr<ArmatureDisplay> BuildArmatureDisplay(const std::string& armatureName, const std::string& dataName,
                                                        const std::string& atlasName = {},
                                                        Object* parent = nullptr) const;

  // Gives the armature's slots the displays of the skin (see Armature::ReplaceSkin); the skin's
  // pictures are found in the given atlases, then in the armature's own.
  static void ReplaceSkin(Armature& armature, std::shared_ptr<const SkinData> skin, bool overrideDisplays = false,
                          const std::vector<std::string>& exclude = {},
                          std::vector<std::shared_ptr<const TextureAtlasData>> atlases = {});

 private:
  std::map<std::string, std::shared_ptr<DragonBonesData>> data_;
  std::map<std::string, std::vector<std::shared_ptr<TextureAtlasData>>> atlases_;
};

}  // namespace Scenara::Runtime::DragonBones
