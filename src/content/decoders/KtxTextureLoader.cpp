/*
 * Unpacks a KTX file into tightly packed mip levels. Decode reads the fixed header, maps the
 * internal format through FormatOf, checks the size and level count, and steps over the key-value
 * data. It then adds up the packed level sizes and compares them with the file before allocating
 * the output once. The last loop reads each level's size field and copies its data, keeping one
 * position in the file and another in the output, since row padding makes them advance
 * differently.
 */
#include "content/decoders/KtxTextureLoader.h"

#include <algorithm>
#include <cstring>

#include "content/decoders/detail/ByteView.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {

namespace {

constexpr const char* kName = "KtxTextureLoader";
constexpr uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kHeaderBytes = 64;

}  // namespace

bool KtxTextureLoader::IsKtx(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), kIdentifier, 12) == 0;
}

// The cast may give a value that is no enumerator; the switch then matches no case and falls
// through to none.
std::optional<ImageFormat> KtxTextureLoader::FormatOf(uint32_t glInternalFormat) {
  switch (KtxFormat(glInternalFormat)) {
    case KtxFormat::GL_RGB: return ImageFormat::RGB24;
    case KtxFormat::GL_RGBA: return ImageFormat::RGBA32;
    case KtxFormat::GL_RGBA4: return ImageFormat::RGBA4444;
    case KtxFormat::GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: return ImageFormat::DXT1;
    case KtxFormat::GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return ImageFormat::DXT5;
    case KtxFormat::GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: return ImageFormat::PVRTC_RGB4;
    case KtxFormat::GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: return ImageFormat::PVRTC_RGB2;
    case KtxFormat::GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG: return ImageFormat::PVRTC_RGBA4;
    case KtxFormat::GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG: return ImageFormat::PVRTC_RGBA2;
    case KtxFormat::GL_RGB565: return ImageFormat::RGB565;
    case KtxFormat::GL_ETC1_RGB8_OES: return ImageFormat::ETC_RGB4;
    case KtxFormat::GL_COMPRESSED_RGB8_ETC2: return ImageFormat::ETC2_RGB;
    case KtxFormat::GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2: return ImageFormat::ETC2_RGBA1;
    case KtxFormat::GL_COMPRESSED_RGBA8_ETC2_EAC: return ImageFormat::ETC2_RGBA8;
  }
  return std::nullopt;
}

std::optional<DecodedImage> KtxTextureLoader::Decode(std::span<const uint8_t> b, const ImageLimits& limits) {
  using namespace ImageBytes;
  if (!IsKtx(b)) return std::nullopt;
  // The file's byte order mark: read as little-endian it must give 0x04030201, that is bytes 01 02
  // 03 04. Files of 12 to 15 bytes answer none here; from 16 bytes on a short header is left to
  // Need.
  if (b.size() < 16 || U32LE(b, 12, kName) != 0x04030201) return std::nullopt;
  Need(b, 0, kHeaderBytes, kName);
  const std::optional<ImageFormat> format = FormatOf(U32LE(b, 28, kName));
  if (!format) return std::nullopt;
  const int32_t width = int32_t(U32LE(b, 36, kName));
  const int32_t height = int32_t(U32LE(b, 40, kName));
  const uint32_t levelCount = U32LE(b, 56, kName);
  const int32_t keyValueBytes = int32_t(U32LE(b, 60, kName));
  CheckImageSize(kName, width, height, limits);
  // 0 levels asks a GL loader to build the chain itself: the file holds the top level only.
  const int levels = int(std::max<uint32_t>(levelCount, 1));
  // Compared while unsigned, so a huge count is refused here instead of turning negative as an
  // int. The level loops below therefore run at most the length of a full chain.
  if (levelCount > uint32_t(Runtime::FullMipCount(width, height))) {
    throw Runtime::Error(std::string(kName) + ": " + std::to_string(levelCount) +
                        " mip levels are more than a " + std::to_string(width) + " x " +
                        std::to_string(height) + " texture has");
  }
  uint64_t position = kHeaderBytes;
  if (keyValueBytes > 0) {
    Need(b, position, uint64_t(keyValueBytes), kName);
    position += uint64_t(keyValueBytes);
  }
  // Each level starts with a 4-byte size field, so 3 levels need at least 12 bytes here. The
  // signed arithmetic lets a shortfall show as a negative number.
  if (int64_t(b.size()) - int64_t(position) - 4 * int64_t(levels) < 0) {
    throw Runtime::Error(std::string(kName) + ": the file ends before its mip levels");
  }

  const bool compressed = IsCompressedFormat(*format);
  const uint64_t pixelBytes = uint64_t(BytesPerPixel(*format));
  uint64_t total = 0;
  // Sums the same sizes that the copy loop uses as packedSize, halving the sides the same way down
  // to 1, so the copies exactly fill the buffer.
  for (int i = 0, w = width, h = height; i < levels; ++i, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    total += TextureLevelSize(*format, w, h);
  }
  // Every level needs at least its packed size in the file: check before allocating.
  if (total > b.size() - position) {
    throw Runtime::Error(std::string(kName) + ": the file holds fewer bytes than its " + std::to_string(levels) +
                        " mip levels need");
  }
  DecodedImage image;
  image.format = *format;
  image.width = width;
  image.height = height;
  image.mipLevels = levels;
  image.bytes.resize(total);

  uint64_t index = 0;
  int w = width, h = height;
  for (int level = 0; level < levels; ++level) {
    const int32_t imageSize = int32_t(U32LE(b, position, kName));
    position += 4;
    // Must come before the cast to uint64_t, which would turn a negative size into a huge one.
    if (imageSize < 0) throw Runtime::Error(std::string(kName) + ": negative level size");
    Need(b, position, uint64_t(imageSize), kName);
    const uint64_t packedSize = TextureLevelSize(*format, w, h);
    // Uncompressed rows are stored padded to a multiple of 4 bytes, in every level.
    const uint64_t rowBytes = uint64_t(w) * pixelBytes;
    // Example: an RGB24 level of 5 x 3 has rows of 15 bytes padded to 16, so it is stored in 48
    // bytes and 47 are enough. Compressed levels have no rows to pad.
    const uint64_t paddedRow = compressed ? 0 : (rowBytes + 3) / 4 * 4;
    const uint64_t storedSize = compressed ? packedSize : paddedRow * uint64_t(h);
    // A last row without its padding is still whole.
    const uint64_t minimum = compressed ? packedSize : storedSize - (paddedRow - rowBytes);
    if (uint64_t(imageSize) < minimum) {
      throw Runtime::Error(std::string(kName) + ": mip level " + std::to_string(level) + " holds " +
                          std::to_string(imageSize) + " bytes, the texture needs " + std::to_string(minimum));
    }
    const uint8_t* src = b.data() + position;
    // Rows that are already a multiple of 4 bytes, such as any RGBA32 row, have no gaps and go
    // over in one copy.
    if (compressed || paddedRow == rowBytes) {
      std::memcpy(image.bytes.data() + index, src, packedSize);
    } else {
      for (int row = 0; row < h; ++row) {
        // Reads in steps of paddedRow but copies rowBytes, so the padding after the last row,
        // which may be absent, is not touched.
        std::memcpy(image.bytes.data() + index + uint64_t(row) * rowBytes, src + uint64_t(row) * paddedRow, rowBytes);
      }
    }
    // The output moves by the packed size and the file by the stored size, so extra bytes inside a
    // level are stepped over.
    index += packedSize;
    position += uint64_t(imageSize);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return image;
}

}  // namespace Scenara::Player
