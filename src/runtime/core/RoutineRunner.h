#pragma once
// RoutineRunner: the shared host on which plain classes (the game-server transport, the analytics
// queue, download code) run routines resumed once per frame. The host is a behaviour on an object
// with an empty name in the current World, created on first use and kept for that World's life;
// a new World (tests) gets a new host. Without a current World nothing can run: Start logs an
// error and returns an empty handle. Main thread only.
#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"

namespace Scenara::Runtime {

class RoutineRunnerBehaviour : public Component {};

class RoutineRunner {
 public:
  // Starts the routine on the host (its first step runs at once) and returns its handle.
  static RoutineHandle Start(Routine routine);
  // Stops the routine with that handle (nothing happens for an empty or finished one).
  static void Stop(RoutineHandle& handle);

 private:
  static RoutineRunnerBehaviour* EnsureHost();
};

}  // namespace Scenara::Runtime
