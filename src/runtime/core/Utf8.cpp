/*
 * Converts between UTF-8, UTF-16 and UTF-32 and cuts UTF-8 text without splitting a code point.
 * Everything that reads UTF-8 steps through Decode, so all of it agrees on where a bad sequence
 * ends. Those loops finish because Decode takes at least one byte while any remain. Everything
 * that writes UTF-8 code points goes through Append, which replaces values that cannot be encoded.
 */
#include "runtime/core/Utf8.h"

namespace Scenara::Runtime::Utf8 {

namespace {

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

Step Decode(std::string_view text, size_t at) {
  if (at >= text.size()) return {kReplacement, 0, false};
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return {b0, 1, true};
  // The sequence's length and the range its second byte must lie in (the well-formed sequences
  // of the Unicode standard's table 3-7; the ranges rule out overlong forms, surrogates and values
  // above U+10FFFF).
  size_t length = 0;
  // These bounds apply to the second byte only; the loop widens them again for the bytes after it.
  unsigned char low = 0x80, high = 0xBF;
  char32_t c = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, 1, false};  // a continuation byte, C0, C1 or F5 to FF: starts nothing
  }
  for (size_t k = 1; k < length; ++k) {
    // The text ended inside a sequence: the k bytes that fitted so far form one bad step.
    if (at + k >= text.size()) return {kReplacement, k, false};
    const unsigned char b = byte(at + k);
    // The offending byte is not consumed, since it may itself start a valid sequence.
    if (b < low || b > high) return {kReplacement, k, false};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (b & 0x3F);
    low = 0x80, high = 0xBF;
  }
  return {c, length, true};
}

std::u32string ToUtf32(std::string_view text) {
  std::u32string out;
  // An upper bound, as every step takes at least one byte and yields one code point.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Step s = Decode(text, at);
    out.push_back(s.codePoint);
    at += s.length;
  }
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Step s = Decode(text, at);
    if (s.codePoint >= 0x10000) {
      // U+1F600 leaves v = 0xF600, whose top bits 0x3D and low ten bits 0x200 give the pair D83D
      // DE00.
      const char32_t v = s.codePoint - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(s.codePoint));
    }
    at += s.length;
  }
  return out;
}

size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t at = 0; at < text.size();) {
    const Step s = Decode(text, at);
    // Has to count the way ToUtf16 writes, replacements included, for the length to match its
    // output.
    units += s.codePoint >= 0x10000 ? 2 : 1;
    at += s.length;
  }
  return units;
}

std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t run = 0;  // start of the well-formed run not yet copied
  for (size_t at = 0; at < text.size();) {
    const Step s = Decode(text, at);
    if (!s.valid) {
      // Flushes the good bytes before the bad ones, then restarts the run after them: "a", FF, "b"
      // copies "a", adds U+FFFD and leaves "b" for the final append.
      out.append(text.substr(run, at - run));
      Append(out, kReplacement);
      run = at + s.length;
    }
    at += s.length;
  }
  out.append(text.substr(run));
  return out;
}

std::string_view FirstCodePoints(std::string_view text, size_t maxCodePoints) {
  size_t at = 0;
  for (size_t count = 0; at < text.size() && count < maxCodePoints; ++count) at += Decode(text, at).length;
  return text.substr(0, at);
}

std::string_view FirstBytes(std::string_view text, size_t maxBytes) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + Decode(text, at).length;
    // Stops before a step that would not fit whole: "a" followed by a three-byte character, cut at
    // 3 bytes, gives just "a".
    if (next > maxBytes) break;
    at = next;
  }
  return text.substr(0, at);
}

void Append(std::string& out, char32_t c) {
  // Replacing here means the branches below see only encodable values and need at most four bytes.
  if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string FromUtf32(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Append(out, c);
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The bounds test comes before the look at the next unit, so a high surrogate at the very end
    // counts as unpaired.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra increment then skips the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    Append(out, c);  // an unpaired surrogate becomes U+FFFD there
  }
  return out;
}

}  // namespace Scenara::Runtime::Utf8
