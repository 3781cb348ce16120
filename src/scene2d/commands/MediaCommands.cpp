// The two commands that make an object of their own: a particle effect or a video on one layer.
// Their object ids ("particle_" / "video_" + a new GUID) are fixed when the command is scheduled,
// so a replayed event finds its object and makes no second effect; no AddObject names them, so the
// scene drops them when the next state starts.
#include <numbers>

#include "content/IResourceCollector.h"
#include "media/particles/ParticleEffectPlayer.h"
#include "scene2d/Scene2D.h"
#include "scene2d/commands/MediaCommands.h"
#include "scene2d/commands/SceneCommandScheduling.h"
#include "scene2d/commands/detail/CommandHandlers.h"
#include "scene2d/nodes/ParticlesNode.h"
#include "scene2d/nodes/VideoNode.h"

namespace Scenara::Player::SceneCommands {

using namespace Commands::Scene2D;

// Builds a fresh set of hooks on each call, so changing the result does not touch the set that
// Current() holds.
MediaCommandHooks MediaCommandHooks::Defaults() {
  MediaCommandHooks hooks;
  hooks.makeParticlesNode = [](const std::string& objectId, TransformNodeInstance* parent,
                               std::unique_ptr<Player::Particles::ParticleEffectPlayer> effect,
                               const std::string& layer) -> std::shared_ptr<Node> {
    // The node takes over the started effect, which arrives as a unique_ptr and is moved on.
    return MakeNode<ParticlesNodeInstance>(parent, objectId, std::move(effect), layer);
  };
  hooks.makeVideoDescription = [](const VideoDescriptionRequest& r) -> std::shared_ptr<NodeDescription> {
    auto d = std::make_shared<Scene2DNodes::VideoNode::Description>();
    d->path = r.path;
    d->layer = r.layer;
    d->x = r.x;
    d->y = r.y;
    d->w = r.w;
    d->h = r.h;
    d->loop = r.loop;
    return d;
  };
  return hooks;
}

// Filled from Defaults() on the first call and handed out by mutable reference. The Apply
// functions read the hooks when their scheduled step runs, not when the command is scheduled, so a
// hook swapped in between takes effect.
MediaCommandHooks& MediaCommandHooks::Current() {
  static MediaCommandHooks hooks = Defaults();
  return hooks;
}

void RegisterCommandResources() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The particle request is a two-element list, path then atlas path, with "" for an absent atlas.
  // ApplyParticles asks the build context with a list of the same shape, so the two must change
  // together. A command with an absent or empty path requests nothing.
  Scene2D::AddCommandResourceHook([](const Command& command, IResourceCollector& collector) {
    if (const auto* p = dynamic_cast<const Commands::Scene2D::Particles*>(&command)) {
      if (p->path && !p->path->empty()) {
        collector.Add<ParticleBundleResource>(std::vector<std::string>{*p->path, p->atlasPath.value_or("")});
      }
    } else if (const auto* v = dynamic_cast<const Commands::Scene2D::Video*>(&command)) {
      if (v->path && !v->path->empty()) collector.Add<VideoFileResource>(*v->path);
    }
  });
}

namespace {

// A new object under the scene camera in the object map.
std::shared_ptr<SceneObject> AddOwnObject(Scene2D& scene, const std::string& id) {
  // The map may not exist yet, and BringToFront reads its size without a check, so it relies on
  // this having run first.
  if (!scene.objects) scene.objects.emplace();
  auto object = std::make_shared<SceneObject>(id, scene.camera.get());
  scene.objects->Add(object);
  return object;
}

// The object is already in the map and counts itself: added to four others, it gets order 5.
void BringToFront(Scene2D& scene, SceneObject& object) {
  object.order = static_cast<int>(scene.objects->Size());
  scene.UpdateDrawOrder();
}

}  // namespace

