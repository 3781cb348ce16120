// scenara: the story player and its developer tools, one program with subcommands.
#include <SDL.h>
#include <curl/curl.h>
#include <sqlite3.h>
#include <vlc/vlc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/DeepLinkOption.h"
#include "player/data/StoryDataTypes.h"
#include "player/storage/StorageTypes.h"
#include "runtime/core/Paths.h"
#include "scenara/Cli.h"
#include "scenara/GitCommit.h"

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

bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& out) {
  if (i + 1 >= args.size()) return false;
  out = args[++i];
  return true;
}

int UsageError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "scenara %s: %s\nRun 'scenara %s --help' for its options.\n", command.c_str(), message.c_str(),
               command.c_str());
  return kUsageError;
}
}  // namespace Scenara::Tools

namespace {
void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: scenara COMMAND [ARGS...]\n"
               "       scenara --version | -V    print the version, its commit and the main libraries' versions\n"
               "       scenara --help | -h       print this help\n"
               "\nScenara story player and tools.\n\ncommands:\n");
  auto commands = Scenara::Tools::CliCommand::All();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& c : commands) std::fprintf(out, "  %-12s %s\n", c.name.c_str(), c.summary.c_str());
  std::fprintf(out,
               "\noptions for every command (before or after its name):\n"
               "  --data-dir DIR   persistent data folder (default $SCENARA_DATA_DIR, else $XDG_DATA_HOME/scenara)\n"
               "  --cache-dir DIR  cache folder (default $SCENARA_CACHE_DIR, else $XDG_CACHE_HOME/scenara)\n"
               "  --deeplink URL   the deep link the program was launched with\n"
               "\nRun 'scenara COMMAND --help' for a command's options.\n");
}
// The program's version, the commit it was built from and the versions of the main libraries it
// runs with (as loaded, which may be newer than the headers it was built against).
void PrintVersion() {
  SDL_version sdl{};
  SDL_GetVersion(&sdl);
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  std::printf("scenara %s\ncommit %s\n", SCENARA_VERSION, SCENARA_GIT_COMMIT);
  std::printf("libcurl %s\n", curl && curl->version ? curl->version : "?");
  std::printf("SDL2 %d.%d.%d\n", sdl.major, sdl.minor, sdl.patch);
  std::printf("libvlc %s\n", libvlc_get_version());
  std::printf("SQLite %s\n", sqlite3_libversion());
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The record classes that stored data names, registered once before any command reads.
  Scenara::Player::RegisterStoryDataTypes();
  Scenara::Player::DramaApp::RegisterStorageTypes();
  try {
    // --data-dir, --cache-dir and --deeplink apply to every command, before or after its name;
    // they are taken out before the command sees its arguments.
    Scenara::Runtime::Paths::Configure(Scenara::Runtime::Paths::TakeOptions(args));
    // A deep link the program was launched with waits for the analytics hub.
    Scenara::Platform::DeepLinkOption::Take(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scenara: %s\nRun 'scenara --help' for the options.\n", e.what());
    return Scenara::Tools::kUsageError;
  }
  if (args.empty()) {
    PrintUsage(stderr);
    return Scenara::Tools::kUsageError;
  }
  const std::string name = args.front();
  args.erase(args.begin());
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (name == "--version" || name == "-V") {
    PrintVersion();
    return 0;
  }
  for (const auto& c : Scenara::Tools::CliCommand::All()) {
    if (c.name != name) continue;
    try {
      return c.handler(args);
    } catch (const Scenara::Tools::UsageProblem& e) {
      return Scenara::Tools::UsageError(name, e.what());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "scenara %s: %s\n", name.c_str(), e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "scenara: unknown %s '%s'\nRun 'scenara --help' for the commands.\n",
               name.rfind('-', 0) == 0 ? "option" : "command", name.c_str());
  return Scenara::Tools::kUsageError;
}
