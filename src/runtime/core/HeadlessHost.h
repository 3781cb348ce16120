#pragma once
// A host with no window: a SteppedClock advanced by a fixed delta per frame (1 / target frame
// rate unless set), scripted input and a fixed screen size. Frames run as fast as the CPU allows.
#include <memory>

#include "runtime/core/Host.h"

namespace Scenara::Runtime {

struct HeadlessHostOptions {
  int screenWidth = 1080;
  int screenHeight = 1920;
  double fixedDelta = 0.0;  // seconds per frame; 0 = 1 / target frame rate
  double utcStart = 1767225600.0;
};

class HeadlessHost : public IHost {
 public:
  explicit HeadlessHost(HeadlessHostOptions options = {});

  std::shared_ptr<IClock> Clock() override { return clock_; }
  SteppedClock& GetSteppedClock() { return *clock_; }
  HostSurface Surface() const override;
  HostEvents PollEvents(int64_t frameIndex, InputCollector& input) override;
  double NextDelta(double targetFrameSeconds) override;
  void WaitForNextFrame(double targetFrameSeconds) override;

  InputScript& Script() { return script_; }
  // Applied at the next PollEvents (tests may call these between frames).
  void RequestQuit() { pendingQuit_ = true; }
  void RequestPause(bool paused);
  void RequestFocus(bool focused);
  void SetScreenSize(int width, int height);

 private:
  HeadlessHostOptions options_;
  std::shared_ptr<SteppedClock> clock_;
  InputScript script_;
  HostEvents pending_;
  bool pendingQuit_ = false;
};

}  // namespace Scenara::Runtime
