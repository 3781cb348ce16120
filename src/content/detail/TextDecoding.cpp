#include "content/detail/TextDecoding.h"

namespace Scenara::Player::TextDecoding {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t RoundUp(size_t count, size_t unit, size_t limit) {
  size_t rounded = (count + unit - 1) / unit * unit;
  return rounded <= limit ? rounded : count;
}

}  // namespace

// Length of the well-formed UTF-8 prefix of the bytes.
static size_t ValidUtf8Prefix(const uint8_t* data, size_t length) {
  size_t i = 0;
  while (i < length) {
    const uint8_t b = data[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t need;
    uint32_t cp;
    if ((b & 0xE0) == 0xC0) {
      need = 1, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      need = 2, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      need = 3, cp = b & 0x07;
    } else {
      return i;
    }
    if (i + need >= length) return i;
    for (size_t j = 1; j <= need; ++j) {
      if ((data[i + j] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (data[i + j] & 0x3F);
    }
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += need + 1;
  }
  return i;
}

std::string FromUtf8(const uint8_t* data, size_t length) {
  std::string out;
  out.reserve(length);
  size_t i = 0;
  while (i < length) {
    // Well-formed runs are copied as they are.
    const size_t valid = ValidUtf8Prefix(data + i, length - i);
    out.append(reinterpret_cast<const char*>(data + i), valid);
    i += valid;
    if (i >= length) break;
    const uint8_t b = data[i];
    size_t need = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
      need = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      need = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      need = 3, cp = b & 0x07, min = 0x10000;
    } else {
      AppendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= need && i + j < length; ++j) {
      if ((data[i + j] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (data[i + j] & 0x3F);
    }
    if (j <= need) {  // cut short or broken: one replacement for the bytes consumed
      AppendUtf8(out, kReplacement);
      i += j;
      continue;
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    AppendUtf8(out, cp);
    i += need + 1;
  }
  return out;
}

std::string FromUtf16(const uint8_t* data, size_t length, bool bigEndian) {
  std::string out;
  out.reserve(length);
  auto unit = [&](size_t at) -> uint32_t {
    return bigEndian ? (uint32_t(data[at]) << 8) | data[at + 1] : (uint32_t(data[at + 1]) << 8) | data[at];
  };
  size_t i = 0;
  while (i + 1 < length) {
    uint32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < length) {
        uint32_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      AppendUtf8(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  if (i < length) AppendUtf8(out, kReplacement);  // a lone trailing byte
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
    AppendUtf8(out, cp);
  }
  if (i < length) AppendUtf8(out, kReplacement);
  return out;
}

std::string DecodeResourceText(const uint8_t* data, size_t length) {
  size_t count = length;
  while (count > 0 && data[count - 1] == 0) --count;
  if (count == 0) return std::string();
  const uint8_t first = data[0];
  if (first != 0xEF && first != 0xFE && first != 0xFF) return FromUtf8(data, count);
  if (count >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return FromUtf8(data + 3, count - 3);
  if (count >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    count = RoundUp(count, 2, length);
    return FromUtf16(data + 2, count - 2, true);
  }
  // Mark detection over the kept bytes.
  if (count >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    // FF FE 00 00 is UTF-32 little-endian; the zeros may have been trimmed as padding only when
    // nothing follows them, which is then the empty UTF-32 text.
    if (length >= 4 && data[2] == 0 && data[3] == 0) {
      if (count < 4) return std::string();
      count = RoundUp(count, 4, length);
      return FromUtf32(data + 4, count - 4, false);
    }
    count = RoundUp(count, 2, length);
    return FromUtf16(data + 2, count - 2, false);
  }
  return FromUtf8(data, count);
}

namespace {

uint32_t LowerCodePoint(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp < 0xC0) return cp;
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 0x20;                       // Latin-1
  if (cp == 0x130) return 'i';                                               // dotted capital I
  if (cp >= 0x100 && cp <= 0x137) return cp | 1;                             // Latin Extended-A, pairs
  if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp + 1 : cp;
  if (cp >= 0x14A && cp <= 0x177) return cp | 1;
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp + 1 : cp;
  if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;         // Greek
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;                          // Cyrillic
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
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
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  const size_t length = text.size();
  size_t i = 0;
  while (i < length) {
    const uint8_t b = data[i];
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
      ++i;
      continue;
    }
    const size_t valid = ValidUtf8Prefix(data + i, length - i);
    if (valid == 0) {  // malformed: keep the byte
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Decode one code point of the well-formed run.
    size_t need = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
    uint32_t cp = b & (need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07);
    for (size_t j = 1; j <= need; ++j) cp = (cp << 6) | (data[i + j] & 0x3F);
    AppendUtf8(out, LowerCodePoint(cp));
    i += need + 1;
  }
  return out;
}

}  // namespace Scenara::Player::TextDecoding
