#pragma once
// Counting text the way the services' limits are stated: UTF-16 code units (payload budgets)
// and code points (the category log's cut). Texts are UTF-8; a byte that does not start a valid
// sequence counts as one code point of one unit, so damaged text never breaks the counting.
#include <cstddef>
#include <string>
#include <string_view>

namespace Scenara::Player::DramaApp::TextUnits {

// UTF-16 code units of the text (two for a code point above U+FFFF).
size_t Utf16Length(std::string_view utf8);
// The first maxCodePoints code points of the text (the whole text when it is not longer).
std::string FirstCodePoints(std::string_view utf8, size_t maxCodePoints);

}  // namespace Scenara::Player::DramaApp::TextUnits
