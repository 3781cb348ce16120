#pragma once
// Pixel and block formats of textures, with their sizes. Header-only and free of GL, so that the
// image decoders describe what they decode in the same terms without linking the graphics library.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Scenara::Runtime {

enum class TextureFormat : uint8_t {
  Alpha8,
  ARGB4444,
  RGBA4444,
  RGB565,
  RGB24,   // R G B bytes
  RGBA32,  // R G B A bytes
  BGRA32,  // B G R A bytes
  ARGB32,  // A R G B bytes
  DXT1,
  DXT5,
  PVRTC_RGB2,
  PVRTC_RGB4,
  PVRTC_RGBA2,
  PVRTC_RGBA4,
  ETC_RGB4,
  ETC2_RGB,
  ETC2_RGBA1,
  ETC2_RGBA8,
};

inline const char* TextureFormatName(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8: return "Alpha8";
    case TextureFormat::ARGB4444: return "ARGB4444";
    case TextureFormat::RGBA4444: return "RGBA4444";
    case TextureFormat::RGB565: return "RGB565";
    case TextureFormat::RGB24: return "RGB24";
    case TextureFormat::RGBA32: return "RGBA32";
    case TextureFormat::BGRA32: return "BGRA32";
    case TextureFormat::ARGB32: return "ARGB32";
    case TextureFormat::DXT1: return "DXT1";
    case TextureFormat::DXT5: return "DXT5";
    case TextureFormat::PVRTC_RGB2: return "PVRTC_RGB2";
    case TextureFormat::PVRTC_RGB4: return "PVRTC_RGB4";
    case TextureFormat::PVRTC_RGBA2: return "PVRTC_RGBA2";
    case TextureFormat::PVRTC_RGBA4: return "PVRTC_RGBA4";
    case TextureFormat::ETC_RGB4: return "ETC_RGB4";
    case TextureFormat::ETC2_RGB: return "ETC2_RGB";
    case TextureFormat::ETC2_RGBA1: return "ETC2_RGBA1";
    case TextureFormat::ETC2_RGBA8: return "ETC2_RGBA8";
  }
  return "?";
}

// Bytes per pixel of an uncompressed format; 0 for block-compressed ones.
inline int BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8: return 1;
    case TextureFormat::ARGB4444:
    case TextureFormat::RGBA4444:
    case TextureFormat::RGB565: return 2;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::BGRA32:
    case TextureFormat::ARGB32: return 4;
    default: return 0;
  }
}

inline bool IsCompressedFormat(TextureFormat format) { return BytesPerPixel(format) == 0; }

// Bytes of one mip level of width x height (block formats round up to whole blocks). 64-bit, so
// that sizes read from files cannot wrap before they are checked against the data.
inline uint64_t TextureLevelSize(TextureFormat format, int width, int height) {
  const uint64_t w = uint64_t(std::max(width, 1));
  const uint64_t h = uint64_t(std::max(height, 1));
  const uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
  switch (format) {
    case TextureFormat::DXT1:
    case TextureFormat::ETC_RGB4:
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA1: return blocks * 8;
    case TextureFormat::DXT5:
    case TextureFormat::ETC2_RGBA8: return blocks * 16;
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4: return std::max<uint64_t>(w, 8) * std::max<uint64_t>(h, 8) / 2;
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2: return std::max<uint64_t>(w, 16) * std::max<uint64_t>(h, 8) / 4;
    default: return w * h * uint64_t(BytesPerPixel(format));
  }
}

// Number of levels of a full mip chain down to 1 x 1.
inline int FullMipCount(int width, int height) {
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

}  // namespace Scenara::Runtime
