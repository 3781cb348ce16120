/*
 * Decodes a Windows bitmap in memory into RGBA32 pixels with the bottom row first. Read takes the
 * sizes and compression from one of two header layouts, settles the channel masks and the palette,
 * and then follows one of two paths. Run-length data is expanded into palette indices first and
 * coloured afterwards, while uncompressed rows are converted pixel by pixel. Input it refuses ends
 * in a Runtime::Error that starts with the reader's name.
 */
#include "content/decoders/BmpReader.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "content/decoders/detail/ByteView.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {

namespace {

constexpr const char* kName = "BmpReader";
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

[[noreturn]] void Fail(const std::string& reason) { throw Runtime::Error(std::string(kName) + ": " + reason); }

// One channel of a bit-field pixel scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (mask == 0) return;
    // For mask 0x7C00 the shift is 10 and max is 31, so a field value of 16 reads as 16 * 255 / 31
    // = 131. A mask of all 32 bits skips the run computation below, because shifting by 32 is
    // undefined.
    shift = std::countr_zero(mask);
    max = mask >> shift;
    // Keep the contiguous low run only; anything else in the mask is ignored.
    max = (max == 0xFFFFFFFFu) ? max : ((1u << std::countr_one(max)) - 1);
  }
  uint8_t Get(uint32_t pixel, uint8_t absent) const {
    if (mask == 0 || max == 0) return absent;
    // 64 bits wide because a 32-bit field times 255 would overflow uint32_t.
    const uint64_t v = (pixel >> shift) & max;
    return uint8_t(v * 255 / max);
  }
};

}  // namespace

bool BmpReader::IsBmp(std::span<const uint8_t> b) { return b.size() >= 2 && b[0] == 'B' && b[1] == 'M'; }

