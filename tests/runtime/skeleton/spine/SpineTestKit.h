#pragma once
// The hand-made skeleton of tests/fixtures/spine (hero.json, hero.atlas) with a page texture
// drawn in code: body red-orange, flag a green-to-blue gradient, hats red and blue.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/gfx/Texture.h"
#include "runtime/skeleton/spine/Atlas.h"
#include "runtime/skeleton/spine/SkeletonJson.h"
#include "support/FixtureFiles.h"

namespace Scenara::Runtime::Spine::Testing {

// A file of tests/fixtures/spine as text.
inline std::string ReadFixture(const std::string& name) { return Scenara::Testing::ReadFixtureText("spine/" + name); }

// 64 x 64, pixels named by image rows from the top (as the atlas counts them).
inline std::shared_ptr<Texture> HeroPage() {
  auto t = Texture::Create(64, 64, TextureFormat::RGBA32);
  for (int py = 0; py < 64; ++py)
    for (int px = 0; px < 64; ++px) {
      Color32 c{0, 0, 0, 0};
      if (px < 32 && py < 32) c = {230, 90, 40, 255};                         // body
      else if (px >= 32 && py < 16)                                           // flag
        c = {20, static_cast<uint8_t>(255 - (px - 32) * 7), static_cast<uint8_t>((px - 32) * 7 + 30), 255};
      else if (px < 16 && py >= 32 && py < 48) c = {250, 20, 20, 255};        // hat_red
      else if (px >= 16 && px < 32 && py >= 32 && py < 48) c = {30, 60, 250, 255};  // hat_blue
      t->SetPixel(px, 63 - py, c);
    }
  t->Apply();
  t->SetName("hero");
  return t;
}

struct Hero {
  std::shared_ptr<Atlas> atlas;
  std::shared_ptr<SkeletonData> data;
};

inline Hero LoadHero(std::shared_ptr<Material> pageMaterial = nullptr) {
  Hero h;
  std::string error;
  h.atlas = Atlas::Create(ReadFixture("hero.atlas"), {HeroPage()}, pageMaterial, &error);
  EXPECT_TRUE(h.atlas) << error;
  if (!h.atlas) return h;
  h.data = ReadSkeletonJson(ReadFixture("hero.json"), h.atlas, 1.0f, &error);
  EXPECT_TRUE(h.data) << error;
  return h;
}

}  // namespace Scenara::Runtime::Spine::Testing
