#pragma once
// English texts of the in-game interface's keys (the end dialogs' message and buttons, the
// backlog title, the dialog buttons, the not-enough-rubies notice), for a play that has no
// downloaded language texts yet. Stateless.
#include <map>
#include <string>

namespace Scenara::Player::UI {

class InGameTexts {
 public:
  static const std::map<std::string, std::string>& English();
};

}  // namespace Scenara::Player::UI
