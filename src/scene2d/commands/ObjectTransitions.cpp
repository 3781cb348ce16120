// Object transitions: an object appears (or, with outTransition, disappears) over `time` seconds.
// Fade, blur and wipes capture the object into an imposter and draw the capture with a transition
// material whose progress runs 0 -> 1 (in) or 1 -> 0 (out); flip and pops scale or shift the
// object's own node through its transition multiplier and offset.
//
// The material is made once per command when the command is scheduled and is shared by the
// command's callbacks, so replays reuse it and it goes when the timeline drops them.
#include <functional>
#include <memory>
#include <string>

#include "runtime/gfx/Bounds.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Shader.h"
#include "scene2d/ObjectImposter.h"
#include "scene2d/Scene2D.h"
#include "scene2d/commands/SceneCommandMath.h"
#include "scene2d/commands/SceneCommandScheduling.h"
#include "scene2d/commands/SceneCommands.h"
#include "scene2d/commands/detail/CommandHandlers.h"

namespace Scenara::Player::SceneCommands {

using namespace Commands::Scene2D;

namespace {

using TransformFunction = std::function<void(Scene2D&, SceneObject&, float)>;

constexpr const char* kFadeShader = "ObjectTransition/Fade";

// A new material of the named shader, looked up once per module and name (a failed lookup is
// remembered too); none without a shader.
std::shared_ptr<Runtime::Material> CreateMaterial(Scene2D& scene, const std::string& shaderName) {
  auto found = scene.shaderCache.find(shaderName);
  if (found == scene.shaderCache.end()) {
    found = scene.shaderCache.emplace(shaderName, Runtime::FindShader(shaderName)).first;
  }
  if (!found->second) return nullptr;
  return Runtime::Material::Create(found->second);
}

// The material of a material effect: the named transition shader, or the scene's fade shader when
// the effect is a fade or its shader cannot be found (then without "_direction").
std::shared_ptr<Runtime::Material> ChooseMaterial(Scene2D& scene, TransitionEffect effect, ObjectTransition::Type type) {
  if (auto name = ShaderNameOf(effect)) {
    if (auto material = CreateMaterial(scene, *name)) {
      if (auto direction = WipeDirection(type)) material->SetVector("_direction", *direction);
      return material;
    }
  }
  if (scene._objectFadeShader) return Runtime::Material::Create(scene._objectFadeShader);
  // A scene set up without its fade shader uses the one the app ships.
  if (auto material = CreateMaterial(scene, kFadeShader)) return material;
  return Runtime::Material::Create(nullptr);  // draws nothing: the object only disappears and reappears
}

void PopObject(Scene2D& scene, SceneObject& object, TransitionEffect effect, float v) {
  ObjectTransformNode& node = *object.node;
  Runtime::Bounds bounds{};
  if (!node.GetBounds(bounds)) bounds = {};
  const float ortho = scene._mainCamera ? scene._mainCamera->OrthographicSize() : 0.0f;
  const float k = UnitsPerWorld(Scene2D::sceneHeight, ortho);
  const Runtime::Vector3 size = bounds.Size();
  node.offset = PopOffset(PopStepOf(effect, v, node.GetX(), Scene2D::sceneWidth), size.x, size.y, k);
  node.ApplyPosition();
}

TransformFunction ChooseTransform(TransitionEffect effect) {
  if (effect == TransitionEffect::Flip) {
    return [](Scene2D&, SceneObject& object, float v) {
      object.node->scaleMultiplier.x = FlipScaleX(v);
      object.node->ApplyScale();
    };
  }
  return [effect](Scene2D& scene, SceneObject& object, float v) { PopObject(scene, object, effect, v); };
}

ObjectImposter* ImposterOf(SceneObject& object) { return dynamic_cast<ObjectImposter*>(object.imposter.get()); }

}  // namespace

bool ApplyObjectTransition(const ApplyCall& call) {
  auto command = As<ObjectTransition>(call.command);
  if (!command) return false;
  const SceneRef ref(call.scene);
  const bool out = command->outTransition;
  const std::optional<std::string>& id = command->objectID;
  auto show = [ref, command](bool visible) {
    WithObject(ref, command->objectID, [&](Scene2D&, SceneObject& object) { object.node->SetVisible(visible); });
  };
  if (IsInstantTransition(command->time)) {
    ScheduleTransition(call.timeline, *command, command->time, out, [show, out] { show(!out); }, {}, {}, {});
    return true;
  }
  const TransitionEffect effect = EffectOf(command->type);
  if (!IsMaterialEffect(effect)) {
    TransformFunction transform = ChooseTransform(effect);
    ScheduleTransition(
        call.timeline, *command, command->time, out, {}, [show] { show(true); },
        [ref, id, transform](float v) {
          WithObject(ref, id, [&](Scene2D& scene, SceneObject& object) { transform(scene, object, v); });
        },
        out ? Action([show] { show(false); }) : Action());
    return true;
  }
  std::shared_ptr<Runtime::Material> material = ChooseMaterial(call.scene, effect, command->type);
  ScheduleTransition(
      call.timeline, *command, command->time, out, {},
      [ref, command, material] {
        WithObject(ref, command->objectID, [&](Scene2D& scene, SceneObject& object) {
          object.ReleaseImposter();
          object.node->SetVisible(true);  // shown to be captured
          object.imposter = std::make_shared<ObjectImposter>(command->objectID.value_or(""), object, material,
                                                             scene._imposterRenderCamera);
          object.node->SetVisible(false);  // from now on only the capture is seen
        });
      },
      [ref, id](float v) {
        WithObject(ref, id, [&](Scene2D&, SceneObject& object) {
          if (ObjectImposter* imposter = ImposterOf(object)) imposter->SetProgress(v);
        });
      },
      [ref, id, out] {
        WithObject(ref, id, [&](Scene2D&, SceneObject& object) {
          if (!object.imposter) return;
          object.ReleaseImposter();
          if (!out) object.node->SetVisible(true);
        });
      });
  return true;
}

}  // namespace Scenara::Player::SceneCommands
