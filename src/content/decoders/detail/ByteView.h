#pragma once
// Bounds-checked reads of integers from a byte span; a read past the end throws Runtime::Error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/core/Error.h"

namespace Scenara::Player::ImageBytes {

inline void Need(std::span<const uint8_t> bytes, uint64_t offset, uint64_t count, const char* component) {
  if (offset > bytes.size() || count > bytes.size() - offset) {
    throw Runtime::Error(std::string(component) + ": the file ends before its data (needs " +
                        std::to_string(offset + count) + " bytes, has " + std::to_string(bytes.size()) + ")");
  }
}

inline uint32_t U32LE(std::span<const uint8_t> b, uint64_t at, const char* component) {
  Need(b, at, 4, component);
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline uint16_t U16LE(std::span<const uint8_t> b, uint64_t at, const char* component) {
  Need(b, at, 2, component);
  return uint16_t(b[at] | b[at + 1] << 8);
}

inline uint32_t U32BE(std::span<const uint8_t> b, uint64_t at, const char* component) {
  Need(b, at, 4, component);
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

inline uint16_t U16BE(std::span<const uint8_t> b, uint64_t at, const char* component) {
  Need(b, at, 2, component);
  return uint16_t(b[at] << 8 | b[at + 1]);
}

// True when the bytes at offset equal the characters of text (false when the data is shorter).
inline bool MatchesAt(std::span<const uint8_t> b, uint64_t at, std::string_view text) {
  if (at > b.size() || text.size() > b.size() - at) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (b[at + i] != uint8_t(text[i])) return false;
  }
  return true;
}

}  // namespace Scenara::Player::ImageBytes
