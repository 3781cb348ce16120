// scenara app: the whole app. The options are read here; src/app's composition root makes and runs
// everything else. Without --server the local game server runs in this process.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/AppRoot.h"
#include "app/StoryAppLaunch.h"
#include "platform/UrlOpener.h"
#include "app/AppScript.h"
#include "app/TranscriptWriter.h"
#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/Random.h"
#include "scenara/Cli.h"
#include "scenara/GameServerConnection.h"

namespace Scenara::Tools {
namespace {

using Player::DramaApp::AppRoot;
using Player::DramaApp::AppRootOptions;
using Player::DramaApp::AppScript;
using Player::DramaApp::AppScriptError;
using Player::DramaApp::AppScriptRunner;
using Player::DramaApp::TranscriptWriter;

// The option loop in RunApp keeps to this text, so a new option has to be added in both places.
constexpr const char* kUsage =
    "usage: scenara app [--server URL] [--data-dir DIR] [--size WxH] [--seed N]\n"
    "                   [--headless --screenshot DIR [--script FILE]]\n"
    "\n"
    "Runs the app: the loading screen, the language choice, the login, the menus, the seasons, the\n"
    "downloads and the story, against the game server. In a window by default (Escape is the back\n"
    "key, minimising pauses the app, closing the window quits). What the user is shown goes to\n"
    "standard output as JSON lines, one event per line with the frame clock in ms and one of:\n"
    "  {\"ms\":0,\"screen\":\"SeasonSelection\"}               a screen opens\n"
    "  {\"ms\":0,\"modal\":\"CHOOSE_LANGUAGE\"}                a modal shows (its text key)\n"
    "  {\"ms\":0,\"request\":\"011001\",\"outcome\":\"ok\"}      a request answered (or its failure's kind)\n"
    "  {\"ms\":0,\"status\":{\"points\":0,\"tickets\":5,\"rubies\":10}}   the counters after a user status\n"
    "  {\"ms\":0,\"text\":\"Hello.\",\"speaker\":\"Mira\"}        story text as it shows\n"
    "  {\"ms\":0,\"save\":\"local\",\"drama\":\"..\",\"episode\":\"..\",\"chapter\":\"..\",\"command\":\"..\"}\n"
    "\n"
    "--server URL       the game server (default: the local game server, started in this process on\n"
    "                   a free port of 127.0.0.1 with the bundled demo drama; its accounts and saves\n"
    "                   are kept in <data dir>/app-server)\n"
    "--data-dir DIR     the app's data folder (default $SCENARA_DATA_DIR, else $XDG_DATA_HOME/scenara)\n"
    "--size WxH         the screen in pixels (default 540x960)\n"
    "--seed N           seeds the app's and the local server's random sources (default 0)\n"
    "--headless         no window: frames are drawn offscreen, the clock starts at\n"
    "                   2026-01-01T00:00:00Z and moves 1/30 s per frame, so a run repeats exactly\n"
    "--screenshot DIR   headless: the PNGs of the script's shot lines, and end.png at the end\n"
    "--script FILE      headless: the actions, one per line, on the frame clock ('#' comments):\n"
    "    wait MS        let MS milliseconds of frames pass\n"
    "    tap X Y        tap at design coordinates (1080 units across a portrait screen, 1080 high on\n"
    "                   a landscape one; origin top left)\n"
    "    press PATH     click a UI element by its name path (Root/Child/Button)\n"
    "    choose N       take option N (0-based) of the list or the choices that show\n"
    "    type TEXT      type TEXT into the input field being edited\n"
    "    back           the back key;  pause / resume  the app goes to the background and back\n"
    "    shot NAME      write DIR/NAME.png;  quit  quit the app\n"
    "                   A line that cannot be read or carried out stops the run with its number\n"
    "                   (exit status 2).\n"
    "Quitting (the menu's exit, the window closed, Ctrl-C, SIGTERM) uploads the save when due and\n"
    "writes the local save before the app ends.\n";

// Returns the code it is given, so that callers can report and leave in one statement. Code 2 is
// used for bad arguments and script errors, 1 for what fails while starting or running.
int Fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "scenara app: %s\n", message.c_str());
  return code;
}

// A signal handler receives no context pointer, so the request goes through a static function
// instead of the AppRoot that RunApp holds.
void OnSignal(int) { AppRoot::RequestQuit(); }

