/*
 * Gives scheduled callbacks handles to the scene and its build context that turn null once a
 * tracked owner is gone, plus a shared lookup of scene objects.
 */
#include "scene2d/commands/detail/CommandHandlers.h"

#include "content/ResourceSet.h"
#include "runtime/core/World.h"
#include "scene2d/Scene2D.h"
#include "scene2d/commands/SceneCommands.h"

namespace Scenara::Player::SceneCommands {

// An expired weak pointer here means no shared_ptr owns the scene; Get() then returns the raw
// pointer unchecked, so such a scene must outlive its callbacks.
SceneRef::SceneRef(Scene2D& scene) : raw_(&scene) {
  std::weak_ptr<Runtime::Component> weak = scene.Runtime::Component::weak_from_this();
  owned_ = !weak.expired();
  owner_ = weak;
}

Scene2D* SceneRef::Get() const {
  if (owned_ && owner_.expired()) return nullptr;
  return raw_;
}

// Lifetime is tracked only when the context is the scene's current buildResources set.
ContextRef::ContextRef(Scene2D& scene, INodeBuildContext& context) : raw_(&context) {
  if (auto set = scene.buildResources.lock(); set && static_cast<INodeBuildContext*>(set.get()) == &context) {
    set_ = set;
    owned_ = true;
  }
}

INodeBuildContext* ContextRef::Get() const {
  if (owned_ && set_.expired()) return nullptr;
  return raw_;
}

std::shared_ptr<SceneObject> FindObjectShared(const Scene2D& scene, const std::optional<std::string>& objectId) {
  if (!objectId || !scene.objects) return nullptr;
  return scene.objects->FindShared(*objectId);
}

Runtime::Random& ShakeRandom() { return Runtime::Random::Shared(); }

}  // namespace Scenara::Player::SceneCommands
