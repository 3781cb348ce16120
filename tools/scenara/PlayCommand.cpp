// scenara play: plays one chapter headless and prints a transcript of what the reader would see
// and hear, as JSON lines.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/DirectoryResourceProvider.h"
#include "runtime/core/Random.h"
#include "player/headless/ChapterFile.h"
#include "player/headless/HeadlessPlayer.h"
#include "player/headless/PlayScript.h"
#include "scenara/Cli.h"

namespace {

using namespace Scenara::Player;

constexpr const char* kUsage =
    "usage: scenara play CHAPTER [--script FILE] [--seed N] [--fps N] [--reveal CPS]\n"
    "                    [--assets DIR] [--auto-speed F] [--max-ms MS] [--backlog]\n"
    "\n"
    "Plays one chapter without a screen and prints a transcript as JSON lines: one per call on the\n"
    "content view and the story host, per audio channel change and per script step, each with the\n"
    "play time in ms (frames x 1000 / fps), e.g.\n"
    "  {\"ms\":1200,\"call\":\"SetText\",\"speaker\":\"Ann\",\"text\":\"Hello\"}\n"
    "The last line tells why play ended: ChapterEnd, EpisodeEnd, JumpToChapter, Idle (the script is\n"
    "spent and nothing moves), Stuck (a step waited too long) or TimeLimit.\n"
    "\n"
    "CHAPTER  a chapter container (as `scenara data pack` writes) or its JSON form.\n"
    "--script FILE   steps, one per line ('#' comments):\n"
    "    tap [MS]        tap the screen at play time MS, or once nothing moves\n"
    "    tapout [MS]     tap outside the screen;  space [MS]  press Space\n"
    "    choose N        take the offered choice N (0-based);  choose N paused: the host pauses\n"
    "                    play while confirming, `resume` goes on;  refuse: refuse the next one\n"
    "    yes | no        answer the yes/no popup;  close  close the message popup\n"
    "    closebox        the dialogue box's close button;  escape  press Escape\n"
    "    auto on|off     auto mode;  speed F  auto mode speed (0..1);  typing on|off\n"
    "    set NAME [VALUE]  set a story variable;  wait MS  let MS pass\n"
    "--seed N        seed of the random source (default 0)\n"
    "--fps N         frames per second of the stepped clock (default 30)\n"
    "--reveal CPS    characters per second of the headless typing reveal (default 40)\n"
    "--assets DIR    folder the chapter's resources (audio clips) are read from\n"
    "                (default: the chapter file's folder)\n"
    "--auto-speed F  the auto mode speed setting at start (default 0.5)\n"
    "--max-ms MS     stop after this much play time (default 1800000)\n"
    "--backlog       after the transcript, print the backlog the reader can scroll back through,\n"
    "                one JSON line per entry in order, e.g.\n"
    "  {\"backlog\":1,\"speaker\":\"Ann\",\"text\":\"Hello\"}\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara play: %s\n", message.c_str());
  return 1;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ParseInt(const std::string& s, long min, long max, long& out) {
  try {
    size_t used = 0;
    out = std::stol(s, &used);
    return used == s.size() && out >= min && out <= max;
  } catch (...) {
    return false;
  }
}

int RunPlay(const std::vector<std::string>& args) {
  if (Scenara::Tools::WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string chapterPath;
  std::string scriptPath;
  std::string assets;
  HeadlessPlayOptions options;
  long seed = 0;
  bool printBacklog = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        Fail(std::string(name) + " needs a value");
        return nullptr;
      }
      return &args[++i];
    };
    long n = 0;
    if (a == "--script") {
      auto v = value("--script");
      if (!v) return 2;
      scriptPath = *v;
    } else if (a == "--assets") {
      auto v = value("--assets");
      if (!v) return 2;
      assets = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v || !ParseInt(*v, 0, 0x7fffffffL, seed)) return Fail("--seed takes a whole number"), 2;
    } else if (a == "--fps") {
      auto v = value("--fps");
      if (!v || !ParseInt(*v, 1, 1000, n)) return Fail("--fps takes a number from 1 to 1000"), 2;
      options.fps = static_cast<int>(n);
    } else if (a == "--reveal") {
      auto v = value("--reveal");
      if (!v || !ParseInt(*v, 1, 100000, n)) return Fail("--reveal takes characters per second"), 2;
      options.revealCharsPerSecond = static_cast<float>(n);
    } else if (a == "--max-ms") {
      auto v = value("--max-ms");
      if (!v || !ParseInt(*v, 1, 24L * 3600 * 1000, n)) return Fail("--max-ms takes a time in ms"), 2;
      options.maxMs = static_cast<int>(n);
    } else if (a == "--auto-speed") {
      auto v = value("--auto-speed");
      if (!v) return 2;
      try {
        options.settings.autoModeSpeed = std::stof(*v);
      } catch (...) {
        return Fail("--auto-speed takes a number from 0 to 1"), 2;
      }
      if (!(options.settings.autoModeSpeed >= 0 && options.settings.autoModeSpeed <= 1)) {
        return Fail("--auto-speed takes a number from 0 to 1"), 2;
      }
    } else if (a == "--backlog") {
      printBacklog = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fputs(kUsage, stderr);
      return Fail("unknown option " + a), 2;
    } else if (chapterPath.empty()) {
      chapterPath = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (chapterPath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string chapterBytes;
  if (!ReadFile(chapterPath, chapterBytes)) return Fail("cannot read " + chapterPath);
  std::string error;
  auto chapter = ReadChapterFile(chapterBytes, error);
  if (!chapter) return Fail(chapterPath + ": " + error);
  PlayScript script;
  if (!scriptPath.empty()) {
    std::string text;
    if (!ReadFile(scriptPath, text)) return Fail("cannot read " + scriptPath);
    try {
      script = PlayScript::Parse(text);
    } catch (const std::exception& e) {
      return Fail(scriptPath + ": " + e.what());
    }
  }
  if (assets.empty()) assets = std::filesystem::path(chapterPath).parent_path().string();
  if (assets.empty()) assets = ".";
  options.provider = std::make_shared<DirectoryResourceProvider>(assets);
  options.seed = static_cast<unsigned>(seed);
  HeadlessPlayer player(options);
  Scenara::Runtime::Random::SeedShared(static_cast<uint64_t>(seed));  // the player's world
  player.GetTranscript().SetListener([](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  });
  auto result = player.Play(chapter, script);
  if (printBacklog) {
    int n = 0;
    for (const auto& entry : player.BacklogEntries()) {
      nlohmann::ordered_json line{{"backlog", ++n}, {"speaker", entry.speaker}, {"text", entry.text}};
      std::fputs(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(), stdout);
      std::fputc('\n', stdout);
    }
  }
  std::fflush(stdout);
  if (result.reason == "Stuck") {
    std::fprintf(stderr, "scenara play: %s\n", result.message.c_str());
    return 1;
  }
  return 0;
}

Scenara::Tools::CliCommand reg("play", "play one chapter headless and print a transcript (JSON lines)", RunPlay);

}  // namespace
