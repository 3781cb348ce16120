/*
 * Creates the story's objects in the world and ties them to the engine through two hooks, a
 * pointer input source and a per-frame step. Build makes the player object with its modules, then
 * the scene, then the transitions, which are given that scene, and last the view. The destructor
 * takes both hooks away before it destroys the player object.
 */
#include "app/StoryStage.h"

#include "player/engine/Engine.h"
#include "player/modules/Audio.h"
#include "player/modules/Content.h"
#include "player/modules/Experimental.h"
#include "player/modules/General.h"
#include "player/modules/QTE.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/core/World.h"
#include "scene2d/Scene2D.h"
#include "scene2d/transitions/SceneTransitions.h"
#include "ui/ingame/GameUIView.h"

namespace Scenara::Player::DramaApp {

StoryStage::StoryStage() = default;

StoryStage::~StoryStage() {
  // This body runs before the members are destroyed, so engine_ still exists while its input
  // source and frame step are removed.
  Engine::SetInputSource({});
  if (world_ && frameHook_) world_->RemoveUpdateHook(frameHook_);
  if (root_) root_->DestroyImmediate();
}

void StoryStage::Build(Runtime::World& world, int width, int height) {
  if (root_) {
    Runtime::Log::Warning("StoryStage: built once already");
    return;
  }
  world_ = &world;
  root_ = world.CreateObject("StoryPlayer");
  content_ = root_->AddComponent<Content>();
  root_->AddComponent<General>();
  root_->AddComponent<Experimental>();
  qte_ = root_->AddComponent<QTE>();
  audio_ = root_->AddComponent<Audio>();
  scene_ = Scene2D::CreateInWorld();
  transitions_ = SceneTransitions::Create(nullptr, scene_);
  view_ = UI::GameUIView::Build(world, width, height);
  // The reader's taps: the primary pointer's press, unless a UI element takes it.
  Engine::SetInputSource([] {
    EnginePointerInput in;
    in.pressed = Runtime::Input::PointerPressed();
    const Runtime::Vector2 at = Runtime::Input::PointerPosition();
    in.x = at.x;
    in.y = at.y;
    in.screenWidth = Runtime::Input::ScreenWidth();
    in.screenHeight = Runtime::Input::ScreenHeight();
    // The UI is asked only on a frame with a press; otherwise overUi stays false.
    in.overUi = in.pressed && Runtime::Input::IsPointerOverUi();
    return in;
  });
  frameHook_ = world.AddUpdateHook([] { Engine::Frame(Runtime::Time::DeltaTime()); });
}

}  // namespace Scenara::Player::DramaApp
