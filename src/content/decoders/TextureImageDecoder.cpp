/*
 * Routes the raw bytes of a texture to a format decoder and turns failures into a logged warning
 * and an empty result. Decode asks Classify for the kind and switches on it; PNG, JPEG and
 * unrecognised bytes go through LoadImageWithEngine, which may consult GetResolution as a second
 * opinion on the size. Exceptions from the decoders end in Decode, while a direct caller of
 * LoadImageWithEngine has to catch them itself. No state is kept between calls.
 */
#include "content/decoders/TextureImageDecoder.h"

#include <exception>

#include "content/decoders/BmpReader.h"
#include "content/decoders/DdsTextureLoader.h"
#include "content/decoders/HeicImageProbe.h"
#include "content/decoders/KtxTextureLoader.h"
#include "content/decoders/PngJpegDecoder.h"
#include "content/decoders/TgaTextureLoader.h"
#include "content/decoders/WebpTextureLoader.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"

namespace Scenara::Player {

// The first matching test wins, so the order matters. TGA has no signature at its start and its
// test merely finds some header fields plausible; placed earlier, it could claim data of another
// format.
TextureFileKind TextureImageDecoder::Classify(std::span<const uint8_t> b) {
  if (b.size() <= 15) return TextureFileKind::None;
  if (PngJpegDecoder::IsJpeg(b) || PngJpegDecoder::IsPng(b)) return TextureFileKind::EngineImage;
  if (WebpTextureLoader::IsWebp(b)) return TextureFileKind::Webp;
  if (HeicImageProbe::IsHeic(b)) return TextureFileKind::Heic;
  if (KtxTextureLoader::IsKtx(b)) return TextureFileKind::Ktx;
  if (DdsTextureLoader::IsDds(b)) return TextureFileKind::Dds;
  if (BmpReader::IsBmp(b)) return TextureFileKind::Bmp;
  if (TgaTextureLoader::IsTga(b)) return TextureFileKind::Tga;
  return TextureFileKind::Unrecognised;
}

std::optional<DecodedImage> TextureImageDecoder::LoadImageWithEngine(std::span<const uint8_t> bytes,
                                                                     const ImageLimits& limits) {
  std::optional<DecodedImage> image;
  if (PngJpegDecoder::IsPng(bytes)) {
    image = PngJpegDecoder::DecodePng(bytes, limits);
  } else if (PngJpegDecoder::IsJpeg(bytes)) {
    image = PngJpegDecoder::DecodeJpeg(bytes, limits);
  } else {
    // Neither signature matched: the result is none without an exception, and Decode then logs its
    // refusal text.
    return std::nullopt;
  }
  if (image->width == 8 && image->height == 8) {
    int width = 0, height = 0;
    if (!GetResolution(bytes, width, height) || width != 8 || height != 8) return std::nullopt;
  }
  return image;
}

std::optional<DecodedImage> TextureImageDecoder::Decode(std::span<const uint8_t> bytes, const std::string& name,
                                                        const ImageLimits& limits) {
  const TextureFileKind kind = Classify(bytes);
  std::optional<DecodedImage> image;
  // Reason to log when a decoder gives none without throwing; while it is null, nothing is logged
  // after the switch.
  const char* refused = nullptr;
  try {
    switch (kind) {
      case TextureFileKind::None:
        Runtime::Log::Warning("TextureResource: " + name + ": " + std::to_string(bytes.size()) +
                             " bytes are too few for an image");
        return std::nullopt;
      case TextureFileKind::EngineImage:
      case TextureFileKind::Unrecognised:
        image = LoadImageWithEngine(bytes, limits);
        refused = kind == TextureFileKind::Unrecognised ? "the data is no image format that is read here"
                                                        : "the image was refused by its header check";
        break;
      case TextureFileKind::Webp:
        image = WebpTextureLoader::Decode(bytes, limits);
        refused = "the WebP data is damaged or animated";
        break;
      case TextureFileKind::Heic:
        return HeicImageProbe::Decode(bytes);  // logs for itself
      case TextureFileKind::Ktx:
        image = KtxTextureLoader::Decode(bytes, limits);
        refused = "the KTX file is big-endian or of an internal format that is not read";
        break;
      case TextureFileKind::Dds:
        image = DdsTextureLoader::Decode(bytes, -1, limits);
        refused = "the DDS file has a pixel layout that is not read";
        break;
      case TextureFileKind::Bmp:
        image = BmpReader::Read(bytes, limits);
        break;
      case TextureFileKind::Tga:
        image = TgaTextureLoader::Decode(bytes, limits);
        refused = "only 24- and 32-bit TGA images are read";
        break;
    }
  } catch (const Runtime::Error& e) {
    Runtime::Log::Warning("TextureResource: " + name + ": " + e.what());
    return std::nullopt;
  } catch (const std::exception& e) {
    // Other standard exceptions land here, such as std::bad_alloc from a large allocation.
    Runtime::Log::Warning("TextureResource: " + name + ": decoding failed: " + e.what());
    return std::nullopt;
  }
  if (!image && refused != nullptr) Runtime::Log::Warning("TextureResource: " + name + ": " + refused);
  return image;
}

// Both outputs are zeroed first, so a false return leaves 0 x 0. The minimum of 24 bytes lets the
// PNG branch read its height at bytes 20 to 23 without a further check and keeps length - 8 in the
// JPEG loop from wrapping.
bool TextureImageDecoder::GetResolution(std::span<const uint8_t> b, int& width, int& height) {
  width = 0;
  height = 0;
  const size_t length = b.size();
  if (length <= 23) return false;
  // Big-endian read that gives 0 past the end; the JPEG walk stops at a zero segment length, so
  // running out of data stops it too.
  auto u16 = [&](size_t at) { return (at + 1 < length) ? int(b[at] << 8 | b[at + 1]) : 0; };
  if (PngJpegDecoder::IsJpeg(b)) {
    const int first = u16(4);
    if (first == 0) return false;
    // The 4 covers the start-of-image marker and the first segment's own marker: a first segment
    // of length 16 puts the next marker at 20.
    size_t p = size_t(first) + 4;
    while (p < length - 8) {
      const int segment = u16(p + 2);
      if (segment == 0) return false;
      // Matches markers C0 to C3; C4, the Huffman table marker, fails the mask. After the marker
      // come two length bytes and one precision byte, hence height at p + 5 and width at p + 7.
      if ((b[p + 1] & 0xFC) == 0xC0) {
        height = u16(p + 5);
        width = u16(p + 7);
        return true;
      }
      // The stored length counts its own two bytes but not the two marker bytes.
      p += size_t(segment) + 2;
    }
    return false;
  }
  if (PngJpegDecoder::IsPng(b)) {
    auto u32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    if (u32(12) != 0x49484452) return false;
    width = int(u32(16));
    height = int(u32(20));
    return true;
  }
  return false;
}

}  // namespace Scenara::Player
