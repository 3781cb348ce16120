#pragma once
// The one UTF-8 decoder (and encoder) for text from outside: content files, server replies,
// typed and pasted text. Bad bytes never stop the decoding and never vanish: each maximal
// subpart of an ill-formed sequence decodes as one U+FFFD, the rule Unicode recommends (chapter
// 3, "U+FFFD Substitution of Maximal Subparts"). A maximal subpart is the longest start of a
// well-formed sequence, or else one byte. So a cut four-byte form ("\xF0\x9F") is one U+FFFD; an
// overlong form ("\xC0\xAF"), an encoded surrogate ("\xED\xA0\x80") and a byte above F4 give one
// U+FFFD per byte, as no well-formed sequence starts that way. Pure functions; any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace Scenara::Runtime::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One step of decoding.
struct Step {
  char32_t codePoint = kReplacement;  // U+FFFD for a bad subsequence
  size_t length = 0;                  // bytes taken: at least 1 while bytes remain
  bool valid = false;                 // false: the bytes were a bad subsequence
};

// The code point that starts at byte `at` (a step of length 0 at or past the end).
Step Decode(std::string_view text, size_t at);

std::u32string ToUtf32(std::string_view text);
std::u16string ToUtf16(std::string_view text);
// UTF-16 code units of the decoded text (two for a code point above U+FFFF).
size_t Utf16Length(std::string_view text);
// The text with every bad subsequence replaced (well-formed text comes back byte for byte).
std::string Sanitize(std::string_view text);

// The longest prefix of whole steps (a bad subsequence counts as one) holding at most
// `maxCodePoints` of them, or at most `maxBytes` bytes.
std::string_view FirstCodePoints(std::string_view text, size_t maxCodePoints);
std::string_view FirstBytes(std::string_view text, size_t maxBytes);

// Appends a code point; a surrogate or a value above U+10FFFF as U+FFFD.
void Append(std::string& out, char32_t codePoint);
std::string FromUtf32(std::u32string_view text);
// An unpaired surrogate as U+FFFD.
std::string FromUtf16(std::u16string_view text);

}  // namespace Scenara::Runtime::Utf8
