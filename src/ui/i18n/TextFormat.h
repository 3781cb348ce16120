#pragma once
// Filling the "{0}" of a downloaded text (a plural message, a currency amount, a notice) with a
// value. The text is never used as a format string: every "{0}" is replaced literally and every
// other character, stray braces and other placeholders included, stays as it is, so a broken
// translation can neither throw nor keep a dialog from opening. Any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace Scenara::Player::UI::TextFormat {

// text with every "{0}" replaced by value.
std::string WithArgument(std::string_view text, std::string_view value);
// text with every "{0}" replaced by amount in decimal ("-5", "0", "1200").
std::string WithAmount(std::string_view text, int64_t amount);

}  // namespace Scenara::Player::UI::TextFormat
