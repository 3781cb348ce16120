#pragma once
// Decoder of DirectDraw Surface files: DXT1, DXT5 and the uncompressed layouts RGB24, RGBA32,
// RGB565, ARGB4444, RGBA4444 and Alpha8, with an optional mip chain. Stateless; any thread.
// Decode answers none for files that are not DDS or hold an unsupported layout, and throws
// Runtime::Error for truncated or inconsistent files. Rows are handed on in stored order.
#include <optional>
#include <span>
#include <string_view>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

class DdsTextureLoader {
 public:
  static bool IsDds(std::span<const uint8_t> bytes);
  // skip: number of top mip levels to leave out (negative: none; at most all but the last).
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, int skip = -1,
                                            const ImageLimits& limits = {});
  // True when the first four bytes equal the first four characters of text.
  static bool MatchesFourCC(std::span<const uint8_t> bytes, std::string_view text);
};

}  // namespace Scenara::Player
