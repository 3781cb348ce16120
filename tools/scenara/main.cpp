// scenara: the story player and its developer tools, one program with subcommands.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/DeepLinkOption.h"
#include "runtime/core/Paths.h"
#include "scenara/Cli.h"

namespace Scenara::Tools {
namespace {
std::vector<CliCommandInfo>& Registry() {
  static std::vector<CliCommandInfo> commands;
  return commands;
}
}  // namespace

CliCommand::CliCommand(std::string name, std::string summary, CliHandler handler) {
  Registry().push_back({std::move(name), std::move(summary), std::move(handler)});
}

const std::vector<CliCommandInfo>& CliCommand::All() { return Registry(); }

bool WantsHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size() || v < min || v > max) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace Scenara::Tools

namespace {
void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: scenara COMMAND [ARGS...]\n"
               "       scenara --version | -V    print the program name and version\n"
               "       scenara --help | -h       print this help\n"
               "\nScenara story player and tools.\n\ncommands:\n");
  auto commands = Scenara::Tools::CliCommand::All();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& c : commands) std::fprintf(out, "  %-12s %s\n", c.name.c_str(), c.summary.c_str());
  std::fprintf(out,
               "\noptions for every command:\n"
               "  --data-dir DIR   persistent data folder (default $SCENARA_DATA_DIR, else $XDG_DATA_HOME/scenara)\n"
               "  --cache-dir DIR  cache folder (default $SCENARA_CACHE_DIR, else $XDG_CACHE_HOME/scenara)\n"
               "  --deeplink URL   the deep link the program was launched with\n"
               "\nRun 'scenara COMMAND --help' for a command's options.\n");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (name == "--version" || name == "-V") {
    std::printf("scenara %s\n", SCENARA_VERSION);
    return 0;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    // --data-dir and --cache-dir apply to every command; they are taken out before it sees its
    // arguments.
    Scenara::Runtime::Paths::Configure(Scenara::Runtime::Paths::TakeOptions(args));
    // A deep link the program was launched with waits for the analytics hub.
    Scenara::Platform::DeepLinkOption::Take(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scenara: %s\n", e.what());
    return 2;
  }
  for (const auto& c : Scenara::Tools::CliCommand::All()) {
    if (c.name != name) continue;
    try {
      return c.handler(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "scenara %s: %s\n", name.c_str(), e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "scenara: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}
