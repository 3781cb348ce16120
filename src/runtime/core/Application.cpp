/*
 * Drives the world frame by frame on a host and winds everything down in a fixed order. StepFrame
 * does the work and Run and RunFrames repeat it: it polls the host, runs a world frame unless
 * paused, then spends the gap on arriving work. A quit is only a flag until the step reaches its
 * end, where FinishQuit notifies the world and saves the preferences once.
 */
#include "runtime/core/Application.h"

#include "runtime/core/BetweenFrames.h"

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/TaskPool.h"

namespace Scenara::Runtime {
namespace {
Application* gCurrent = nullptr;
}

Application::Application(std::unique_ptr<IHost> host) : host_(std::move(host)) {
  if (!host_) throw Error("an Application needs a host");
  world_ = std::make_unique<World>(host_->Clock());
  HostSurface s = host_->Surface();
  input_.SetScreenSize(s.width, s.height);
  // Kept so that the destructor can make an application that was current before this one current
  // again.
  previous_ = gCurrent;
  gCurrent = this;
}

Application::~Application() {
  FinishQuit();
  if (renderer_ && rendererAttached_) renderer_->Detach();
  if (tasksSource_) BetweenFrames::Of(*world_).RemoveSource(tasksSource_);
  // The pool goes first, then the drain runs what it posted while the world still exists; the
  // preferences outlast the world.
  tasks_.reset();
  MainThread::Drain();
  world_.reset();
  preferences_.reset();
  if (gCurrent == this) gCurrent = previous_;
}

Application* Application::Current() { return gCurrent; }

Preferences& Application::GetPreferences() {
  if (!preferences_) preferences_ = std::make_unique<Preferences>(Paths::DataDir() / "preferences.json");
  return *preferences_;
}

TaskPool& Application::Tasks() {
  if (!tasks_) {
    tasks_ = std::make_unique<TaskPool>();
    // Decoded results come back through the main-thread queue; until then the pool is in flight.
    BetweenFramesSource source;
    source.busy = [this] { return tasks_ && tasks_->BusyCount() > 0; };
    tasksSource_ = BetweenFrames::Of(*world_).AddSource(std::move(source));
  }
  return *tasks_;
}

void Application::SavePreferences() {
  if (preferences_) preferences_->Save();
}

void Application::SetFrameRenderer(IFrameRenderer* renderer) {
  if (renderer_ == renderer) return;
  if (renderer_ && rendererAttached_) renderer_->Detach();
  renderer_ = renderer;
  rendererAttached_ = false;
}

void Application::SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 30; }

void Application::SetVSyncCount(int count) {
  vsyncCount_ = count;
  if (renderer_ && rendererAttached_) renderer_->SetVSyncCount(count);
}

void Application::Quit(int exitCode) {
  // The first call decides the exit code: Quit(3) followed by Quit(0) still returns 3 from Run.
  if (!quitRequested_) exitCode_ = exitCode;
  quitRequested_ = true;
}

void Application::SetPaused(bool paused) {
  if (world_->IsPaused() == paused) return;
  world_->SetPaused(paused);
  if (paused) SavePreferences();
}

void Application::StepFrame() {
  if (renderer_ && !rendererAttached_) {
    renderer_->Attach(host_->Surface());
    rendererAttached_ = true;
  }
  const double target = 1.0 / targetFrameRate_;
  input_.BeginFrame();
  HostEvents ev = host_->PollEvents(world_->GetTime().frameCount + 1, input_);
  if (ev.resized && renderer_) {
    HostSurface s = host_->Surface();
    renderer_->Resize(s.width, s.height);
  }
  if (ev.focusChanged) world_->SetFocused(ev.focused);
  // Handled before the pause test below, so a pause event already skips the world frame of this
  // step.
  if (ev.pauseChanged) SetPaused(ev.paused);
  if (ev.quitRequested) Quit(0);

  if (!world_->IsPaused()) {
    double dt = host_->NextDelta(target);
    world_->SetInput(input_.Snapshot());
    world_->BeginFrame(dt);
    world_->Update();
    world_->RunRenderPhase();
    if (renderer_) renderer_->Render(*world_);
    world_->EndFrame();
    if (renderer_) renderer_->Present();
    ++framesRun_;
  }
  if (quitRequested_) {
    FinishQuit();
    return;
  }
  // With a deadline the gap lasts until that time; without one it lasts until nothing is in
  // flight, up to the idle limit. A quit requested by work in the gap ends either wait after the
  // current pass.
  host_->WaitForNextFrame(target, [this](std::optional<double> deadline) {
    BetweenFrames& gap = BetweenFrames::Of(*world_);
    auto quitting = [this] { return quitRequested_; };
    if (deadline) gap.RunUntil(*world_, *deadline, quitting);
    else gap.RunUntilIdle(*world_, kMaxIdleWaitSeconds, quitting);
  });
}

void Application::RunUntilIdle(double maxRealSeconds) {
  BetweenFrames::Of(*world_).RunUntilIdle(*world_, maxRealSeconds);
}

int64_t Application::RunFrames(int64_t count) {
  const int64_t before = framesRun_;
  for (int64_t i = 0; i < count && !quitRequested_; ++i) StepFrame();
  // Paused steps use up count but run no frame: 5 steps with 2 of them paused return 3.
  return framesRun_ - before;
}

void Application::FinishQuit() {
  if (quitNotified_) return;
  // Set before the notification, so a nested call or the destructor doesn't notify twice.
  quitNotified_ = true;
  world_->NotifyQuit();
  SavePreferences();
}

int Application::Run() {
  while (!quitRequested_) StepFrame();
  FinishQuit();
  if (renderer_ && rendererAttached_) {
    renderer_->Detach();
    rendererAttached_ = false;
  }
  return exitCode_;
}

}  // namespace Scenara::Runtime
