#pragma once
// AppRoot: the program's one composition root. It makes, in this order, and tears down in
// reverse:
//   1. the record types and node kinds (registered once per process) and the build's record
//      (BuildInfo::Initialize, the first start-up hook);
//   2. the runtime: a window (SDL2, OpenGL ES) or a headless host (EGL on the software renderer,
//      a stepped clock starting at a set time, 1/30 s per frame), the Application with its
//      world, clock and stored preferences, and the renderer;
//   3. the story engine (StoryStage);
//   4. the local save store;
//   5. the services: the device identity, the ads manager (the desktop's placeholder networks),
//      the analytics hub;
//   6. the game-server client, whose content comes through the manifest resource provider and
//      whose analytics go through the hub;
//   7. the build list of scenes: the boot scene (the loading cover, HUD and dialogs, the tap
//      effect, the platform services: none configured on the desktop), the menus with the in-game UI and the story's scene, and
//      the slot machine. The boot scene loads with the first frame, and then the start-up hooks
//      run (Init::Setup loads the others and launches);
//   8. at launch, the app controller, through the launch function it is given (AppContext).
// The transcript sink, if given, records the run (runtime/core/AppTranscript.h).
//
// Quitting (Quit, the window closed, RequestQuit from a signal handler) runs the pause path
// (every component hears OnApplicationPause(true): the controller uploads what is due), takes
// what that started for at most kQuitWaitSeconds, writes a deferred local save, then ends the
// run. Owned by the program's command; main thread.
// Process-wide (signalQuit_): set from a signal handler, which can reach no world.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppContext.h"
#include "runtime/core/AppTranscript.h"
#include "server/client/GameServerClient.h"

namespace Scenara::Runtime {
class HeadlessHost;
class SdlHost;
class SceneRenderer;
}  // namespace Scenara::Runtime

namespace Scenara::Player::DramaApp {

class AdPlaceholderScreen;
class GameServerAnalytics;
class GraphicRaycasterFX;
class Jackpot;

struct AppRootOptions {
  // A window (SDL2) or headless.
  bool window = false;
  int width = 540;
  int height = 960;
  std::string title = "Scenara";
  // Headless: the clock's start, Unix seconds (2026-01-01T00:00:00Z), so that runs repeat.
  double headlessStartUtc = 1767225600.0;
  // Seeds the world's random source.
  uint64_t seed = 0;
  // The app's package identifier (the game server's drama package).
  std::string packageName = "com.scenara.demo";
  // Where the game server is; the client's content and analytics are the root's own, and its
  // clock is the app's.
  GameServerConfig server;
  // Placeholder ads (a screen with a countdown in a window, the next frame headless); off: no
  // ad network at all.
  bool placeholderAds = true;
  // Records the run; none: nothing is recorded.
  Runtime::AppTranscript::Sink transcript;
  // Makes the app controller when the start-up hooks launch the app; the root owns what it
  // returns and drops it first. None: nothing is launched (the boot scene stays up).
  std::function<std::shared_ptr<void>(AppContext&)> launch;
};

class AppRoot {
 public:
  // Throws Runtime::Error when the window or the graphics device cannot be had.
  explicit AppRoot(AppRootOptions options);
  ~AppRoot();
  AppRoot(const AppRoot&) = delete;
  AppRoot& operator=(const AppRoot&) = delete;

  // Runs frames until the app quits; returns the exit status.
  int Run();
  // One frame, then the work between frames (a headless script steps with this).
  void StepFrame();
  // The quit path (see above); the run ends after the current frame.
  void Quit(int exitCode = 0);
  bool IsQuitting() const;
  // Safe from a signal handler: the next frame takes the quit path.
  static void RequestQuit();
  static constexpr double kQuitWaitSeconds = 5.0;

  // Gives the screen the story's shape: a portrait or landscape window (the options' size, turned
  // when it does not match), or the headless frame.
  void SetLandscape(bool landscape);

  // Writes the next drawn frame as a PNG (after the next StepFrame); false when it could not.
  bool Screenshot(const std::filesystem::path& file);

  Runtime::Application& Application() { return *app_; }
  // The headless host (none in a window).
  Runtime::HeadlessHost* Headless() const { return headless_; }
  // Set once the app has launched.
  AppContext* Context() const { return context_.get(); }
  bool Launched() const { return context_ != nullptr; }
  GameServerClient& GameServer() { return *gameServer_; }
  StoryStage& Stage() { return *stage_; }
  const AppRootOptions& Options() const { return options_; }
  // The renderer's failure, when it has no device ("" otherwise).
  std::string GraphicsFailure() const;

 private:
  void BuildScenes();
  void LaunchController();
  void FinishQuit();

  AppRootOptions options_;
  Runtime::HeadlessHost* headless_ = nullptr;
  Runtime::SdlHost* window_ = nullptr;
  std::unique_ptr<Runtime::SceneRenderer> renderer_;
  std::unique_ptr<Runtime::Application> app_;
  std::unique_ptr<StoryStage> stage_;
  std::unique_ptr<LocalSaveStore> localSave_;
  std::unique_ptr<UserIdentity> identity_;
  std::unique_ptr<AdPlaceholderScreen> adScreen_;
  std::unique_ptr<AdsManager> ads_;
  std::unique_ptr<AnalyticsHub> analytics_;
  std::shared_ptr<GameServerAnalytics> serverAnalytics_;
  std::unique_ptr<GameServerClient> gameServer_;
  std::unique_ptr<UI::LoadingLayers> loading_;
  std::shared_ptr<GraphicRaycasterFX> tapEffects_;
  std::unique_ptr<UI::MenuLayers> menus_;
  std::shared_ptr<Jackpot> minigame_;
  std::unique_ptr<AppContext> context_;
  std::shared_ptr<void> controller_;
  // The shot to write after the next drawn frame, and whether it was written.
  std::optional<std::filesystem::path> pendingShot_;
  bool shotWritten_ = false;
  bool quitting_ = false;
  int exitCode_ = 0;
  static std::atomic<bool> signalQuit_;
};

}  // namespace Scenara::Player::DramaApp
