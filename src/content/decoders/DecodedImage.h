#pragma once
// The result of decoding an image file: pixel or block data in one of the texture formats, ready
// to be handed to an engine texture. Plain data, no GL and no engine objects; owned by the caller.
// Rows: the first row of every level is the bottom row of the picture (the engine's order); levels
// follow one another from the largest down, packed without padding.
#include <cstdint>
#include <string>
#include <vector>

namespace Scenara::Player {

enum class ImageFormat : uint8_t {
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

const char* ImageFormatName(ImageFormat format);
bool IsCompressedFormat(ImageFormat format);
// Bytes per pixel of an uncompressed format; 0 for block-compressed ones.
int BytesPerPixel(ImageFormat format);
// Bytes of one level of width x height in the format (block formats round up to whole blocks).
uint64_t ImageLevelSize(ImageFormat format, int width, int height);
// Number of levels of a full mip chain down to 1 x 1.
int FullMipChainLength(int width, int height);

struct DecodedImage {
  ImageFormat format = ImageFormat::RGBA32;
  int width = 0;
  int height = 0;
  int mipLevels = 1;
  std::vector<uint8_t> bytes;
  // Set by the DDS decoder: when the engine's global level drop would leave a compressed texture
  // whose top level is not a whole number of 4 x 4 blocks, the texture is made at full size.
  bool fullSizeWhenBlocksWouldSplit = false;
};

}  // namespace Scenara::Player
