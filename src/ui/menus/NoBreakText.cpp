/*
 * Works byte by byte, which is sound for UTF-8 because 0x20 never occurs inside a multi-byte
 * character.
 */
#include "ui/menus/NoBreakText.h"

namespace Scenara::Player::UI {

std::string NoBreakText::Apply(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    if (c == ' ') {
      out += "\xC2\xA0";  // U+00A0 in UTF-8
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace Scenara::Player::UI