bool ApplyParticles(const ApplyCall& call) {
  auto command = As<Commands::Scene2D::Particles>(call.command);
  if (!command) return false;
  const std::string objectId = "particle_" + Command::NewId();
  ScheduleEvent(call.timeline, *command,
                [ref = SceneRef(call.scene), context = ContextRef(call.scene, call.context), command, objectId] {
    Scene2D* scene = ref.Get();
    INodeBuildContext* ctx = context.Get();
    // Both are checked before anything is added, so a step whose scene or context has gone leaves
    // no object behind.
    if (scene == nullptr || ctx == nullptr) return;
    if (scene->objects && scene->objects->Find(objectId) != nullptr) return;  // a replay
    auto bundle = ctx->Get<Player::Particles::ParticleBundle>(
        std::vector<std::string>{command->path.value_or(""), command->atlasPath.value_or("")});
    // Without a bundle no object exists yet, so a replay tries again. From AddOwnObject on, the id
    // is in the map, and a replay stops at the check above even if a later step gave up.
    if (!bundle) return;
    auto object = AddOwnObject(*scene, objectId);
    const std::string layer = command->layer.value_or("");
    // The effect needs this layer's transform as its parent, so it must exist before Spawn.
    Runtime::Transform* transform = object->node->GetOrAdd(layer);
    if (transform == nullptr) return;
    auto effect = bundle->Spawn(command->emitter.value_or(""), transform);
    if (!effect) return;
    effect->SetPositionX(command->x);
    effect->SetPositionY(command->y);
    effect->SetScale(command->scale);
    // For example, a rotation of 90 becomes about 1.571.
    effect->SetRotation(command->rotation * std::numbers::pi_v<float> / 180.0f);  // degrees in, radians out
    const auto& make = MediaCommandHooks::Current().makeParticlesNode;
    if (!make) return;  // no particles node kind: the effect goes with this step
    // Ownership of the effect passes to the hook here, so position, scale and rotation have to be
    // set before this call.
    make(objectId, object->node.get(), std::move(effect), layer);
    BringToFront(*scene, *object);
  });
  return true;
}

bool ApplyVideo(const ApplyCall& call) {
  auto command = As<Commands::Scene2D::Video>(call.command);
  if (!command) return false;
  const std::string objectId = "video_" + Command::NewId();
  ScheduleEvent(call.timeline, *command,
                [ref = SceneRef(call.scene), context = ContextRef(call.scene, call.context), command, objectId] {
    Scene2D* scene = ref.Get();
    if (scene == nullptr) return;
    // Looked up by the id captured at scheduling; a new id made inside the callback would never
    // match.
    if (scene->objects && scene->objects->Find(objectId) != nullptr) return;  // a replay
    auto object = AddOwnObject(*scene, objectId);
    VideoDescriptionRequest request;
    request.path = command->path.value_or("");
    request.layer = command->layer.value_or("");
    // Makes sure the object has a transform for the layer before the description that names this
    // layer is built.
    if (object->node->GetOrAdd(request.layer) == nullptr) return;
    request.x = static_cast<float>(Scene2D::sceneWidth / 2);  // whole units: the centre of an odd width rounds down
    request.y = 0;
    request.w = 0;
    request.h = static_cast<float>(Scene2D::sceneHeight);
    request.loop = false;
    const auto& make = MediaCommandHooks::Current().makeVideoDescription;
    // A missing hook or a null description skips the build but not BringToFront, so the empty
    // object still takes its place in the draw order.
    std::shared_ptr<NodeDescription> description = make ? make(request) : nullptr;
    if (description) {
      // Unlike the particles step, the context is needed only for the build, so its absence does
      // not stop the rest.
      if (INodeBuildContext* ctx = context.Get()) {
        Scene2D::BuildNode(*ctx, description.get(), object->node.get(), NodeVariables{});
      }
      Scene2D::UpdateZORder(object->node.get(), scene->_objectZSpacing);
    }
    BringToFront(*scene, *object);
  });
  return true;
}

}  // namespace Scenara::Player::SceneCommands
