// The scenara program's command line as a user meets it: usage errors of every command exit 2
// with the message first and one line pointing at --help; the options of every command also
// stand before its name; unknown log levels, a crash report that cannot be written and a window
// without a display are said, not ignored; a windowed run stopped with Ctrl-C ends normally;
// play sends each transcript line at once and, with --strict, fails when anything was logged;
// the README's first play example plays to the chapter's end.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/gfx/GfxTestDevice.h"
#include "tools/ToolRunFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kSource = SCENARA_SOURCE_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The program started in the background with extra environment entries, SIGINT at its default
// (a shell leaves it ignored in background children), stdout into a pipe and stderr into a file.
struct Background {
  pid_t pid = -1;
  FILE* out = nullptr;
  fs::path errFile;

  Background(const std::vector<std::string>& args, const std::vector<std::string>& env, fs::path err)
      : errFile(std::move(err)) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (const auto& entry : env) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(environment, [&](const std::string& x) { return x.rfind(name, 0) == 0; });
      environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string bin = SCENARA_BIN;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{bin.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, bin.c_str(), &actions, &attr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    out = fdopen(fds[0], "r");
  }
  ~Background() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out) fclose(out);
  }
  std::string Err() const { return Scenara::Testing::ReadText(errFile); }
  // Waits up to `seconds` for the program to end; its exit status, or none while it runs on.
  std::optional<int> Wait(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() > until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

// Leak checks are off in the windowed runs: Mesa's window-system drivers keep blocks whose
// stacks name no module a suppression could match, and these tests are about exit statuses.
const std::vector<std::string> kOffscreenWindow = {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"};

class CommandLineTest : public Scenara::Testing::ToolRunTest {};

TEST_F(CommandLineTest, UsageErrorsExitTwoWithTheMessageFirstAndAPointerToHelp) {
  const std::string chapter = kSource + "/assets/demo/chapter1.json";
  struct Case {
    std::string args;
    std::string command;  // the --help the second line points at ("" for the program's)
    std::string message;
  };
  const Case cases[] = {
      {"play '" + chapter + "' --bogus", "play", "unknown option --bogus"},
      {"play", "play", "no CHAPTER given"},
      {"play '" + chapter + "' --fps 0", "play", "--fps takes a number from 1 to 1000"},
      {"run --bogus", "run", "unknown option --bogus"},
      {"run --frames", "run", "--frames needs a number"},
      {"services --bogus", "services", "unknown option --bogus"},
      {"services --notify 99", "services", "--notify needs a number of seconds from 0 to 60"},
      {"server --bogus", "server", "unknown option --bogus"},
      {"server --port 99999", "server", "--port must be 0..65535"},
      {"server --threads", "server", "--threads needs a value"},
      {"wire bogus x", "wire", "unknown action 'bogus'"},
      {"content bogus list.json", "content", "unknown action 'bogus'"},
      {"content", "content", "no action given"},
      {"data bogus", "data", "unknown action 'bogus'"},
      {"minigame --bogus", "minigame", "unknown option --bogus"},
      {"nosuchcommand", "", "unknown command 'nosuchcommand'"},
      {"--data-dir", "", "--data-dir needs a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out, err;
    EXPECT_EQ(Run(c.args, &out, &err), 2);
    const auto lines = Lines(err);
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << err;
    EXPECT_EQ(lines[0].rfind(c.command.empty() ? "scenara: " : "scenara " + c.command + ": ", 0), 0u) << err;
    EXPECT_EQ(lines[1].rfind(c.command.empty() ? "Run 'scenara --help'" : "Run 'scenara " + c.command + " --help'", 0), 0u)
        << err;
  }
}

TEST_F(CommandLineTest, OptionsForEveryCommandAlsoStandBeforeItsName) {
  const fs::path data = dir_ / "data";
  std::string out, err;
  ASSERT_EQ(RunWithEnv("-u DBUS_SESSION_BUS_ADDRESS", "--data-dir '" + data.string() +
                           "' --deeplink 'scenara://referrer?referrer=early%20bird' services", &out, &err),
            0)
      << err;
  EXPECT_NE(out.find("referrer 'early bird'"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(data / "preferences.json"));
  ASSERT_EQ(Run("--deeplink=scenara://referrer?referrer=x --data-dir='" + data.string() + "' services", &out, &err), 0)
      << err;
  EXPECT_NE(out.find("referrer 'x'"), std::string::npos) << out;
}

TEST_F(CommandLineTest, AnUnknownLogLevelIsReportedOnce) {
  std::string err;
  EXPECT_EQ(RunWithEnv("SCENARA_LOG_LEVEL=chatty", "data dump '" + (dir_ / "missing").string() + "'", nullptr, &err), 1);
  const auto lines = Lines(err);
  ASSERT_EQ(lines.size(), 2u) << err;
  EXPECT_EQ(lines[0], "[warning] SCENARA_LOG_LEVEL 'chatty' is not a level (debug, info, warning or error); logging from info");
  EXPECT_EQ(lines[1].rfind("scenara data: cannot read", 0), 0u) << err;
  EXPECT_EQ(RunWithEnv("SCENARA_LOG_LEVEL=warning", "data dump '" + (dir_ / "missing").string() + "'", nullptr, &err), 1);
  EXPECT_EQ(Lines(err).size(), 1u) << err;
}

TEST_F(CommandLineTest, ACrashReportThatCannotBeWrittenFails) {
  std::string out, err;
  const fs::path report = dir_ / "no" / "such" / "folder" / "crash.json";
  EXPECT_EQ(RunWithEnv("-u DBUS_SESSION_BUS_ADDRESS",
                       "services --data-dir '" + (dir_ / "data").string() + "' --crash-report '" + report.string() + "'",
                       &out, &err),
            1);
  EXPECT_NE(err.find("cannot write the crash report to '" + report.string() + "': No such file or directory"),
            std::string::npos)
      << err;
}

// Without a display SDL falls back to a video driver that shows nothing; a window there would
// be a run nobody sees, so each command says so and suggests the headless way.
TEST_F(CommandLineTest, AWindowWithoutADisplayFailsWithAHint) {
  const std::string chapter = kSource + "/assets/demo/chapter1.json";
  struct Case {
    std::string args;
    const char* hint;
  } cases[] = {
      {"play '" + chapter + "' --window --max-ms 1000", "(try --screenshot DIR)"},
      {"run --frames 1", "(try --headless)"},
      {"services --window --data-dir '" + (dir_ / "data").string() + "'", "(try --screenshot DIR)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out, err;
    EXPECT_EQ(RunWithEnv("-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY", c.args, &out, &err), 1);
    EXPECT_NE(err.find("cannot open a window: there is no display"), std::string::npos) << err;
    EXPECT_NE(err.find(c.hint), std::string::npos) << err;
  }
}

// Ctrl-C (SIGINT) asks a windowed run to quit, as closing its window does: a normal end.
TEST_F(CommandLineTest, AWindowedRunStoppedWithCtrlCEndsNormally) {
  Background run({"run"}, kOffscreenWindow, dir_ / "run.err");
  ASSERT_GT(run.pid, 0);
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (run.Err().find("Graphics device") == std::string::npos && Clock::now() < until) {
    if (auto early = run.Wait(0.05)) {
      if (run.Err().find("no graphics device") != std::string::npos) SCENARA_NO_GL(run.Err());
      FAIL() << "ended early with " << *early << ": " << run.Err();
    }
  }
  ASSERT_NE(run.Err().find("Graphics device"), std::string::npos) << run.Err();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(run.pid, SIGINT);
  const auto status = run.Wait(30);
  ASSERT_TRUE(status) << "still running after SIGINT";
  EXPECT_EQ(*status, 0) << run.Err();
  char line[256] = {};
  ASSERT_TRUE(fgets(line, sizeof line, run.out));
  EXPECT_TRUE(std::regex_match(line, std::regex("ran [0-9]+ frame\\(s\\)\n"))) << line;
}

// A reader piping the transcript into another tool sees each line when it happens: in a
// window, play runs in real time, and the first line arrives seconds before the end.
TEST_F(CommandLineTest, PlaySendsEachTranscriptLineAtOnce) {
  const std::string chapter = kSource + "/tests/tools/golden/typing.json";
  Background play({"play", chapter, "--window", "--max-ms", "4000"}, kOffscreenWindow, dir_ / "play.err");
  ASSERT_GT(play.pid, 0);
  char line[4096] = {};
  ASSERT_TRUE(fgets(line, sizeof line, play.out)) << play.Err();
  const auto firstLine = Clock::now();
  const auto status = play.Wait(60);
  ASSERT_TRUE(status);
  if (*status != 0 && play.Err().find("no graphics device") != std::string::npos) SCENARA_NO_GL(play.Err());
  EXPECT_EQ(*status, 0) << play.Err();
  EXPECT_EQ(std::string(line).rfind("{\"ms\":", 0), 0u) << line;
  EXPECT_GT(std::chrono::duration<double>(Clock::now() - firstLine).count(), 2.0)
      << "the first line came only when play ended";
}

TEST_F(CommandLineTest, StrictPlayFailsWhenAResourceDidNotLoad) {
  const std::string demo = kSource + "/assets/demo";
  const std::string play = "play '" + demo + "/chapter1.json' --scene '" + demo + "/scene.json' --size 270x480 --script '" +
                           demo + "/chapter1.script' ";
  fs::create_directories(dir_ / "empty");
  std::string out, err;
  // Without --strict the status stays as it was; the missing files are each named once.
  EXPECT_EQ(Run(play + "--assets '" + (dir_ / "empty").string() + "'", &out, &err), 0) << err;
  for (const char* name : {"TextureResource: images/room.png: cannot be read", "TextureResource: images/letter.png",
                           "AudioClipResource: audio/morning: cannot be read"}) {
    const size_t at = err.find(name);
    EXPECT_NE(at, std::string::npos) << name << "\n" << err;
    EXPECT_EQ(err.find(name, at + 1), std::string::npos) << name << " more than once\n" << err;
  }
  EXPECT_EQ(Run(play + "--assets '" + (dir_ / "empty").string() + "' --strict", &out, &err), 1);
  EXPECT_TRUE(std::regex_search(err, std::regex("scenara play: --strict: [0-9]+ warning\\(s\\) or error\\(s\\) were logged")))
      << err;
  EXPECT_EQ(Run(play + "--strict", &out, &err), 0) << err;
}

// The first play example of the README, run as it is written there, reaches the chapter's end.
TEST_F(CommandLineTest, TheReadmesFirstPlayExamplePlaysToTheChaptersEnd) {
  const auto readme = Lines(Scenara::Testing::ReadText(kSource + "/README.md"));
  std::string command;
  for (size_t i = 0; i < readme.size() && command.empty(); ++i) {
    if (readme[i].find("tools/scenara play ") == std::string::npos) continue;
    for (size_t j = i; j < readme.size(); ++j) {
      std::string part = readme[j];
      const bool more = !part.empty() && part.back() == '\\';
      if (more) part.pop_back();
      command += part;
      if (!more) break;
    }
  }
  const std::string program = "build/release/tools/scenara play ";
  const size_t at = command.find(program);
  ASSERT_NE(at, std::string::npos) << command;
  const std::string args = command.substr(at + program.size());
  std::string out, err;
  ASSERT_EQ(RunWithEnv("-C '" + kSource + "'", "play " + args + " --strict", &out, &err), 0)
      << "cd " << kSource << " && scenara play " << args << "\n" << err;
  const auto lines = Lines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with("\"reason\":\"ChapterEnd\"}")) << lines.back();
}

}  // namespace
