#pragma once
// The experimental module (`Experimental`): TextBoxLeftMargin moves the dialogue box's rectangle
// to the given x (keeping y and z). The box's transform is set by whoever builds the UI; without
// one the command is taken and does nothing. A scene component that signs in when enabled. Main
// thread.
#include "player/engine/ModuleComponent.h"
#include "runtime/core/Handle.h"

namespace Scenara::Runtime {
class Transform;
}

namespace Scenara::Player {

class Experimental : public ModuleComponent<Experimental> {
 public:
  // The dialogue box's rectangle (not owned; held weakly through its object).
  void SetTextBoxRect(Runtime::Object* boxObject);

  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;

 private:
  std::weak_ptr<Runtime::Object> textBoxRect_;
};

}  // namespace Scenara::Player
