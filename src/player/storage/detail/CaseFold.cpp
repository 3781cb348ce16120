#include "player/storage/detail/CaseFold.h"

#include <algorithm>
#include <iterator>

namespace Scenara::Player::DramaApp::CaseFold {
namespace {

struct Mapping {
  char32_t from;
  char32_t to;
};

constexpr Mapping kTable[] = {
#include "player/storage/detail/CaseFoldTable.inc"
};

// Marks a byte that does not start a valid UTF-8 sequence: outside the code point range, so it
// equals only the same byte.
constexpr char32_t kRawByte = 0x110000;

// The next unit of s at i (a code point, or kRawByte + the byte), advancing i.
char32_t Next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t length = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
    min = 0x10000;
  }
  if (length == 0 || s.size() - i < length) {
    ++i;
    return kRawByte + b0;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kRawByte + b0;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kRawByte + b0;
  }
  i += length;
  return c;
}

}  // namespace

char32_t Fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), c,
                                   [](const Mapping& m, char32_t value) { return m.from < value; });
  return (it != std::end(kTable) && it->from == c) ? it->to : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = Next(a, i);
    const char32_t y = Next(b, j);
    if (x != y && (x >= kRawByte || y >= kRawByte || Fold(x) != Fold(y))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace Scenara::Player::DramaApp::CaseFold
