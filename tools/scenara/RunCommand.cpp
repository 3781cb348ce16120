// scenara run: runs the runtime's frame loop with the drawing test scene, in a window or headless,
// optionally writing a PNG of every frame.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/SdlHost.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/ui/WidgetGallery.h"
#include "ui/menus/MenuDemo.h"
#include "scenara/Cli.h"
#include "scenara/demo/DemoScene.h"

namespace {

using namespace Scenara::Runtime;
using Scenara::Tools::ParseInt;

constexpr const char* kUsage =
    "usage: scenara run [--headless] [--frames N] [--screenshot DIR] [--size WxH] [--fps N]\n"
    "                   [--assets DIR] [--ui [--menus]]\n"
    "\n"
    "Runs the runtime with its drawing test scene (textured and blended sprites, a desaturated\n"
    "variant, a camera rendering into a texture, text in Latin, Cyrillic and CJK).\n"
    "\n"
    "--headless        no window: draw offscreen through EGL (Mesa llvmpipe without a GPU)\n"
    "--frames N        stop after N frames (default: until the window closes; headless: 1)\n"
    "--screenshot DIR  write every frame as DIR/frame-0001.png, ... (DIR is created)\n"
    "--size WxH        screen size in pixels (default 540x960)\n"
    "--fps N           target frame rate (default 30)\n"
    "--ui              show the UI toolkit's page of every widget instead of the drawing scene\n"
    "--menus           with --ui: the game's menus over a sample presenter (loading, main menu,\n"
    "                  seasons, shop, settings, dialogs); click through them in the window, Escape\n"
    "                  is the back key. Headless with --screenshot: one PNG per state of the tour\n"
    "                  (DIR/menus-01-main-menu.png, ...), each after --frames frames (default 3)\n"
    "--assets DIR      folder holding shaders/ (default: SCENARA_ASSETS_DIR, next to the\n"
    "                  program, or the source tree's assets)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "scenara run: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) { return Scenara::Tools::UsageError("run", message); }

