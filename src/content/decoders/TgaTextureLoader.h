#pragma once
// Decoder of Truevision TGA true-colour images (24 or 32 bits per pixel, raw or run-length
// encoded, either row order) into RGB24 or BGRA32, first row at the bottom. Stateless; any thread.
// Decode answers none when the header is not one it takes (colour-mapped, 8-bit), and throws
// Runtime::Error when the pixel data is shorter than the header promises or a run would overrun.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

struct TgaHeader {
  uint8_t idLength = 0;
  uint8_t colorMapType = 0;
  uint8_t imageType = 0;
  uint16_t colorMapFirstEntry = 0;
  uint16_t colorMapLength = 0;
  uint8_t colorMapEntrySize = 0;
  uint16_t xOrigin = 0;
  uint16_t yOrigin = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 0;
  uint8_t imageDescriptor = 0;
  std::span<const uint8_t> file;

  // Reads the 18-byte header; throws Runtime::Error when the data is shorter.
  static TgaHeader Read(std::span<const uint8_t> bytes);
  bool IsRunLengthEncoded() const { return imageType == 9 || imageType == 10 || imageType == 11; }
  bool TopRowFirst() const { return (imageDescriptor & 0x20) != 0; }
  // The pixel bytes (width x height x pixelDepth / 8) in stored row order.
  std::vector<uint8_t> ReadPixels(const ImageLimits& limits = {}) const;
};

class TgaTextureLoader {
 public:
  static bool IsTga(std::span<const uint8_t> bytes);
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, const ImageLimits& limits = {});
};

}  // namespace Scenara::Player
