#pragma once
// The frame loop: owns the World, runs it on a host (windowed or headless) at a target frame rate
// (30 by default), hands each frame to an optional IFrameRenderer, and relays pause, focus, quit
// and the back key. It owns the application's services: the world (with its time, input and the
// world services such as the HTTP client), the stored preferences and the decoding task pool.
// Application::Current() is the running one (null when none): a process-wide pointer because the
// static accessors (Time::, Input::, Preferences::Default()) need to find it. Main thread.
// Process-wide (gCurrent): what the static accessors read to find the running application.
//
//   Application app(std::make_unique<HeadlessHost>());
//   app.SetFrameRenderer(renderer);          // optional
//   app.RunFrames(90);                        // or app.Run() until Quit()
#include <functional>
#include <memory>

#include "runtime/core/FrameRenderer.h"
#include "runtime/core/Host.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {
class Preferences;
class TaskPool;
}

namespace Scenara::Runtime {

class Application {
 public:
  explicit Application(std::unique_ptr<IHost> host);
  // NotifyQuit if not done, saves the preferences, stops the task pool and delivers the work it
  // posted while the world still exists, detaches the renderer.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Current();

  World& GetWorld() { return *world_; }
  // The stored preferences, opened on first use; saved when the application pauses or quits.
  Preferences& GetPreferences();
  // The decoding pool; its workers start on first use.
  TaskPool& Tasks();
  IHost& Host() { return *host_; }
  // Non-owning; the renderer must outlive the run (or be reset to null first).
  void SetFrameRenderer(IFrameRenderer* renderer);

  // Runs until Quit() (or the host asks to quit); returns the exit code given to Quit.
  int Run();
  // Runs at most count frames (fewer if quit); returns the frames run. Tests use this.
  int64_t RunFrames(int64_t count);
  // One frame: poll events, then (unless paused) begin, update, render, end, present; then the
  // work that arrives before the next frame (BetweenFrames): until the host's next frame is due
  // in a window, until nothing is in flight with a stepped clock (at most kMaxIdleWaitSeconds of
  // real time). Posted work and replies therefore also run while the application is paused.
  void StepFrame();
  // Takes the work in flight now, as between two frames (a quit that waits for an upload).
  void RunUntilIdle(double maxRealSeconds);
  static constexpr double kMaxIdleWaitSeconds = 120.0;

  // Ends the loop after the current frame; OnApplicationQuit goes to every active component.
  void Quit(int exitCode = 0);
  bool IsQuitting() const { return quitRequested_; }
  void SetPaused(bool paused);
  bool IsPaused() const { return world_->IsPaused(); }

  void SetTargetFrameRate(int fps);  // <= 0 means 30
  int TargetFrameRate() const { return targetFrameRate_; }
  // 0 none, 1 every refresh, -1 adaptive where the driver offers it (else none); the renderer
  // takes it at once.
  void SetVSyncCount(int count);
  int VSyncCount() const { return vsyncCount_; }

  int64_t FramesRun() const { return framesRun_; }

 private:
  void FinishQuit();
  void SavePreferences();
  std::unique_ptr<IHost> host_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Preferences> preferences_;
  std::unique_ptr<TaskPool> tasks_;
  IFrameRenderer* renderer_ = nullptr;
  bool rendererAttached_ = false;
  InputCollector input_;
  int targetFrameRate_ = 30;
  int vsyncCount_ = 0;
  int64_t framesRun_ = 0;
  int tasksSource_ = 0;
  int exitCode_ = 0;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  Application* previous_ = nullptr;
};

}  // namespace Scenara::Runtime
