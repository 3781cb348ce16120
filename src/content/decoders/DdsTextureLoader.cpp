/*
 * Turns DDS bytes into a DecodedImage while leaving compressed blocks as they are. Decode checks
 * the magic and the header size, lets ChooseLayout map the pixel-format fields to a texture
 * format, then checks the sizes, steps over the skipped mip levels and copies the kept ones in one
 * piece. An unsupported layout leaves as none before the size checks, while bad sizes and short
 * pixel data throw. Dropping the pad byte comes before the red and blue swap, because the swap
 * steps by the output's pixel size.
 */
#include "content/decoders/DdsTextureLoader.h"

#include <algorithm>

#include "content/decoders/detail/ByteView.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {

namespace {

constexpr const char* kName = "DdsTextureLoader";
constexpr uint32_t kHeaderMipCount = 0x20000;
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kAlpha = 0x2;
constexpr uint32_t kFourCC = 0x4;
constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kLuminance = 0x20000;
constexpr size_t kHeaderBytes = 128;

struct Layout {
  ImageFormat format;
  bool swapRedBlue = false;
};

// The FourCC flag wins over the masks: a file with that flag and a code other than DXT1 or DXT5
// gets none, even if its masks would match a layout below.
std::optional<Layout> ChooseLayout(std::span<const uint8_t> b) {
  using namespace ImageBytes;
  const uint32_t pfFlags = U32LE(b, 80, kName);
  const uint32_t r = U32LE(b, 92, kName), g = U32LE(b, 96, kName), bl = U32LE(b, 100, kName),
                 a = U32LE(b, 104, kName);
  if (pfFlags & kFourCC) {
    std::span<const uint8_t> fourCC = b.subspan(84, 4);
    if (DdsTextureLoader::MatchesFourCC(fourCC, "DXT1")) return Layout{ImageFormat::DXT1};
    if (DdsTextureLoader::MatchesFourCC(fourCC, "DXT5")) return Layout{ImageFormat::DXT5};
    return std::nullopt;
  }
  const bool rgb = pfFlags & kRgb;
  const bool alphaPixels = pfFlags & kAlphaPixels;
  if (rgb) {
    // Masks apply to the little-endian pixel value, so red at 0x00FF0000 is byte 2 and the bytes
    // run blue, green, red: this order needs the swap. Without the alpha flag the layout is RGB24
    // even for 32-bit pixels.
    const bool bgr = r == 0x00FF0000 && g == 0x0000FF00 && bl == 0x000000FF;
    const bool rgbOrder = r == 0x000000FF && g == 0x0000FF00 && bl == 0x00FF0000;
    if (bgr || rgbOrder) return Layout{alphaPixels ? ImageFormat::RGBA32 : ImageFormat::RGB24, bgr};
    if (r == 0xF800 && g == 0x07E0 && bl == 0x001F) return Layout{ImageFormat::RGB565};
    if (alphaPixels && r == 0x0F00 && g == 0x00F0 && bl == 0x000F && a == 0xF000) return Layout{ImageFormat::ARGB4444};
    if (alphaPixels && r == 0xF000 && g == 0x0F00 && bl == 0x00F0 && a == 0x000F) return Layout{ImageFormat::RGBA4444};
    return std::nullopt;
  }
  // Exactly one of the two flags must be set: alpha alone or luminance alone becomes Alpha8, both
  // or neither give none.
  if (bool(pfFlags & kAlpha) != bool(pfFlags & kLuminance)) return Layout{ImageFormat::Alpha8};
  return std::nullopt;
}

}  // namespace

bool DdsTextureLoader::IsDds(std::span<const uint8_t> bytes) { return MatchesFourCC(bytes, "DDS "); }

bool DdsTextureLoader::MatchesFourCC(std::span<const uint8_t> bytes, std::string_view text) {
  if (bytes.size() < 4 || text.size() < 4) return false;
  return ImageBytes::MatchesAt(bytes, 0, text.substr(0, 4));
}

