#pragma once
// Rewrites the command list of a state before the modules schedule it: legacy records are
// upgraded in place (LegacyFix), and each legacy dialogue line (Commands::Content) becomes a Text
// at the start of its page followed by a WaitInput at the line's own time that continues with the
// next command, or with the next state for the last line. A blocking command (any UICommand)
// starts a new page. Stateless; main thread (it may change the command objects).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/Command.h"

namespace Scenara::Player {

class CommandFilter {
 public:
  using List = std::vector<std::shared_ptr<Command>>;

  // A new list (the input list is not modified); an absent input gives an absent result.
  // Absent entries are kept in place and otherwise ignored.
  static std::optional<List> Filter(const std::optional<List>& commands, const std::optional<std::string>& nextStateId);
  static List Filter(const List& commands, const std::optional<std::string>& nextStateId);
};

}  // namespace Scenara::Player
