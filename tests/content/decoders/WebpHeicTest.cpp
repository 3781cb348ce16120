// WebP size walk and HEIC box walk on hand-made containers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/decoders/FixtureBytes.h"
#include "content/decoders/HeicImageProbe.h"
#include "content/decoders/WebpTextureLoader.h"
#include "runtime/core/Log.h"

namespace Scenara::Player {
namespace {

// Assembles small WebP and HEIC containers and checks how the loaders walk them. A WebP file is a
// flat list of chunks with little-endian sizes, built by Riff; a HEIC file is boxes within boxes
// with big-endian sizes, built from the inside out by Box and Heic. Some tests then overwrite one
// size field at a fixed offset, so a change to a builder's layout must be matched there. HEIC
// pictures are only recognised and measured, and Decode gives no image for them.
void Append(std::vector<uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void AppendLE32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void AppendBE32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> f;
  Append(f, "RIFF");
  // The overall size stays 0, and the walk still has to find its chunks.
  AppendLE32(f, 0);
  Append(f, "WEBP");
  for (const auto& [type, payload] : chunks) {
    Append(f, type);
    AppendLE32(f, uint32_t(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    // Chunks start at even offsets. The pad byte is not counted in the size written above.
    if (payload.size() & 1) f.push_back(0);
  }
  return f;
}

// Three tag bytes and the start code 9D 01 2A come before the 16-bit sides. The low 14 bits of a
// side are its size and the top two its scale: 300 | 0xC000 is 0xC12C, which masks back to 300.
// The zeros that follow are no decodable picture.
std::vector<uint8_t> Vp8(int w, int h) {
  std::vector<uint8_t> p = {0, 0, 0, 0x9D, 0x01, 0x2A, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
  p.resize(16, 0);
  return p;
}

TEST(WebpTextureLoader, SizeWalk) {
  // Lossless with zero size fields: 1 x 1.
  const auto lossless = WebpTextureLoader::GetSize(Riff({{"VP8L", {0x2F, 0, 0, 0, 0, 0, 0, 0}}}));
  EXPECT_TRUE(lossless.found);
  // The lossless header stores each side minus one, so zero bits mean 1.
  EXPECT_EQ(lossless.width, 1);
  EXPECT_EQ(lossless.height, 1);
  // A VP8X chunk first, then an odd-sized chunk with its pad byte, then the bitstream.
  const auto extended = WebpTextureLoader::GetSize(Riff({{"VP8X", std::vector<uint8_t>(10, 0)},
                                                         {"ICCP", std::vector<uint8_t>(3, 7)},
                                                         {"VP8 ", Vp8(300 | 0xC000, 200)}}));
  // The ICCP chunk starts at 30 and its three bytes end at 40. The walk must step over the pad
  // byte at 41 to find the bitstream chunk at 42.
  EXPECT_TRUE(extended.found);
  EXPECT_EQ(extended.width, 300);  // scale bits masked off
  EXPECT_EQ(extended.height, 200);
  // An animated file's frames sit inside ANMF chunks: no size, no image.
  const auto animated = Riff({{"VP8X", std::vector<uint8_t>(10, 0)}, {"ANIM", std::vector<uint8_t>(6, 0)},
                              {"ANMF", std::vector<uint8_t>(40, 0)}});
  EXPECT_FALSE(WebpTextureLoader::GetSize(animated).found);
  EXPECT_FALSE(WebpTextureLoader::Decode(animated));
  // A chunk size near 4 GiB moves past the end instead of wrapping.
  auto huge = Riff({{"JUNK", std::vector<uint8_t>(8, 0)}, {"VP8 ", Vp8(4, 4)}});
  // Offset 16 is the first chunk's size, now 0xFFFFFFF7. Rounded up to even and added to the
  // payload start of 20, it would wrap in 32 bits to 12, the start of the same chunk.
  huge[16] = 0xF7, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0xFF;
  EXPECT_FALSE(WebpTextureLoader::GetSize(huge).found);
}

TEST(WebpTextureLoader, CorruptBitstreamGivesNone) {
  EXPECT_FALSE(WebpTextureLoader::Decode(Riff({{"VP8 ", Vp8(4, 4)}})));
  EXPECT_FALSE(WebpTextureLoader::IsWebp(Riff({})));  // 12 bytes
}

TEST(WebpTextureLoader, FlipRowsReversesRowOrder) {
  std::vector<uint8_t> b = {1, 1, 2, 2, 3, 3};
  WebpTextureLoader::FlipRows(b.data(), 2, 3);
  EXPECT_EQ(b, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
}

// The size includes the box's own 8-byte header, so an empty payload gives 8.
std::vector<uint8_t> Box(const std::string& type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> b;
  AppendBE32(b, uint32_t(8 + payload.size()));
  Append(b, type);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// ispePayload goes in unchecked, so a test can pass one that is cut short.
std::vector<uint8_t> Heic(const std::string& brand, std::vector<uint8_t> ispePayload) {
  std::vector<uint8_t> ftypPayload;
  Append(ftypPayload, brand);
  AppendBE32(ftypPayload, 0);
  // The meta box has four version and flag bytes before its child boxes.
  std::vector<uint8_t> metaPayload = {0, 0, 0, 0};
  const auto iprp = Box("iprp", Box("ipco", Box("ispe", ispePayload)));
  metaPayload.insert(metaPayload.end(), iprp.begin(), iprp.end());
  auto f = Box("ftyp", ftypPayload);
  const auto meta = Box("meta", metaPayload);
  f.insert(f.end(), meta.begin(), meta.end());
  return f;
}

std::vector<uint8_t> Ispe(uint32_t w, uint32_t h) {
  std::vector<uint8_t> p = {0, 0, 0, 0};
  AppendBE32(p, w);
  AppendBE32(p, h);
  return p;
}

TEST(HeicImageProbe, BrandsAndSizes) {
  EXPECT_TRUE(HeicImageProbe::IsHeic(Heic("heic", Ispe(1, 1))));
  EXPECT_TRUE(HeicImageProbe::IsHeic(Heic("mif1", Ispe(1, 1))));
  EXPECT_FALSE(HeicImageProbe::IsHeic(Heic("avif", Ispe(1, 1))));
  const auto size = HeicImageProbe::GetSize(Heic("heic", Ispe(70000, 480)));
  EXPECT_TRUE(size.found);
  // 70000 is 65536 + 4464: the expected width is the low 16 bits of the stored one.
  EXPECT_EQ(size.width, 4464);
  EXPECT_EQ(size.height, 480);
  // The stored fixture too.
  const auto fixture = HeicImageProbe::GetSize(Testing::ReadFixture("images/heic_mif1.heic"));
  EXPECT_TRUE(fixture.found);
  EXPECT_EQ(fixture.width, 4464);
  EXPECT_FALSE(HeicImageProbe::IsHeic(Testing::ReadFixture("images/avif_stub.avif")));
}

TEST(HeicImageProbe, ShortOrBadBoxesGiveNoSize) {
  // An ispe box whose content stops before the height.
  EXPECT_FALSE(HeicImageProbe::GetSize(Heic("heic", {0, 0, 0, 0, 0, 0, 1, 0})).found);
  // Box sizes 0, 1 and beyond the enclosing box end the search.
  for (uint32_t bad : {0u, 1u, 5000u}) {
    // The ispe box inside stays intact, so only the altered meta size can end the search. 5000 is
    // well past the 48 bytes left from that offset.
    auto f = Heic("heic", Ispe(10, 10));
    const size_t meta = 16;  // the ftyp box is 16 bytes
    f[meta] = uint8_t(bad >> 24), f[meta + 1] = uint8_t(bad >> 16), f[meta + 2] = uint8_t(bad >> 8), f[meta + 3] = uint8_t(bad);
    EXPECT_FALSE(HeicImageProbe::GetSize(f).found) << bad;
  }
}

TEST(HeicImageProbe, DecodeLogsOnlyWhenTheSizeWasRead) {
  Runtime::CapturingLogSink log;
  EXPECT_FALSE(HeicImageProbe::Decode(Heic("heic", {0, 0, 0, 0})));
  // This count must come before the second Decode, which adds an error to the same log.
  EXPECT_EQ(log.Count(Runtime::LogLevel::Error), 0u);
  EXPECT_FALSE(HeicImageProbe::Decode(Heic("heic", Ispe(64, 48))));
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "HEIC is not supported on this platform"));
}

}  // namespace
}  // namespace Scenara::Player
