/*
 * Loads particle bundles in a chain of asynchronous steps and turns them into running effects in
 * the scene. The bundle text, the atlas text and the texture are requested one after another, each
 * from the callback of the step before, and the value is set once all three are there.
 * CollectResources registers a bundle under a pair of paths; Create asks for it by the same pair,
 * spawns an emitter in a layer and hands the effect to the instance, which forwards to it.
 */
#include "scene2d/nodes/ParticlesNode.h"

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/ResourceProvider.h"
#include "player/serialization/RecordType.h"
#include "content/assets/TextureResource.h"
#include "runtime/core/Log.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#if __has_include("scene2d/commands/MediaCommands.h")
#include "scene2d/commands/MediaCommands.h"
// Without the header this stays undefined and InstallCommandHook has an empty body.
#define SCENARA_HAVE_MEDIA_COMMAND_HOOKS 1
#endif

namespace Scenara::Player {

using Runtime::Log;
using Particles::AtlasData;
using Particles::BundleData;
using Particles::ParticleBundle;

// A load that fails at some step still calls onComplete, with Value left empty. Only a load
// overtaken by Unload or by the end of the resource ends silently.
void ParticleBundleResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  Value.reset();
  if (paths.size() < 2 || paths[0].empty() || paths[1].empty()) {
    onComplete();
    return;
  }
  const std::string atlasPath = paths[1];
  // The callbacks keep a weak pointer and the number seen at the start. A load started at 0 is
  // stale once Unload has made the counter 1, and when the resource is gone the lock fails, so the
  // check never has to touch the resource itself.
  std::weak_ptr<int> alive = generation_;
  const int generation = *generation_;
  auto current = [alive, generation] {
    auto g = alive.lock();
    return g && *g == generation;
  };
  const std::string bundlePath = paths[0];
  ResourceProvider::LoadText(bundlePath, [this, bundlePath, atlasPath, onComplete,
                                          current](std::optional<std::string> text) {
    if (!current()) return;
    std::string error;
    std::optional<BundleData> bundle = text ? Particles::ReadBundle(*text, &error) : std::nullopt;
    // Only text that arrived but could not be parsed is logged here; a missing text passes on
    // without a message from this function.
    if (text && !bundle) Log::Warning("ParticleBundleResource: \"" + bundlePath + "\": " + error);
    if (!bundle) return onComplete();
    // The parsed bundle moves into the callback, which is mutable so that the bundle can be moved
    // on again into the texture step.
    ResourceProvider::LoadText(atlasPath, [this, atlasPath, onComplete, current,
                                           bundle = std::move(*bundle)](std::optional<std::string> text) mutable {
      if (!current()) return;
      std::string error;
      std::optional<AtlasData> atlas = text ? Particles::ReadAtlas(*text, &error) : std::nullopt;
      if (text && !atlas) Log::Warning("ParticleBundleResource: \"" + atlasPath + "\": " + error);
      const std::string image = atlas ? Particles::AtlasImagePath(atlasPath, *atlas) : std::string();
      if (atlas && image.empty())
        Log::Warning("ParticleBundleResource: \"" + atlasPath + "\": sprite atlas names no image (meta.image)");
      // The image path is also empty when the atlas is missing, so this one test covers both cases
      // and makes the dereference of atlas below valid.
      if (image.empty()) return onComplete();
      TextureResource::Load(image, [this, onComplete, current, bundle = std::move(bundle),
                                    atlas = std::move(*atlas)](std::shared_ptr<Runtime::Texture> texture) mutable {
        // Value is reached through the captured resource pointer, so this check must come before
        // the assignment.
        if (!current()) return;
        if (texture) Value = std::make_shared<ParticleBundle>(std::move(bundle), std::move(atlas), std::move(texture));
        onComplete();
      });
    });
  });
}

void ParticleBundleResource::Unload() {
  ++*generation_;  // a load still under way completes nothing
  // Release runs while the pointer is still set; the reset alone would just drop this reference to
  // the bundle.
  if (Value) Value->Release();
  Value.reset();
}

namespace Scene2DNodes {

const RecordType& ParticlesNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.ParticlesNode+Description")
          .Member("path", &Description::path)
          .Member("atlasPath", &Description::atlasPath)
          .Member("emitter", &Description::emitter)
          .Member("layer", &Description::layer)
          .Member("x", &Description::x)
          .Member("y", &Description::y)
          .Member("scale", &Description::scale)
          .Member("rotation", &Description::rotation)
          .Register();
  return type;
}

void ParticlesNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d || !d->path || d->path->empty()) return;
  // This pair is the key Create looks up, so both must build it alike, with an absent atlas path
  // as an empty string. Load completes such a pair without a value.
  collector.Add<ParticleBundleResource>(std::vector<std::string>{*d->path, d->atlasPath.value_or("")});
}

std::shared_ptr<Node> ParticlesNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                            TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d || !parent || !d->path) return nullptr;
  // An absent layer name becomes the empty string here and in the instance below, so both refer to
  // the same layer.
  Runtime::Transform* layer = parent->GetOrAdd(d->layer.value_or(""));
  if (!layer) return nullptr;
  auto bundle = context.Get<ParticleBundle>(std::vector<std::string>{*d->path, d->atlasPath.value_or("")});
  // A bundle that did not load means no node, and so does an emitter that cannot be spawned.
  if (!bundle) return nullptr;
  auto effect = bundle->Spawn(d->emitter.value_or(""), layer);
  if (!effect) return nullptr;
  effect->SetName(d->id.value_or(""));
  effect->SetPositionX(d->x);
  effect->SetPositionY(d->y);
  effect->SetScale(d->scale);
  effect->SetRotation(d->rotation);
  return MakeNode<ParticlesNodeInstance>(parent, d->id, std::move(effect), d->layer.value_or(""));
}

void ParticlesNode::InstallCommandHook() {
#ifdef SCENARA_HAVE_MEDIA_COMMAND_HOOKS
  // The lambda captures nothing, so it does not depend on a factory staying alive. It takes over
  // an effect that already exists and sets just its name, leaving position, scale and rotation as
  // they came.
  SceneCommands::MediaCommandHooks::Current().makeParticlesNode =
      [](const std::string& objectId, TransformNodeInstance* parent,
         std::unique_ptr<Particles::ParticleEffectPlayer> effect, const std::string& layer) -> std::shared_ptr<Node> {
    if (!parent || !effect) return nullptr;
    effect->SetName(objectId);
    return MakeNode<ParticlesNodeInstance>(parent, objectId, std::move(effect), layer);
  };
#endif
}

}  // namespace Scene2DNodes

// The names must match exactly; an effect made without a layer answers to the empty name.
void ParticlesNodeInstance::ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) {
  if (effect_ && layer == layer_) effect_->SetColor(tint, saturation);
}

void ParticlesNodeInstance::SetDepth(float z) {
  if (effect_) effect_->SetPositionZ(z);
}

// Only the flag changes here; Update hands the frame time on whatever its value.
void ParticlesNodeInstance::SetVisible(bool visible) {
  if (effect_) effect_->active = visible;
}

void ParticlesNodeInstance::Update(float dt) {
  if (effect_) effect_->Update(dt);
}

// The effect object stays owned by the node after this call, so Effect() does not become null.
void ParticlesNodeInstance::Destroy() {
  if (effect_) effect_->Destroy();
}

}  // namespace Scenara::Player
