// Fuzzes the DragonBones skeleton and atlas readers and poses what they accept: no crash, no
// hang, bounded memory on hostile counts. The input is a skeleton document, optionally followed
// by a NUL byte and an atlas document; each part is also read as the other kind.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/skeleton/dragonbones/Armature.h"
#include "runtime/skeleton/dragonbones/DragonBonesData.h"

using namespace Scenara::Runtime::DragonBones;

namespace {

nlohmann::json Parse(std::string_view text) {
  return nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto split = input.find('\0');
  std::string_view skeletonText = input.substr(0, split);
  std::string_view atlasText = split == std::string_view::npos ? input : input.substr(split + 1);
  nlohmann::json skeletonDoc = Parse(skeletonText);
  nlohmann::json atlasDoc = Parse(atlasText);
  auto atlas = ParseTextureAtlasData(atlasDoc);
  ParseTextureAtlasData(skeletonDoc);
  ParseDragonBonesData(atlasDoc);
  auto skeleton = ParseDragonBonesData(skeletonDoc);
  if (!skeleton) return 0;
  std::vector<std::shared_ptr<const TextureAtlasData>> atlases;
  if (atlas) atlases.push_back(atlas);
  int built = 0;
  for (const auto& armatureData : skeleton->armatures) {
    if (++built > 4) break;
    Armature armature(skeleton, armatureData, atlases);
    for (const auto& name : armature.GetAnimation().AnimationNames()) {
      auto state = armature.GetAnimation().Play(name, 0);
      if (!state) std::abort();
      const float steps[] = {0.0f, 1.0f / 30, 0.25f, 1.0f};
      for (float dt : steps) {
        armature.AdvanceTime(dt);
        armature.HitTest(0, 0);
      }
      state->SetCurrentTime(state->TotalTime() * 0.5f);
      armature.AdvanceTime(0);
    }
    for (const auto& slot : armature.Slots()) slot->SetDisplayIndex(1);
    armature.AdvanceTime(0);
  }
  return 0;
}
