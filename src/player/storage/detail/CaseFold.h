#pragma once
// Case-insensitive comparison of UTF-8 text by Unicode's simple case folding (one code point to
// one code point, the mappings of statuses C and S): "Ärger" equals "äRGER", "ΣΊΣΥΦΟΣ" equals
// "σίσυφος", the Kelvin sign equals "k". Bytes that are not valid UTF-8 compare as themselves.
// Pure functions; any thread.
#include <cstdint>
#include <string_view>

namespace Scenara::Player::DramaApp::CaseFold {

// The simple case folding of a code point (the code point itself when it has none).
char32_t Fold(char32_t c);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace Scenara::Player::DramaApp::CaseFold
