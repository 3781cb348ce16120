#pragma once
// The Spine skin node: draws nothing; each time it is shown it puts its skin on the Spine node of
// the same scene object that `spineID` names (looked up anew every time, never cached). Several
// skin nodes may name one Spine node: the one shown last decides. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "player/data/SceneDescriptions.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

class SpineNodeInstance;

namespace Scene2DNodes {

class SpineSkinNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> spineID;  // id of the Spine node to dress
    std::optional<std::string> skin;
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  // Always builds the node (it joins the parent and is shown at once).
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes

class SpineSkinNodeInstance : public Node {
 public:
  SpineSkinNodeInstance(const Scene2DNodes::SpineSkinNode::Description& description, TransformNodeInstance* parent);
  // From hidden to shown: SetSkin on the target. Hiding does nothing to the skeleton.
  void SetVisible(bool visible) override;
  // The Spine node `spineID` names in the object, or none.
  SpineNodeInstance* FindTarget() const;

 private:
  Scene2DNodes::SpineSkinNode::Description description_;
  TransformNodeInstance* top_ = nullptr;
  bool visible_ = false;
};

}  // namespace Scenara::Player
