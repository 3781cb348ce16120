/*
 * Checks the CPU side of textures by feeding small hand-made byte arrays in and reading single
 * pixels, sizes or flags back out. The pixel tests go through Create, then LoadRawTextureData,
 * SetPixels32 or Fill, then GetPixel32, with Apply in between where mips or upload matter. The
 * last two tests cover settings overridden for a scope, which belong to the current World and
 * return when the override ends.
 */
#include "runtime/gfx/Texture.h"

#include <gtest/gtest.h>

#include "runtime/core/Error.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/SystemInfo.h"

namespace Scenara::Runtime {
namespace {

// The bytes are in memory order, so 16-bit formats are written low byte first. The colour has to
// survive both decoding and encoding without loss.
struct FormatCase {
  TextureFormat format;
  std::vector<uint8_t> bytes;  // one pixel
  Color32 expected;
};

TEST(TextureTest, DecodesEveryUncompressedFormat) {
  // Four-bit channels widen by repeating the nibble: in 0xF321 read as ARGB, red is 3 and becomes
  // 0x33, while alpha F becomes 0xFF. Formats without alpha read as 255, and Alpha8 reads as
  // white.
  const FormatCase cases[] = {
      {TextureFormat::Alpha8, {0x80}, {255, 255, 255, 0x80}},
      {TextureFormat::ARGB4444, {0x21, 0xF3}, {0x33, 0x22, 0x11, 0xFF}},  // word 0xF321
      {TextureFormat::RGBA4444, {0x21, 0xF3}, {0xFF, 0x33, 0x22, 0x11}},
      {TextureFormat::RGB565, {0x00, 0xF8}, {255, 0, 0, 255}},
      {TextureFormat::RGB24, {1, 2, 3}, {1, 2, 3, 255}},
      {TextureFormat::RGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {TextureFormat::BGRA32, {1, 2, 3, 4}, {3, 2, 1, 4}},
      {TextureFormat::ARGB32, {1, 2, 3, 4}, {2, 3, 4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TextureFormatName(c.format));
    auto t = Texture::Create(1, 1, c.format);
    t->LoadRawTextureData(c.bytes);
    EXPECT_EQ(t->GetPixel32(0, 0), c.expected);
    // Writing back the decoded colour gives the same bytes.
    t->SetPixel(0, 0, c.expected);
    std::vector<uint8_t> back(t->RawTextureData().begin(), t->RawTextureData().end());
    EXPECT_EQ(back, c.bytes);
  }
}

TEST(TextureTest, FirstRowIsBottomAndCoordinatesClamp) {
  auto t = Texture::Create(2, 2, TextureFormat::RGB24);
  const uint8_t rows[] = {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0};
  // Rows are packed without padding: 2 x 2 pixels x 3 bytes is 12.
  t->LoadRawTextureData(rows);
  EXPECT_EQ(t->GetPixel32(0, 0).r, 10);
  EXPECT_EQ(t->GetPixel32(1, 0).r, 20);
  EXPECT_EQ(t->GetPixel32(0, 1).r, 30);
  // Clamped on each axis to (1, 1), the last pixel in the data.
  EXPECT_EQ(t->GetPixel32(5, 9).r, 40);
  EXPECT_EQ(t->GetPixel32(-3, -1).r, 10);
}

TEST(TextureTest, SizesOfLevelsAndBlockFormats) {
  // Partial blocks count as whole ones: 5 pixels need 2 blocks per side, so 4 blocks of 8 bytes.
  EXPECT_EQ(TextureLevelSize(TextureFormat::DXT1, 5, 5), 4u * 8u);
  EXPECT_EQ(TextureLevelSize(TextureFormat::DXT5, 4, 4), 16u);
  EXPECT_EQ(TextureLevelSize(TextureFormat::ETC2_RGBA8, 8, 4), 32u);
  // PVRTC has a minimum size: 8x8 pixels at 4 bits, or 16x8 at 2 bits, both of which come to 32
  // bytes even for a 4x4 level.
  EXPECT_EQ(TextureLevelSize(TextureFormat::PVRTC_RGBA4, 4, 4), 32u);
  EXPECT_EQ(TextureLevelSize(TextureFormat::PVRTC_RGB2, 4, 4), 32u);
  // The chain runs 8x2, 4x1, 2x1, 1x1; a side that reaches 1 stays there.
  EXPECT_EQ(FullMipCount(8, 2), 4);
  auto t = Texture::Create(4, 2, TextureFormat::RGBA32, true);
  EXPECT_EQ(t->MipCount(), 3);
  // Levels of 4x2, 2x1 and 1x1 pixels lie one after another, so level 2 starts after 10 pixels, at
  // byte 40.
  EXPECT_EQ(t->DataSize(), (8u + 2u + 1u) * 4u);
  EXPECT_EQ(t->LevelOffset(2), (8u + 2u) * 4u);
}

TEST(TextureTest, RejectsBadSizesAndShortData) {
  EXPECT_THROW(Texture::Create(0, 4, TextureFormat::RGBA32), Error);
  EXPECT_THROW(Texture::Create(4, Texture::kMaxDimension + 1, TextureFormat::RGBA32), Error);
  auto t = Texture::Create(4, 4, TextureFormat::DXT5, true);
  // Exactly level 0, a single 16-byte block. The 2x2 and 1x1 levels take a block each as well.
  std::vector<uint8_t> firstLevel(16);
  EXPECT_THROW(t->LoadRawTextureData(firstLevel), Error);  // compressed chains need every level
  auto u = Texture::Create(4, 4, TextureFormat::RGB24);
  // One byte short of 4 x 4 x 3 = 48.
  std::vector<uint8_t> shortData(47);
  EXPECT_THROW(u->LoadRawTextureData(shortData), Error);
}

TEST(TextureTest, GeneratesMipsFromFirstLevel) {
  auto t = Texture::Create(2, 2, TextureFormat::RGBA32, true);
  std::vector<Color32> px = {{0, 0, 0, 255}, {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
  t->SetPixels32(px);
  t->Apply(true);
  // Each colour channel has one 200 among four pixels, so the average is 50; alpha stays 255.
  EXPECT_EQ(t->GetPixel32(0, 0, 1), (Color32{50, 50, 50, 255}));
}

TEST(TextureTest, DecodesDxtBlocks) {
  // DXT1: colour0 red (0xF800), colour1 blue (0x001F), indices: pixel 0 -> 0, pixel 1 -> 1, pixel 2 -> 2.
  const uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0b00100100, 0, 0, 0};
  auto t = Texture::Create(4, 4, TextureFormat::DXT1);
  t->LoadRawTextureData(dxt1);
  EXPECT_EQ(t->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t->GetPixel32(1, 0), (Color32{0, 0, 255, 255}));
  // Since colour0 is the larger 16-bit value, index 2 means two thirds colour0 plus one third
  // colour1: red 510 / 3 = 170, blue 255 / 3 = 85.
  EXPECT_EQ(t->GetPixel32(2, 0), (Color32{170, 0, 85, 255}));
  // DXT5: alpha0 255, alpha1 0, pixel 0 code 1 (alpha 0); colour block all colour0 white.
  const uint8_t dxt5[16] = {255, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  auto u = Texture::Create(4, 4, TextureFormat::DXT5);
  u->LoadRawTextureData(dxt5);
  EXPECT_EQ(u->GetPixel32(0, 0), (Color32{255, 255, 255, 0}));
  // Pixel 1 has alpha code 0, which picks alpha0.
  EXPECT_EQ(u->GetPixel32(1, 0), (Color32{255, 255, 255, 255}));
}

TEST(TextureTest, BuiltinsCannotBeDestroyedAndDestroyFreesOthers) {
  EXPECT_FALSE(Texture::White()->Destroy());
  EXPECT_FALSE(Texture::Black()->IsDestroyed());
  EXPECT_EQ(Texture::White()->GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(Texture::Black()->GetPixel32(1, 1), (Color32{0, 0, 0, 255}));
  auto t = Texture::Create(2, 2, TextureFormat::RGBA32);
  EXPECT_TRUE(t->Destroy());
  EXPECT_TRUE(t->IsDestroyed());
  EXPECT_TRUE(t->RawTextureData().empty());
  // Reading a destroyed texture gives a default colour and does not fail.
  EXPECT_EQ(t->GetPixel32(0, 0), Color32{});
}

TEST(TextureTest, NotReadableAfterApplyHidesCpuCopy) {
  auto t = Texture::Create(2, 2, TextureFormat::RGBA32);
  t->Fill({9, 9, 9, 9});
  // The first argument skips mip generation, the second gives up CPU reads. Filling has to come
  // before this call.
  t->Apply(false, true);
  EXPECT_FALSE(t->IsReadable());
  EXPECT_TRUE(t->RawTextureData().empty());
  EXPECT_EQ(t->UploadData().size(), 16u);  // still there for the device's upload
  t->UploadDone();
  EXPECT_TRUE(t->UploadData().empty());
}

TEST(TextureTest, GlobalLimitIsCapturedAtCreation) {
  World world;
  std::shared_ptr<Texture> mipped, plain, tiny;
  {
    // The limit applies only inside this block; the textures are declared outside it so that they
    // can be examined afterwards.
    ScopedOverride limit(Texture::globalTextureLimit, 2);
    mipped = Texture::Create(8, 8, TextureFormat::RGBA32, true);
    plain = Texture::Create(8, 8, TextureFormat::RGBA32, false);
    tiny = Texture::Create(2, 2, TextureFormat::RGBA32, true);
  }
  EXPECT_EQ(Texture::GlobalTextureLimit(), 0);
  EXPECT_EQ(mipped->TopMipsDropped(), 2);
  // Without a mip chain there is no smaller level to fall back on, so nothing is dropped.
  EXPECT_EQ(plain->TopMipsDropped(), 0);
  // A 2x2 chain has two levels and one must remain, so the limit of 2 is cut to 1.
  EXPECT_EQ(tiny->TopMipsDropped(), 1);
}

TEST(SystemInfoTest, OverridesWinForTheirScopeInTheirWorld) {
  EXPECT_GT(SystemInfo::SystemMemoryMB(), 0);
  // Read before any World of this test exists, as the baseline that both worlds must show without
  // an override.
  const int memory = SystemInfo::SystemMemoryMB(), maxTexture = SystemInfo::MaxTextureSize();
  World world;
  {
    ScopedOverride memoryOverride(SystemInfo::systemMemoryMBOverride, 1899);
    ScopedOverride textureOverride(SystemInfo::maxTextureSizeOverride, 8192);
    EXPECT_EQ(SystemInfo::SystemMemoryMB(), 1899);
    EXPECT_EQ(SystemInfo::MaxTextureSize(), 8192);
    {
      World other;  // another world has its own settings
      EXPECT_EQ(SystemInfo::SystemMemoryMB(), memory);
      EXPECT_EQ(SystemInfo::MaxTextureSize(), maxTexture);
    }
    // When the inner world ends, the outer one is current again with its overrides still in force.
    EXPECT_EQ(SystemInfo::SystemMemoryMB(), 1899);
  }
  EXPECT_EQ(SystemInfo::SystemMemoryMB(), memory);
  EXPECT_EQ(SystemInfo::MaxTextureSize(), maxTexture);
}

}  // namespace
}  // namespace Scenara::Runtime
