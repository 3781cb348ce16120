#include "runtime/core/RoutineRunner.h"

#include <memory>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {
namespace {
std::weak_ptr<RoutineRunnerBehaviour> gHost;
World* gHostWorld = nullptr;
}  // namespace

RoutineRunnerBehaviour* RoutineRunner::EnsureHost() {
  World* world = World::Current();
  if (!world) return nullptr;
  auto host = gHost.lock();
  if (host && gHostWorld == world && !host->IsDestroyed() && host->GetObject()) return host.get();
  ObjectPtr object = world->CreateObject("");
  host = object->AddComponent<RoutineRunnerBehaviour>();
  gHost = host;
  gHostWorld = world;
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
