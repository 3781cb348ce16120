// Texel alpha from the CPU copy, checked against what the GPU samples from the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "content/assets/TextureResource.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/nodes/ImageTexelAlpha.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player::Scene2DNodes {
namespace {

using Runtime::Color32;
using Runtime::Texture;
using Runtime::TextureFormat;

TEST(ImageTexelAlphaTest, PixelFormatsReadTheirAlpha) {
  auto t = Texture::Create(3, 2, TextureFormat::RGBA32);
  t->Fill({10, 20, 30, 255});
  t->SetPixel(1, 0, {10, 20, 30, 0});
  t->SetPixel(2, 1, {10, 20, 30, 1});
  t->Apply(false, false);
  EXPECT_EQ(TexelAlpha(*t, 0, 0), 255);
  EXPECT_EQ(TexelAlpha(*t, 1, 0), 0);
  EXPECT_EQ(TexelAlpha(*t, 2, 1), 1);
  EXPECT_EQ(TexelAlpha(*t, 9, -4), 255);  // clamped to (2, 0)
}

TEST(ImageTexelAlphaTest, NoCpuCopyOrUnreadableFormatGivesNone) {
  auto t = Texture::Create(4, 4, TextureFormat::RGBA32);
  t->Apply(false, true);
  t->UploadDone();  // what the device does after uploading: the copy goes
  EXPECT_FALSE(TexelAlpha(*t, 0, 0).has_value());
  auto destroyed = Texture::Create(4, 4, TextureFormat::RGBA32);
  destroyed->Destroy();
  EXPECT_FALSE(TexelAlpha(*destroyed, 0, 0).has_value());
  auto pvrtc = Texture::Create(8, 8, TextureFormat::PVRTC_RGBA4);
  EXPECT_FALSE(TexelAlpha(*pvrtc, 0, 0).has_value());
  EXPECT_EQ(TexelAlpha(*Texture::Create(8, 8, TextureFormat::ETC_RGB4), 3, 3), 255);
  EXPECT_EQ(TexelAlpha(*Texture::Create(8, 8, TextureFormat::PVRTC_RGB2), 3, 3), 255);
}

// Compressed textures loaded as resources keep the blocks, so their alpha can be read.
TEST(ImageTexelAlphaTest, LoadedCompressedTexturesKeepReadableBlocks) {
  const auto dir = std::filesystem::path(SCENARA_SOURCE_DIR) / "fuzz/corpus/texel_alpha_fuzz";
  for (auto [file, format] : {std::pair{"etc2_rgba8_8x8.ktx", TextureFormat::ETC2_RGBA8},
                              std::pair{"etc2_rgba1_6x5.ktx", TextureFormat::ETC2_RGBA1},
                              std::pair{"dds_dxt5.dds", TextureFormat::DXT5}}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = Scenara::Testing::ReadBytes(dir / file);
    auto texture = TextureResource::Decode(bytes, file);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Format(), format);
    texture->UploadDone();  // what the device does after uploading
    EXPECT_TRUE(TexelAlpha(*texture, 1, 1).has_value());
  }
}

// Random ETC2 alpha blocks: the CPU reading must equal the GPU's sampled alpha, texel by texel.
TEST(ImageTexelAlphaTest, Etc2AlphaMatchesTheGpu) {
  SCENARA_REQUIRE_GL();
  std::mt19937 random(1234);
  for (TextureFormat format : {TextureFormat::ETC2_RGBA8, TextureFormat::ETC2_RGBA1}) {
    SCOPED_TRACE(Runtime::TextureFormatName(format));
    ASSERT_TRUE(device->SupportsTextureFormat(format));
    constexpr int kSize = 16;  // 16 blocks
    auto texture = Texture::Create(kSize, kSize, format);
    std::vector<uint8_t> bytes(texture->DataSize());
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    if (format == TextureFormat::ETC2_RGBA1) {
      // Half the blocks without the opaque bit, so that transparent texels occur.
      for (size_t block = 0; block < bytes.size() / 8; block += 2) bytes[block * 8 + 3] &= ~0x02;
    }
    texture->LoadRawTextureData(bytes);
    texture->SetFilterMode(Runtime::FilterMode::Point);
    texture->Apply(false, false);
    auto target = Runtime::RenderTexture::Create(kSize, kSize, 0, Runtime::RenderTextureFormat::ARGB32);
    device->Blit(texture, target.get());
    const std::vector<Color32> gpu = device->ReadPixels(target.get());
    ASSERT_EQ(gpu.size(), size_t(kSize * kSize));
    int mismatches = 0, transparent = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const uint8_t expected = gpu[size_t(y * kSize + x)].a;
        const std::optional<uint8_t> cpu = TexelAlpha(*texture, x, y);
        ASSERT_TRUE(cpu.has_value());
        if (*cpu != expected && ++mismatches < 5) ADD_FAILURE() << "texel " << x << "," << y << ": cpu " << int(*cpu) << " gpu " << int(expected);
        if (expected == 0) ++transparent;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(transparent, 0);
  }
}

}  // namespace
}  // namespace Scenara::Player::Scene2DNodes
