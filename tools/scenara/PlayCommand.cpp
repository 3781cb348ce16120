// scenara play: plays one chapter and prints a transcript of what the reader would see and hear,
// as JSON lines. With scene data it also shows the 2D scene: in a window (real taps and clicks),
// or as PNG frames written while playing headless.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/DirectoryResourceProvider.h"
#include "runtime/core/Error.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/SdlHost.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "player/headless/ChapterFile.h"
#include "player/headless/HeadlessPlayer.h"
#include "player/headless/PlayScript.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneDataFile.h"
#include "scene2d/transitions/SceneTransitions.h"
#include "scenara/Cli.h"
#include "scenara/PlayUi.h"

namespace {

using namespace Scenara::Player;

// RunPlay sets the defaults for --seed and --every itself. Those for --fps, --reveal, --auto-speed
// and --max-ms come from HeadlessPlayOptions, so a change there has to be repeated in this text.
constexpr const char* kUsage =
    "usage: scenara play CHAPTER [--script FILE] [--seed N] [--fps N] [--reveal CPS]\n"
    "                    [--assets DIR] [--auto-speed F] [--max-ms MS] [--backlog]\n"
    "                    [--scene FILE] [--window | --screenshot DIR [--every MS]] [--size WxH]\n"
    "                    [--strict]\n"
    "\n"
    "Plays one chapter and prints a transcript as JSON lines: one per call on the\n"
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
    "  {\"backlog\":1,\"speaker\":\"Ann\",\"text\":\"Hello\"}\n"
    "--scene FILE    the story's scene data (reference size, layers, node descriptions; a container\n"
    "                or its JSON form): the chapter's scene commands then build and move its objects\n"
    "--window        show the scene in a window and play with real clicks (a click on a clickable\n"
    "                object follows it; elsewhere it taps the story); the script is optional and\n"
    "                play goes on until the chapter ends or the window is closed\n"
    "                With --window or --screenshot the game UI draws over the scene: the dialogue\n"
    "                box, the choices (a click takes one; a paid choice costs 3 of 10 rubies), the\n"
    "                popups (a click on a button answers), the backlog (its button, or the script\n"
    "                step `backlog`; Escape closes it) and, at the end, the chapter-end dialog;\n"
    "                script steps choose, yes, no and close then click the UI's buttons\n"
    "--screenshot DIR  play headless and write the scene as DIR/frame-MMMMMMM.png (MMMMMMM: the\n"
    "                play time in ms) after the first frame and then every --every MS (default 500)\n"
    "--size WxH      screen size in pixels (default: the scene's size, else 1080x1920)\n"
    "  script step for scenes:  tapat X Y [MS]  tap the screen pixel (X, Y), origin bottom left\n"
    "--strict        exit with status 1 when any warning or error was logged during play (a missing\n"
    "                resource, a jump to a state that does not exist, a shader not found), so that\n"
    "                a broken chapter fails a story's checks\n"
    "Without --window and --screenshot nothing is drawn: the transcript is all.\n";

// Writes to stderr, since stdout belongs to the transcript, and returns the status so that callers
// can write `return Fail(...)`.
int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara play: %s\n", message.c_str());
  return 1;
}

// For bad arguments: adds the command's name and passes on the shared usage status, which sets
// them apart from the 1 that Fail returns.
int UsageError(const std::string& message) { return Scenara::Tools::UsageError("play", message); }

// Counts the warnings and errors logged while it is installed (for --strict); any thread logs.
class ProblemCounter : public Scenara::Runtime::LogSink {
 public:
  ProblemCounter() { Scenara::Runtime::Log::AddSink(this); }
  ~ProblemCounter() override { Scenara::Runtime::Log::RemoveSink(this); }
  // The log holds this object's address. A copy would not have been added as a sink, yet its
  // destructor would try to remove it, so copying is ruled out.
  ProblemCounter(const ProblemCounter&) = delete;
  ProblemCounter& operator=(const ProblemCounter&) = delete;
  // Counts Warning and whatever ranks above it; lower levels pass without being counted.
  void Write(const Scenara::Runtime::LogEntry& entry) override {
    if (entry.level >= Scenara::Runtime::LogLevel::Warning) ++count_;
  }
  int Count() const { return count_.load(); }

