/*
 * Decodes WebP data through libwebp after finding the image size with a chunk walk of its own.
 * Decode takes the size from GetSize, checks it against the limits, allocates the output and lets
 * the library write straight into it. FlipRows then turns the library's top-down rows into the
 * bottom-up order of DecodedImage.
 */
#include "content/decoders/WebpTextureLoader.h"

#include <webp/decode.h>

#include <algorithm>

#include "content/decoders/detail/ByteView.h"

namespace Scenara::Player {

namespace {
constexpr const char* kName = "WebpTextureLoader";
}

bool WebpTextureLoader::IsWebp(std::span<const uint8_t> bytes) {
  return bytes.size() >= 16 && ImageBytes::MatchesAt(bytes, 0, "RIFF") && ImageBytes::MatchesAt(bytes, 8, "WEBP");
}

ImageSize WebpTextureLoader::GetSize(std::span<const uint8_t> b) {
  ImageSize size;
  const uint64_t length = b.size();
  // Chunks start after the 12 bytes of RIFF tag, file size and WEBP tag.
  uint64_t position = 12;
  // Unsigned 64-bit positions: a chunk size near 2^32 moves past the end instead of wrapping.
  while (length > 8 && position < length - 8) {
    const uint64_t chunkSize = ImageBytes::U32LE(b, position + 4, kName);
    if (ImageBytes::MatchesAt(b, position, "VP8 ") && length > 17 && position < length - 17) {
      // The frame data starts at offset 8 with a 3-byte tag and a 3-byte start code, so the width
      // is at 14. The mask drops the two scaling bits above each 14-bit size.
      size.width = (b[position + 14] | b[position + 15] << 8) & 0x3FFF;
      size.height = (b[position + 16] | b[position + 17] << 8) & 0x3FFF;
      size.found = size.width > 0 && size.height != 0;
      return size;
    }
    if (ImageBytes::MatchesAt(b, position, "VP8L") && length > 12 && position < length - 12) {
      // After a signature byte at offset 8 come width - 1 and height - 1, 14 bits each, lowest
      // bits first. The bytes 3F C0 0F 00 give 1 + 63 = 64 for both.
      size.width = 1 + (b[position + 9] | (b[position + 10] & 0x3F) << 8);
      size.height = 1 + (b[position + 10] >> 6 | b[position + 11] << 2 | (b[position + 12] & 0x0F) << 10);
      size.found = size.width > 0 && size.height != 0;
      return size;
    }
    // Chunks are padded to an even length that the size field leaves out: a size of 5 advances by
    // 5 + 1 + 8 = 14.
    position += chunkSize + (chunkSize & 1) + 8;
  }
  return ImageSize{};
}

void WebpTextureLoader::FlipRows(uint8_t* buffer, size_t rowBytes, size_t rowCount) {
  if (buffer == nullptr) return;
  for (size_t i = 0; i < rowCount / 2; ++i) {
    std::swap_ranges(buffer + i * rowBytes, buffer + (i + 1) * rowBytes, buffer + (rowCount - 1 - i) * rowBytes);
  }
}

std::optional<DecodedImage> WebpTextureLoader::Decode(std::span<const uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.empty()) return std::nullopt;
  const ImageSize size = GetSize(bytes);
  if (!size.found) return std::nullopt;
  // Throws before the buffer is allocated, so an oversized header costs no memory.
  CheckImageSize(kName, size.width, size.height, limits);
  DecodedImage image;
  image.format = ImageFormat::RGBA32;
  image.width = size.width;
  image.height = size.height;
  const size_t stride = size_t(size.width) * 4;
  image.bytes.resize(stride * size_t(size.height));
  // The library returns null for data it cannot decode, or when the buffer is too small for the
  // real image.
  if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.bytes.data(), image.bytes.size(), int(stride)) == nullptr) {
    return std::nullopt;
  }
  FlipRows(image.bytes.data(), stride, size_t(size.height));
  return image;
}

}  // namespace Scenara::Player
