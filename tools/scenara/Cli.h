#pragma once
// Subcommand registry of the scenara program. Each *Command.cpp beside this file defines one
// subcommand with a static CliCommand registration:
//   static Scenara::Tools::CliCommand reg("data", "read and write story data containers", RunData);
// The handler gets the arguments after the subcommand name and returns the exit code.
#include <functional>
#include <string>
#include <vector>

namespace Scenara::Tools {

using CliHandler = std::function<int(const std::vector<std::string>& args)>;

struct CliCommandInfo {
  std::string name;
  std::string summary;
  CliHandler handler;
};

class CliCommand {
 public:
  CliCommand(std::string name, std::string summary, CliHandler handler);
  static const std::vector<CliCommandInfo>& All();
};

// True when args hold "--help" or "-h".
bool WantsHelp(const std::vector<std::string>& args);

// A whole decimal number in [min, max] that is all of text; false (out untouched) otherwise.
bool ParseInt(const std::string& text, long long min, long long max, long long& out);

}  // namespace Scenara::Tools
