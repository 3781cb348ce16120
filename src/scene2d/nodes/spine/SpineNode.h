#pragma once
// The Spine node: a skeletal animation (Spine JSON skeleton + Spine atlas with its page images)
// drawn in one scene layer. It can start with a skin and a looping animation, plays animations by
// name looping or held at a fraction of their length (Animate), plays extra tracks for animation
// nodes (PlayTrack), takes skins from skin nodes (SetSkin), and takes part in the per-layer tint
// and saturation through its atlas pages' materials.
//
// SpineDataResource loads the two texts and the page images named by the atlas (".png" lines,
// next to the atlas) through the resource provider; a page that cannot be loaded becomes a 2 x 2
// placeholder under its name. Every loading failure completes without a value (logged), and the
// node is then not built. The page materials use the "Spine/Skeleton" shader.
//
// Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/TypedResource.h"
#include "player/data/SceneDescriptions.h"
#include "runtime/core/Handle.h"
#include "runtime/skeleton/spine/SkeletonAnimation.h"
#include "runtime/skeleton/spine/SkeletonData.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

class SpineDataResource : public TypedResource<Runtime::Spine::SkeletonData> {
 public:
  // paths: the skeleton text, then the atlas text.
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  // Destroys the page textures and drops the materials and the data.
  void Unload() override;

  // The page image paths an atlas text names: its lines ending in ".png", trimmed, joined to the
  // atlas path's folder (carriage returns removed first).
  static std::vector<std::string> PagePaths(const std::string& atlasText, const std::string& atlasPath);
  // The skeleton data from the texts and the loaded page textures, or none (the reason logged).
  static std::shared_ptr<Runtime::Spine::SkeletonData> Build(const std::string& skeletonText,
                                                             const std::string& atlasText,
                                                             const std::vector<std::shared_ptr<Runtime::Texture>>& pages,
                                                             const std::string& path);

 private:
  std::shared_ptr<int> loadToken_;
};

namespace Scene2DNodes {

class SpineNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> path;       // skeleton data (Spine JSON)
    std::optional<std::string> atlasPath;  // Spine atlas; page images next to it
    std::optional<std::string> layer;
    std::optional<std::string> skin;       // set at creation when not empty
    std::optional<std::string> animation;  // looped from creation when not empty
  };

  // How many recently used skeleton data stay loaded into the next resource set.
  static constexpr int kDataCapacity = 3;

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes

class SpineNodeInstance : public Node {
 public:
  SpineNodeInstance(const Scene2DNodes::SpineNode::Description& description,
                    std::shared_ptr<Runtime::Spine::SkeletonAnimation> animation,
                    std::vector<std::shared_ptr<Runtime::Material>> materials);

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override;
  void Animate(const std::string& animation, float t) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  std::optional<LayerNameList> GetLayers() override;
  void Destroy() override;

  // Puts the skin on the skeleton in its setup pose and shows it at once; a name the skeleton
  // lacks is logged ("Unable to set spine skin <name> <reason>") and changes nothing.
  void SetSkin(const std::string& name);
  // Plays the animation on a track for an animation node: a looping animation already on that
  // track only takes the new speed and mix; otherwise it is set with that mix and speed. The
  // weight has no effect. Does not change the entry Animate holds.
  void PlayTrack(const std::string& name, int track, float weight, float speed, float mix, bool loop);

  const Scene2DNodes::SpineNode::Description& GetDescription() const { return description_; }
  Runtime::Spine::SkeletonAnimation* Component() const { return animation_.get(); }
  Runtime::Object* SkeletonObject() const { return animation_ ? animation_->GetObject() : nullptr; }
  const std::shared_ptr<Runtime::Spine::TrackEntry>& CurrentEntry() const { return current_; }
  const std::vector<std::shared_ptr<Runtime::Material>>& Materials() const { return materials_; }
  bool SaturationEnabled() const { return saturationEnabled_; }

 private:
  Scene2DNodes::SpineNode::Description description_;
  std::shared_ptr<Runtime::Spine::SkeletonAnimation> animation_;
  std::shared_ptr<Runtime::Spine::TrackEntry> current_;
  std::vector<std::shared_ptr<Runtime::Material>> materials_;
  bool saturationEnabled_ = false;
};

}  // namespace Scenara::Player
