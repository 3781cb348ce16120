// Fuzzes the texel alpha reading of scene image hit tests on textures made from outside bytes
// (every texture format the loaders accept, the ETC2 alpha blocks among them): reading any texel,
// inside or outside the texture, must never crash or read past the data.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "content/assets/TextureResource.h"
#include "runtime/core/Log.h"
#include "scene2d/nodes/ImageTexelAlpha.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto texture = TextureResource::Decode(std::span<const uint8_t>(data, size), "fuzz");
  if (!texture) return 0;
  const int w = texture->Width(), h = texture->Height();
  // At most 64 x 64 sample points, plus points outside the texture.
  const int stepX = std::max(1, w / 64), stepY = std::max(1, h / 64);
  for (int y = -1; y <= h; y += stepY)
    for (int x = -1; x <= w; x += stepX) (void)Scene2DNodes::TexelAlpha(*texture, x, y);
  return 0;
}
