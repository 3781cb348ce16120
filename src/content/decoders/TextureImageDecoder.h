#pragma once
// Picks the decoder of a texture file by its first bytes and decodes it: JPEG and PNG, WebP,
// HEIC (recognised, never decoded), KTX, DDS, BMP, TGA, and for anything else the PNG/JPEG
// decoders as a last resort. Stateless; any thread. Never throws for bad data: a failure gives
// none and logs why (prefixed "TextureResource: " and the resource name).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

enum class TextureFileKind { None, EngineImage, Webp, Heic, Ktx, Dds, Bmp, Tga, Unrecognised };

class TextureImageDecoder {
 public:
  // The row of the format table that takes the bytes; None for 15 bytes or fewer.
  static TextureFileKind Classify(std::span<const uint8_t> bytes);
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, const std::string& name,
                                            const ImageLimits& limits = {});
  // PNG or JPEG through their libraries, with the 8 x 8 rule: an 8 x 8 result counts only when
  // the header walk of GetResolution reports 8 x 8 too. Throws Runtime::Error for damaged data.
  static std::optional<DecodedImage> LoadImageWithEngine(std::span<const uint8_t> bytes,
                                                         const ImageLimits& limits = {});
  // Reads the pixel size from a JPEG start-of-frame segment or a PNG IHDR chunk.
  static bool GetResolution(std::span<const uint8_t> bytes, int& width, int& height);
};

}  // namespace Scenara::Player
