#pragma once
// Fixture loading for the DragonBones runtime tests.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/gfx/Material.h"
#include "runtime/gfx/Texture.h"
#include "runtime/skeleton/dragonbones/Factory.h"
#include "support/FixtureFiles.h"

namespace Scenara::Runtime::DragonBones::Testing {

// A JSON file of tests/fixtures/dragonbones.
inline nlohmann::json ReadJson(const std::string& name) {
  return nlohmann::json::parse(Scenara::Testing::ReadFixtureText("dragonbones/" + name));
}

// The picture of dragon_tex.png, drawn in memory: the "body" region (0, 0, 32, 32) is an
// opaque disc with clear corners, the other regions opaque, each in its own colour.
inline std::shared_ptr<Texture> DragonTexture() {
  auto texture = Texture::Create(64, 64, TextureFormat::RGBA32);
  for (int row = 0; row < 64; ++row)
    for (int x = 0; x < 64; ++x) {
      Color32 c{0, 0, 0, 0};
      if (row < 32 && x < 32) {
        bool inDisc = (x - 15.5f) * (x - 15.5f) + (row - 15.5f) * (row - 15.5f) <= 256;
        c = Color32{230, 140, 40, static_cast<uint8_t>(inDisc ? 255 : 0)};  // body
      } else if (row < 16) {
        c = x < 48 ? Color32{60, 160, 230, 255} : Color32{230, 60, 160, 255};  // head_a, head_b
      } else if (row >= 32 && row < 48 && x < 32) {
        c = Color32{80, 200, 80, 255};  // arm
      } else if (row >= 32 && x >= 32) {
        c = Color32{150, 90, 200, 255};  // torso
      }
      texture->SetPixel(x, 63 - row, c);
    }
  texture->Apply();
  return texture;
}

// A factory holding the dragon fixture under "dragon", its atlas drawing with `texture`.
inline std::unique_ptr<Factory> DragonFactory(std::shared_ptr<Texture> texture = nullptr) {
  auto factory = std::make_unique<Factory>();
  factory->ParseDragonBonesData(ReadJson("dragon_ske.json"), "dragon");
  auto atlas = factory->ParseTextureAtlasData(ReadJson("dragon_tex.json"), "dragon");
  if (atlas && texture) {
    atlas->material = Material::Create(nullptr);
    atlas->material->SetMainTexture(texture);
  }
  return factory;
}

}  // namespace Scenara::Runtime::DragonBones::Testing
