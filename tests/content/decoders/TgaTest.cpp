// TGA edge cases built byte by byte: row order, channel order, run packets, id field, overruns.
#include <gtest/gtest.h>

#include <vector>

#include "content/decoders/TgaTextureLoader.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {
namespace {

std::vector<uint8_t> Tga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                         const std::vector<uint8_t>& body, uint8_t idLength = 0) {
  std::vector<uint8_t> f = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8),
                            uint8_t(h), uint8_t(h >> 8), depth, descriptor};
  f.insert(f.end(), idLength, 0xEE);
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

TEST(TgaTextureLoader, RowOrderFollowsTheDescriptorBit) {
  // 1 x 3, 24-bit, rows A B C stored (B G R each).
  const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto kept = TgaTextureLoader::Decode(Tga(2, 1, 3, 24, 0, rows));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->bytes, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));
  const auto swapped = TgaTextureLoader::Decode(Tga(2, 1, 3, 24, 0x20, rows));
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->bytes, (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));  // middle row stays
  EXPECT_EQ(swapped->format, ImageFormat::RGB24);
}

TEST(TgaTextureLoader, ThirtyTwoBitKeepsStoredBytes) {
  const auto image = TgaTextureLoader::Decode(Tga(2, 1, 1, 32, 0, {1, 2, 3, 4}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format, ImageFormat::BGRA32);
  EXPECT_EQ(image->bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(TgaTextureLoader, RunPacketWritesItsPixelRepeatedly) {
  const auto image = TgaTextureLoader::Decode(Tga(10, 4, 1, 32, 0, {0x82, 1, 2, 3, 4, 0x00, 9, 9, 9, 9}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bytes, (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 9, 9, 9, 9}));
}

TEST(TgaTextureLoader, IdFieldMovesThePixelStart) {
  const auto f = Tga(2, 1, 1, 24, 0, {10, 20, 30}, 5);
  ASSERT_EQ(f.size(), 26u);
  EXPECT_EQ(f[23], 10);
  const auto image = TgaTextureLoader::Decode(f);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bytes, (std::vector<uint8_t>{30, 20, 10}));
}

TEST(TgaTextureLoader, HeaderTests) {
  EXPECT_TRUE(TgaTextureLoader::IsTga(Tga(2, 1, 1, 8, 0, {0})));
  EXPECT_FALSE(TgaTextureLoader::Decode(Tga(2, 1, 1, 8, 0, {0})));  // 8-bit: no texture
  auto mapped = Tga(2, 1, 1, 24, 0, {1, 2, 3});
  mapped[1] = 1;
  EXPECT_FALSE(TgaTextureLoader::IsTga(mapped));
  EXPECT_FALSE(TgaTextureLoader::Decode(mapped));
  EXPECT_FALSE(TgaTextureLoader::IsTga(Tga(2, 1, 1, 16, 0, {1, 2})));
}

TEST(TgaTextureLoader, OverrunsThrowWithoutWritingOutside) {
  // Raw data one byte short.
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(2, 2, 1, 24, 0, {1, 2, 3, 4, 5})), Runtime::Error);
  // A run longer than the image.
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(10, 2, 1, 24, 0, {0x85, 1, 2, 3})), Runtime::Error);
  // A raw packet longer than the image, and one past the input.
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(10, 2, 1, 24, 0, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9})), Runtime::Error);
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(10, 2, 1, 24, 0, {0x01, 1, 2, 3})), Runtime::Error);
  // Packets that end before the image is full.
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(10, 3, 1, 24, 0, {0x81, 1, 2, 3})), Runtime::Error);
  // A 65535 x 65535 run-length promise from a few bytes is refused before allocating.
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(10, 65535, 65535, 32, 0, {0xFF, 1, 2, 3, 4})), Runtime::Error);
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(10, 4096, 4096, 32, 0, {0xFF, 1, 2, 3, 4})), Runtime::Error);
  EXPECT_THROW(TgaTextureLoader::Decode(Tga(2, 0, 1, 24, 0, {})), Runtime::Error);
}

}  // namespace
}  // namespace Scenara::Player
