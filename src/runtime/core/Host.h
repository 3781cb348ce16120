#pragma once
// A front end the Application runs on: it supplies the clock, turns platform events into the
// frame's input, and paces frames. Two exist: SdlHost (a window) and HeadlessHost (a stepped
// clock and scripted input). Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Clock.h"
#include "runtime/core/Input.h"

struct SDL_Window;

namespace Scenara::Runtime {

// What a renderer needs to attach to a host.
struct HostSurface {
  SDL_Window* window = nullptr;  // null when headless (draw offscreen, e.g. EGL surfaceless)
  int width = 0;                 // drawable size in pixels
  int height = 0;
  bool headless = true;
};

// What happened to the application during event polling.
struct HostEvents {
  bool quitRequested = false;
  bool pauseChanged = false;
  bool paused = false;
  bool focusChanged = false;
  bool focused = true;
  bool resized = false;
};

class IHost {
 public:
  virtual ~IHost() = default;
  virtual std::shared_ptr<IClock> Clock() = 0;
  virtual HostSurface Surface() const = 0;
  // Called at the start of every frame (1-based frameIndex): feeds input for it.
  virtual HostEvents PollEvents(int64_t frameIndex, InputCollector& input) = 0;
  // The delta to use for the frame about to run (stepped hosts return the fixed step).
  virtual double NextDelta(double targetFrameSeconds) = 0;
  // Sleeps (or steps the clock) until the next frame is due.
  virtual void WaitForNextFrame(double targetFrameSeconds) = 0;
  // The same, with the work that arrives meanwhile: between(deadline) takes it until the
  // monotonic deadline of the host's pacing, or, with none (a stepped clock), until nothing is
  // in flight any more. By default: between(none), then WaitForNextFrame.
  using BetweenFramesWork = std::function<void(std::optional<double> deadline)>;
  virtual void WaitForNextFrame(double targetFrameSeconds, const BetweenFramesWork& between) {
    if (between) between(std::nullopt);
    WaitForNextFrame(targetFrameSeconds);
  }
  virtual void SetTitle(const std::string& /*title*/) {}
};

}  // namespace Scenara::Runtime
