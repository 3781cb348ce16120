#pragma once
// Case-insensitive comparison of UTF-8 text by Unicode's simple case folding (one code point to
// one code point, the mappings of statuses C and S): "Ärger" equals "äRGER", "ΣΊΣΥΦΟΣ" equals
// "σίσυφος", the Kelvin sign equals "k". Text is decoded by the one decoder (Runtime::Utf8); a bad
// subsequence compares as its bytes, so two names that differ only in damaged bytes stay apart.
// Pure functions; any thread.
#include <cstdint>
#include <string_view>

namespace Scenara::Player::DramaApp::CaseFold {

// The simple case folding of a code point (the code point itself when it has none).
char32_t Fold(char32_t c);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace Scenara::Player::DramaApp::CaseFold
