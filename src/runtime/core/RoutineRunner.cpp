/*
 * Keeps one host component per World in a World extension and starts routines on it, so plain
 * classes need no component of their own.
 */
#include "runtime/core/RoutineRunner.h"

#include <memory>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {
namespace {
// The current world's host (a world service).
struct RoutineRunnerHost {
  std::weak_ptr<RoutineRunnerBehaviour> host;
};
}  // namespace

RoutineRunnerBehaviour* RoutineRunner::EnsureHost() {
  World* world = World::Current();
  if (!world) return nullptr;
  RoutineRunnerHost& slot = world->Extension<RoutineRunnerHost>();
  auto host = slot.host.lock();
  // A weak pointer can still lock while something else holds a destroyed component, so the host
  // must also be undestroyed and attached to an object; otherwise a new one replaces it.
  if (host && !host->IsDestroyed() && host->GetObject()) return host.get();
  ObjectPtr object = world->CreateObject("");
  host = object->AddComponent<RoutineRunnerBehaviour>();
  slot.host = host;
  return host.get();
}

RoutineHandle RoutineRunner::Start(Routine routine) {
  RoutineRunnerBehaviour* host = EnsureHost();
  if (!host) {
    Log::Error("RoutineRunner: no World is running; the routine is not started");
    return {};
  }
  return host->StartRoutine(std::move(routine));
}

void RoutineRunner::Stop(RoutineHandle& handle) {
  EnsureHost();
  handle.Stop();
}

}  // namespace Scenara::Runtime
