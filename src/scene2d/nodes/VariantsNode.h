#pragma once
// Variants node: a group whose one described child is the description stored under the current
// value of a story variable (an outfit, an expression). The choice is made when the scene builds
// or rebuilds the object: the child of an earlier value stays in the group, hidden, until the
// tree is pruned. Keys are compared exactly. No instance class of its own. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player::Scene2DNodes {

class VariantsNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> name;  // the variable that chooses
    std::optional<std::map<std::string, std::shared_ptr<NodeDescription>>> values =
        std::map<std::string, std::shared_ptr<NodeDescription>>{};
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
  // Live description update: a changed variable name or set of keys needs a rebuild; otherwise
  // each value is brought up to date in place (the built child of that value, when there is one).
  std::optional<bool> UpdateInPlace(Node* node, const NodeDescription& before, const NodeDescription& after,
                                    const InPlaceUpdate& recurse) override;
};

}  // namespace Scenara::Player::Scene2DNodes
