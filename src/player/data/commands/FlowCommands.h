#pragma once
// Flow commands: jumps, conditions, assignments, and the dialogue meta command.
#include <optional>
#include <string>

#include "player/data/Command.h"

namespace Scenara::Player::Commands {

// Continue reading at the state or command `nextID`.
class Jump : public Command {
  SCENARA_RECORD(Jump)
 public:
  std::optional<std::string> nextID;
};

// A statement (an assignment) of the expression language.
class Expression : public Command {
  SCENARA_RECORD(Expression)
 public:
  std::optional<std::string> expression;
};

// Continue at `nextID` when the condition holds, else at `elseID`.
class Condition : public Command {
  SCENARA_RECORD(Condition)
 public:
  std::optional<std::string> condition;
  std::optional<std::string> nextID;
  std::optional<std::string> elseID;
};

// A line of dialogue; replaced by a Text and a WaitInput before its state is prepared.
class Content : public MetaCommand {
  SCENARA_RECORD(Content)
 public:
  std::optional<std::string> speaker;
  std::optional<std::string> text;
};

}  // namespace Scenara::Player::Commands
