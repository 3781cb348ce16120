/*
 * Converts between float and 8-bit colours and parses hex colour text. ParseHtml gathers bytes and
 * goes through FromColor32, so parsed colours match those made from Color32. The arithmetic works
 * per channel, alpha included, without clamping; values are limited to 0..1 only in ToColor32.
 */
#pragma once
// Colour values for drawing: Color (float channels, usually 0..1) and Color32 (8-bit channels).
// Plain values; any thread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Scenara::Runtime {

// Defaults to transparent black, whereas a default Color is opaque black.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }

  static Color FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
  // Clamps, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.7 gives 255. A byte that
  // went through FromColor32 comes back unchanged.
  Color32 ToColor32() const {
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(r), q(g), q(b), q(a)};
  }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  friend bool operator==(const Color&, const Color&) = default;

  // Parses "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (the leading '#' is required). None when malformed.
  static std::optional<Color> ParseHtml(std::string_view text);
};

inline std::optional<Color> Color::ParseHtml(std::string_view text) {
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 255, so the forms without alpha digits are opaque.
  uint8_t ch[4] = {0, 0, 0, 255};
  if (text.size() == 3 || text.size() == 4) {
    for (size_t i = 0; i < text.size(); ++i) {
      int v = hex(text[i]);
      if (v < 0) return std::nullopt;
      // Times 17 doubles the digit: 8 becomes 136 (0x88) and f becomes 255, so "#f80" equals
      // "#ff8800".
      ch[i] = static_cast<uint8_t>(v * 17);
    }
  } else if (text.size() == 6 || text.size() == 8) {
    for (size_t i = 0; i < text.size(); i += 2) {
      int hi = hex(text[i]), lo = hex(text[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      ch[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
  } else {
    // Other lengths, such as five digits, are malformed.
    return std::nullopt;
  }
  return FromColor32({ch[0], ch[1], ch[2], ch[3]});
}

}  // namespace Scenara::Runtime
