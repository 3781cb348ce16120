#pragma once
// The per-command schedulers behind Scene2D::Apply, and what their timeline callbacks hold on to.
// Main thread.
#include <memory>

#include "content/INodeBuildContext.h"
#include "player/data/Command.h"
#include "player/engine/TimelineAnimator.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Player::SceneCommands {

// The scene module as the callbacks see it: weakly when the module is owned by a shared pointer
// (its component), so that a callback of a timeline that outlived the module does nothing.
class SceneRef {
 public:
  explicit SceneRef(Scene2D& scene);
  Scene2D* Get() const;

 private:
  Scene2D* raw_ = nullptr;
  std::weak_ptr<void> owner_;
  bool owned_ = false;
};

// The build context given to Apply, as the callbacks see it: none once the engine's resource set
// it was has gone.
class ContextRef {
 public:
  ContextRef(Scene2D& scene, INodeBuildContext& context);
  INodeBuildContext* Get() const;

 private:
  INodeBuildContext* raw_ = nullptr;
  std::weak_ptr<ResourceSet> set_;
  bool owned_ = false;
};

struct ApplyCall {
  Scene2D& scene;
  TimelineAnimator& timeline;
  const std::shared_ptr<Command>& command;
  INodeBuildContext& context;
};

// Each returns true when the command is of its kind (its entries are then on the timeline).
bool ApplyAddObject(const ApplyCall& call);
bool ApplySetObjectVars(const ApplyCall& call);
bool ApplyRemoveObject(const ApplyCall& call);
bool ApplyMoveObject(const ApplyCall& call);
bool ApplyFollowObject(const ApplyCall& call);
bool ApplyFlipObject(const ApplyCall& call);
bool ApplyPushObjectFront(const ApplyCall& call);
bool ApplySetObjectColor(const ApplyCall& call);
bool ApplyObjectTransition(const ApplyCall& call);
bool ApplyAnimateObject(const ApplyCall& call);
bool ApplySetObjectClickable(const ApplyCall& call);
bool ApplyMoveCamera(const ApplyCall& call);
bool ApplyCameraFollow(const ApplyCall& call);
bool ApplyShakeCamera(const ApplyCall& call);
bool ApplyCameraColor(const ApplyCall& call);
bool ApplyParticles(const ApplyCall& call);
bool ApplyVideo(const ApplyCall& call);

// The object of `objectId` (absent: none), kept alive for the length of a callback.
std::shared_ptr<SceneObject> FindObjectShared(const Scene2D& scene, const std::optional<std::string>& objectId);

// The command as its own class, shared with the callbacks; none when it is of another class.
template <class T>
std::shared_ptr<const T> As(const std::shared_ptr<Command>& command) {
  if (dynamic_cast<const T*>(command.get()) == nullptr) return nullptr;
  return std::static_pointer_cast<const T>(command);
}

// Runs fn(scene, object) for the command's object when the module and the object (with its node)
// still exist.
template <class Fn>
void WithObject(const SceneRef& ref, const std::optional<std::string>& objectId, Fn&& fn) {
  Scene2D* scene = ref.Get();
  if (scene == nullptr) return;
  auto object = FindObjectShared(*scene, objectId);
  if (!object || !object->node) return;
  fn(*scene, *object);
}

}  // namespace Scenara::Player::SceneCommands

