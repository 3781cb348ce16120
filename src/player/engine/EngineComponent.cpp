/*
 * Ties a StoryEngine's lifetime to a scene component and drives it once per Update. Only the
 * component whose engine is the live instance installs the pointer reader and forwards frame time;
 * any other one just owns an idle engine.
 */
#include "player/engine/EngineComponent.h"

#include "runtime/core/Input.h"
#include "runtime/core/Time.h"

namespace Scenara::Player {

EngineComponent::EngineComponent() : engine_(std::make_unique<StoryEngine>()) {
  if (StoryEngine::Instance() == engine_.get()) StoryEngine::SetInputSource(&EngineComponent::ReadPointer);
}

// OnDestroy may already have run; engine_ is then null and this second call returns at once.
EngineComponent::~EngineComponent() { OnDestroy(); }

void EngineComponent::OnDestroy() {
  if (!engine_) return;
  // Must precede the reset, since the comparison needs the engine still alive.
  if (StoryEngine::Instance() == engine_.get()) StoryEngine::SetInputSource(nullptr);
  engine_.reset();
}

EnginePointerInput EngineComponent::ReadPointer() {
  using Runtime::Input;
  using Runtime::TouchPhase;
  EnginePointerInput pointer;
  pointer.pressed = Input::PointerPressed();
  const auto position = Input::PointerPosition();
  pointer.x = position.x;
  pointer.y = position.y;
  pointer.screenWidth = Input::ScreenWidth();
  pointer.screenHeight = Input::ScreenHeight();
  if (pointer.pressed) {
    pointer.overUi = Input::IsPointerOverUi(-1);
    // Touches are scanned only when the mouse pointer test found no UI.
    if (!pointer.overUi) {
      for (const auto& touch : Input::Touches()) {
        if (touch.phase == TouchPhase::Began && Input::IsPointerOverUi(touch.fingerId)) {
          pointer.overUi = true;
          break;
        }
      }
    }
  }
  return pointer;
}

void EngineComponent::Update() {
  if (engine_ && StoryEngine::Instance() == engine_.get() && StoryEngine::IsEnabled()) {
    engine_->Update(Runtime::Time::DeltaTime());
  }
}

}  // namespace Scenara::Player