// False when the file cannot be opened or a read fails. An empty file is a success and leaves out
// empty.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Arguments, the script and the screenshot folder are dealt with first, so a mistake in them is
// reported before a server or a window has been started.
int RunApp(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string serverUrl, screenshotDir, scriptPath;
  bool headless = false;
  // These are long long because ParseInt stores into that type; the range checks below make the
  // later narrowing to int lossless.
  long long width = 540, height = 960, seed = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures i by reference: TakeValue moves the loop onto the value, so the next round starts
    // at the following option.
    auto value = [&](std::string& out) { return TakeValue(args, i, out); };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--server") {
      // An empty address is refused because an empty serverUrl later means the local server;
      // "--server ''" would otherwise start that one without a word.
      if (!value(serverUrl) || serverUrl.empty()) return Fail("--server needs the server's address (see --help)", 2);
    } else if (a == "--screenshot") {
      if (!value(screenshotDir) || screenshotDir.empty()) return Fail("--screenshot needs a folder (see --help)", 2);
    } else if (a == "--script") {
      if (!value(scriptPath) || scriptPath.empty()) return Fail("--script needs a file (see --help)", 2);
    } else if (a == "--seed") {
      // The upper bound of 2^62 leaves room for the seed + 1 below, and the lower bound of 0 keeps
      // the cast to uint64_t from wrapping.
      if (!value(v) || !ParseInt(v, 0, (1LL << 62), seed)) return Fail("--seed needs a whole number (see --help)", 2);
    } else if (a == "--size") {
      // A missing value and a value without an 'x' both end as npos and share one message. For
      // "540x960" x is 3, giving "540" and "960"; "540x960x2" fails because "960x2" is not wholly
      // a number.
      auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 8192, width) ||
          !ParseInt(v.substr(x + 1), 64, 8192, height))
        return Fail("--size needs WIDTHxHEIGHT, each 64 to 8192 (see --help)", 2);
    } else {
      return Fail("unknown argument '" + a + "' (see --help)", 2);
    }
  }
  // Checked after the loop so that the options may come in any order. Headless on its own is
  // allowed.
  if (!headless && (!screenshotDir.empty() || !scriptPath.empty()))
    return Fail("--screenshot and --script go with --headless (see --help)", 2);
  // Without --script this stays a default-made script, which the headless branch runs all the
  // same.
  AppScript script;
  if (!scriptPath.empty()) {
    std::string text;
    if (!ReadFile(scriptPath, text)) return Fail("cannot read " + scriptPath);
    try {
      script = AppScript::Parse(text);
    } catch (const AppScriptError& e) {
      return Fail(scriptPath + ": " + e.what(), 2);
    }
  }
  if (!screenshotDir.empty()) {
    // The error_code overload does not throw, and a folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    if (ec) return Fail("cannot create '" + screenshotDir + "': " + ec.message());
  }

  // The server has to start before the app exists, but should tell the app's time. It gets this
  // holder now, which answers with the system clock until the app's clock is set below.
  auto serverClock = std::make_shared<ServerClock>();
  // Declared before root, so the server outlives the app on each way out of this function.
  GameServerConnection server;
  try {
    server = GameServerConnection::Open(serverUrl, "app-server", static_cast<uint64_t>(seed), serverClock);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }

  // Also declared before root, because the app writes through its sink for as long as it lives.
  TranscriptWriter transcript(stdout);
  AppRootOptions options;
  options.window = !headless;
  options.width = static_cast<int>(width);
  options.height = static_cast<int>(height);
  options.seed = static_cast<uint64_t>(seed);
  options.packageName = server.packageName;
  options.server.apiUrl = server.apiUrl;
  options.server.tokenUrl = server.tokenUrl;
  // Seeded one above the app's seed, so that the two sources do not produce the same sequence:
  // with --seed 7 the app gets 7 and this one 8.
  options.server.minigameSymbolRandom = std::make_shared<Runtime::Random>(static_cast<uint64_t>(seed) + 1);
  options.transcript = transcript.Sink();
  // The controller, once the scenes have loaded; the story's orientation shapes the screen.
  AppRoot* launched = nullptr;
  Player::DramaApp::StoryAppLaunchOptions launchOptions;
  launchOptions.urlOpener = std::make_shared<Platform::DesktopUrlOpener>(
      headless ? Platform::DesktopUrlOpener::Mode::Record : Platform::DesktopUrlOpener::DefaultMode());
  // Captured by reference because the pointer is still null here. A call that comes while AppRoot
  // is being built does nothing; later calls reach the finished root.
  launchOptions.setLandscape = [&launched](bool landscape) {
    if (launched) launched->SetLandscape(landscape);
  };
  options.launch = Player::DramaApp::StoryAppLaunch(launchOptions);
  std::unique_ptr<AppRoot> root;
  try {
    root = std::make_unique<AppRoot>(std::move(options));
  } catch (const Runtime::Error& e) {
    return Fail(std::string(headless ? "cannot start: " : "cannot open a window: ") + e.what() +
                (headless ? "" : " (try --headless)"));
  }
  launched = root.get();
  // From here on the local server stamps its times with the app's clock, which in a headless run
  // is the stepped one.
  serverClock->Set(root->Application().Host().Clock());
  if (auto failure = root->GraphicsFailure(); !failure.empty()) return Fail("no graphics device: " + failure);

  // The handlers in place before are kept, to be put back once the app is gone.
  auto previousInt = std::signal(SIGINT, OnSignal);
  auto previousTerm = std::signal(SIGTERM, OnSignal);
  int status = 0;
  if (!headless) {
    status = root->Run();
  } else {
    AppScriptRunner runner(*root, screenshotDir);
    try {
      runner.Run(script);
    } catch (const AppScriptError& e) {
      // The app is quit before the error is reported, and stdout flushed, so that the transcript
      // up to the failing line comes out ahead of the message.
      root->Quit(2);
      std::fflush(stdout);
      return Fail((scriptPath.empty() ? std::string("script") : scriptPath) + ": " + e.what(), 2);
    }
    // Shot comes last in the condition because it writes the file: end.png is taken only when
    // there is a folder and the script has not already quit the app. A failure sets the status,
    // and the app still quits in the normal way.
    if (!screenshotDir.empty() && !root->IsQuitting() && !runner.Shot("end"))
      status = Fail("could not write " + (std::filesystem::path(screenshotDir) / "end.png").string());
    if (!screenshotDir.empty())
      std::fprintf(stderr, "scenara app: wrote %d PNG(s) to %s\n", runner.ShotsWritten(), screenshotDir.c_str());
    root->Quit(status);
  }
  // Destroyed here and not at the end of the scope: whatever the app writes while it goes down
  // must be in the transcript before Failed() is asked.
  root.reset();
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  // A broken transcript overrides the app's own status, since a caller reading standard output
  // would have incomplete data.
  if (transcript.Failed()) return Fail("the transcript could not be written");
  return status;
}

// Constructing this static object registers the subcommand before main runs.
CliCommand reg("app", "run the app (window, or headless with a script), the local game server in it by default", RunApp);

}  // namespace
}  // namespace Scenara::Tools
