/*
 * Counts and cuts UTF-8 text by stepping from one sequence to the next. Both public functions
 * advance by what SequenceAt returns, which is at least 1, so they reach the end even on damaged
 * text.
 */
#include "services/TextUnits.h"

namespace Scenara::Player::DramaApp::TextUnits {

namespace {

// Length in bytes of the well-formed sequence starting at i (1 for a stray byte), and whether it
// encodes a code point above U+FFFF.
size_t SequenceAt(std::string_view s, size_t i, bool& supplementary) {
  const auto b = static_cast<unsigned char>(s[i]);
  supplementary = false;
  size_t n = 1;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) n = 3;
  else if (b >= 0xF0 && b <= 0xF4) n = 4;
  // The length check comes before the continuation bytes are read, so a sequence cut off by the
  // end of the text is never read past it.
  if (n == 1 || i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  // These second bytes would give overlong forms (after E0 and F0), surrogates (after ED) or
  // values above U+10FFFF (after F4).
  if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F))
    return 1;
  supplementary = n == 4;
  return n;
}

}  // namespace

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    bool supplementary = false;
    i += SequenceAt(utf8, i, supplementary);
    // The bytes F0 9F 98 80 are one code point but two units; E2 82 AC is one of each.
    units += supplementary ? 2 : 1;
  }
  return units;
}

std::string FirstCodePoints(std::string_view utf8, size_t maxCodePoints) {
  size_t i = 0;
  for (size_t count = 0; i < utf8.size() && count < maxCodePoints; ++count) {
    bool supplementary = false;
    i += SequenceAt(utf8, i, supplementary);
  }
  return std::string(utf8.substr(0, i));
}

}  // namespace Scenara::Player::DramaApp::TextUnits
