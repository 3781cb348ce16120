#pragma once
// Reader of Windows and OS/2 bitmaps (1, 4, 8, 16, 24 and 32 bits; uncompressed, bit fields,
// RLE4 and RLE8) into RGBA32, first row at the bottom. Alpha comes from the pixel bits that the
// colour masks leave unused (or the alpha mask) and from the fourth byte of palette entries; where
// the format has neither, pixels are opaque. Stateless; any thread. Throws Runtime::Error for
// files it cannot read.
#include <cstdint>
#include <span>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

class BmpReader {
 public:
  static bool IsBmp(std::span<const uint8_t> bytes);  // "BM"
  static DecodedImage Read(std::span<const uint8_t> bytes, const ImageLimits& limits = {});
};

}  // namespace Scenara::Player
