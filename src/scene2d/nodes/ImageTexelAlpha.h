#pragma once
// The alpha of one texel read from a texture's CPU copy, for pixel-accurate hit tests: a tap hits
// an image where the texel under it has alpha above 0, the answer a one-pixel GPU read-back of the
// texture would give, without a render target or a read-back.
//
// Pixel formats and DXT blocks are read through Texture::GetPixel32. Of the mobile block formats,
// those without alpha (ETC1, ETC2 RGB, PVRTC RGB) are opaque everywhere, the ETC2 alpha formats
// (EAC alpha of ETC2_RGBA8, punch-through alpha of ETC2_RGBA1) are decoded for the one block
// under the point, and PVRTC with alpha, whose texels depend on neighbouring blocks, is not read
// (none). Main thread (the texture's CPU copy).
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/gfx/Texture.h"

namespace Scenara::Player::Scene2DNodes {

// Alpha (0..255) of texel (x, y) of the top level, y = 0 the bottom row, clamped to the texture.
// None when the texture has no CPU copy (destroyed, no longer readable, external) or its format's
// alpha cannot be read here.
std::optional<uint8_t> TexelAlpha(const Runtime::Texture& texture, int x, int y);

// The block decoders behind TexelAlpha, on one block's bytes and a texel inside the 4 x 4 block
// (px, py in 0..3, py counting rows in stored order).
// EAC alpha: the first 8 bytes of an ETC2_RGBA8 block.
uint8_t EacAlphaTexel(std::span<const uint8_t, 8> block, int px, int py);
// Punch-through alpha of an ETC2_RGBA1 block: 0 or 255.
uint8_t PunchThroughAlphaTexel(std::span<const uint8_t, 8> block, int px, int py);

}  // namespace Scenara::Player::Scene2DNodes
