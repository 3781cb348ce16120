#pragma once
// The start-up hooks of the app, in the order the runtime calls them (AppRoot plays the engine's
// part): BuildInfo::Initialize as soon as the program runs, then Init::Setup once the first scene
// of the build list (the boot scene with the loading cover) has loaded. Setup fixes the frame
// pacing (30 frames per second, vertical sync count -1: adaptive where the driver offers it) and
// starts the scene-loading routine on RoutineRunner: every further scene of the build list, one
// after another, each loaded additively and made the active scene once loaded (a scene already
// loaded is neither loaded again nor made active); then Launch, which runs the current world's
// launch action: the composition root's, which makes the app controller.
// Stateless but for the launch action, which belongs to the current world. Main thread.
#include <functional>

#include "runtime/core/Routine.h"
#include "runtime/core/Scene.h"

namespace Scenara::Player::DramaApp {

class Init {
 public:
  static constexpr int kTargetFrameRate = 30;
  static constexpr int kVSyncCount = -1;

  static void Setup();
  static void Launch();
  // What Launch runs in the current world (none: Launch logs that nothing was set).
  static void SetLaunchAction(std::function<void()> launch);

  // The scene-loading routine over scenes' build list (index 0 is loaded already), then `then`.
  static Runtime::Routine LoadScenes(Runtime::SceneList& scenes, std::function<void()> then);
};

}  // namespace Scenara::Player::DramaApp
