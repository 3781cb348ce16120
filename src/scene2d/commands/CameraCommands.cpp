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
#include "scene2d/nodes/AnchorNode.h"

namespace Scenara::Player::SceneCommands {

using namespace Commands::Scene2D;

namespace {

ScenePlacement ToScene(const Placement& p) { return {p.x, p.y, p.scale}; }

void PlaceCamera(Scene2D& scene, const Placement& view) { scene.SetCamera({view.x, view.y}, view.scale); }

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
  const SceneRef ref(call.scene);
  // A move onto an object sees where the objects ended the frame; a move to a view does not wait.
  const int order = dynamic_cast<const MoveCameraID*>(command.get()) != nullptr ? kCameraTargetOrder : kObjectOrder;
  ScheduleChange(
      call.timeline, *command, command->time, command->easing, order,
      [ref, command] {
        Scene2D* scene = ref.Get();
        if (scene == nullptr) return;
        const Placement p = ResolveCameraPlacement(*scene, *command);
        PlaceCamera(*scene, p);
        scene->lastCamera = ToScene(p);
      },
      [ref, command](float t) {
        Scene2D* scene = ref.Get();
        if (scene == nullptr) return;
        const Placement p = ResolveCameraPlacement(*scene, *command);
        const ScenePlacement& from = scene->lastCamera;
        scene->LerpCamera({from.x, from.y}, from.scale, {p.x, p.y}, p.scale, t);
      },
      [ref, command] {
        Scene2D* scene = ref.Get();
        if (scene == nullptr) return;
        scene->lastCamera = ToScene(ResolveCameraPlacement(*scene, *command));
      });
  return true;
}

bool ApplyCameraFollow(const ApplyCall& call) {
  auto command = As<CameraFollow>(call.command);
  if (!command) return false;
  auto target = std::make_shared<MoveCameraID>();
  target->targetID = command->targetID;
  target->anchor = command->anchor;
  ScheduleLerp(call.timeline, *command, command->time, kCameraTargetOrder,
               [ref = SceneRef(call.scene), target](float) {
                 Scene2D* scene = ref.Get();
                 if (scene == nullptr) return;
                 const Placement p = ResolveCameraPlacement(*scene, *target);
                 PlaceCamera(*scene, p);
                 scene->lastCamera = ToScene(p);
               });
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
  const SceneRef ref(call.scene);
  const Runtime::Color target = TargetColor(command->r, command->g, command->b);
  const float saturation = command->saturation;
  ScheduleChange(
      call.timeline, *command, command->time, std::nullopt, kObjectOrder,
      [ref, command, target, saturation] {
        Scene2D* scene = ref.Get();
        if (scene == nullptr) return;
        for (SceneLayer* layer : NamedLayers(*scene, command->layers)) {
          layer->color = layer->baseColor = target;
          layer->saturation = layer->baseSaturation = saturation;
          scene->ApplyColor(*layer);
        }
      },
      [ref, command, target, saturation](float t) {
        Scene2D* scene = ref.Get();
        if (scene == nullptr) return;
        for (SceneLayer* layer : NamedLayers(*scene, command->layers)) {
          layer->color = LerpColor(layer->baseColor, target, t);
          layer->saturation = LerpSaturation(layer->baseSaturation, saturation, t);
          scene->ApplyColor(*layer);
        }
      },
      [ref, command, target, saturation] {
        Scene2D* scene = ref.Get();
        if (scene == nullptr) return;
        for (SceneLayer* layer : NamedLayers(*scene, command->layers)) {
          layer->baseColor = target;
          layer->baseSaturation = saturation;
        }
      });
  return true;
}

}  // namespace Scenara::Player::SceneCommands
