/*
 * Decodes by taking a sequence's length from its lead byte, gathering six bits from each
 * continuation byte and checking the finished value; encodes by choosing the length from the
 * value's range.
 */
#pragma once
// UTF-8 to code points and back, for text typed or pasted from outside: malformed sequences,
// overlong forms, surrogates and values beyond U+10FFFF are dropped.
#include <string>

namespace Scenara::Runtime::UI::detail {

inline std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = 0;
    char32_t c = 0;
    if (b < 0x80) n = 1, c = b;
    else if ((b & 0xE0) == 0xC0) n = 2, c = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) n = 3, c = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) n = 4, c = b & 0x07;
    else {
      // A stray continuation byte or a lead byte from 0xF8 up is skipped alone.
      ++i;
      continue;
    }
    // A sequence cut off by the end of the string ends the decoding: 41 E2 82 gives only U+0041.
    if (i + static_cast<size_t>(n) > s.size()) break;
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC.
      c = (c << 6) | (cb & 0x3F);
    }
    // Smallest value for each length, indexed by n: C0 80 decodes to 0, below 0x80, and is dropped
    // as overlong.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read again: C3 41
      // still gives U+0041.
      ++i;
      continue;
    }
    i += static_cast<size_t>(n);
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
    out.push_back(c);
  }
  return out;
}

inline std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: the top bits 3 go into the first byte, the low six bits 0x29 into
      // the second.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace Scenara::Runtime::UI::detail
