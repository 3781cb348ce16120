#pragma once
// Legacy breath node: makes a still image seem to breathe. It puts a deformation shader on an
// image node of the same scene object (found by `target`, once: the first time it is shown and the
// image is there), gives the shader a height-map texture "_HeightTex", and every frame feeds it
// "_OffsetRG" and "_OffsetBA" that swing with one sine per height-map channel (BreathMath.h), each
// with its own speed and a random phase in [0, 10]. It draws nothing itself. Hiding it does not
// take the shader off the image. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Vector4.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {
namespace Scene2DNodes::Legacy {

class BreathNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> target;     // id of the image node to deform
    std::optional<std::string> heightmap;  // content path of the height-map texture
    float weightRX = 0, weightRY = 0, speedR = 1;
    float weightGX = 0, weightGY = 0, speedG = 1;
    float weightBX = 0, weightBY = 0, speedB = 1;
    float weightAX = 0, weightAY = 0, speedA = 1;
  };

  static constexpr const char* kDefaultShader = "Scene/Breath";

  // The deformation shader; none: "Scene/Breath" found at first use.
  std::shared_ptr<Runtime::Shader> shader;

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  // None when the height map is not loaded.
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes::Legacy

class BreathNodeInstance : public Node {
 public:
  BreathNodeInstance(TransformNodeInstance* parent, std::shared_ptr<const Scene2DNodes::Legacy::BreathNode::Description> d,
                     std::shared_ptr<Runtime::Texture> heightmap, std::shared_ptr<Runtime::Shader> shader);

  void SetVisible(bool visible) override;
  void Update(float dt) override;

  bool Attached() const { return materials_.has_value(); }
  float Time() const { return time_; }
  const Runtime::Vector4& Phases() const { return phases_; }

 private:
  std::shared_ptr<const Scene2DNodes::Legacy::BreathNode::Description> description_;
  NodeHandle<Node> root_;
  std::shared_ptr<Runtime::Texture> heightmap_;
  std::shared_ptr<Runtime::Shader> shader_;
  Runtime::Vector4 weights1_, weights2_, phases_, rates_;
  float time_ = 0;
  std::optional<std::vector<std::shared_ptr<Runtime::Material>>> materials_;
  Runtime::PropertyId offsetRG_, offsetBA_;
};

}  // namespace Scenara::Player
