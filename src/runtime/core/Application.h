#pragma once
// The frame loop: owns the World, runs it on a host (windowed or headless) at a target frame rate
// (30 by default), hands each frame to an optional IFrameRenderer, and relays pause, focus, quit
// and the back key. Application::Current() is the running one (null when none). Main thread.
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

class Application {
 public:
  explicit Application(std::unique_ptr<IHost> host);
  ~Application();  // flushes the default preferences, NotifyQuit if not done, detaches the renderer
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Current();

  World& GetWorld() { return *world_; }
  IHost& Host() { return *host_; }
  // Non-owning; the renderer must outlive the run (or be reset to null first).
  void SetFrameRenderer(IFrameRenderer* renderer);

  // Runs until Quit() (or the host asks to quit); returns the exit code given to Quit.
  int Run();
  // Runs at most count frames (fewer if quit); returns the frames run. Tests use this.
  int64_t RunFrames(int64_t count);
  // One frame: poll events, then (unless paused) begin, update, render, end, present.
  void StepFrame();

  // Ends the loop after the current frame; OnApplicationQuit goes to every active component.
  void Quit(int exitCode = 0);
  bool IsQuitting() const { return quitRequested_; }
  void SetPaused(bool paused);
  bool IsPaused() const { return world_->IsPaused(); }

  void SetTargetFrameRate(int fps);  // <= 0 means 30
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetVSyncCount(int count) { vsyncCount_ = count; }
  int VSyncCount() const { return vsyncCount_; }

  int64_t FramesRun() const { return framesRun_; }

 private:
  void FinishQuit();
  std::unique_ptr<IHost> host_;
  std::unique_ptr<World> world_;
  IFrameRenderer* renderer_ = nullptr;
  bool rendererAttached_ = false;
  InputCollector input_;
  int targetFrameRate_ = 30;
  int vsyncCount_ = 0;
  int64_t framesRun_ = 0;
  int exitCode_ = 0;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  Application* previous_ = nullptr;
};

}  // namespace Scenara::Runtime
