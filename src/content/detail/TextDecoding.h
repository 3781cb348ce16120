#pragma once
// Text decoding of resource bytes into UTF-8 strings: byte-order marks, UTF-16 and UTF-32, and
// replacement of bad sequences by U+FFFD (UTF-8 by the one decoder, Runtime::Utf8). Pure
// functions; any thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Scenara::Player::TextDecoding {

// UTF-8 bytes checked and copied; each bad subsequence becomes one U+FFFD.
std::string FromUtf8(const uint8_t* data, size_t length);
std::string FromUtf16(const uint8_t* data, size_t length, bool bigEndian);
std::string FromUtf32(const uint8_t* data, size_t length, bool bigEndian);

// The resource text rules: the zero padding after the last non-zero byte is dropped (all zeros:
// the empty text); EF BB BF: UTF-8 without the mark; FE FF: UTF-16 big-endian; FF FE 00 00:
// UTF-32 little-endian; FF FE: UTF-16 little-endian; anything else UTF-8. For UTF-16 and UTF-32
// the kept length is rounded up to whole code units (within `length`), so that a zero byte that
// belongs to the last character is not cut off.
std::string DecodeResourceText(const uint8_t* data, size_t length);

// Lower-cases UTF-8 text for case-insensitive name lookups: ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic capitals map to their small letters; everything else (and bad UTF-8
// subsequences, byte for byte) is kept as it is.
std::string LowerCaseName(const std::string& text);

}  // namespace Scenara::Player::TextDecoding
