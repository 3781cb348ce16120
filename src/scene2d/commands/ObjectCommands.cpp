// The commands that act on one scene object: add, set variables, remove, move, follow, flip, bring
// to the front, tint, animate and make clickable; and the placement a move aims at.
#include <memory>

#include "scene2d/Scene2D.h"
#include "scene2d/commands/SceneCommandMath.h"
#include "scene2d/commands/SceneCommandScheduling.h"
#include "scene2d/commands/SceneCommands.h"
#include "scene2d/commands/detail/CommandHandlers.h"
#include "scene2d/commands/detail/TimedChanges.h"
#include "scene2d/nodes/AnchorNode.h"

namespace Scenara::Player::SceneCommands {

using namespace Commands::Scene2D;

namespace {

// A scene object as a move or a follow places it.
struct ObjectMover {
  // The references are valid only during one WithObjectMover callback; a mover must not be stored.
  Scene2D& scene;
  SceneObject& object;
  const MoveObject& aim;
  Placement Aim() const { return ResolveObjectPlacement(scene, aim); }
  // An object without a recorded placement starts from a default ScenePlacement. The record is
  // separate from the node's live position: Place moves the node and leaves the record alone,
  // while SetLast does the reverse.
  Placement Last() const { return FromScene(object.lastPlacement.value_or(ScenePlacement{})); }
  void SetLast(const Placement& p) { object.lastPlacement = ToScene(p); }
  void Place(const Placement& p) {
    object.node->SetPosition(p.x, p.y);
    object.node->SetScale(p.scale);
  }
  void PlaceBetween(const Placement& from, const Placement& to, float t) { Place(LerpPlacement(from, to, t)); }
};

// with(fn): fn(mover) for the command's object while the module and the object exist.
template <class C>
auto WithObjectMover(const SceneRef& ref, std::shared_ptr<const C> command, std::shared_ptr<const MoveObject> aim) {
  // The captured shared pointers keep the command and the aim alive as long as the timeline holds
  // the callback. The scene and object are looked up again on each call, so an object that has
  // gone makes the step do nothing.
  return [ref, command, aim](auto&& fn) {
    WithObject(ref, command->objectID, [&](Scene2D& scene, SceneObject& object) {
      ObjectMover mover{scene, object, *aim};
      fn(mover);
    });
  };
}

}  // namespace

// An XY move gives its own numbers unchanged. An ID move reads where the target is at the time of
// the call, so the result can differ between calls. An unknown kind of move or a missing target
// yields a default Placement, not a failure the caller could detect.
Placement ResolveObjectPlacement(const Scene2D& scene, const MoveObject& move) {
  if (const auto* xy = dynamic_cast<const MoveObjectXY*>(&move)) return {xy->x, xy->y, xy->scale};
  const auto* byId = dynamic_cast<const MoveObjectID*>(&move);
  if (byId == nullptr) return {};
  auto target = FindObjectShared(scene, byId->targetID);
  if (!target || !target->node) return {};
  ObjectTransformNode& node = *target->node;
  // The cast yields null both when no node is found and when the found node is not an anchor;
  // either way the object's own position below is used.
  if (auto* anchor = dynamic_cast<AnchorNodeInstance*>(node.FindNode(byId->anchor))) {
    TransformNodeInstance* camera = node.Parent();
    Runtime::Transform* layer = camera != nullptr ? camera->GetTransform(anchor->GetLayer()) : nullptr;
    if (layer != nullptr) {
      const Runtime::Vector2 world = anchor->GetWorldPosition();
      // The anchor reports a world position, but placements are in scene units under the camera,
      // so it is brought into the local space of the anchor's layer.
      const Runtime::Vector3 p = layer->InverseTransformPoint({world.x, world.y, 0.0f});
      // The scales multiply: an object at 2 with an anchor at 0.5 gives 1.
      return {p.x, p.y, node.GetScale() * anchor->GetScale()};
    }
  }
  const Runtime::Vector2 p = node.GetPosition();
  return {p.x, p.y, node.GetScale()};
}

bool ApplyAddObject(const ApplyCall& call) {
  auto command = As<AddObject>(call.command);
  if (!command) return false;
  ScheduleConditionalEvent(call.timeline, *command, command->condition,
                           [ref = SceneRef(call.scene), context = ContextRef(call.scene, call.context), command] {
    WithObject(ref, command->objectID, [&](Scene2D& scene, SceneObject& object) {
      std::shared_ptr<NodeDescription> description = scene.FindDescription(command->descriptionID.value_or(""));
      // An unknown description id still gets a placeholder that carries the id, so the steps below
      // have something to build.
      if (!description) description = std::make_shared<MissingNodeDescription>(command->descriptionID);
      // Compared by pointer: adding an object again with the same description keeps its nodes,
      // while another description tears them down and drops the imposter made from them. A
      // placeholder is new on each run, so it never matches the old one.
      if (description.get() != object.description.get()) {
        object.node->Destroy();
        object.ReleaseImposter();
        object.description = description;
      }
      // From here the object returns to its starting state, whatever earlier commands did:
      // RemoveObject may have hidden it, and moves may have left a placement that the next move
      // would start from.
      object.node->SetVisible(true);
      object.node->ResetTransform();
      object.lastPlacement = ScenePlacement{};
      object.order = static_cast<int>(scene.objects->Size());
      scene.UpdateDrawOrder();
      // Cleared before the build, which takes these variables as input, so values from an earlier
      // use cannot leak into the new nodes.
      object.variables.clear();
      // If the context has gone, only the build is skipped; the colour and click resets still
      // happen.
      if (INodeBuildContext* ctx = context.Get()) {
        Scene2D::BuildNode(*ctx, description.get(), object.node.get(), object.variables);
      }
      Scene2D::UpdateZORder(object.node.get(), scene._objectZSpacing);
      // Base and current values are reset together so that an earlier tint does not survive, and
      // applied after the build so that newly built nodes are covered.
      object.color = object.baseColor = Runtime::Color::White();
      object.saturation = object.baseSaturation = 1.0f;
      scene.ApplyColor(object);
      object.node->SetVariables(object.variables);
      object.clickTarget.reset();
    });
  });
  return true;
}

bool ApplySetObjectVars(const ApplyCall& call) {
  auto command = As<SetObjectVars>(call.command);
  if (!command) return false;
  ScheduleEvent(call.timeline, *command,
                [ref = SceneRef(call.scene), context = ContextRef(call.scene, call.context), command] {
    // No variable map at all means no change and no rebuild.
    if (!command->variables) return;
    WithObject(ref, command->objectID, [&](Scene2D& scene, SceneObject& object) {
      // The changes are merged into the existing variables; keys not named keep their values. With
      // {a: 1, b: 2}, a command giving b no value and c the value 3 leaves {a: 1, c: 3}.
      for (const auto& [key, value] : *command->variables) {
        if (value) {
          object.variables[key] = *value;
        } else {
          object.variables.erase(key);  // an absent value: the key has no value any more
        }
      }
      object.node->SetVariables(object.variables);
      if (INodeBuildContext* ctx = context.Get()) {
        // Builds from the object's current description with the full merged set, not just the
        // changed keys; z order and colour are applied afterwards to cover what the build made.
        Scene2D::BuildNode(*ctx, object.description.get(), object.node.get(), object.variables);
      }
      Scene2D::UpdateZORder(object.node.get(), scene._objectZSpacing);
      scene.ApplyColor(object);
    });
  });
  return true;
}

bool ApplyRemoveObject(const ApplyCall& call) {
  auto command = As<RemoveObject>(call.command);
  if (!command) return false;
  ScheduleEvent(call.timeline, *command, [ref = SceneRef(call.scene), command] {
    // Only hides the node. The object stays in the map with its variables, order and placement, so
    // commands that name it still find it.
    WithObject(ref, command->objectID, [](Scene2D&, SceneObject& object) { object.node->SetVisible(false); });
  });
  return true;
}

bool ApplyMoveObject(const ApplyCall& call) {
  auto command = As<MoveObject>(call.command);
  if (!command) return false;
  ScheduleMove(call.timeline, *command, command->time, command->easing, kObjectOrder,
               WithObjectMover(SceneRef(call.scene), command, command));
  return true;
}

bool ApplyFollowObject(const ApplyCall& call) {
  auto command = As<FollowObject>(call.command);
  if (!command) return false;
  // A follow reuses the move code by making an ID move as its aim. The aim's own objectID stays
  // unset, because the object being moved comes from the follow command.
  auto target = std::make_shared<MoveObjectID>();
  target->targetID = command->targetID;
  target->anchor = command->anchor;
  ScheduleFollow(call.timeline, *command, command->time, kFollowObjectOrder,
                 WithObjectMover(SceneRef(call.scene), command, target));
  return true;
}

bool ApplyFlipObject(const ApplyCall& call) {
  auto command = As<FlipObject>(call.command);
  if (!command) return false;
  ScheduleEvent(call.timeline, *command, [ref = SceneRef(call.scene), command] {
    // A toggle, not a set: the result depends on the state at the time, and running it twice
    // restores the first one.
    WithObject(ref, command->objectID,
               [](Scene2D&, SceneObject& object) { object.node->SetFlipped(!object.node->IsFlipped()); });
  });
  return true;
}

bool ApplyPushObjectFront(const ApplyCall& call) {
  auto command = As<PushObjectFront>(call.command);
  if (!command) return false;
  ScheduleEvent(call.timeline, *command, [ref = SceneRef(call.scene), command] {
    WithObject(ref, command->objectID, [](Scene2D& scene, SceneObject& object) {
      // The same value a newly added object gets: the map's size, which already includes this
      // object.
      object.order = static_cast<int>(scene.objects->Size());
      scene.UpdateDrawOrder();
    });
  });
  return true;
}

bool ApplySetObjectColor(const ApplyCall& call) {
  auto command = As<SetObjectColor>(call.command);
  if (!command) return false;
  // The target colour is worked out once at scheduling, while the object is looked up each time
  // the tint runs.
  ScheduleTint(call.timeline, *command, command->time, kObjectOrder, TargetColor(command->r, command->g, command->b),
               command->saturation, [ref = SceneRef(call.scene), command](auto&& fn) {
                 WithObject(ref, command->objectID, [&](Scene2D& scene, SceneObject& object) { fn(scene, object); });
               });
  return true;
}

bool ApplyAnimateObject(const ApplyCall& call) {
  auto command = As<AnimateObject>(call.command);
  if (!command) return false;
  const SceneRef ref(call.scene);
  ScheduleChange(
      call.timeline, *command, command->time, std::nullopt, kObjectOrder,
      [ref, command] {
        // Passes -1 in place of a progress value; the callback below passes the running t. Both
        // turn an absent animation name into "".
        WithObject(ref, command->objectID, [&](Scene2D&, SceneObject& object) {
          object.node->Animate(command->animation.value_or(""), -1.0f);
        });
      },
      [ref, command](float t) {
        WithObject(ref, command->objectID,
                   [&](Scene2D&, SceneObject& object) { object.node->Animate(command->animation.value_or(""), t); });
      },
      {});
  return true;
}

bool ApplySetObjectClickable(const ApplyCall& call) {
  auto command = As<SetObjectClickable>(call.command);
  if (!command) return false;
  ScheduleEvent(call.timeline, *command, [ref = SceneRef(call.scene), command] {
    // ApplyAddObject resets this target, so an object that is added again needs this command
    // again.
    WithObject(ref, command->objectID,
               [&](Scene2D&, SceneObject& object) { object.clickTarget = command->nextID; });
  });
  return true;
}

}  // namespace Scenara::Player::SceneCommands
