#pragma once
// The record of one state preparation (see Engine). Clearing onAnimator cancels it; onReady runs
// when it completes, also when cancelled. Shared by the engine and the completion callback of its
// resource set; main thread.
#include <functional>
#include <memory>

namespace Scenara::Player {

class ResourceSet;
class TimelineAnimator;

struct PrepareRequest {
  std::function<void(const std::shared_ptr<TimelineAnimator>&)> onAnimator;
  std::function<void()> onReady;
  std::shared_ptr<ResourceSet> resources;
  bool updateBeforeReady = false;
};

}  // namespace Scenara::Player