std::optional<DecodedImage> DdsTextureLoader::Decode(std::span<const uint8_t> b, int skip, const ImageLimits& limits) {
  using namespace ImageBytes;
  if (!IsDds(b) || b.size() < 8 || U32LE(b, 4, kName) != 124) return std::nullopt;
  Need(b, 0, kHeaderBytes, kName);
  const uint32_t headerFlags = U32LE(b, 8, kName);
  const uint32_t height = U32LE(b, 12, kName);
  const uint32_t width = U32LE(b, 16, kName);
  const uint32_t mipCount = U32LE(b, 28, kName);
  const uint32_t bitsPerPixel = U32LE(b, 88, kName);

  const std::optional<Layout> layout = ChooseLayout(b);
  if (!layout) return std::nullopt;
  const ImageFormat format = layout->format;
  const bool compressed = IsCompressedFormat(format);
  // Must precede the casts of width and height to int below: it bounds both by an int limit.
  CheckImageSize(kName, width, height, limits);

  // The file's own pixel size must fit the chosen layout: a 0 or odd bit count would give
  // pixel steps that never advance or that split pixels.
  int fileBytesPerPixel = 0;
  if (!compressed) {
    fileBytesPerPixel = int(bitsPerPixel / 8);
    const int outBytes = BytesPerPixel(format);
    // The one allowed mismatch: 32-bit pixels with no alpha flag are stored as 4 bytes and handed
    // on as 3. A 24-bit file that claims alpha (3 against 4) throws.
    const bool dropsPadByte = format == ImageFormat::RGB24 && bitsPerPixel == 32;
    if (bitsPerPixel % 8 != 0 || (fileBytesPerPixel != outBytes && !dropsPadByte)) {
      throw Runtime::Error(std::string(kName) + ": " + std::to_string(bitsPerPixel) +
                          " bits per pixel do not fit the " + TextureFormatName(format) + " layout");
    }
  }

  // Capping at 64 while still unsigned keeps a huge count from turning negative in the cast. The
  // clamp then makes a count of 0 one level and cuts a count beyond the full chain.
  int levels = (headerFlags & kHeaderMipCount) ? int(std::min<uint32_t>(mipCount, 64)) : 1;
  levels = std::clamp(levels, 1, Runtime::FullMipCount(int(width), int(height)));
  const int skipped = std::min(std::max(skip, 0), levels - 1);

  auto fileLevelSize = [&](int w, int h) -> uint64_t {
    if (compressed) return TextureLevelSize(format, w, h);
    return uint64_t(w) * uint64_t(h) * uint64_t(fileBytesPerPixel);
  };

  // Example: RGBA32, 8 x 4, 4 levels, skip 2. The offset passes 128 and 32 bytes to reach 288, the
  // top becomes 2 x 1, and the 2 kept levels need 8 + 4 = 12 bytes.
  uint64_t offset = kHeaderBytes;
  int w = int(width), h = int(height);
  for (int i = 0; i < skipped; ++i) {
    offset += fileLevelSize(w, h);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  const int kept = levels - skipped;
  uint64_t needed = 0;
  {
    int lw = w, lh = h;
    for (int i = 0; i < kept; ++i) {
      needed += fileLevelSize(lw, lh);
      lw = std::max(1, lw / 2);
      lh = std::max(1, lh / 2);
    }
  }
  // The offset is tested first so that the unsigned subtraction cannot wrap.
  if (offset > b.size() || needed > b.size() - offset) {
    throw Runtime::Error(std::string(kName) + ": the pixel data is shorter than the texture needs (" +
                        std::to_string(b.size() - std::min<uint64_t>(offset, b.size())) + " of " +
                        std::to_string(needed) + " bytes)");
  }

  DecodedImage image;
  image.format = format;
  image.width = w;
  image.height = h;
  image.mipLevels = kept;
  image.fullSizeWhenBlocksWouldSplit = compressed;
  const uint8_t* src = b.data() + offset;
  if (compressed || fileBytesPerPixel == BytesPerPixel(format)) {
    image.bytes.assign(src, src + needed);
  } else {
    // 32-bit pixels without alpha: keep the three colour bytes of each.
    const uint64_t pixels = needed / 4;
    image.bytes.resize(pixels * 3);
    for (uint64_t p = 0; p < pixels; ++p) {
      image.bytes[p * 3] = src[p * 4];
      image.bytes[p * 3 + 1] = src[p * 4 + 1];
      image.bytes[p * 3 + 2] = src[p * 4 + 2];
    }
  }
  if (layout->swapRedBlue) {
    const size_t step = size_t(BytesPerPixel(format));
    for (size_t p = 0; p + 2 < image.bytes.size(); p += step) std::swap(image.bytes[p], image.bytes[p + 2]);
  }
  return image;
}

}  // namespace Scenara::Player
