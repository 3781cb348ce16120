/*
 * Reads uncompressed or run-length encoded TGA data into a bottom-up image. TgaHeader::Read copies
 * the header fields and keeps a view of the whole file, from which ReadPixels later extracts the
 * pixels in stored order. TgaTextureLoader::Decode joins the two, then flips the rows and reorders
 * the channels where the header calls for it. Since the header holds a view and not a copy, the
 * file bytes must outlive it.
 */
#include "content/decoders/TgaTextureLoader.h"

#include <algorithm>
#include <cstring>

#include "content/decoders/detail/ByteView.h"
#include "runtime/core/Error.h"

namespace Scenara::Player {

namespace {

constexpr const char* kName = "TgaTextureLoader";
constexpr size_t kHeaderBytes = 18;

// Accepts headers whose colour map fields are all zero and whose depth is 8, 24 or 32. The image
// type is not tested here; ReadPixels uses it to choose between run-length and raw data.
bool HeaderAccepted(const TgaHeader& h) {
  return h.colorMapType == 0 && h.colorMapFirstEntry == 0 && h.colorMapLength == 0 && h.colorMapEntrySize == 0 &&
         (h.pixelDepth == 8 || h.pixelDepth == 24 || h.pixelDepth == 32);
}

}  // namespace

TgaHeader TgaHeader::Read(std::span<const uint8_t> b) {
  using namespace ImageBytes;
  Need(b, 0, kHeaderBytes, kName);
  TgaHeader h;
  h.idLength = b[0];
  h.colorMapType = b[1];
  h.imageType = b[2];
  h.colorMapFirstEntry = U16LE(b, 3, kName);
  h.colorMapLength = U16LE(b, 5, kName);
  h.colorMapEntrySize = b[7];
  h.xOrigin = U16LE(b, 8, kName);
  h.yOrigin = U16LE(b, 10, kName);
  h.width = U16LE(b, 12, kName);
  h.height = U16LE(b, 14, kName);
  h.pixelDepth = b[16];
  h.imageDescriptor = b[17];
  h.file = b;
  return h;
}

std::vector<uint8_t> TgaHeader::ReadPixels(const ImageLimits& limits) const {
  CheckImageSize(kName, width, height, limits);
  const uint64_t bpp = pixelDepth / 8;
  // Decode passes depths of 24 or 32, but ReadPixels can be called directly; a depth below 8 would
  // divide by zero in the packet estimate further down.
  if (bpp == 0) throw Runtime::Error(std::string(kName) + ": pixel depth " + std::to_string(pixelDepth) + " is below 8");
  const uint64_t total = uint64_t(width) * height * bpp;
  // Pixels follow the header and the optional id field; no colour map is skipped, as
  // HeaderAccepted refuses files with one. Checking start first keeps the subtraction for
  // available from wrapping.
  const uint64_t start = kHeaderBytes + idLength;
  ImageBytes::Need(file, start, 0, kName);
  const uint64_t available = file.size() - start;
  if (!IsRunLengthEncoded()) {
    // Bytes after the pixels, such as a file footer, are ignored.
    ImageBytes::Need(file, start, total, kName);
    return std::vector<uint8_t>(file.begin() + ptrdiff_t(start), file.begin() + ptrdiff_t(start + total));
  }
  // A run packet of 1 + bpp bytes writes at most 128 pixels: a promise beyond that is refused
  // before anything is allocated.
  if (total / (128 * bpp) > available / (1 + bpp) + 1) {
    // For example, 1000 x 1000 pixels of 3 bytes need 3000000 / 384 = 7812 full packets, while 100
    // remaining bytes allow for 100 / 4 + 1 = 26, so the file is refused.
    throw Runtime::Error(std::string(kName) + ": the run-length data is too short for " + std::to_string(width) +
                        " x " + std::to_string(height) + " pixels");
  }
  std::vector<uint8_t> out(total);
  uint64_t position = start;
  uint64_t index = 0;
  while (index < total) {
    ImageBytes::Need(file, position, 1, kName);
    const uint8_t h = file[position];
    // The low seven bits hold the count less one, the top bit marks a run: 0x02 is followed by
    // three separate pixels, 0x82 by one pixel to repeat three times.
    const uint64_t count = uint64_t(h & 127) + 1;
    // index and total count bytes, not pixels. This check keeps index at or below total, so the
    // subtraction cannot wrap and neither copy below leaves the buffer.
    if (count * bpp > total - index) {
      throw Runtime::Error(std::string(kName) + ": a run-length packet runs past the end of the image");
    }
    if (h < 128) {
      ImageBytes::Need(file, position + 1, count * bpp, kName);
      std::memcpy(out.data() + index, file.data() + position + 1, count * bpp);
      position += 1 + count * bpp;
      index += count * bpp;
    } else {
      ImageBytes::Need(file, position + 1, bpp, kName);
      const uint8_t* pixel = file.data() + position + 1;
      for (uint64_t i = 0; i < count; ++i, index += bpp) std::memcpy(out.data() + index, pixel, bpp);
      position += 1 + bpp;
    }
  }
  return out;
}

// The size test comes first because Read throws on short data. An 8-bit image answers true here
// although Decode gives none for it.
bool TgaTextureLoader::IsTga(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) return false;
  return HeaderAccepted(TgaHeader::Read(bytes));
}

std::optional<DecodedImage> TgaTextureLoader::Decode(std::span<const uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const TgaHeader header = TgaHeader::Read(bytes);
  // 8-bit images pass the format test but get no texture; they are refused before any reading.
  if (!HeaderAccepted(header) || header.pixelDepth == 8) return std::nullopt;
  DecodedImage image;
  image.bytes = header.ReadPixels(limits);
  image.width = header.width;
  image.height = header.height;
  const size_t bpp = header.pixelDepth / 8;
  const size_t rowBytes = size_t(header.width) * bpp;
  if (header.TopRowFirst()) {
    // Swaps rows from both ends inwards; with 5 rows, 0 trades with 4 and 1 with 3, and the middle
    // one stays.
    for (size_t i = 0; i < header.height / 2u; ++i) {
      std::swap_ranges(image.bytes.begin() + ptrdiff_t(i * rowBytes), image.bytes.begin() + ptrdiff_t((i + 1) * rowBytes),
                       image.bytes.begin() + ptrdiff_t((header.height - 1 - i) * rowBytes));
    }
  }
  // TGA stores blue first. The 24-bit case swaps blue and red to become RGB24, while 32-bit data
  // already matches BGRA32 and stays as it is.
  if (header.pixelDepth == 24) {
    for (size_t p = 0; p + 2 < image.bytes.size(); p += 3) std::swap(image.bytes[p], image.bytes[p + 2]);
    image.format = ImageFormat::RGB24;
  } else {
    image.format = ImageFormat::BGRA32;
  }
  return image;
}

}  // namespace Scenara::Player
