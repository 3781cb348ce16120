/*
 * Finds the picture size of a HEIC file by walking nested boxes: meta, iprp, ipco, then ispe. Each
 * step narrows an IsoBmffBox view over the same file bytes, with offsets counted from the start of
 * the file. A missing or malformed box ends the walk with an empty size.
 */
#include "content/decoders/HeicImageProbe.h"

#include <algorithm>

#include "content/decoders/detail/ByteView.h"
#include "runtime/core/Log.h"

namespace Scenara::Player {

std::optional<IsoBmffBox> IsoBmffBox::Find(std::string_view type) const {
  const uint64_t end = std::min<uint64_t>(offset_ + length_, file_.size());
  uint64_t position = offset_;
  // The test of end against 8 comes first because end - 8 would wrap for a tiny view.
  while (end >= 8 && position < end - 8) {
    // Read as signed, a size of 2 GiB or more turns negative and fails the check below. The
    // minimum of 8, the box header, also guarantees that the loop advances.
    const int64_t size = int32_t(Uint32BE(position));
    if (size < 8 || uint64_t(size) > end - position) return std::nullopt;
    // The size counts the header: a 20-byte box at 100 gives content at 108 with length 12.
    if (MatchesAt(type, position + 4)) return IsoBmffBox(file_, position + 8, uint64_t(size) - 8);
    position += uint64_t(size);
  }
  return std::nullopt;
}

uint32_t IsoBmffBox::Uint32BE(uint64_t offset) const {
  if (offset > file_.size() || file_.size() - offset < 4) return 0;
  return ImageBytes::U32BE(file_, offset, "HeicImageProbe");
}

std::optional<IsoBmffBox> IsoBmffBox::Skip(uint64_t n) const {
  if (n >= length_) return std::nullopt;
  return IsoBmffBox(file_, offset_ + n, length_ - n);
}

bool IsoBmffBox::MatchesAt(std::string_view text, uint64_t offset) const {
  return ImageBytes::MatchesAt(file_, offset, text);
}

bool HeicImageProbe::IsHeic(std::span<const uint8_t> b) {
  return b.size() >= 12 && ImageBytes::MatchesAt(b, 5, "typ") &&
         (ImageBytes::MatchesAt(b, 8, "heic") || ImageBytes::MatchesAt(b, 8, "mif1"));
}

ImageSize HeicImageProbe::GetSize(std::span<const uint8_t> b) {
  const IsoBmffBox file(b, 0, b.size());
  std::optional<IsoBmffBox> meta = file.Find("meta");
  if (!meta || meta->Length() <= 4) return {};
  // The first 4 content bytes of meta come before its child boxes, so Find would misread them as a
  // size.
  meta = meta->Skip(4);
  std::optional<IsoBmffBox> box = meta ? meta->Find("iprp") : std::nullopt;
  if (box) box = box->Find("ipco");
  if (box) box = box->Find("ispe");
  // The width and height sit at content bytes 4..11: a shorter box holds no size.
  if (!box || box->Length() < 12) return {};
  ImageSize size;
  // Only the low 16 bits are kept, so the values stay within 0 to 65535.
  size.width = int(box->Uint32BE(box->Offset() + 4) & 0xFFFF);
  size.height = int(box->Uint32BE(box->Offset() + 8) & 0xFFFF);
  size.found = size.width > 0 && size.height != 0;
  return size;
}

std::optional<DecodedImage> HeicImageProbe::Decode(std::span<const uint8_t> bytes) {
  if (!bytes.empty() && GetSize(bytes).found) Runtime::Log::Error("HEIC is not supported on this platform");
  return std::nullopt;
}

}  // namespace Scenara::Player
