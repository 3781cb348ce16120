#pragma once
// Module for TextBoxLeftMargin: moves the dialogue box's rectangle to the given x (keeping y and
// z). The box's transform is set by whoever builds the UI; without one the command is taken and
// does nothing. A scene component that signs in when enabled. Main thread.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "player/engine/IEngineModule.h"

namespace Scenara::Runtime {
class Transform;
}

namespace Scenara::Player {

class Experimental : public Runtime::Component, public IEngineModule {
 public:
  // The dialogue box's rectangle (not owned; held weakly through its object).
  void SetTextBoxRect(Runtime::Object* boxObject);

  void SetActive(bool active) override;
  void CollectResources(const CommandList&, IResourceCollector&) override {}
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;
  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override {}
  void UpdateModule(TimelineAnimator&, float) override {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::weak_ptr<Runtime::Object> textBoxRect_;
};

}  // namespace Scenara::Player
