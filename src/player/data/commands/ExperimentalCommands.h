#pragma once
// Experimental commands (namespace Scenara.Player.Commands.Experimental).
#include "player/data/Command.h"

namespace Scenara::Player::Commands::Experimental {

// Left margin of the dialogue text box.
class TextBoxLeftMargin : public Command {
  SCENARA_RECORD(TextBoxLeftMargin)
 public:
  float value = 0;
};

}  // namespace Scenara::Player::Commands::Experimental
