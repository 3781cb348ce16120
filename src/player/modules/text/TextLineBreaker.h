#pragma once
// Wraps Chinese, Japanese or Korean text at a fixed number of UTF-16 units per line, keeping
// line-start-forbidden punctuation off the start of a line, and tells whether a text is mostly
// written in such script. Stateless.
#include <string>
#include <string_view>

namespace Scenara::Player::Scene2DNodes {

class TextLineBreaker {
 public:
  static constexpr char16_t ZeroWidthSpace = u'\u200B';
  // The characters that may not begin a line besides Unicode punctuation.
  static constexpr std::u16string_view kLineStartForbidden = u"っ？！。、…：；）°ー〜";

  // Removes zero-width spaces, carriage returns and line feeds, turns "..." into "…", then
  // inserts "\n" every width units, stepping back over characters that may not begin a line
  // (but no further than half the width). Width < 1 or an empty text: returned unchanged.
  static std::u16string InsertLineBreaks(std::u16string text, int width);
  static std::string InsertLineBreaks(std::string_view utf8, int width);
  static bool CanStartLine(char16_t c);
  static bool IsMostlyCjk(std::u16string_view text);
  static bool IsMostlyCjk(std::string_view utf8);
};

}  // namespace Scenara::Player::Scene2DNodes
