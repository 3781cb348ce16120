#include "scene2d/nodes/ImageTexelAlpha.h"

#include <algorithm>

namespace Scenara::Player::Scene2DNodes {

namespace {

using Runtime::TextureFormat;

// The sixteen modifier tables of EAC alpha blocks.
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Texels of ETC blocks are numbered down the columns: index = px * 4 + py.
int EtcTexelIndex(int px, int py) { return (px & 3) * 4 + (py & 3); }

// A 5-bit base plus a signed 3-bit difference leaves 0..31.
bool DifferenceInRange(uint8_t byte) {
  const int base = byte >> 3;
  int diff = byte & 7;
  if (diff >= 4) diff -= 8;
  const int sum = base + diff;
  return sum >= 0 && sum <= 31;
}

}  // namespace

uint8_t EacAlphaTexel(std::span<const uint8_t, 8> block, int px, int py) {
  const int base = block[0];
  const int multiplier = block[1] >> 4;
  const int table = block[1] & 0x0F;
  uint64_t bits = 0;
  for (int i = 2; i < 8; ++i) bits = (bits << 8) | block[static_cast<size_t>(i)];
  const int index = EtcTexelIndex(px, py);
  const int code = static_cast<int>((bits >> (45 - 3 * index)) & 7);
  const int alpha = base + kEacModifiers[table][code] * multiplier;
  return static_cast<uint8_t>(std::clamp(alpha, 0, 255));
}

uint8_t PunchThroughAlphaTexel(std::span<const uint8_t, 8> block, int px, int py) {
  const bool opaque = (block[3] & 0x02) != 0;
  if (opaque) return 255;
  // The mode follows from which difference leaves its range: red (T mode), green (H mode), blue
  // (planar, always opaque); otherwise the differential mode. Only T, H and differential blocks
  // without the opaque bit mark texels as transparent, those with pixel index 2 (msb 1, lsb 0).
  const bool planar = DifferenceInRange(block[0]) && DifferenceInRange(block[1]) && !DifferenceInRange(block[2]);
  if (planar) return 255;
  const uint32_t word = (uint32_t(block[4]) << 24) | (uint32_t(block[5]) << 16) | (uint32_t(block[6]) << 8) | block[7];
  const int index = EtcTexelIndex(px, py);
  const bool msb = ((word >> (16 + index)) & 1u) != 0;
  const bool lsb = ((word >> index) & 1u) != 0;
  return (msb && !lsb) ? 0 : 255;
}

std::optional<uint8_t> TexelAlpha(const Runtime::Texture& texture, int x, int y) {
  const std::span<const uint8_t> data = texture.RawTextureData();
  if (data.empty() || texture.IsDestroyed()) return std::nullopt;
  const int w = texture.LevelWidth(0), h = texture.LevelHeight(0);
  if (w < 1 || h < 1) return std::nullopt;
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  switch (texture.Format()) {
    case TextureFormat::ETC_RGB4:
    case TextureFormat::ETC2_RGB:
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGB4:
      return uint8_t{255};
    case TextureFormat::PVRTC_RGBA2:
    case TextureFormat::PVRTC_RGBA4:
      return std::nullopt;
    case TextureFormat::ETC2_RGBA8:
    case TextureFormat::ETC2_RGBA1: {
      const bool eac = texture.Format() == TextureFormat::ETC2_RGBA8;
      const size_t blockBytes = eac ? 16 : 8;
      const size_t blocksX = static_cast<size_t>((w + 3) / 4);
      const size_t offset = (static_cast<size_t>(y / 4) * blocksX + static_cast<size_t>(x / 4)) * blockBytes;
      if (offset + blockBytes > data.size()) return std::nullopt;
      const std::span<const uint8_t, 8> block(data.data() + offset, 8);
      return eac ? EacAlphaTexel(block, x % 4, y % 4) : PunchThroughAlphaTexel(block, x % 4, y % 4);
    }
    default:
      return texture.GetPixel32(x, y).a;
  }
}

}  // namespace Scenara::Player::Scene2DNodes
