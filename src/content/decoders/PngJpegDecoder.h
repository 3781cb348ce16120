#pragma once
// PNG (libpng) and JPEG (libjpeg) decoding into RGBA32, first row at the bottom. Stateless; any
// thread. Decode throws Runtime::Error with the library's reason for damaged or truncated files and
// for sizes beyond the limits.
#include <cstdint>
#include <span>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

class PngJpegDecoder {
 public:
  static bool IsPng(std::span<const uint8_t> bytes);   // 89 50 4E 47
  static bool IsJpeg(std::span<const uint8_t> bytes);  // FF D8 FF
  static DecodedImage DecodePng(std::span<const uint8_t> bytes, const ImageLimits& limits = {});
  static DecodedImage DecodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits = {});
};

}  // namespace Scenara::Player
