/*
 * Turns resource bytes of several Unicode encodings into UTF-8 and lowercases names for lookup.
 * DecodeResourceText trims trailing zero bytes, picks the encoding by the byte order mark and
 * hands the rest to one of the From functions. LowerCaseName works separately on UTF-8 text, one
 * code point at a time through LowerCodePoint.
 */
#include "content/detail/TextDecoding.h"

#include "runtime/core/Utf8.h"

namespace Scenara::Player::TextDecoding {

namespace {

using Runtime::Utf8::Append;
using Runtime::Utf8::kReplacement;

// Gives back zero bytes that trimming took from the last code unit, unless that would pass limit.
// FF FE 41 00 is trimmed to 3 bytes and rounds back to 4; a file that really has 3 bytes stays at
// 3.
size_t RoundUp(size_t count, size_t unit, size_t limit) {
  size_t rounded = (count + unit - 1) / unit * unit;
  return rounded <= limit ? rounded : count;
}

}  // namespace

std::string FromUtf8(const uint8_t* data, size_t length) {
  return Runtime::Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(data), length));
}

std::string FromUtf16(const uint8_t* data, size_t length, bool bigEndian) {
  std::u16string units;
  units.reserve(length / 2);
  // An odd last byte is left out of the units and becomes one replacement character below.
  for (size_t i = 0; i + 1 < length; i += 2) {
    units.push_back(static_cast<char16_t>(bigEndian ? (data[i] << 8) | data[i + 1] : (data[i + 1] << 8) | data[i]));
  }
  std::string out = Runtime::Utf8::FromUtf16(units);
  if (length % 2 != 0) Append(out, kReplacement);  // a lone trailing byte
  return out;
}

std::string FromUtf32(const uint8_t* data, size_t length, bool bigEndian) {
  std::string out;
  size_t i = 0;
  for (; i + 3 < length; i += 4) {
    uint32_t cp = bigEndian ? (uint32_t(data[i]) << 24) | (uint32_t(data[i + 1]) << 16) |
                                  (uint32_t(data[i + 2]) << 8) | data[i + 3]
                            : (uint32_t(data[i + 3]) << 24) | (uint32_t(data[i + 2]) << 16) |
                                  (uint32_t(data[i + 1]) << 8) | data[i];
    Append(out, cp);
  }
  // One to three leftover bytes give a single replacement character.
  if (i < length) Append(out, kReplacement);
  return out;
}

std::string DecodeResourceText(const uint8_t* data, size_t length) {
  size_t count = length;
  while (count > 0 && data[count - 1] == 0) --count;
  // Empty or all-zero input ends here, before data[0] is read.
  if (count == 0) return std::string();
  const uint8_t first = data[0];
  if (first != 0xEF && first != 0xFE && first != 0xFF) return FromUtf8(data, count);
  if (count >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return FromUtf8(data + 3, count - 3);
  if (count >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    // The low byte of a big-endian unit may be zero: FE FF 01 00 is trimmed to 3 bytes and needs
    // the last one back to read U+0100.
    count = RoundUp(count, 2, length);
    return FromUtf16(data + 2, count - 2, true);
  }
  // Mark detection over the kept bytes.
  if (count >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    // FF FE 00 00 is UTF-32 little-endian; the zeros may have been trimmed as padding only when
    // nothing follows them, which is then the empty UTF-32 text.
    if (length >= 4 && data[2] == 0 && data[3] == 0) {
      if (count < 4) return std::string();
      // This mark begins with the UTF-16 one, so it has to be tested first. FF FE 00 00 41 00 00
      // 00 is trimmed to 5 bytes and rounds back to 8.
      count = RoundUp(count, 4, length);
      return FromUtf32(data + 4, count - 4, false);
    }
    count = RoundUp(count, 2, length);
    return FromUtf16(data + 2, count - 2, false);
  }
  // The first byte looked like a mark but the following ones did not complete it, so nothing is
  // skipped.
  return FromUtf8(data, count);
}

namespace {

// Maps one code point to one code point without regard to locale; whatever the ranges do not cover
// comes back unchanged.
uint32_t LowerCodePoint(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp < 0xC0) return cp;
  // U+00D7 is the multiplication sign, which has no lower case.
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 0x20;                       // Latin-1
  // Must precede the pair rule, which would turn it into U+0131, the dotless i.
  if (cp == 0x130) return 'i';                                               // dotted capital I
  // Capitals are even here, so setting the low bit lowers them and leaves small letters alone:
  // 0x100 and 0x101 both give 0x101.
  if (cp >= 0x100 && cp <= 0x137) return cp | 1;                             // Latin Extended-A, pairs
  // Here capitals are odd instead: 0x139 becomes 0x13A, and 0x13A stays.
  if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp + 1 : cp;
  if (cp >= 0x14A && cp <= 0x177) return cp | 1;
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp + 1 : cp;
  if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;         // Greek
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;                          // Cyrillic
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  // The exclusions are a number sign, combining marks and U+04C0, which sits outside the even-odd
  // pairs; the range after it has odd capitals.
  if (cp >= 0x460 && cp <= 0x4FF && cp != 0x482 && !(cp >= 0x483 && cp <= 0x489) && cp != 0x4C0) {
    if (cp >= 0x4C1 && cp <= 0x4CE) return (cp & 1) ? cp + 1 : cp;
    return cp | 1;
  }
  return cp;
}

}  // namespace

std::string LowerCaseName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Runtime::Utf8::Step step = Runtime::Utf8::Decode(text, at);
    // A bad subsequence keeps its bytes: a lookup key stays as distinct as the name it came from.
    if (step.valid) Append(out, LowerCodePoint(step.codePoint));
    else out.append(text, at, step.length);
    // Advances by the length in the source, as the lowered form may take fewer bytes: U+0130 has
    // two, its result i has one.
    at += step.length;
  }
  return out;
}

}  // namespace Scenara::Player::TextDecoding
