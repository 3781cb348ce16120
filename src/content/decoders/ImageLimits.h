#pragma once
// Bounds that every decoder checks before it allocates: a picture larger than the texture size
// limit, or one whose pixels would need more memory than allowed, is refused with an error.
#include <cstdint>

namespace Scenara::Player {

struct ImageLimits {
  // Largest width or height accepted (the largest texture the engine makes).
  int maxDimension = 16384;
  // Largest number of pixels of the top level (8192 x 8192 by default: 256 MiB as RGBA).
  int64_t maxPixels = int64_t{8192} * 8192;
};

// Throws Runtime::Error naming the component when width or height is below 1 or beyond the limits.
void CheckImageSize(const char* component, int64_t width, int64_t height, const ImageLimits& limits);

}  // namespace Scenara::Player
