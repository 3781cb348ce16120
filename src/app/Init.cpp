/*
 * Takes the app from its first scene to its launch: frame pacing is set, a coroutine brings in the
 * remaining scenes, and its last step runs an action kept as a service of the current world. That
 * action must be stored before the coroutine ends, as it is looked up only then.
 */
#include "app/Init.h"

#include <memory>

#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"
#include "runtime/core/Time.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player::DramaApp {
namespace {
struct LaunchAction {
  std::function<void()> launch;
};

bool IsLoaded(const Runtime::SceneList& scenes, int buildIndex) {
  for (const Runtime::Scene* s : scenes.Loaded())
    if (s->BuildIndex() == buildIndex && s->IsValid()) return true;
  return false;
}
}  // namespace

void Init::SetLaunchAction(std::function<void()> launch) {
  if (auto* slot = Runtime::CurrentWorldService<LaunchAction>()) slot->launch = std::move(launch);
}

void Init::Setup() {
  Runtime::Time::SetVSyncCount(kVSyncCount);
  Runtime::Time::SetTargetFrameRate(kTargetFrameRate);
  Runtime::World* world = Runtime::World::Current();
  if (!world) {
    Runtime::Log::Error("Init::Setup: no world to load the scenes into");
    return;
  }
  auto handle = Runtime::RoutineRunner::Start(LoadScenes(world->Scenes(), [] { Launch(); }));
  (void)handle;  // the routine ends by itself once it has launched the app
}

void Init::Launch() {
  auto* slot = Runtime::FindCurrentWorldService<LaunchAction>();
  if (!slot || !slot->launch) {
    Runtime::Log::Error("Init::Launch: nothing to launch (no launch action was set)");
    return;
  }
  // Launching runs once; the action may replace itself meanwhile.
  auto launch = std::move(slot->launch);
  // Emptied before the call, because a moved-from std::function has no defined content, and
  // clearing it afterwards would wipe an action set during the launch.
  slot->launch = nullptr;
  launch();
}

// The routine keeps a reference to scenes across frames, so the list must outlive it; then is held
// by value.
Runtime::Routine Init::LoadScenes(Runtime::SceneList& scenes, std::function<void()> then) {
  // With a BuildCount of 3 this visits 1 and 2; with 0 or 1 the routine goes straight to then.
  for (size_t i = 1; i < scenes.BuildCount(); ++i) {
    const int index = static_cast<int>(i);
    if (IsLoaded(scenes, index)) continue;
    auto op = scenes.LoadAdditive(index);
    // The runtime activates a loaded scene by itself unless told; here that is this routine's call.
    op->activateWhenLoaded = false;
    while (!op->IsDone()) co_await Runtime::NextFrame();
    if (Runtime::Scene* scene = op->GetScene(); scene && scene->IsValid()) {
      scenes.SetActive(*scene);
    } else {
      // A failed scene does not end the loop: later ones are still tried, and then still runs.
      Runtime::Log::Error("Init: scene " + std::to_string(index) + " of the build list did not load");
    }
  }
  if (then) then();
}

}  // namespace Scenara::Player::DramaApp
