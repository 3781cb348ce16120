#pragma once
// Decoder of WebP images (lossy VP8 or lossless VP8L in a RIFF container) into RGBA32 through
// libwebp, first row at the bottom. Stateless; any thread. Corrupt data answers none.
#include <cstdint>
#include <optional>
#include <span>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

struct ImageSize {
  int width = 0;
  int height = 0;
  bool found = false;
};

class WebpTextureLoader {
 public:
  static bool IsWebp(std::span<const uint8_t> bytes);
  // The size from the first VP8 or VP8L chunk (an animated file's frames are not looked into).
  static ImageSize GetSize(std::span<const uint8_t> bytes);
  // Throws Runtime::Error when the size is beyond the limits; none for corrupt data.
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, const ImageLimits& limits = {});
  static void FlipRows(uint8_t* buffer, size_t rowBytes, size_t rowCount);
};

}  // namespace Scenara::Player
