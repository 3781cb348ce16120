#pragma once
// The general module (`General`): the flow commands Jump, Condition and Expression. Jump and
// Condition close their segment (play waits there) and ask the engine to jump when their event
// fires; Expression assigns once per command within a state. Events that fire while the engine is
// not running (paused, or a jump to another state is being prepared) do nothing. A scene
// component that signs in when enabled (appended to the registry). Main thread.
#include "player/engine/ModuleComponent.h"

namespace Scenara::Player {

class General : public ModuleComponent<General> {
 public:
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;
};

}  // namespace Scenara::Player
