#pragma once
// Legacy camera alpha node: fades image nodes of its scene object with the scale of the scene
// camera, linearly from one opacity to another between two camera scales and clamped at both ends
// (CameraAlphaMath.h). Its targets are image nodes named by id, or the direct image children of
// group nodes named by id, looked up when it is shown or its variables change and cached until the
// next time (so images built later are not affected until then). The cache holds weak handles:
// a target destroyed meanwhile is skipped. It draws nothing. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

class ImageNodeInstance;

namespace Scene2DNodes::Legacy {

class CameraAlphaNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::vector<std::optional<std::string>>> targets;
    float scaleFrom = 0, scaleAlphaFrom = 0, scaleTo = 0, scaleAlphaTo = 0;
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes::Legacy

class CameraAlphaNodeInstance : public Node {
 public:
  CameraAlphaNodeInstance(TransformNodeInstance* parent,
                          std::shared_ptr<const Scene2DNodes::Legacy::CameraAlphaNode::Description> description);

  // Both drop the target cache and apply the opacity at once (Update(0)); neither looks at its
  // argument.
  void SetVisible(bool visible) override;
  void SetVariables(const NodeVariables& variables) override;
  void Update(float dt) override;

  // The live cached targets (empty before the first lookup).
  std::vector<std::shared_ptr<ImageNodeInstance>> Targets() const;

 private:
  void FindTargets();
  std::shared_ptr<const Scene2DNodes::Legacy::CameraAlphaNode::Description> description_;
  NodeHandle<Node> root_;
  std::optional<std::vector<NodeHandle<ImageNodeInstance>>> targets_;
};

}  // namespace Scenara::Player
