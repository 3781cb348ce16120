// The leading-bytes dispatch, the JPEG/PNG header walk and the 8 x 8 rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/decoders/FixtureBytes.h"
#include "content/decoders/TextureImageDecoder.h"
#include "runtime/core/Log.h"

namespace Scenara::Player {
namespace {

std::vector<uint8_t> Padded(std::vector<uint8_t> head, size_t length) {
  head.resize(length, 0);
  return head;
}

TEST(TextureImageDecoder, ClassifiesByLeadingBytesInTableOrder) {
  struct Case {
    std::vector<uint8_t> head;
    size_t length;
    TextureFileKind kind;
  };
  const std::vector<Case> cases = {
      {{0xFF, 0xD8, 0xFF}, 15, TextureFileKind::None},  // 15 bytes: nothing is asked
      {{0xFF, 0xD8, 0xFF}, 16, TextureFileKind::EngineImage},
      {{0x89, 'P', 'N', 'G'}, 16, TextureFileKind::EngineImage},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 16, TextureFileKind::Webp},
      // RIFF that is not WebP falls through to the engine decoder.
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 16, TextureFileKind::Unrecognised},
      {{0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, 16, TextureFileKind::Heic},
      {{0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A}, 16, TextureFileKind::Ktx},
      {{'D', 'D', 'S', ' '}, 16, TextureFileKind::Dds},
      {{'B', 'M', 'x'}, 16, TextureFileKind::Bmp},
      // 18 zero bytes but a depth of 24: a TGA header.
      {{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0}, 18, TextureFileKind::Tga},
      {{'h', 'e', 'l', 'l', 'o'}, 32, TextureFileKind::Unrecognised},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextureImageDecoder::Classify(Padded(c.head, c.length)), c.kind) << int(c.kind);
  }
}

TEST(TextureImageDecoder, UnrecognisedAndShortDataGiveNone) {
  Runtime::CapturingLogSink log;
  EXPECT_FALSE(TextureImageDecoder::Decode(Padded({'h', 'i'}, 40), "junk.bin"));
  EXPECT_TRUE(log.Contains("TextureResource: junk.bin"));
  EXPECT_FALSE(TextureImageDecoder::Decode(std::vector<uint8_t>(15, 0xFF), "short"));
}

std::vector<uint8_t> JpegHeader(std::vector<uint8_t> segments) {
  std::vector<uint8_t> f = {0xFF, 0xD8};
  f.insert(f.end(), segments.begin(), segments.end());
  f.resize(std::max<size_t>(f.size() + 16, 32), 0);
  return f;
}

TEST(TextureImageDecoder, GetResolutionWalksJpegSegments) {
  int w = -1, h = -1;
  // APP0 of length 16, then a Huffman table (C4, skipped), then a progressive frame (C2).
  std::vector<uint8_t> segments = {0xFF, 0xE0, 0, 16};
  segments.resize(4 + 14, 0);
  for (uint8_t b : {0xFF, 0xC4, 0, 4, 0, 0}) segments.push_back(b);
  for (uint8_t b : {0xFF, 0xC2, 0, 11, 8, 0x01, 0x2C, 0x02, 0x58}) segments.push_back(b);
  EXPECT_TRUE(TextureImageDecoder::GetResolution(JpegHeader(segments), w, h));
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 300);
  // A first segment length of 0 reports nothing.
  EXPECT_FALSE(TextureImageDecoder::GetResolution(JpegHeader({0xFF, 0xE0, 0, 0}), w, h));
  EXPECT_EQ(w, 0);
  // 23 bytes are too few.
  EXPECT_FALSE(TextureImageDecoder::GetResolution(std::vector<uint8_t>(23, 0xFF), w, h));
  // PNG IHDR.
  const auto png = Testing::ReadFixture("images/png_rgba.png");
  EXPECT_TRUE(TextureImageDecoder::GetResolution(png, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
}

TEST(TextureImageDecoder, EightByEightNeedsTheHeaderToAgree) {
  // A PNG and a JPEG with APP0 of 8 x 8 load; an 8 x 8 JPEG whose frame is the first segment is
  // missed by the header walk (it starts after the first segment) and so is refused.
  EXPECT_TRUE(TextureImageDecoder::Decode(Testing::ReadFixture("images/png_8x8.png"), "a"));
  EXPECT_TRUE(TextureImageDecoder::Decode(Testing::ReadFixture("images/jpeg_8x8.jpg"), "b"));
  const auto frameFirst = Testing::ReadFixture("images/jpeg_8x8_frame_first.jpg");
  int w = 0, h = 0;
  EXPECT_FALSE(TextureImageDecoder::GetResolution(frameFirst, w, h));
  EXPECT_FALSE(TextureImageDecoder::Decode(frameFirst, "c"));
}

TEST(TextureImageDecoder, LimitsRefuseLargePicturesBeforeDecoding) {
  Runtime::CapturingLogSink log;
  ImageLimits small;
  small.maxDimension = 3;
  EXPECT_FALSE(TextureImageDecoder::Decode(Testing::ReadFixture("images/png_rgba.png"), "big.png", small));
  EXPECT_FALSE(TextureImageDecoder::Decode(Testing::ReadFixture("images/jpeg_16x8.jpg"), "big.jpg", small));
  EXPECT_FALSE(TextureImageDecoder::Decode(Testing::ReadFixture("images/webp_lossy.webp"), "big.webp", small));
  EXPECT_TRUE(log.Contains("beyond the texture size limit"));
}

}  // namespace
}  // namespace Scenara::Player
