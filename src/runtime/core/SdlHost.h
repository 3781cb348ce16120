#pragma once
// A host with an SDL2 window (created with an OpenGL ES 3 capable flag; the graphics layer makes
// the context on Surface().window). Mouse and the first finger drive the primary pointer, y is
// flipped to a bottom-left origin, Escape (and the Android back key) is Key::Escape, minimising
// pauses, closing quits. Frames are paced with SDL_Delay to the target rate.
#include <memory>
#include <string>

#include "runtime/core/Host.h"

namespace Scenara::Runtime {

struct SdlHostOptions {
  std::string title = "Scenara";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool openGl = true;  // create the window with SDL_WINDOW_OPENGL
  // Refuse a video driver that shows nothing ("offscreen", "dummy") unless SDL_VIDEODRIVER asks
  // for it: without a display SDL falls back to one, and its window is never seen.
  bool requireDisplay = false;
};

class SdlHost : public IHost {
 public:
  // Throws Error when SDL video cannot start, the window cannot be made, or (requireDisplay) there
  // is no display to show it on.
  explicit SdlHost(SdlHostOptions options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  std::shared_ptr<IClock> Clock() override { return clock_; }
  HostSurface Surface() const override;
  HostEvents PollEvents(int64_t frameIndex, InputCollector& input) override;
  double NextDelta(double targetFrameSeconds) override;
  void WaitForNextFrame(double targetFrameSeconds) override;
  // Takes the work that arrives until the next frame is due, then sleeps what is left.
  void WaitForNextFrame(double targetFrameSeconds, const BetweenFramesWork& between) override;
  void SetTitle(const std::string& title) override;
  // Resizes the window (the next frame reports it resized).
  void SetWindowSize(int width, int height);

 private:
  SdlHostOptions options_;
  std::shared_ptr<SystemClock> clock_;
  SDL_Window* window_ = nullptr;
  double lastFrameStart_ = -1.0;
  double nextFrameDue_ = -1.0;
};

}  // namespace Scenara::Runtime