int RunScene(const std::vector<std::string>& args) {
  if (Scenara::Tools::WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  bool headless = false;
  bool ui = false;
  bool menus = false;
  // Frames of -1 means "not given", which a typed value cannot produce since ParseInt is asked for
  // 0 or more. The limits checked below (8192 for sizes, 1000 for fps) let the later casts to int
  // keep the value.
  long long frames = -1, fps = 30, width = 540, height = 960;
  std::string screenshotDir;
  std::optional<std::filesystem::path> assets;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Works on the loop's own i, so that the value is consumed together with its option; otherwise
    // the next turn would refuse it as an unexpected argument.
    auto value = [&](std::string& out) { return Scenara::Tools::TakeValue(args, i, out); };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--ui") {
      ui = true;
    } else if (a == "--menus") {
      menus = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseInt(v, 0, 1000000, frames)) return UsageError("--frames needs a number from 0 to 1000000");
    } else if (a == "--fps") {
      if (!value(v) || !ParseInt(v, 1, 1000, fps)) return UsageError("--fps needs a number from 1 to 1000");
    } else if (a == "--screenshot") {
      // An empty folder name is refused because an empty screenshotDir means "no screenshots"
      // everywhere below.
      if (!value(screenshotDir) || screenshotDir.empty()) return UsageError("--screenshot needs a folder");
    } else if (a == "--assets") {
      if (!value(v) || v.empty()) return UsageError("--assets needs a folder");
      assets = std::filesystem::path(v);
    } else if (a == "--size") {
      // A missing value and a value without an 'x' both end up as npos, so one message covers
      // them. For "540x960" x is 3, giving "540" and "960"; the npos test comes first, which keeps
      // substr from running on a bad position.
      auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 1, 8192, width) || !ParseInt(v.substr(x + 1), 1, 8192, height))
        return UsageError("--size needs WIDTHxHEIGHT, each 1 to 8192");
    } else {
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test. An empty argument counts as unexpected, not as an option.
      return UsageError(a.rfind('-', 0) == 0 ? "unknown option " + a : "unexpected argument '" + a + "'");
    }
  }
  // Checked after the loop so that --menus may come before --ui on the command line.
  if (menus && !ui) return UsageError("--menus is a page of --ui (scenara run --ui --menus)");
  // The tour needs all three options. With a window, --menus and --screenshot together write every
  // frame instead, as frame-0001.png and so on.
  const bool tour = menus && headless && !screenshotDir.empty();
  if (tour && frames < 0) frames = 3;
  // The tour's default is set first, so this applies only to other headless runs. In a window
  // frames stays -1, which selects the open-ended loop further down.
  if (frames < 0 && headless) frames = 1;
  if (!screenshotDir.empty()) {
    std::error_code ec;
    // A folder that already exists is no error. The return value would be false in that case, so
    // only ec tells whether something failed.
    std::filesystem::create_directories(screenshotDir, ec);
    if (ec) return Fail("cannot create '" + screenshotDir + "': " + ec.message());
  }

  std::unique_ptr<IHost> host;
  try {
    if (headless) {
      HeadlessHostOptions options;
      options.screenWidth = static_cast<int>(width);
      options.screenHeight = static_cast<int>(height);
      host = std::make_unique<HeadlessHost>(options);
    } else {
      SdlHostOptions options;
      options.title = "Scenara";
      options.width = static_cast<int>(width);
      options.height = static_cast<int>(height);
      options.requireDisplay = true;
      host = std::make_unique<SdlHost>(options);
    }
  } catch (const Error& e) {
    return Fail(std::string("cannot open a window: ") + e.what() + " (try --headless)");
  }

  // Declared before app, which keeps a pointer to it: locals are destroyed in reverse order, so
  // the renderer outlives the application.
  SceneRenderer renderer;
  Application app(std::move(host));
  // Set before the scene is built and before the first frame, so that lookups made from then on
  // use the chosen folder.
  if (assets) AssetLocator::SetRoot(assets);
  app.SetTargetFrameRate(static_cast<int>(fps));
  app.SetFrameRenderer(&renderer);
  // Stays empty unless --menus was given; the tour below may dereference it because tour implies
  // menus. Being declared after app, it is destroyed before the world it was built in.
  std::optional<Scenara::Player::UI::MenuDemo> demo;
  if (menus)
    demo = Scenara::Player::UI::BuildMenuDemo(app.GetWorld(), static_cast<int>(width), static_cast<int>(height),
                                              [&app] { app.Quit(); }, !headless);
  else if (ui) Scenara::Runtime::UI::BuildWidgetGallery(app.GetWorld());
  else Scenara::Tools::DemoScene::Build(app.GetWorld(), static_cast<int>(width), static_cast<int>(height));

  int written = 0;
  bool writeFailed = false;
  std::string tourShot;  // the tour writes only the last frame of each state, under its name
  // Runs once per rendered frame, inside the RunFrames or Run calls below, and shares its locals
  // with them by reference. After one failed write it does nothing more, so the failure is
  // reported once at the end.
  renderer.SetAfterRender([&](GraphicsDevice& device) {
    if (screenshotDir.empty() || writeFailed) return;
    if (tour && tourShot.empty()) return;
    char name[64];
    // The number comes from the count of files written so far, so names have no gaps: the second
    // state of the tour becomes menus-02-, followed by its step name.
    if (tour) std::snprintf(name, sizeof name, "menus-%02d-%s.png", written + 1, tourShot.c_str());
    else std::snprintf(name, sizeof name, "frame-%04d.png", written + 1);
    auto path = (std::filesystem::path(screenshotDir) / name).string();
    if (device.SaveScreenshot(path)) ++written;
    else writeFailed = true;
    // Uses up the step's name, so that the first frames of the next state are not saved under it.
    tourShot.clear();
  });

  int64_t ran = 0;
  if (tour) {
    for (const std::string& step : Scenara::Player::UI::MenuDemo::TourSteps()) {
      demo->ShowTourStep(step);
      // With the default of 3 frames, two run unsaved so the state can settle, then tourShot is
      // set and the third is saved. With --frames 0 or 1 just the saved frame runs, so each state
      // reached still gets its picture.
      if (frames > 1) ran += app.RunFrames(frames - 1);
      tourShot = step;
      ran += app.RunFrames(1);
      // Stops at the first failed write or when the app is quitting, since the remaining states
      // could not be shown or saved.
      if (writeFailed || app.IsQuitting()) break;
    }
  } else if (frames >= 0) {
    ran = app.RunFrames(frames);
    // The device exists only once the loop attached the renderer.
  } else {
    app.Run();
    ran = app.FramesRun();
  }
  // A failed device says why. A loop run until the window closed (or Ctrl-C) has let its device go
  // by now: that is a normal end.
  if (!renderer.FailureReason().empty() || (frames > 0 && !renderer.Device()))
    return Fail("no graphics device: " + renderer.FailureReason());
  // Tested after the device check, so that a missing device is reported as the cause rather than
  // its consequences.
  if (writeFailed) return Fail("could not write the screenshots to '" + screenshotDir + "'");
  std::printf("ran %lld frame(s)%s", static_cast<long long>(ran), screenshotDir.empty() ? "" : ", wrote ");
  if (!screenshotDir.empty()) std::printf("%d PNG(s) to %s", written, screenshotDir.c_str());
  std::printf("\n");
  return 0;
}

// A namespace-scope object, so its constructor receives the command's name, summary and handler
// during static initialisation, without a call from RunScene or its helpers.
Scenara::Tools::CliCommand reg("run", "run the runtime with its drawing test scene (window or --headless)", RunScene);

}  // namespace
