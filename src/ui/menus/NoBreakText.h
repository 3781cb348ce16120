#pragma once
// Keeps short texts (titles, prices, button labels, wrapped lines) from breaking at their spaces:
// every space (U+0020) becomes a no-break space (U+00A0); nothing else changes. Stateless.
#include <string>
#include <string_view>

namespace Scenara::Player::UI {

class NoBreakText {
 public:
  static std::string Apply(std::string_view text);
};

}  // namespace Scenara::Player::UI
