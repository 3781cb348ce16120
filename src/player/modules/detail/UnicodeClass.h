#pragma once
// Coarse Unicode general-category classes of UTF-16 code units, enough for line breaking and
// the CJK test of TextLineBreaker. Surrogate halves and unassigned units are Other.
namespace Scenara::Player::Scene2DNodes {

enum class UnicodeClass { Other, Punctuation, Separator, Number };

UnicodeClass ClassifyUtf16(char16_t c);

}  // namespace Scenara::Player::Scene2DNodes
