// DDS and KTX edge cases built byte by byte: layouts, mip flags, swaps, padding, bad sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/decoders/DdsTextureLoader.h"
#include "content/decoders/KtxTextureLoader.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {
namespace {

// Builds DDS and KTX files in memory and checks what the two loaders make of them. Put32 writes
// header fields little-endian at fixed offsets and grows the buffer with zeros, so a field that is
// never set reads as 0. Dds and Ktx assemble whole files with it, and their payloads mostly count
// upwards, so the value of a decoded byte tells which stored byte it came from. Two kinds of
// failure are kept apart: an empty result for a file or layout the loader does not take, and a
// Runtime::Error for sizes that do not fit the data or the limits.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The defaults describe a 2 x 2 picture of 32-bit pixels, 16 bytes of data, with red in the third
// stored byte. Designated initialisers must name members in declaration order, so reordering these
// breaks the cases that set several of them.
struct DdsSpec {
  uint32_t width = 2, height = 2, headerFlags = 0, mipCount = 0, pfFlags = 0x40, bpp = 32;
  uint32_t r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF, a = 0xFF000000;
  // Dds copies exactly four bytes from here, so a replacement needs at least four characters.
  const char* fourCC = "\0\0\0\0";
};

// The 4-byte magic and the 124-byte header make 128 bytes, and the pixel data follows at once.
// Nothing checks the spec against dataBytes, which lets a test promise more than the file holds.
std::vector<uint8_t> Dds(const DdsSpec& s, size_t dataBytes) {
  std::vector<uint8_t> f(128, 0);
  std::memcpy(f.data(), "DDS ", 4);
  Put32(f, 4, 124);
  Put32(f, 8, s.headerFlags);
  Put32(f, 12, s.height);
  Put32(f, 16, s.width);
  Put32(f, 28, s.mipCount);
  Put32(f, 76, 32);
  Put32(f, 80, s.pfFlags);
  std::memcpy(f.data() + 84, s.fourCC, 4);
  Put32(f, 88, s.bpp);
  Put32(f, 92, s.r);
  Put32(f, 96, s.g);
  Put32(f, 100, s.b);
  Put32(f, 104, s.a);
  // Data offset 0 holds 1 and offset 32 holds 33; the values repeat after 256 bytes.
  for (size_t i = 0; i < dataBytes; ++i) f.push_back(uint8_t(i + 1));
  return f;
}

TEST(DdsTextureLoader, LayoutTable) {
  struct Case {
    const char* what;
    DdsSpec spec;
    // nullopt marks a layout that Decode must answer with no image, not with an exception.
    std::optional<ImageFormat> format;
  };
  const Case cases[] = {
      {"BGR masks with alpha pixels", {.pfFlags = 0x41}, ImageFormat::RGBA32},
      {"BGR masks without alpha, 24 bits", {.pfFlags = 0x40, .bpp = 24}, ImageFormat::RGB24},
      {"565", {.pfFlags = 0x40, .bpp = 16, .r = 0xF800, .g = 0x07E0, .b = 0x001F, .a = 0}, ImageFormat::RGB565},
      {"argb4444", {.pfFlags = 0x41, .bpp = 16, .r = 0x0F00, .g = 0x00F0, .b = 0x000F, .a = 0xF000}, ImageFormat::ARGB4444},
      {"rgba4444", {.pfFlags = 0x41, .bpp = 16, .r = 0xF000, .g = 0x0F00, .b = 0x00F0, .a = 0x000F}, ImageFormat::RGBA4444},
      {"4444 masks without alpha pixels", {.pfFlags = 0x40, .bpp = 16, .r = 0x0F00, .g = 0x00F0, .b = 0x000F, .a = 0xF000}, std::nullopt},
      {"alpha only", {.pfFlags = 0x2, .bpp = 8}, ImageFormat::Alpha8},
      {"luminance only", {.pfFlags = 0x20000, .bpp = 8}, ImageFormat::Alpha8},
      {"alpha and luminance", {.pfFlags = 0x20002, .bpp = 8}, std::nullopt},
      {"DXT1", {.pfFlags = 0x4, .fourCC = "DXT1"}, ImageFormat::DXT1},
      {"DXT5", {.pfFlags = 0x4, .fourCC = "DXT5"}, ImageFormat::DXT5},
      {"DXT3 is not taken", {.pfFlags = 0x4, .fourCC = "DXT3"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 64 bytes are more than any of these 2 x 2 cases needs (16 at 32 bits a pixel or for one DXT5
    // block), so a refusal comes from the layout and not from short data.
    const std::optional<DecodedImage> image = DdsTextureLoader::Decode(Dds(c.spec, 64));
    // A mismatch here ends the whole test, so the cases after it are not tried.
    ASSERT_EQ(image.has_value(), c.format.has_value());
    if (image) {
      EXPECT_EQ(image->format, *c.format);
    }
  }
}

// Masks apply to a little-endian pixel, so a red mask of 0x00FF0000 picks the third byte. Stored
// 1, 2, 3, 4 is then B, G, R, A and must come out as 3, 2, 1, 4, with alpha left in place. With
// red at 0x000000FF the bytes are already in output order.
TEST(DdsTextureLoader, RedAndBlueSwappedOnlyForBgrMasks) {
  const auto bgr = DdsTextureLoader::Decode(Dds({.pfFlags = 0x41}, 16));
  ASSERT_TRUE(bgr);
  EXPECT_EQ((std::vector<uint8_t>(bgr->bytes.begin(), bgr->bytes.begin() + 4)), (std::vector<uint8_t>{3, 2, 1, 4}));
  const auto rgb = DdsTextureLoader::Decode(Dds({.pfFlags = 0x41, .r = 0x000000FF, .b = 0x00FF0000}, 16));
  ASSERT_TRUE(rgb);
  EXPECT_EQ((std::vector<uint8_t>(rgb->bytes.begin(), rgb->bytes.begin() + 4)), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// A 4 x 4 DXT1 picture has levels 4, 2 and 1 pixels wide, and each takes one whole 8-byte block.
// The first file holds 8 bytes, enough for one level only, so its mipCount of 3 must be ignored.
// The second sets the flag and supplies all 24 bytes.
TEST(DdsTextureLoader, MipCountCountsOnlyWithItsHeaderFlag) {
  const auto without = DdsTextureLoader::Decode(Dds({.width = 4, .height = 4, .mipCount = 3, .pfFlags = 0x4, .fourCC = "DXT1"}, 8));
  ASSERT_TRUE(without);
  EXPECT_EQ(without->mipLevels, 1);
  const auto with = DdsTextureLoader::Decode(
      Dds({.width = 4, .height = 4, .headerFlags = 0x20000, .mipCount = 3, .pfFlags = 0x4, .fourCC = "DXT1"}, 24));
  ASSERT_TRUE(with);
  EXPECT_EQ(with->mipLevels, 3);
  EXPECT_EQ(with->bytes.size(), 24u);
}

// The four levels take 32, 8, 8 and 8 bytes, 56 in all. Skipping one must move the width, the
// level count and the start of the data together.
TEST(DdsTextureLoader, SkippedLevelsStartAtTheNextLevel) {
  const DdsSpec spec{.width = 8, .height = 8, .headerFlags = 0x20000, .mipCount = 4, .pfFlags = 0x4, .fourCC = "DXT1"};
  const auto image = DdsTextureLoader::Decode(Dds(spec, 56), 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->mipLevels, 3);
  EXPECT_EQ(image->bytes.front(), 33);  // the 33rd data byte: after four 8-byte blocks
  // Skipping more than all but the last keeps the last.
  const auto last = DdsTextureLoader::Decode(Dds(spec, 56), 99);
  ASSERT_TRUE(last);
  // The skip of 99 is cut to 3, which leaves the 1 x 1 level.
  EXPECT_EQ(last->width, 1);
  EXPECT_EQ(last->mipLevels, 1);
}

TEST(DdsTextureLoader, BadFilesThrowOrAnswerNone) {
  EXPECT_FALSE(DdsTextureLoader::Decode(std::vector<uint8_t>{'D', 'D', 'S'}));
  // The default spec with 16 bytes is complete, so the altered size field at offset 4 is the sole
  // reason for the refusal.
  auto wrongHeader = Dds({}, 16);
  Put32(wrongHeader, 4, 100);
  EXPECT_FALSE(DdsTextureLoader::Decode(wrongHeader));
  // A 0 bits-per-pixel file must not spin in the byte swap.
  EXPECT_THROW(DdsTextureLoader::Decode(Dds({.pfFlags = 0x41, .bpp = 0}, 16)), Runtime::Error);
  // Data shorter than the texture needs.
  EXPECT_THROW(DdsTextureLoader::Decode(Dds({.pfFlags = 0x41}, 15)), Runtime::Error);
  // A level size far beyond the file.
  EXPECT_THROW(DdsTextureLoader::Decode(Dds({.width = 16000, .height = 16000, .pfFlags = 0x41}, 16)), Runtime::Error);
  // Sizes beyond the texture limit or empty.
  EXPECT_THROW(DdsTextureLoader::Decode(Dds({.width = 0x7FFFFFFF, .pfFlags = 0x41}, 16)), Runtime::Error);
  // Height keeps its default of 2, so one zero side is enough to be refused.
  EXPECT_THROW(DdsTextureLoader::Decode(Dds({.width = 0, .pfFlags = 0x41}, 16)), Runtime::Error);
  // A huge mip count with its flag is bounded by the chain.
  const auto chain = DdsTextureLoader::Decode(
      Dds({.width = 4, .height = 4, .headerFlags = 0x20000, .mipCount = 0xFFFFFFFF, .pfFlags = 0x4, .fourCC = "DXT1"}, 24));
  ASSERT_TRUE(chain);
  // The chain of a 4 x 4 picture ends at 1 x 1, so three levels remain and the 24 bytes cover
  // them.
  EXPECT_EQ(chain->mipLevels, 3);
}

// The alpha mask keeps its default of 0xFF000000, so the missing flag alone decides that there is
// no alpha. Stored 1, 2, 3, 4 loses its fourth byte and has red and blue exchanged.
TEST(DdsTextureLoader, ThirtyTwoBitPixelsWithoutAlphaBecomeThreeBytes) {
  const auto image = DdsTextureLoader::Decode(Dds({.width = 1, .height = 1, .pfFlags = 0x40}, 4));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format, ImageFormat::RGB24);
  EXPECT_EQ(image->bytes, (std::vector<uint8_t>{3, 2, 1}));
}

// ---- KTX ----

std::vector<uint8_t> Ktx(uint32_t internal, int32_t w, int32_t h, const std::vector<std::vector<uint8_t>>& levels,
                         uint32_t endianness = 0x04030201, uint32_t kvField = 0, size_t kvBytes = 0) {
  const uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> f(id, id + 12);
  Put32(f, 12, endianness);
  Put32(f, 28, internal);
  Put32(f, 36, uint32_t(w));
  Put32(f, 40, uint32_t(h));
  Put32(f, 56, uint32_t(levels.size()));
  // kvField is what the header claims and kvBytes is what the file really holds; they are separate
  // so that a test can promise key data that is absent.
  Put32(f, 60, kvField);
  f.resize(64 + kvBytes, 0);
  for (const auto& level : levels) {
    // Writing at f.size() appends the length. No padding is added to rows or levels, so a caller
    // must include row padding in the level's bytes.
    Put32(f, f.size(), uint32_t(level.size()));
    f.insert(f.end(), level.begin(), level.end());
  }
  return f;
}

// A byte holds its own index modulo 256, so a jump in the decoded values shows where padding was
// dropped.
std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i);
  return v;
}

TEST(KtxTextureLoader, FormatTable) {
  const std::pair<uint32_t, ImageFormat> table[] = {
      {0x1907, ImageFormat::RGB24},       {0x1908, ImageFormat::RGBA32},      {0x8056, ImageFormat::RGBA4444},
      {0x83F1, ImageFormat::DXT1},        {0x83F3, ImageFormat::DXT5},        {0x8C00, ImageFormat::PVRTC_RGB4},
      {0x8C01, ImageFormat::PVRTC_RGB2},  {0x8C02, ImageFormat::PVRTC_RGBA4}, {0x8C03, ImageFormat::PVRTC_RGBA2},
      {0x8D62, ImageFormat::RGB565},      {0x8D64, ImageFormat::ETC_RGB4},    {0x9274, ImageFormat::ETC2_RGB},
      {0x9276, ImageFormat::ETC2_RGBA1},  {0x9278, ImageFormat::ETC2_RGBA8},
  };
  for (const auto& [gl, format] : table) {
    SCOPED_TRACE(gl);
    // The 16 surplus bytes make sure that the result is cut to the computed level size and does
    // not simply take the stored length.
    const auto image = KtxTextureLoader::Decode(Ktx(gl, 8, 8, {Counting(TextureLevelSize(format, 8, 8) + 16)}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, format);
    EXPECT_EQ(image->bytes.size(), TextureLevelSize(format, 8, 8));
  }
  // 64 bytes fill an 8 x 8 level of 16-byte blocks, so the refusal is about the format and not
  // about missing data.
  EXPECT_FALSE(KtxTextureLoader::Decode(Ktx(0x83F2, 8, 8, {Counting(64)})));  // DXT3
}

// Stored rows start at multiples of four bytes. Four RGB pixels take 12, so the first file has no
// padding and must come out unchanged.
TEST(KtxTextureLoader, RgbRowsMoveOnlyWhenPadded) {
  const auto four = KtxTextureLoader::Decode(Ktx(0x1907, 4, 2, {Counting(24)}));
  ASSERT_TRUE(four);
  EXPECT_EQ(four->bytes, Counting(24));
  // Width 5: 15 bytes a row stored in 16.
  const auto five = KtxTextureLoader::Decode(Ktx(0x1907, 5, 2, {Counting(32)}));
  ASSERT_TRUE(five);
  ASSERT_EQ(five->bytes.size(), 30u);
  // Stored byte 15 is padding: row 0 ends with 14, and row 1 must follow directly with stored byte
  // 16.
  EXPECT_EQ(five->bytes[14], 14);
  EXPECT_EQ(five->bytes[15], 16);
}

TEST(KtxTextureLoader, LowerMipLevelsLoseTheirPaddingToo) {
  // 6 x 2 RGB: level 0 rows of 18 bytes in 20; level 1 is 3 x 1: 9 bytes in 12.
  const auto image = KtxTextureLoader::Decode(Ktx(0x1907, 6, 2, {Counting(40), Counting(12)}));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->bytes.size(), 36u + 9u);
  // Counting restarts at 0 for the second level, so offsets 36 to 44 must read 0 to 8.
  EXPECT_EQ(image->bytes[36], 0);
  EXPECT_EQ(image->bytes[44], 8);
}

TEST(KtxTextureLoader, BadFiles) {
  EXPECT_FALSE(KtxTextureLoader::Decode(Ktx(0x1908, 1, 1, {Counting(4)}, 0x01020304)));  // big-endian
  // Four RGBA pixels need 16 bytes, one more than the level holds.
  EXPECT_THROW(KtxTextureLoader::Decode(Ktx(0x1908, 2, 2, {Counting(15)})), Runtime::Error);
  EXPECT_THROW(KtxTextureLoader::Decode(Ktx(0x1908, -2, 2, {Counting(16)})), Runtime::Error);
  // The claimed key data plus the 64-byte header exceeds the largest signed 32-bit value, so this
  // also exercises the offset arithmetic.
  EXPECT_THROW(KtxTextureLoader::Decode(Ktx(0x1908, 1, 1, {Counting(4)}, 0x04030201, 0x7FFFFFF0)), Runtime::Error);
  // An image size larger than the file.
  auto huge = Ktx(0x1908, 1, 1, {Counting(4)});
  // Without key data, offset 64 is the size field of the first level.
  Put32(huge, 64, 0x7FFFFFFF);
  EXPECT_THROW(KtxTextureLoader::Decode(huge), Runtime::Error);
  // A negative image size.
  Put32(huge, 64, 0xFFFFFFFC);
  EXPECT_THROW(KtxTextureLoader::Decode(huge), Runtime::Error);
  // More levels than the chain has.
  EXPECT_THROW(KtxTextureLoader::Decode(Ktx(0x1908, 1, 1, {Counting(4), Counting(4)})), Runtime::Error);
  // A big picture promised by a tiny file is refused before allocating.
  EXPECT_THROW(KtxTextureLoader::Decode(Ktx(0x1908, 8192, 8192, {Counting(4)})), Runtime::Error);
}

}  // namespace
}  // namespace Scenara::Player
