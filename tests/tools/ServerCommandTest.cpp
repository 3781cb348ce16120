// `scenara server` as a program: it prints where it listens, serves the client on 127.0.0.1,
// stops cleanly on SIGTERM, and a second run on the same data folder keeps the account.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "server/client/GameServerClient.h"
#include "runtime/core/Clock.h"
#include "runtime/core/World.h"

// Runs the built scenara binary as a child process and talks to it over real HTTP on 127.0.0.1.
// Start spawns the child and blocks until its first output line gives the port, LoginAndStatus
// then drives a client against that port, and Child::Stop ends the process and yields its exit
// code. The account test runs two servers one after the other on one data folder, while the port
// test needs both at once.
extern char** environ;

namespace {

using namespace Scenara::Player::DramaApp;

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
  int port = 0;
  ~Child() { Stop(); }
  // Returns the child's exit code, or -1 when there is no child or it did not exit by itself.
  // Clearing pid makes a second call harmless, so a test may call Stop and still leave the
  // destructor to run.
  int Stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status = 0;
    // Waits before closing the pipe: a child that still prints while shutting down would otherwise
    // write to a pipe without a reader.
    waitpid(pid, &status, 0);
    pid = -1;
    if (out) fclose(out);
    out = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

void Start(Child& c, const std::vector<std::string>& args) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes into the pipe; the child's standard error stays that of the test.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  std::string bin = SCENARA_BIN;
  argv.push_back(bin.data());
  // argv needs writable strings, and args is const. The copy is complete before its pointers are
  // taken, so no string moves afterwards.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  ASSERT_EQ(posix_spawn(&c.pid, bin.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end. Otherwise fgets would never see end of file when the
  // child exits without printing.
  close(fds[1]);
  c.out = fdopen(fds[0], "r");
  char line[256] = {};
  ASSERT_TRUE(fgets(line, sizeof line, c.out)) << "the server printed nothing";
  ASSERT_EQ(std::sscanf(line, "listening on http://127.0.0.1:%d", &c.port), 1) << line;
}

// Logs a device in and reads its status; returns the user's id or an error text.
std::string LoginAndStatus(int port, int32_t& rubies) {
  // Declared before the client, so it is destroyed after it.
  Scenara::Runtime::World world;
  GameServerConfig config;
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  config.apiUrl = base + "/api";
  config.tokenUrl = base + "/oauth/token";
  config.transport.clock = std::make_shared<Scenara::Runtime::SteppedClock>();
  GameServerClient client("com.scenara.demo", "aaaabbbbccccddddeeeeffff00001111", "guid-of-this-test", nullptr, config);
  std::string result;
  bool done = false;
  auto fail = [&](const std::string& e) { result = "error: " + e, done = true; };
  // The three requests are chained: each starts in the success callback of the one before, and a
  // failure at any stage ends in fail. The callbacks write to this function's locals by reference.
  client.DownloadLanguageList([&](auto) {
    client.SetLanguage(std::string("English"), [&] {
      client.Login("aaaabbbbccccddddeeeeffff00001111", "com.scenara.demo", "", [&](auto, auto, auto, UserStatus s) {
        // A reply without an identifier gives an empty string, which the callers' check for a
        // leading "U" rejects.
        result = s.Identifier.value_or("");
        rubies = s.Rubies;
        done = true;
      }, fail);
    }, fail);
  }, fail);
  // Each round advances the world by 1/30 s and sleeps 1 ms of real time, in which the server
  // process can answer. 20000 rounds give it at least 20 real seconds.
  for (int i = 0; i < 20000 && !done; ++i) {
    world.Step(1.0 / 30);
    usleep(1000);
  }
  return done ? result : "error: no answer";
}

TEST(ServerCommandTest, ServesTheClientAndKeepsTheAccountAcrossRuns) {
  std::random_device rd;
  // The process id and a random number keep test runs that share the temporary folder apart.
  const auto data = std::filesystem::temp_directory_path() / ("scenara-server-cmd-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  Child first;
  // Port 0 lets the system choose a free port; the printed line tells which one.
  Start(first, {"server", "--port", "0", "--data", data.string()});
  ASSERT_GT(first.port, 0);
  int32_t rubies = 0;
  const std::string id = LoginAndStatus(first.port, rubies);
  // rfind with position 0 tests only the start of the string, so an "error: ..." text fails here
  // and is printed.
  ASSERT_EQ(id.rfind("U", 0), 0u) << id;
  EXPECT_EQ(rubies, 11);
  EXPECT_EQ(first.Stop(), 0) << "stops cleanly on SIGTERM";

  Child second;
  // Takes over the first server's port as well as its folder, which works only because the first
  // one has been stopped and waited for.
  Start(second, {"server", "--port", std::to_string(first.port), "--data", data.string()});
  int32_t again = 0;
  EXPECT_EQ(LoginAndStatus(second.port, again), id);
  EXPECT_EQ(again, 11) << "the day's login ruby is granted once";
  // Stopped before the folder goes, so that no running server still uses the files being removed.
  second.Stop();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

// A second server on a port that a running one holds is refused (the port is not shared), with
// one line saying so, and the first one goes on serving.
TEST(ServerCommandTest, ATakenPortIsRefused) {
  std::random_device rd;
  const auto data = std::filesystem::temp_directory_path() / ("scenara-server-port-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  Child first;
  Start(first, {"server", "--port", "0", "--data", (data / "a").string()});
  ASSERT_GT(first.port, 0);
  // The shell opens both output files before the second server starts, so data must exist by then.
  // The test relies on the first server having made it along with data/a.
  const auto err = data / "second.err";
  // Bounded in time: a second server that binds would serve until stopped.
  const std::string second = "timeout 30 " + std::string(SCENARA_BIN) + " server --port " + std::to_string(first.port) + " --data " +
                             (data / "b").string() + " > " + (data / "second.out").string() + " 2> " + err.string();
  const int status = std::system(second.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  // 124 is the status timeout returns when it had to end the command, which here means the second
  // server was still running after 30 seconds.
  EXPECT_NE(WEXITSTATUS(status), 124) << "the second server started";
  std::ifstream in(err);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Must stop the test on failure, because the next check reads lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(std::to_string(first.port) + ": the port is taken"), std::string::npos) << lines[0];
  int32_t rubies = 0;
  EXPECT_EQ(LoginAndStatus(first.port, rubies).rfind("U", 0), 0u) << "the first server still serves";
  first.Stop();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

// The checks look at the raw result of std::system, which is 0 only for exit status 0. There is no
// time limit here, so each refused command has to end by itself instead of starting to serve.
TEST(ServerCommandTest, HelpAndBadOptions) {
  const std::string bin = SCENARA_BIN;
  EXPECT_EQ(std::system((bin + " server --help > /dev/null").c_str()), 0);
  // 99999 lies above 65535, the highest port number.
  EXPECT_NE(std::system((bin + " server --port 99999 2> /dev/null").c_str()), 0);
  EXPECT_NE(std::system((bin + " server --bogus 2> /dev/null").c_str()), 0);
  EXPECT_NE(std::system((bin + " server --fault-kinds drop,bogus 2> /dev/null").c_str()), 0);
  EXPECT_NE(std::system((bin + " server --seed twelve 2> /dev/null").c_str()), 0);
  EXPECT_NE(std::system((bin + " server --content /nonexistent --data /tmp/x 2> /dev/null").c_str()), 0);
}

}  // namespace
