// Every image fixture decodes through the leading-bytes dispatch to the expected format, size and
// first pixels; every truncated variant of every fixture gives no image and no crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "content/decoders/FixtureBytes.h"
#include "content/decoders/TextureImageDecoder.h"
#include "runtime/core/Log.h"

namespace Scenara::Player {
namespace {

using Testing::PicturePixel;
using Testing::ReadFixture;

struct FixtureCase {
  const char* file;
  TextureFileKind kind;
  ImageFormat format;
  int width, height, mipLevels;
  size_t byteCount;
  std::vector<int> firstBytes;  // expected leading bytes of the decoded data
  int tolerance;                // per byte, for lossy formats
};

std::vector<int> Rgba(int x, int y, bool alpha = true) {
  auto p = PicturePixel(x, y);
  std::vector<int> v{p.r, p.g, p.b};
  if (alpha) v.push_back(p.a);
  return v;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<FixtureCase> Cases() {
  return {
      // Bottom row first: the first decoded pixel is the picture's bottom-left one.
      {"png_rgba.png", TextureFileKind::EngineImage, ImageFormat::RGBA32, 4, 3, 1, 48, Concat(Rgba(0, 2), Rgba(1, 2)), 0},
      {"png_8x8.png", TextureFileKind::EngineImage, ImageFormat::RGBA32, 8, 8, 1, 256, Rgba(0, 7), 0},
      {"jpeg_16x8.jpg", TextureFileKind::EngineImage, ImageFormat::RGBA32, 16, 8, 1, 512, {200, 40, 40, 255}, 3},
      {"jpeg_8x8.jpg", TextureFileKind::EngineImage, ImageFormat::RGBA32, 8, 8, 1, 256, {128, 128, 128, 255}, 2},
      {"bmp_24.bmp", TextureFileKind::Bmp, ImageFormat::RGBA32, 4, 3, 1, 48,
       Concat({PicturePixel(0, 2).r, PicturePixel(0, 2).g, PicturePixel(0, 2).b, 255}, {70, 160, 111, 255}), 0},
      // Top-down palette rows: bottom row is the stored last one, indices (x + 2) % 4; entry 1 has alpha 128.
      {"bmp_8_top_down.bmp", TextureFileKind::Bmp, ImageFormat::RGBA32, 5, 3, 1, 60,
       {2, 253, 1, 255, 3, 252, 1, 255, 0, 255, 0, 255, 1, 254, 0, 128}, 0},
      {"webp_lossless.webp", TextureFileKind::Webp, ImageFormat::RGBA32, 4, 3, 1, 48, Concat(Rgba(0, 2), Rgba(1, 2)), 0},
      {"webp_lossy.webp", TextureFileKind::Webp, ImageFormat::RGBA32, 16, 16, 1, 1024, {200, 100, 50, 255}, 8},
      {"tga_raw_24.tga", TextureFileKind::Tga, ImageFormat::RGB24, 3, 2, 1, 18, Concat(Rgba(0, 1, false), Rgba(1, 1, false)), 0},
      {"tga_raw_24_top_first.tga", TextureFileKind::Tga, ImageFormat::RGB24, 3, 2, 1, 18,
       Concat(Rgba(0, 1, false), Rgba(1, 1, false)), 0},
      {"tga_rle_32.tga", TextureFileKind::Tga, ImageFormat::BGRA32, 6, 2, 1, 48,
       {50, 100, 200, 255, 50, 100, 200, 255, 50, 100, 200, 255, 50, 100, 200, 255, 3, 2, 1, 4, 7, 6, 5, 8}, 0},
      // DDS and KTX rows are handed on as stored (the file's first row first).
      {"dds_bgra32.dds", TextureFileKind::Dds, ImageFormat::RGBA32, 4, 2, 1, 32, Concat(Rgba(0, 0), Rgba(1, 0)), 0},
      {"dds_bgr24.dds", TextureFileKind::Dds, ImageFormat::RGB24, 3, 2, 1, 18, Rgba(0, 0, false), 0},
      {"dds_dxt1_mips.dds", TextureFileKind::Dds, ImageFormat::DXT1, 8, 8, 4, 56, {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0}, 0},
      {"dds_dxt5.dds", TextureFileKind::Dds, ImageFormat::DXT5, 4, 4, 1, 16, {255, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x07}, 0},
      {"ktx_rgb.ktx", TextureFileKind::Ktx, ImageFormat::RGB24, 5, 3, 1, 45, Concat(Rgba(0, 0, false), Rgba(1, 0, false)), 0},
      {"ktx_rgba_mips.ktx", TextureFileKind::Ktx, ImageFormat::RGBA32, 4, 4, 2, 80, Rgba(0, 0), 0},
  };
}

TEST(ImageFixtures, DecodeToExpectedFormatSizeAndFirstPixels) {
  for (const FixtureCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = ReadFixture(std::string("images/") + c.file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(TextureImageDecoder::Classify(bytes), c.kind);
    const std::optional<DecodedImage> image = TextureImageDecoder::Decode(bytes, c.file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(TextureFormatName(image->format), std::string(TextureFormatName(c.format)));
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->mipLevels, c.mipLevels);
    EXPECT_EQ(image->bytes.size(), c.byteCount);
    ASSERT_GE(image->bytes.size(), c.firstBytes.size());
    for (size_t i = 0; i < c.firstBytes.size(); ++i) {
      EXPECT_LE(std::abs(int(image->bytes[i]) - c.firstBytes[i]), c.tolerance) << "byte " << i;
    }
  }
}

TEST(ImageFixtures, KtxRgbRowsLoseTheirPadding) {
  const std::optional<DecodedImage> image = TextureImageDecoder::Decode(ReadFixture("images/ktx_rgb.ktx"), "ktx");
  ASSERT_TRUE(image);
  // Row 1 starts right after row 0's 15 bytes, without the file's one padding byte.
  const auto p = PicturePixel(0, 1);
  EXPECT_EQ(image->bytes[15], p.r);
  EXPECT_EQ(image->bytes[16], p.g);
  EXPECT_EQ(image->bytes[17], p.b);
}

TEST(ImageFixtures, HeicIsRecognisedAndRefusedWithItsMessage) {
  Runtime::CapturingLogSink log;
  const std::vector<uint8_t> bytes = ReadFixture("images/heic_stub.heic");
  EXPECT_EQ(TextureImageDecoder::Classify(bytes), TextureFileKind::Heic);
  EXPECT_FALSE(TextureImageDecoder::Decode(bytes, "photo.heic"));
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "HEIC is not supported on this platform"));
}

TEST(ImageFixtures, EveryTruncatedFixtureGivesNoImage) {
  Runtime::CapturingLogSink log;
  const char* files[] = {"png_rgba.png",   "png_8x8.png",       "jpeg_16x8.jpg",  "jpeg_8x8.jpg",
                         "bmp_24.bmp",     "bmp_8_top_down.bmp", "webp_lossless.webp", "webp_lossy.webp",
                         "tga_raw_24.tga", "tga_raw_24_top_first.tga", "tga_rle_32.tga", "dds_bgra32.dds",
                         "dds_bgr24.dds",  "dds_dxt1_mips.dds", "dds_dxt5.dds",   "ktx_rgb.ktx",
                         "ktx_rgba_mips.ktx", "heic_stub.heic"};
  for (const char* file : files) {
    const std::vector<uint8_t> bytes = ReadFixture(std::string("images/") + file);
    ASSERT_FALSE(bytes.empty()) << file;
    for (size_t length = 0; length < bytes.size(); ++length) {
      // A copy of exactly the prefix, so that any read past it is caught by the address checker.
      const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + ptrdiff_t(length));
      EXPECT_FALSE(TextureImageDecoder::Decode(prefix, file).has_value()) << file << " cut to " << length;
    }
  }
}

}  // namespace
}  // namespace Scenara::Player
