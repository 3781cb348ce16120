#pragma once
// Base of the command modules that live on a scene object: the module signs in to the engine's
// registry when its component is enabled (at registry order Order; lower orders are offered
// commands first) and signs out when it is disabled; SetActive(enabled) activates or deactivates
// its object. The steps of IEngineModule a module does not override do nothing. Derived is the
// module's own type, the type it is registered under. Main thread.
#include <memory>

#include "player/engine/Engine.h"
#include "player/engine/IEngineModule.h"
#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace Scenara::Player {

template <class Derived, int Order = 0>
class ModuleComponent : public Runtime::Component, public IEngineModule {
 public:
  void SetActive(bool active) override {
    if (auto* object = GetObject()) object->SetActive(active);
  }
  void CollectResources(const CommandList&, IResourceCollector&) override {}
  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override {}
  void UpdateModule(TimelineAnimator&, float) override {}

 protected:
  void OnEnable() override {
    Engine::RegisterModule<Derived>(std::static_pointer_cast<Derived>(shared_from_this()), false, Order);
  }
  void OnDisable() override { Engine::UnregisterModule(static_cast<const IEngineModule*>(this)); }
};

}  // namespace Scenara::Player
