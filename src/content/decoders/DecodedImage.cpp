#include "content/decoders/DecodedImage.h"

#include <algorithm>

#include "content/decoders/ImageLimits.h"
#include "engine/core/Error.h"

namespace Scenara::Player {

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Alpha8: return "Alpha8";
    case ImageFormat::ARGB4444: return "ARGB4444";
    case ImageFormat::RGBA4444: return "RGBA4444";
    case ImageFormat::RGB565: return "RGB565";
    case ImageFormat::RGB24: return "RGB24";
    case ImageFormat::RGBA32: return "RGBA32";
    case ImageFormat::BGRA32: return "BGRA32";
    case ImageFormat::ARGB32: return "ARGB32";
    case ImageFormat::DXT1: return "DXT1";
    case ImageFormat::DXT5: return "DXT5";
    case ImageFormat::PVRTC_RGB2: return "PVRTC_RGB2";
    case ImageFormat::PVRTC_RGB4: return "PVRTC_RGB4";
    case ImageFormat::PVRTC_RGBA2: return "PVRTC_RGBA2";
    case ImageFormat::PVRTC_RGBA4: return "PVRTC_RGBA4";
    case ImageFormat::ETC_RGB4: return "ETC_RGB4";
    case ImageFormat::ETC2_RGB: return "ETC2_RGB";
    case ImageFormat::ETC2_RGBA1: return "ETC2_RGBA1";
    case ImageFormat::ETC2_RGBA8: return "ETC2_RGBA8";
  }
  return "?";
}

int BytesPerPixel(ImageFormat format) {
  switch (format) {
    case ImageFormat::Alpha8: return 1;
    case ImageFormat::ARGB4444:
    case ImageFormat::RGBA4444:
    case ImageFormat::RGB565: return 2;
    case ImageFormat::RGB24: return 3;
    case ImageFormat::RGBA32:
    case ImageFormat::BGRA32:
    case ImageFormat::ARGB32: return 4;
    default: return 0;
  }
}

bool IsCompressedFormat(ImageFormat format) { return BytesPerPixel(format) == 0; }

uint64_t ImageLevelSize(ImageFormat format, int width, int height) {
  const uint64_t w = uint64_t(std::max(width, 1));
  const uint64_t h = uint64_t(std::max(height, 1));
  const uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
  switch (format) {
    case ImageFormat::DXT1:
    case ImageFormat::ETC_RGB4:
    case ImageFormat::ETC2_RGB:
    case ImageFormat::ETC2_RGBA1: return blocks * 8;
    case ImageFormat::DXT5:
    case ImageFormat::ETC2_RGBA8: return blocks * 16;
    case ImageFormat::PVRTC_RGB4:
    case ImageFormat::PVRTC_RGBA4: return std::max<uint64_t>(w, 8) * std::max<uint64_t>(h, 8) / 2;
    case ImageFormat::PVRTC_RGB2:
    case ImageFormat::PVRTC_RGBA2: return std::max<uint64_t>(w, 16) * std::max<uint64_t>(h, 8) / 4;
    default: return w * h * uint64_t(BytesPerPixel(format));
  }
}

int FullMipChainLength(int width, int height) {
  int size = std::max(width, height);
  int levels = 1;
  while (size > 1) {
    size /= 2;
    ++levels;
  }
  return levels;
}

void CheckImageSize(const char* component, int64_t width, int64_t height, const ImageLimits& limits) {
  if (width < 1 || height < 1) {
    throw Engine::Error(std::string(component) + ": image size " + std::to_string(width) + " x " +
                        std::to_string(height) + " is empty");
  }
  if (width > limits.maxDimension || height > limits.maxDimension || width * height > limits.maxPixels) {
    throw Engine::Error(std::string(component) + ": image size " + std::to_string(width) + " x " +
                        std::to_string(height) + " is beyond the texture size limit");
  }
}

}  // namespace Scenara::Player
