#pragma once
// Base classes of the chapter script commands. A command is a plain record naming one action of
// the story with its parameters and its start time (seconds from the start of its state); the
// story engine offers it to the command modules, which recognise it by class.
// Process-wide (generator): fresh command ids come from a random source per thread (records are made on any thread).
#include <memory>
#include <optional>
#include <string>

#include "player/serialization/Record.h"

namespace Scenara::Player {

// Base of all script commands (stored as "Scenara.Player.Command", never itself).
class Command : public Record, public std::enable_shared_from_this<Command> {
  SCENARA_RECORD(Command)
 public:
  // A freshly generated GUID string: 36 characters, lowercase hex in groups 8-4-4-4-12.
  static std::string NewId();
  // The default of a stored id: a new id, except in a record made for reading, where the reader
  // draws one only when the data gives none (see RecordReading).
  static std::optional<std::string> DefaultId() {
    if (RecordReading::Active()) return std::nullopt;
    return NewId();
  }

  std::optional<std::string> id = DefaultId();
  float startTime = 0;

 protected:
  Command() = default;
};

// A command rewritten into other commands before its state is prepared (only `Content`).
class MetaCommand : public Command {
  SCENARA_RECORD(MetaCommand)
 protected:
  MetaCommand() = default;
};

// Common base of the commands that wait for the player or end the flow.
class UICommand : public Command {
  SCENARA_RECORD(UICommand)
 protected:
  UICommand() = default;
};

// An old form of a command that converts itself into its current form.
class LegacyCommand {
 public:
  virtual ~LegacyCommand() = default;
  // The command to use in place of the receiver (may be the receiver itself, changed in place).
  virtual std::shared_ptr<Command> LegacyFix() = 0;
};

// Stands in for a stored command whose class the system lacks; keeps the stored id and start
// time. Exists only in memory; no module accepts it.
class MissingCommand : public Command {
  SCENARA_RECORD(MissingCommand)
 public:
  MissingCommand() = default;
};

}  // namespace Scenara::Player
