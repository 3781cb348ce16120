#pragma once
// A chapter script: an ordered list of states, each an ordered list of commands. A state's id is
// the target of jumps between states; the end of one state continues into the next.
// Lists may be absent, and entries may be absent (a record class the data names but nobody
// registered): users skip null entries.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/Command.h"
#include "player/serialization/Record.h"

namespace Scenara::Player {

class Chapter : public Record {
  SCENARA_RECORD(Chapter)
 public:
  class CommandState;

  std::optional<std::string> id = Command::DefaultId();
  std::optional<std::vector<std::shared_ptr<CommandState>>> states;
};

// Stored as "Scenara.Player.Chapter+CommandState".
class Chapter::CommandState : public Record {
  SCENARA_RECORD(CommandState)
 public:
  std::optional<std::string> id = Command::DefaultId();
  std::optional<std::vector<std::shared_ptr<Command>>> commands;
};

using CommandState = Chapter::CommandState;

}  // namespace Scenara::Player
