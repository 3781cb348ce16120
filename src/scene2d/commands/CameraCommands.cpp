// The camera commands: move or zoom the scene camera (to a view or onto an object), hold it on an
// object, shake chosen layers, tint chosen layers; and the view a camera move aims at.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

// The scene camera as a move or a follow places it.
struct CameraMover {
  Scene2D& scene;
  const MoveCamera& aim;
  Placement Aim() const { return ResolveCameraPlacement(scene, aim); }
  Placement Last() const { return FromScene(scene.lastCamera); }
  void SetLast(const Placement& p) { scene.lastCamera = ToScene(p); }
  void Place(const Placement& view) { scene.SetCamera({view.x, view.y}, view.scale); }
  void PlaceBetween(const Placement& from, const Placement& to, float t) {
    scene.LerpCamera({from.x, from.y}, from.scale, {to.x, to.y}, to.scale, t);
  }
};

// with(fn): fn(mover) while the scene module exists.
auto WithCamera(const SceneRef& ref, std::shared_ptr<const MoveCamera> aim) {
  return [ref, aim](auto&& fn) {
    if (Scene2D* scene = ref.Get()) {
      CameraMover mover{*scene, *aim};
      fn(mover);
    }
  };
}

// The scene layers a list names, in the scene's layer order (each layer once).
std::vector<SceneLayer*> NamedLayers(const Scene2D& scene, const TextList& names) {
  std::vector<SceneLayer*> out;
  if (!names) return out;
  for (const auto& layer : scene.layers) {
    if (!layer) continue;
    for (const auto& name : *names) {
      if (name && *name == layer->Name) {
        out.push_back(layer.get());
        break;
      }
    }
  }
  return out;
}

}  // namespace

Placement ResolveCameraPlacement(const Scene2D& scene, const MoveCamera& move) {
  if (const auto* xy = dynamic_cast<const MoveCameraXY*>(&move)) return {xy->x, xy->y, xy->scale};
  const auto* byId = dynamic_cast<const MoveCameraID*>(&move);  // a MoveCameraIDS too
  if (byId == nullptr) return {};
  auto target = FindObjectShared(scene, byId->targetID);
  if (!target || !target->node) return {};
  ObjectTransformNode& node = *target->node;
  const int w = Scene2D::sceneWidth;
  const int h = Scene2D::sceneHeight;
  if (auto* anchor = dynamic_cast<AnchorNodeInstance*>(node.FindNode(byId->anchor))) {
    TransformNodeInstance* camera = node.Parent();
    Runtime::Transform* layer = camera != nullptr ? camera->GetTransform(anchor->GetLayer()) : nullptr;
    const float layerScale = layer != nullptr ? layer->LossyScale().x : 0.0f;
    // A layer transform scaled to nothing has no zoom to offer: aim at the object instead.
    if (layer != nullptr && layerScale != 0.0f) {
      const Runtime::Vector2 world = anchor->GetWorldPosition();
      const Runtime::Vector3 p = layer->InverseTransformPoint({world.x, world.y, 0.0f});
      return ViewCentredOn(p.x, p.y, std::fabs(anchor->GetWorldScale() / layerScale), w, h);
    }
  }
  const Runtime::Vector2 p = node.GetPosition();
  return ViewCentredOn(p.x, p.y, node.GetScale(), w, h);
}

bool ApplyMoveCamera(const ApplyCall& call) {
  auto command = As<MoveCamera>(call.command);
  if (!command) return false;
  // A move onto an object sees where the objects ended the frame; a move to a view does not wait.
  const int order = dynamic_cast<const MoveCameraID*>(command.get()) != nullptr ? kCameraTargetOrder : kObjectOrder;
  ScheduleMove(call.timeline, *command, command->time, command->easing, order,
               WithCamera(SceneRef(call.scene), command));
  return true;
}

bool ApplyCameraFollow(const ApplyCall& call) {
  auto command = As<CameraFollow>(call.command);
  if (!command) return false;
  auto target = std::make_shared<MoveCameraID>();
  target->targetID = command->targetID;
  target->anchor = command->anchor;
  ScheduleFollow(call.timeline, *command, command->time, kCameraTargetOrder, WithCamera(SceneRef(call.scene), target));
  return true;
}

bool ApplyShakeCamera(const ApplyCall& call) {
  auto command = As<ShakeCamera>(call.command);
  if (!command) return false;
  // The layer names once, absent entries dropped (they name no layer).
  auto names = std::make_shared<std::vector<std::string>>();
  if (command->layers) {
    for (const auto& name : *command->layers) {
      if (name) names->push_back(*name);
    }
  }
  const bool anyLayers = command->layers.has_value();
  ScheduleLerp(call.timeline, *command, command->time, kShakeOrder,
               [ref = SceneRef(call.scene), command, names, anyLayers](float t) {
                 Scene2D* scene = ref.Get();
                 if (scene == nullptr || !scene->camera || !anyLayers) return;
                 const Runtime::Vector2 offset = ShakeOffset(ShakeRandom(), command->amountX, command->amountY, t);
                 scene->camera->Shake(*names, offset);
               });
  return true;
}

bool ApplyCameraColor(const ApplyCall& call) {
  auto command = As<CameraColor>(call.command);
  if (!command) return false;
  ScheduleTint(call.timeline, *command, command->time, kObjectOrder, TargetColor(command->r, command->g, command->b),
               command->saturation, [ref = SceneRef(call.scene), command](auto&& fn) {
                 Scene2D* scene = ref.Get();
                 if (scene == nullptr) return;
                 for (SceneLayer* layer : NamedLayers(*scene, command->layers)) fn(*scene, *layer);
               });
  return true;
}

}  // namespace Scenara::Player::SceneCommands
