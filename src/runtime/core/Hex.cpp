/*
 * Bytes become text through AppendByte, which Encode and GuidText call for each byte; Decode goes
 * back through DigitValue and gives up at the first bad digit.
 */
#include "runtime/core/Hex.h"

namespace Scenara::Runtime::Hex {

void AppendByte(std::string& out, uint8_t byte, Letters letters) {
  const char* digits = letters == Letters::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

std::string Encode(std::span<const uint8_t> bytes, Letters letters) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) AppendByte(out, b, letters);
  return out;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::vector<uint8_t>> Decode(std::string_view text) {
  // Empty text passes this test and decodes to an empty vector, not to nullopt.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = DigitValue(text[i]);
    const int low = DigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "1f" gives 1 * 16 + 15 = 31; the largest pair gives 255, so the cast loses nothing.
    out.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return out;
}

std::string GuidText(const std::array<uint8_t, 16>& bytes) {
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes follow 8, 12, 16 and 20 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    AppendByte(out, bytes[i]);
  }
  return out;
}

}  // namespace Scenara::Runtime::Hex
