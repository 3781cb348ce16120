#pragma once
// The scene component that hosts the story engine: it owns one StoryEngine (the live instance when it
// is the first), runs the engine's per-frame update with the frame's delta time while the engine
// is enabled (Engine::SetEnabled), and feeds the engine the primary pointer of the frame's input.
// Destroying the component (or its object) destroys the engine. Main thread.
#include <memory>

#include "runtime/core/Component.h"
#include "player/engine/StoryEngine.h"
#include "player/engine/EnginePointerInput.h"

namespace Scenara::Player {

class EngineComponent : public Runtime::Component {
 public:
  EngineComponent();
  ~EngineComponent() override;

  StoryEngine* GetEngine() const { return engine_.get(); }

  // The pointer of the current frame as the engine routes it (over-UI: the mouse pointer, or any
  // touch that began this frame over a UI element).
  static EnginePointerInput ReadPointer();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<StoryEngine> engine_;
};

}  // namespace Scenara::Player