 private:
  std::atomic<int> count_{0};
};

// Binary mode keeps a container's bytes unchanged on platforms that translate line ends. An empty
// file succeeds with an empty string; when the file cannot be opened, `out` is left as it was.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The whole string has to be the number: for "30fps" stol stops after 2 of 5 characters, so it is
// refused. Text without digits and values beyond long throw and come back as false. `out` may
// already hold a refused value, so use it only after true.
bool ParseInt(const std::string& s, long min, long max, long& out) {
  try {
    size_t used = 0;
    out = std::stol(s, &used);
    return used == s.size() && out >= min && out <= max;
  } catch (...) {
    return false;
  }
}

// Collects everything in `options` first, including the hooks for input, drawing and UI, and then
// builds the player from them, so a hook has to be set before that point. The result is 0 for a
// normal end, 1 when a file, the window, the pictures, a stuck step or --strict fails, and the
// usage status for bad arguments.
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
  bool strict = false;
  std::string scenePath;
  std::string screenshotDir;
  bool window = false;
  long everyMs = 500;
  // Zero stands for "not given": the scene's size is tried next, and after that the size already
  // in `options`.
  long width = 0, height = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop index on, so the value is not read again as an argument. It takes whatever
    // comes next, even text that starts with a dash. The error is printed here, and a null return
    // tells the caller just to leave with the usage status.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        UsageError(std::string(name) + " needs a value");
        return nullptr;
      }
      return &args[++i];
    };
    long n = 0;
    if (a == "--script") {
      auto v = value("--script");
      if (!v) return Scenara::Tools::kUsageError;
      scriptPath = *v;
    } else if (a == "--assets") {
      auto v = value("--assets");
      if (!v) return Scenara::Tools::kUsageError;
      assets = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return Scenara::Tools::kUsageError;
      // The limit, 2147483647, keeps the later cast to unsigned free of loss.
      if (!ParseInt(*v, 0, 0x7fffffffL, seed)) return UsageError("--seed takes a whole number");
    } else if (a == "--fps") {
      auto v = value("--fps");
      if (!v) return Scenara::Tools::kUsageError;
      if (!ParseInt(*v, 1, 1000, n)) return UsageError("--fps takes a number from 1 to 1000");
      options.fps = static_cast<int>(n);
    } else if (a == "--reveal") {
      auto v = value("--reveal");
      if (!v) return Scenara::Tools::kUsageError;
      if (!ParseInt(*v, 1, 100000, n)) return UsageError("--reveal takes characters per second");
      options.revealCharsPerSecond = static_cast<float>(n);
    } else if (a == "--max-ms") {
      auto v = value("--max-ms");
      if (!v) return Scenara::Tools::kUsageError;
      // One day is 86400000 ms, which still fits the int it is cast to.
      if (!ParseInt(*v, 1, 24L * 3600 * 1000, n)) return UsageError("--max-ms takes a time in ms");
      options.maxMs = static_cast<int>(n);
    } else if (a == "--auto-speed") {
      auto v = value("--auto-speed");
      if (!v) return Scenara::Tools::kUsageError;
      try {
        options.settings.autoModeSpeed = std::stof(*v);
      } catch (...) {
        return UsageError("--auto-speed takes a number from 0 to 1");
      }
      // Written as a negated range so that "nan", which stof accepts, is refused: it fails both
      // comparisons, whereas a test for below 0 or above 1 would let it through.
      if (!(options.settings.autoModeSpeed >= 0 && options.settings.autoModeSpeed <= 1)) {
        return UsageError("--auto-speed takes a number from 0 to 1");
      }
    } else if (a == "--backlog") {
      printBacklog = true;
    } else if (a == "--strict") {
      strict = true;
    } else if (a == "--scene") {
      auto v = value("--scene");
      if (!v) return Scenara::Tools::kUsageError;
      scenePath = *v;
    } else if (a == "--window") {
      window = true;
    } else if (a == "--screenshot") {
      auto v = value("--screenshot");
      if (!v) return Scenara::Tools::kUsageError;
      if (v->empty()) return UsageError("--screenshot needs a folder");
      screenshotDir = *v;
    } else if (a == "--every") {
      auto v = value("--every");
      if (!v) return Scenara::Tools::kUsageError;
      // The minimum of 1 matters: with 0, the loop that moves on to the next picture time would
      // not end.
      if (!ParseInt(*v, 1, 24L * 3600 * 1000, everyMs)) return UsageError("--every takes a time in ms");
    } else if (a == "--size") {
      auto v = value("--size");
      if (!v) return Scenara::Tools::kUsageError;
      auto x = v->find('x');
      if (x == std::string::npos || !ParseInt(v->substr(0, x), 1, 8192, width) ||
          !ParseInt(v->substr(x + 1), 1, 8192, height))
        return UsageError("--size needs WIDTHxHEIGHT, each 1 to 8192");
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else if (chapterPath.empty()) {
      chapterPath = a;
    } else {
      return UsageError("one CHAPTER only, not also '" + a + "'");
    }
  }
  if (chapterPath.empty()) return UsageError("no CHAPTER given");
  // A window run returns from the frame hook before the picture code, so the two options cannot be
  // served together.
  if (window && !screenshotDir.empty()) return UsageError("--window and --screenshot do not go together");
  // Installed before the files are read, so warnings logged while loading count towards --strict
  // as well as those from play itself.
  ProblemCounter problems;
  std::string chapterBytes;
  if (!ReadFile(chapterPath, chapterBytes)) return Fail("cannot read " + chapterPath);
  std::string error;
  auto chapter = ReadChapterFile(chapterBytes, error);
  if (!chapter) return Fail(chapterPath + ": " + error);
  PlayScript script;
  if (!scriptPath.empty()) {
    std::string text;
    if (!ReadFile(scriptPath, text)) return Fail("cannot read " + scriptPath);
    // The script parser reports a bad step by throwing, while the chapter and scene readers fill
    // in an error text, hence the two styles of handling here.
    try {
      script = PlayScript::Parse(text);
    } catch (const std::exception& e) {
      return Fail(scriptPath + ": " + e.what());
    }
  }
  // "story/ch1.json" gives the folder "story". A bare "ch1.json" has no parent and gives an empty
  // path, which the next line turns into the current folder.
  if (assets.empty()) assets = std::filesystem::path(chapterPath).parent_path().string();
  if (assets.empty()) assets = ".";
  options.provider = std::make_shared<DirectoryResourceProvider>(assets);
  options.seed = static_cast<unsigned>(seed);

  // The scene: its data, then a module in the player's world (with the transitions over it).
  std::shared_ptr<Drama::Scene2DData> sceneData;
  if (!scenePath.empty()) {
    // Comes before the scene data is read and applied, so that the node kinds are registered by
    // the time their descriptions are used.
    RegisterNodeKinds();
    std::string bytes;
    if (!ReadFile(scenePath, bytes)) return Fail("cannot read " + scenePath);
    std::string error;
    sceneData = ReadSceneDataFile(bytes, error);
    if (!sceneData) return Fail(scenePath + ": " + error);
  }
  if (width == 0 && sceneData && sceneData->width > 0 && sceneData->height > 0) {
    // The scene's own size, at most 1920 pixels on its long side.
    const double fit = std::min(1.0, 1920.0 / std::max(sceneData->width, sceneData->height));
    // A scene of 2160 by 3840 has a fit of 0.5 and becomes 1080 by 1920, while 800 by 600 has a
    // fit of 1 and is kept. The lower bound of 1 catches very thin scenes, whose short side could
    // round to 0.
    width = std::max(1L, std::lround(sceneData->width * fit));
    height = std::max(1L, std::lround(sceneData->height * fit));
  }
  if (width > 0) {
    options.screenWidth = static_cast<int>(width);
    options.screenHeight = static_cast<int>(height);
  }
  if (!screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    if (ec) return Fail("cannot create '" + screenshotDir + "': " + ec.message());
  }
  // Decides whether the renderer is attached, frames are drawn and the game UI exists. When it is
  // false, a scene file is still loaded and its objects move, but no picture is made.
  const bool drawn = window || !screenshotDir.empty();
  // Null without --window; the hooks below test it to choose between the window and offscreen
  // drawing.
  std::unique_ptr<Scenara::Runtime::SdlHost> host;
  if (window) {
    try {
      Scenara::Runtime::SdlHostOptions hostOptions;
      hostOptions.title = "Scenara - " + std::filesystem::path(chapterPath).filename().string();
      hostOptions.width = options.screenWidth;
      hostOptions.height = options.screenHeight;
      // Pointer positions, the UI and the drawing surface all use the size in `options`, which is
      // not updated during play.
      hostOptions.resizable = false;
      hostOptions.requireDisplay = true;
      host = std::make_unique<Scenara::Runtime::SdlHost>(hostOptions);
    } catch (const Scenara::Runtime::Error& e) {
      return Fail(std::string("cannot open a window: ") + e.what() + " (try --screenshot DIR)");
    }
    // A person may look at a line for as long as they like, so standing still must not end a
    // window run as it ends a scripted one.
    options.endWhenIdle = false;
  }
  // The hooks capture this and the following locals by reference, so they have to be declared
  // before the player in order to outlive it.
  Scenara::Runtime::SceneRenderer renderer;
  std::shared_ptr<Scene2D> scene;
  std::shared_ptr<SceneTransitions> transitions;
  Scenara::Runtime::InputCollector collector;
  int64_t windowFrame = 0;
  // Starts at 0, so the first frame is always written. With --every 500 the next is the first
  // frame at 500 ms or later; after a frame at 1700 ms the mark moves past it to 2000, without
  // making up for the skipped ones.
  int nextShotMs = 0;
  int written = 0;
  bool writeFailed = false;
  // Work that needs the player's world to exist. The renderer is attached even without scene data,
  // because the game UI is drawn as well.
  options.onWorldReady = [&](Scenara::Runtime::World&) {
    if (drawn) {
      Scenara::Runtime::HostSurface surface;
      if (host) {
        surface = host->Surface();
      } else {
        surface.width = options.screenWidth;
        surface.height = options.screenHeight;
      }
      renderer.Attach(surface);
    }
    if (!sceneData) return;
    // The order is fixed: the transitions are given the scene, and ApplySceneData names no scene,
    // so the scene has to be in the world before it runs.
    scene = Scene2D::CreateInWorld();
    transitions = SceneTransitions::Create(nullptr, scene);
    ApplySceneData(*sceneData);
  };
  if (host) {
    // Adds the window's real input to what the script has put into this frame's snapshot.
    // Returning false when the window is closed ends play.
    options.frameInput = [&](Scenara::Runtime::InputSnapshot& snap) {
      collector.SetScreenSize(options.screenWidth, options.screenHeight);
      // Has to come before PollEvents, which then fills the collector with this frame's events.
      collector.BeginFrame();
      auto events = host->PollEvents(++windowFrame, collector);
      if (events.quitRequested) return false;
      const auto& real = collector.Snapshot();
      // A press counts from either source, while release and hold are taken from the real pointer.
      // The position is replaced only when the real pointer is in use, so a scripted tap keeps its
      // own target.
      snap.pointerPressed = snap.pointerPressed || real.pointerPressed;
      snap.pointerReleased = real.pointerReleased;
      snap.pointerHeld = real.pointerHeld;
      if (real.pointerPressed || real.pointerHeld || real.pointerReleased) snap.pointerPosition = real.pointerPosition;
      snap.keysDown.insert(snap.keysDown.end(), real.keysDown.begin(), real.keysDown.end());
      snap.touches = real.touches;
      snap.events = real.events;
      return true;
    };
  }
  if (drawn) {
    options.afterFrame = [&](int ms) {
      if (auto* world = Scenara::Runtime::World::Current()) renderer.Render(*world);
      if (host) {
        renderer.Present();
        // Holds play to real time, about 33 ms a frame at 30 fps. Headless runs skip this and go
        // as fast as they can.
        host->WaitForNextFrame(1.0 / options.fps);
        return true;
      }
      auto* device = renderer.Device();
      // Returns true in all three cases, so play goes on and the transcript is complete even if
      // pictures cannot be made. After one failed write no other is tried.
      if (device == nullptr || writeFailed || ms < nextShotMs) return true;
      char name[40];
      // Zero padding makes the names sort by time: 500 ms gives frame-0000500.png. Seven digits is
      // a minimum, so the longest allowed time, 86400000, prints all eight and still fits the
      // buffer.
      std::snprintf(name, sizeof name, "frame-%07d.png", ms);
      if (device->SaveScreenshot((std::filesystem::path(screenshotDir) / name).string()))
        ++written;
      else
        writeFailed = true;
      while (nextShotMs <= ms) nextShotMs += static_cast<int>(everyMs);
      return true;
    };
  }
  // The game UI over the scene wherever something is drawn.
  std::optional<Scenara::Tools::PlayUi> ui;
  // The UI is hooked up in two steps: Install changes the options and so comes before the player
  // is built, while Attach needs the finished player and comes after.
  if (drawn) {
    ui.emplace(options.screenWidth, options.screenHeight, window);
    ui->Install(options);
  }
  HeadlessPlayer player(options);
  if (ui) ui->Attach(player, chapter);
  // The renderer is attached in onWorldReady, so this test relies on the player's constructor
  // having called it. Testing here stops the run before a transcript begins.
  if (drawn && !renderer.Device()) return Fail("no graphics device: " + renderer.FailureReason());
  // Follows the player's construction, since it is that player's world that is seeded, and comes
  // before Play so that the draws made during play repeat.
  Scenara::Runtime::Random::SeedShared(static_cast<uint64_t>(seed));  // the player's world
  // Each line leaves at once, also into a pipe: a reader follows play as it happens.
  player.GetTranscript().SetListener([](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  auto result = player.Play(chapter, script);
  if (printBacklog) {
    int n = 0;
    for (const auto& entry : player.BacklogEntries()) {
      nlohmann::ordered_json line{{"backlog", ++n}, {"speaker", entry.speaker}, {"text", entry.text}};
      // Printed compactly on one line, with non-ASCII text left as it is. The replace handler
      // swaps invalid UTF-8 for a substitute character, where the default would throw and lose the
      // rest of the backlog.
      std::fputs(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(), stdout);
      std::fputc('\n', stdout);
    }
  }
  // Pushes out the backlog lines before any closing message goes to stderr, so the two streams
  // keep their order on a terminal.
  std::fflush(stdout);
  if (writeFailed) return Fail("could not write the screenshots to '" + screenshotDir + "'");
  if (!screenshotDir.empty()) std::fprintf(stderr, "scenara play: wrote %d PNG(s) to %s\n", written, screenshotDir.c_str());
  // Of the reasons play can end, this one alone sets a failing status; Idle and TimeLimit go on to
  // the checks below and can still return 0.
  if (result.reason == "Stuck") {
    std::fprintf(stderr, "scenara play: %s\n", result.message.c_str());
    return 1;
  }
  // Checked last, so a write error or a stuck step is reported in its own words and not as a count
  // of log entries.
  if (strict && problems.Count() > 0)
    return Fail("--strict: " + std::to_string(problems.Count()) + " warning(s) or error(s) were logged during play");
  return 0;
}

// Constructed at program start; it hands over the name, the help line and RunPlay, which nothing
// else here calls.
Scenara::Tools::CliCommand reg("play", "play one chapter headless and print a transcript (JSON lines)", RunPlay);

}  // namespace
