#pragma once
// Decoder of KTX 1.1 files in fourteen OpenGL internal formats (uncompressed RGB, RGBA, RGBA4,
// RGB565; DXT1, DXT5; PVRTC; ETC1 and ETC2). Stateless; any thread. Decode answers none for
// files that are not KTX, are big-endian or hold another internal format, and throws
// Runtime::Error for truncated or inconsistent files. Rows are handed on in stored order; the row
// padding of uncompressed formats is removed.
#include <cstdint>
#include <optional>
#include <span>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"

namespace Scenara::Player {

enum class KtxFormat : uint32_t {
  GL_RGB = 0x1907,
  GL_RGBA = 0x1908,
  GL_RGBA4 = 0x8056,
  GL_COMPRESSED_RGBA_S3TC_DXT1_EXT = 0x83F1,
  GL_COMPRESSED_RGBA_S3TC_DXT5_EXT = 0x83F3,
  GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG = 0x8C00,
  GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG = 0x8C01,
  GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG = 0x8C02,
  GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG = 0x8C03,
  GL_RGB565 = 0x8D62,
  GL_ETC1_RGB8_OES = 0x8D64,
  GL_COMPRESSED_RGB8_ETC2 = 0x9274,
  GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2 = 0x9276,
  GL_COMPRESSED_RGBA8_ETC2_EAC = 0x9278,
};

class KtxTextureLoader {
 public:
  static bool IsKtx(std::span<const uint8_t> bytes);
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, const ImageLimits& limits = {});
  // The texture format of a glInternalFormat value, none for values this decoder does not take.
  static std::optional<ImageFormat> FormatOf(uint32_t glInternalFormat);
};

}  // namespace Scenara::Player
