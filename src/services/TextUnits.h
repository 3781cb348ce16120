#pragma once
// Counting text the way the services' limits are stated: UTF-16 code units (payload budgets)
// and code points (the category log's cut). Texts are UTF-8, decoded by the one decoder
// (Runtime::Utf8): a bad subsequence counts as the one U+FFFD it decodes to, a code point of one
// unit, so damaged text never breaks the counting. Pure functions; any thread.
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/core/Utf8.h"

namespace Scenara::Player::DramaApp::TextUnits {

// UTF-16 code units of the text (two for a code point above U+FFFF).
inline size_t Utf16Length(std::string_view utf8) { return Runtime::Utf8::Utf16Length(utf8); }
// The first maxCodePoints code points of the text (the whole text when it is not longer).
inline std::string FirstCodePoints(std::string_view utf8, size_t maxCodePoints) {
  return std::string(Runtime::Utf8::FirstCodePoints(utf8, maxCodePoints));
}

}  // namespace Scenara::Player::DramaApp::TextUnits
