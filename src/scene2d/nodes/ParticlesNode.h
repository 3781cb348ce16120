#pragma once
// The particles node: one emitter of a particle bundle placed in a scene layer. The bundle, its
// sprite atlas and the atlas texture load as one resource keyed by (bundle path, atlas path); the
// node spawns the named emitter when its object is built and passes depth, visibility, layer
// colour and the frame time on to the running effect. A particles node has no bounds and is
// never hit. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "content/TypedResource.h"
#include "media/particles/ParticleEffectPlayer.h"
#include "player/data/SceneDescriptions.h"
#include "scene2d/Node.h"

namespace Scenara::Player {

// The bundle record, the atlas record and the atlas texture (whose path is the atlas's
// meta.image: beside the atlas file when it has no "/", else as it stands). Any missing or
// unreadable part completes without a value.
class ParticleBundleResource : public TypedResource<Particles::ParticleBundle> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override;

 private:
  // Guards the callbacks of a load that outlives Unload or the resource.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

namespace Scene2DNodes {

class ParticlesNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> path;
    std::optional<std::string> atlasPath;
    std::optional<std::string> emitter;
    std::optional<std::string> layer;
    float x = 0, y = 0;
    float scale = 1;
    float rotation = 0;  // radians
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;

  // Lets the scene's Particles command hang its started effect in a particles node (when this
  // build has the scene commands' media hooks).
  static void InstallCommandHook();
};

}  // namespace Scene2DNodes

class ParticlesNodeInstance : public Node {
 public:
  ParticlesNodeInstance(const std::optional<std::string>& id, std::unique_ptr<Particles::ParticleEffectPlayer> effect,
                        std::string layer)
      : Node(id), effect_(std::move(effect)), layer_(std::move(layer)) {}

  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override;
  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void Update(float dt) override;
  void Destroy() override;

  Particles::ParticleEffectPlayer* Effect() const { return effect_.get(); }
  const std::string& Layer() const { return layer_; }

 private:
  std::unique_ptr<Particles::ParticleEffectPlayer> effect_;
  std::string layer_;
};

}  // namespace Scenara::Player
