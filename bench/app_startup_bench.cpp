// App start-up: from nothing to the launch of the app controller (the runtime, the graphics
// device, the story stage, the services, the game-server client and the build list's scenes),
// headless against the local game server in the same process, with the resident memory at that
// point. Anchors in the same run: a bare `scenara --help` process (what any start costs the
// system: exec, dynamic linking, static set-up) and one login round trip through the same client
// and loop (what each step of the start sequence that asks the server costs).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "app/AppRoot.h"
#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"
#include "runtime/net/HttpClient.h"
#include "server/client/GameServerClient.h"
#include "server/client/HttpExchange.h"
#include "server/local/LocalGameServer.h"

extern char** environ;

namespace {

using namespace Scenara::Player::DramaApp;
namespace fs = std::filesystem;

fs::path BenchFolder() {
  static const fs::path dir = [] {
    std::random_device rd;
    auto d = fs::temp_directory_path() / ("scenara-startup-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(d);
    Scenara::Runtime::Paths::Configure({d / "app", d / "cache"});
    Scenara::Runtime::Log::SetConsoleLevel(Scenara::Runtime::LogLevel::Error);
    return d;
  }();
  return dir;
}

Local::LocalGameServer& Server() {
  static std::unique_ptr<Local::LocalGameServer> server = [] {
    Local::LocalServerOptions o;
    o.port = 0;
    o.dataDir = BenchFolder() / "server";
    o.seed = 1;
    auto s = std::make_unique<Local::LocalGameServer>(o);
    s->Start();
    return s;
  }();
  return *server;
}

double ResidentMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Anchor: exec and exit of the program with --help.
void BM_BareHelpProcess(benchmark::State& state) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path program = self.parent_path().parent_path() / "tools" / "scenara";
  if (ec || !fs::exists(program)) {
    state.SkipWithError("no scenara program beside the benches");
    return;
  }
  const std::string path = program.string();
  for (auto _ : state) {
    const char* argv[] = {path.c_str(), "--help", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("scenara --help failed");
      return;
    }
  }
}
BENCHMARK(BM_BareHelpProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

// Anchor: one login (token grant and login call) through the client on the app's loop.
void BM_LoginRoundTrip(benchmark::State& state) {
  Server();
  Scenara::Runtime::Application app(std::make_unique<Scenara::Runtime::HeadlessHost>());
  GameServerConfig config;
  config.apiUrl = Server().ApiUrl();
  config.tokenUrl = Server().TokenUrl();
  config.transport.exchange = std::make_shared<CurlHttpExchange>(Scenara::Runtime::HttpClient::Of(app.GetWorld()));
  config.transport.clock = app.Host().Clock();
  GameServerClient client(Server().Drama().packageName, "bench-login", "bench-password", nullptr, config);
  bool ready = false;
  client.DownloadLanguageList([&](auto) { client.SetLanguage(std::string("English"), [&] { ready = true; }, nullptr); },
                              nullptr);
  while (!ready) app.RunFrames(1);
  int failed = 0;
  for (auto _ : state) {
    bool done = false;
    client.Login("bench-login", Server().Drama().packageName, "", [&](auto, auto, auto, auto) { done = true; },
                 [&](const std::string&) { done = true, ++failed; });
    while (!done) app.RunFrames(1);
  }
  if (failed) state.SkipWithError("logins failed");
}
BENCHMARK(BM_LoginRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

// The app from nothing to the controller's launch, and its resident memory then.
void BM_AppStartToLaunch(benchmark::State& state) {
  Server();
  double frames = 0, resident = 0;
  for (auto _ : state) {
    AppRootOptions o;
    o.width = 540;
    o.height = 960;
    o.packageName = Server().Drama().packageName;
    o.server.apiUrl = Server().ApiUrl();
    o.server.tokenUrl = Server().TokenUrl();
    bool launched = false;
    o.launch = [&](AppContext&) -> std::shared_ptr<void> {
      launched = true;
      return nullptr;
    };
    auto root = std::make_unique<AppRoot>(std::move(o));
    int n = 0;
    while (!launched && n < 300) {
      root->StepFrame();
      ++n;
    }
    if (!launched) {
      state.SkipWithError("the app did not launch within 300 frames");
      return;
    }
    frames = n;
    resident = ResidentMb();
    state.PauseTiming();
    root->Quit(0);
    root.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_AppStartToLaunch)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
