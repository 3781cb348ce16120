/*
 * Wraps text at a fixed number of UTF-16 units and judges which script prevails in it. The UTF-8
 * overloads convert and call the UTF-16 ones, so widths mean the same in both. Line breaking asks
 * CanStartLine about the unit after a possible break; that test and the script test both rest on
 * ClassifyUtf16. No state is kept between calls.
 */
#include "player/modules/text/TextLineBreaker.h"

#include <algorithm>
#include <exception>

#include "runtime/core/Log.h"
#include "runtime/core/Utf8.h"
#include "player/modules/detail/UnicodeClass.h"

namespace Scenara::Player::Scene2DNodes {
namespace {

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  size_t pos = 0;
  while ((pos = text.find(what, pos)) != std::u16string::npos) {
    text.replace(pos, what.size(), with);
    // Continues behind the replacement, so text just inserted is not searched again.
    pos += with.size();
  }
}

void RemoveAll(std::u16string& text, char16_t c) { text.erase(std::remove(text.begin(), text.end(), c), text.end()); }

}  // namespace

std::u16string TextLineBreaker::InsertLineBreaks(std::u16string text, int width) {
  if (width < 1 || text.empty()) return text;
  try {
    RemoveAll(text, ZeroWidthSpace);
    ReplaceAll(text, u"...", u"…");
    RemoveAll(text, u'\r');
    RemoveAll(text, u'\n');
    const size_t w = static_cast<size_t>(width);
    // With width 1 a forbidden second character would give break position 0 on every pass;
    // cutting at the full width then keeps every pass moving forward.
    const int minBreak = std::max(1, width / 2);
    size_t start = 0;
    // A rest of exactly width units gets no break. With width 4, "一二三四。五" would break before "。",
    // so i steps back from 4 to 3 and the lines become "一二三" and "四。五".
    while (start + w < text.size()) {
      int i = width;
      while (i >= 1 && !CanStartLine(text[start + static_cast<size_t>(i)])) --i;
      if (i < minBreak) i = width;
      text.insert(start + static_cast<size_t>(i), 1, u'\n');
      start = start + static_cast<size_t>(i) + 1;
    }
  } catch (const std::exception& e) {
    Runtime::Log::Warning(e.what());
  }
  return text;
}

std::string TextLineBreaker::InsertLineBreaks(std::string_view utf8, int width) {
  return Runtime::Utf8::FromUtf16(InsertLineBreaks(Runtime::Utf8::ToUtf16(utf8), width));
}

bool TextLineBreaker::CanStartLine(char16_t c) {
  if (ClassifyUtf16(c) == UnicodeClass::Punctuation) return false;
  return kLineStartForbidden.find(c) == std::u16string_view::npos;
}

bool TextLineBreaker::IsMostlyCjk(std::u16string_view text) {
  if (text.empty()) return false;
  int cjk = 0;
  int other = 0;
  for (char16_t c : text) {
    if (c < 0x21 || c == ZeroWidthSpace) continue;
    if (ClassifyUtf16(c) != UnicodeClass::Other) continue;
    const bool isCjk = (c >= 0x4E00 && c <= 0x9FBF) || (c >= 0xFF00 && c <= 0xFFEF) ||
                       (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x3000 && c <= 0x309F);
    if (isCjk) {
      ++cjk;
    } else {
      ++other;
    }
  }
  // Without counted units this is 0 < 0, so false. One CJK unit outweighs one other unit (1 < 2)
  // but not two.
  return other < 2 * cjk;
}

bool TextLineBreaker::IsMostlyCjk(std::string_view utf8) { return IsMostlyCjk(Runtime::Utf8::ToUtf16(utf8)); }

}  // namespace Scenara::Player::Scene2DNodes
