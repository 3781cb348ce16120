#pragma once
// The result of decoding an image file: pixel or block data in one of the texture formats, ready
// to be handed to an engine texture. Plain data, no GL and no engine objects; owned by the caller.
// Rows: the first row of every level is the bottom row of the picture (the runtime's order); levels
// follow one another from the largest down, packed without padding.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/image/TextureFormat.h"

namespace Scenara::Player {

// The decoders produce the runtime's texture formats (TextureFormatName, BytesPerPixel,
// IsCompressedFormat, TextureLevelSize and FullMipCount describe them).
using ImageFormat = Runtime::TextureFormat;

struct DecodedImage {
  ImageFormat format = ImageFormat::RGBA32;
  int width = 0;
  int height = 0;
  int mipLevels = 1;
  std::vector<uint8_t> bytes;
  // Set by the DDS decoder: when the runtime's global level drop would leave a compressed texture
  // whose top level is not a whole number of 4 x 4 blocks, the texture is made at full size.
  bool fullSizeWhenBlocksWouldSplit = false;
};

}  // namespace Scenara::Player
