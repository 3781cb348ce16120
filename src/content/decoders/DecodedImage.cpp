/*
 * Refuses empty or oversized pictures by throwing an error that names the calling decoder and the
 * size.
 */
#include "content/decoders/DecodedImage.h"

#include <algorithm>

#include "content/decoders/ImageLimits.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {

void CheckImageSize(const char* component, int64_t width, int64_t height, const ImageLimits& limits) {
  if (width < 1 || height < 1) {
    throw Runtime::Error(std::string(component) + ": image size " + std::to_string(width) + " x " +
                        std::to_string(height) + " is empty");
  }
  // Both sides are bounded by an int before they are multiplied, so the product fits in 64 bits.
  // By default 16384 x 4096 just passes; 16384 x 4097 has too many pixels.
  if (width > limits.maxDimension || height > limits.maxDimension || width * height > limits.maxPixels) {
    throw Runtime::Error(std::string(component) + ": image size " + std::to_string(width) + " x " +
                        std::to_string(height) + " is beyond the texture size limit");
  }
}

}  // namespace Scenara::Player
