#pragma once
// UTF-8 <-> UTF-16 conversion for the text utilities, whose counts and widths are UTF-16 code
// units. Malformed UTF-8 becomes U+FFFD; an unpaired surrogate becomes U+FFFD in UTF-8.
#include <string>
#include <string_view>

namespace Scenara::Player::Scene2DNodes {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Number of UTF-16 code units of a UTF-8 text (a character outside the basic plane counts 2).
size_t Utf16Length(std::string_view utf8);

}  // namespace Scenara::Player::Scene2DNodes
