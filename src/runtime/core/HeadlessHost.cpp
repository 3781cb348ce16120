/*
 * Requests and scripted input wait here until PollEvents hands them over at the start of a frame;
 * NextDelta then moves the stepped clock.
 */
#include "runtime/core/HeadlessHost.h"

namespace Scenara::Runtime {

HeadlessHost::HeadlessHost(HeadlessHostOptions options)
    : options_(options), clock_(std::make_shared<SteppedClock>(options.utcStart)) {}

HostSurface HeadlessHost::Surface() const {
  HostSurface s;
  s.width = options_.screenWidth;
  s.height = options_.screenHeight;
  s.headless = true;
  return s;
}

void HeadlessHost::RequestPause(bool paused) {
  pending_.pauseChanged = true;
  pending_.paused = paused;
}

void HeadlessHost::RequestFocus(bool focused) {
  pending_.focusChanged = true;
  pending_.focused = focused;
}

void HeadlessHost::SetScreenSize(int width, int height) {
  options_.screenWidth = width;
  options_.screenHeight = height;
  pending_.resized = true;
}

HostEvents HeadlessHost::PollEvents(int64_t frameIndex, InputCollector& input) {
  input.SetScreenSize(options_.screenWidth, options_.screenHeight);
  script_.Apply(frameIndex, input);
  HostEvents ev = pending_;
  pending_ = {};
  // The quit flag lives outside pending_, so it is merged into the copy and cleared separately;
  // both reset, so each request is reported once.
  ev.quitRequested = ev.quitRequested || pendingQuit_;
  pendingQuit_ = false;
  return ev;
}

double HeadlessHost::NextDelta(double targetFrameSeconds) {
  double dt = options_.fixedDelta > 0 ? options_.fixedDelta : targetFrameSeconds;
  clock_->Advance(dt);
  return dt;
}

// Nothing to wait for: NextDelta has already advanced the clock, and a second step here would
// count the frame twice.
void HeadlessHost::WaitForNextFrame(double /*targetFrameSeconds*/) {}

}  // namespace Scenara::Runtime