DecodedImage BmpReader::Read(std::span<const uint8_t> b, const ImageLimits& limits) {
  using namespace ImageBytes;
  if (!IsBmp(b)) Fail("not a bitmap");
  const uint32_t pixelOffset = U32LE(b, 10, kName);
  const uint32_t headerSize = U32LE(b, 14, kName);
  // Signed 64-bit, so that negating the lowest 32-bit height, -2147483648, still fits.
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = kRgb, colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool explicitMasks = false;
  size_t paletteEntry = 4;
  // The 12-byte header has 16-bit sizes and three-byte palette entries. It has no compression or
  // colour count, so those keep their defaults.
  if (headerSize == 12) {
    width = U16LE(b, 18, kName);
    height = int16_t(U16LE(b, 20, kName));
    bpp = U16LE(b, 24, kName);
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = int32_t(U32LE(b, 18, kName));
    height = int32_t(U32LE(b, 22, kName));
    bpp = U16LE(b, 28, kName);
    compression = U32LE(b, 30, kName);
    colorsUsed = U32LE(b, 46, kName);
  } else {
    Fail("unknown header size " + std::to_string(headerSize));
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  CheckImageSize(kName, width, height, limits);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    Fail(std::to_string(bpp) + " bits per pixel are not read");
  }
  uint64_t paletteStart = 14 + uint64_t(headerSize);
  if (compression == kBitFields || compression == kAlphaBitFields) {
    if (bpp != 16 && bpp != 32) Fail("bit fields need 16 or 32 bits per pixel");
    const int count = compression == kAlphaBitFields ? 4 : 3;
    // With a 40-byte header the masks follow it at 14 + 40 = 54 and push the palette back by 12 or
    // 16 bytes. Longer headers hold them at the same offset inside themselves, so the palette
    // start stays.
    if (headerSize == 40) {
      for (int i = 0; i < count; ++i) masks[i] = U32LE(b, 54 + 4 * uint64_t(i), kName);
      paletteStart += 4 * uint64_t(count);
    } else {
      for (int i = 0; i < 3; ++i) masks[i] = U32LE(b, 54 + 4 * uint64_t(i), kName);
      if (headerSize >= 56) masks[3] = U32LE(b, 66, kName);
    }
    explicitMasks = true;
  } else if (compression == kRle8) {
    if (bpp != 8) Fail("RLE8 needs 8 bits per pixel");
  } else if (compression == kRle4) {
    if (bpp != 4) Fail("RLE4 needs 4 bits per pixel");
  } else if (compression != kRgb) {
    Fail("compression " + std::to_string(compression) + " is not read");
  }
  // The run-length path below writes rows in stored order without flipping them and relies on this
  // refusal.
  if ((compression == kRle4 || compression == kRle8) && topDown) Fail("a run-length bitmap cannot be top-down");
  if (!explicitMasks) {
    if (bpp == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bpp == 32) {
      masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
    }
  }
  if (bpp >= 16 && masks[3] == 0) {
    // Alpha from the bits that the colour masks leave free.
    const uint32_t used = masks[0] | masks[1] | masks[2];
    const uint32_t all = bpp == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    // The default 16-bit masks use 0x7FFF, which leaves 0x8000 as a one-bit alpha. Masks of 5, 6
    // and 5 bits leave nothing, so the mask stays 0 and alpha reads as 255. For 24 bits the masks
    // are not used.
    masks[3] = ~used & all;
  }

  // Palette (for 1, 4 and 8 bits).
  std::vector<uint8_t> palette;  // RGBA entries
  if (bpp <= 8) {
    uint64_t entries = colorsUsed == 0 ? (1u << bpp) : colorsUsed;
    if (entries > 256) Fail("palette of " + std::to_string(entries) + " entries");
    // Some writers state more entries than fit before the pixels: take those present.
    if (pixelOffset > paletteStart) entries = std::min<uint64_t>(entries, (pixelOffset - paletteStart) / paletteEntry);
    Need(b, paletteStart, entries * paletteEntry, kName);
    // Always 256 entries, whatever the file holds, so that any 8-bit index stays inside the table.
    // Entries the file lacks are black.
    palette.assign(256 * 4, 0);
    for (uint64_t i = 0; i < 256; ++i) palette[i * 4 + 3] = paletteEntry == 4 ? 0 : 255;
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = b.data() + paletteStart + i * paletteEntry;
      // The file stores blue, green, red; the table is red first.
      palette[i * 4] = e[2];
      palette[i * 4 + 1] = e[1];
      palette[i * 4 + 2] = e[0];
      palette[i * 4 + 3] = paletteEntry == 4 ? e[3] : 255;
    }
  }

  const size_t w = size_t(width), h = size_t(height);
  DecodedImage image;
  image.format = ImageFormat::RGBA32;
  image.width = int(w);
  image.height = int(h);
  // Must come before subspan, whose offset may not exceed the size.
  if (pixelOffset > b.size()) Fail("the pixel data lies beyond the end of the file");
  const std::span<const uint8_t> data = b.subspan(pixelOffset);

  if (compression == kRle4 || compression == kRle8) {
    // Indices decoded first, bounded on input and output; unset pixels take palette entry 0.
    std::vector<uint8_t> index(w * h, 0);
    size_t x = 0, y = 0, p = 0;
    bool done = false;
    while (!done) {
      // Every code is at least two bytes: a count with a value, or a zero followed by an escape.
      if (p + 2 > data.size()) Fail("the run-length data ends early");
      const uint8_t count = data[p], value = data[p + 1];
      p += 2;
      if (count > 0) {
        // A run past the right edge is cut, not wrapped into the next row. In RLE4 the two nibbles
        // alternate: count 3 with value 0x12 gives 1, 2, 1.
        for (uint8_t i = 0; i < count && x < w && y < h; ++i, ++x) {
          index[y * w + x] = compression == kRle8 ? value : ((i & 1) ? (value & 0x0F) : (value >> 4));
        }
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        done = true;
      } else if (value == 2) {
        if (p + 2 > data.size()) Fail("the run-length data ends early");
        // A move may land outside the picture. The pixel loops test x and y before each write, and
        // a y past the last row ends the decoding.
        x += data[p];
        y += data[p + 1];
        p += 2;
      } else {
        // Values from 3 up announce that many literal pixels. Five RLE4 pixels take (5 + 1) / 2 =
        // 3 bytes, and the step below skips 4 because literals are padded to an even length.
        const size_t bytes = compression == kRle8 ? value : (size_t(value) + 1) / 2;
        if (p + bytes > data.size()) Fail("the run-length data ends early");
        for (size_t i = 0; i < value && x < w && y < h; ++i, ++x) {
          index[y * w + x] = compression == kRle8 ? data[p + i] : ((i & 1) ? (data[p + i / 2] & 0x0F) : (data[p + i / 2] >> 4));
        }
        p += (bytes + 1) & ~size_t(1);
      }
      // Lets data without an end code finish once an end of line has passed the last row.
      if (y >= h) done = true;
    }
    image.bytes.resize(w * h * 4);
    for (size_t i = 0; i < w * h; ++i) std::memcpy(image.bytes.data() + i * 4, palette.data() + index[i] * 4, 4);
    return image;
  }

  // Rows are padded to four bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12 bytes, 9 of
  // them pixels.
  const uint64_t rowBytes = (uint64_t(w) * bpp + 31) / 32 * 4;
  if (rowBytes * h > data.size()) Fail("the pixel data is shorter than " + std::to_string(w) + " x " + std::to_string(h) + " pixels need");
  image.bytes.resize(w * h * 4);
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (size_t row = 0; row < h; ++row) {
    const uint8_t* src = data.data() + row * rowBytes;
    // Stored bottom-up unless the height was negative; the output is bottom-up.
    uint8_t* dst = image.bytes.data() + (topDown ? h - 1 - row : row) * w * 4;
    for (size_t x = 0; x < w; ++x, dst += 4) {
      if (bpp <= 8) {
        const size_t bit = x * bpp;
        // The leftmost pixel sits in the highest bits. With 4 bits per pixel, x = 3 starts at bit
        // 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low nibble is taken.
        const uint8_t v = uint8_t((src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1));
        std::memcpy(dst, palette.data() + size_t(v) * 4, 4);
      } else if (bpp == 24) {
        dst[0] = src[x * 3 + 2];
        dst[1] = src[x * 3 + 1];
        dst[2] = src[x * 3];
        dst[3] = 255;
      } else {
        // Assembled byte by byte as little-endian, so the masks fit on any host byte order.
        const uint32_t pixel = bpp == 16 ? uint32_t(src[x * 2] | src[x * 2 + 1] << 8)
                                         : uint32_t(src[x * 4]) | uint32_t(src[x * 4 + 1]) << 8 |
                                               uint32_t(src[x * 4 + 2]) << 16 | uint32_t(src[x * 4 + 3]) << 24;
        dst[0] = red.Get(pixel, 0);
        dst[1] = green.Get(pixel, 0);
        dst[2] = blue.Get(pixel, 0);
        // Without an alpha mask the pixel is opaque, while a missing colour channel above reads as
        // 0.
        dst[3] = alpha.Get(pixel, 255);
      }
    }
  }
  return image;
}

}  // namespace Scenara::Player
