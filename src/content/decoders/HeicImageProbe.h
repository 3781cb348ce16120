#pragma once
// Recognises HEIC images and reads their size from the ISO base media boxes; decodes nothing.
// Stateless; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "content/decoders/DecodedImage.h"
#include "content/decoders/WebpTextureLoader.h"

namespace Scenara::Player {

// A view of one box's content within the file bytes.
class IsoBmffBox {
 public:
  IsoBmffBox(std::span<const uint8_t> file, uint64_t offset, uint64_t length)
      : file_(file), offset_(offset), length_(length) {}

  uint64_t Offset() const { return offset_; }
  uint64_t Length() const { return length_; }
  // The content of the first child box of the type; none when absent or when a box size is 0,
  // 1 (64-bit sizes are not read) or runs past this view.
  std::optional<IsoBmffBox> Find(std::string_view type) const;
  // The big-endian number at an offset of the file (0 past its end).
  uint32_t Uint32BE(uint64_t offset) const;
  // none unless n is below the length; otherwise the view advanced by n bytes.
  std::optional<IsoBmffBox> Skip(uint64_t n) const;
  bool MatchesAt(std::string_view text, uint64_t offset) const;

 private:
  std::span<const uint8_t> file_;
  uint64_t offset_;
  uint64_t length_;
};

class HeicImageProbe {
 public:
  static bool IsHeic(std::span<const uint8_t> bytes);
  static ImageSize GetSize(std::span<const uint8_t> bytes);
  // Always none; logs "HEIC is not supported on this platform" when the size could be read.
  static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes);
};

}  // namespace Scenara::Player
