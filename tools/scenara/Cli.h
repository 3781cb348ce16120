#pragma once
// Subcommand registry of the scenara program. Each *Command.cpp beside this file defines one
// subcommand with a static CliCommand registration:
//   static Scenara::Tools::CliCommand reg("data", "read and write story data containers", RunData);
// The handler gets the arguments after the subcommand name and returns the exit code.
#include <functional>
#include <stdexcept>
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

// The value that follows args[i]: stores it in out and moves i onto it; false when args end there.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& out);

// The exit status of every usage error (an unknown option or action, a missing or bad value).
constexpr int kUsageError = 2;

// Reports a usage error of a command: "scenara COMMAND: MESSAGE" and one line pointing at the
// command's --help, on stderr. Returns kUsageError.
int UsageError(const std::string& command, const std::string& message);

// Thrown by a command's handler for a usage error; the program reports it as UsageError does.
struct UsageProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace Scenara::Tools
