/*
 * Keeps skeleton data and atlases in two separate maps keyed by name and turns them into
 * armatures. Parsing goes through the free parsers and, on success, straight into the matching Add
 * method; building looks the names up again and hands shared pointers to the new Armature.
 * Skeleton data must therefore be registered before a build, while an unknown atlas name just
 * yields an empty atlas list.
 */
#include "runtime/skeleton/dragonbones/Factory.h"

#include <nlohmann/json.hpp>

#include "runtime/core/Log.h"

namespace Scenara::Runtime::DragonBones {

std::shared_ptr<DragonBonesData> Factory::ParseDragonBonesData(const nlohmann::json& document, const std::string& name,
                                                               float scale) {
  std::string error;
  // The namespace qualifier is needed: inside this method the unqualified name finds the member,
  // which hides the free parser function.
  auto data = DragonBones::ParseDragonBonesData(document, scale, &error);
  if (!data) {
    Log::Warning("DragonBones: skeleton data '" + name + "' not parsed: " + error);
    return nullptr;
  }
  // Passes a copy of the pointer, so the registry and the caller share one object.
  AddDragonBonesData(data, name);
  return data;
}

std::shared_ptr<TextureAtlasData> Factory::ParseTextureAtlasData(const nlohmann::json& document, const std::string& name,
                                                                 float scale) {
  std::string error;
  auto atlas = DragonBones::ParseTextureAtlasData(document, scale, &error);
  if (!atlas) {
    Log::Warning("DragonBones: atlas data '" + name + "' not parsed: " + error);
    return nullptr;
  }
  AddTextureAtlasData(atlas, name);
  return atlas;
}

void Factory::AddDragonBonesData(std::shared_ptr<DragonBonesData> data, const std::string& name) {
  // Null data is ignored and leaves an earlier registration of that name in place.
  if (data) data_[name] = std::move(data);
}

void Factory::AddTextureAtlasData(std::shared_ptr<TextureAtlasData> atlas, const std::string& name) {
  // Unlike skeleton data, atlases accumulate: adding two under one name keeps both, in the order
  // they were added.
  if (atlas) atlases_[name].push_back(std::move(atlas));
}

std::shared_ptr<DragonBonesData> Factory::GetDragonBonesData(const std::string& name) const {
  auto it = data_.find(name);
  return it == data_.end() ? nullptr : it->second;
}

// Returns a copy of the list, so later additions or removals don't change what the caller holds,
// though the atlas objects themselves are shared.
std::vector<std::shared_ptr<TextureAtlasData>> Factory::GetTextureAtlasData(const std::string& name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? std::vector<std::shared_ptr<TextureAtlasData>>{} : it->second;
}

void Factory::RemoveDragonBonesData(const std::string& name, bool) { data_.erase(name); }

void Factory::RemoveTextureAtlasData(const std::string& name, bool dispose) {
  auto it = atlases_.find(name);
  if (it == atlases_.end()) return;
  // Clears the pointer inside the shared atlas object, so other holders of that atlas lose its
  // material too. This has to happen before the erase below, which ends the iterator's validity.
  if (dispose)
    for (const auto& atlas : it->second)
      if (atlas->autoReleaseMaterial) atlas->material.reset();
  atlases_.erase(it);
}

std::unique_ptr<Armature> Factory::BuildArmature(const std::string& armatureName, const std::string& dataName,
                                                 const std::string& atlasName) const {
  auto data = GetDragonBonesData(dataName);
  if (!data || data->armatures.empty()) return nullptr;
  auto armature = armatureName.empty() ? data->armatures.front() : data->GetArmature(armatureName);
  if (!armature) return nullptr;
  std::vector<std::shared_ptr<const TextureAtlasData>> atlases;
  // Copied one by one because a vector of pointers to non-const atlases does not convert to a
  // vector of pointers to const ones.
  for (auto& a : GetTextureAtlasData(atlasName.empty() ? dataName : atlasName)) atlases.push_back(a);
  return std::make_unique<Armature>(data, armature, std::move(atlases));
}

std::shared_ptr<ArmatureDisplay> Factory::BuildArmatureDisplay(const std::string& armatureName,
                                                               const std::string& dataName,
                                                               const std::string& atlasName, Object* parent) const {
  auto armature = BuildArmature(armatureName, dataName, atlasName);
  if (!armature) return nullptr;
  return ArmatureDisplay::Create(std::move(armature), parent);
}

void Factory::ReplaceSkin(Armature& armature, std::shared_ptr<const SkinData> skin, bool overrideDisplays,
                          const std::vector<std::string>& exclude,
                          std::vector<std::shared_ptr<const TextureAtlasData>> atlases) {
  if (!skin) return;
  // Bound before the call because the evaluation order of arguments is unspecified: dereferencing
  // skin beside std::move(skin) could read a pointer already emptied.
  const SkinData& ref = *skin;
  armature.ReplaceSkin(ref, overrideDisplays, exclude, std::move(atlases), std::move(skin));
}

}  // namespace Scenara::Runtime::DragonBones
