#pragma once
// Anchor node: a named point of a scene object in one scene layer, with a position and a scale
// that object and camera moves aim at by id. A group node with a layer; it draws nothing. Its
// world position and scale are read from its transform in its layer ((0, 0) and 1 without one).
// The DragonBones anchor derives from it and answers the same three questions from a bone.
// Main thread only.
#include <optional>
#include <string>

#include "runtime/core/Vector2.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {
namespace Scene2DNodes {

class AnchorNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> layer;
    float x = 0, y = 0;
    float scale = 1;
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  // None when the anchor's layer transform cannot be made (the node has joined the parent's list
  // by then, without a transform).
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
  // Live description update: a changed layer needs a rebuild; a changed position or scale is set
  // on the running anchor (nothing to set when there is none, or it is not an anchor).
  std::optional<bool> UpdateInPlace(Node* node, const NodeDescription& before, const NodeDescription& after,
                                    const InPlaceUpdate& recurse) override;
};

}  // namespace Scene2DNodes

class AnchorNodeInstance : public TransformNodeInstance {
 public:
  AnchorNodeInstance(const std::optional<std::string>& id, TransformNodeInstance* parent, std::string layer);

  // |x| of the world scale of the layer transform; 1 without one.
  virtual float GetWorldScale();
  virtual const std::string& GetLayer();
  // World x and y of the layer transform; (0, 0) without one.
  virtual Runtime::Vector2 GetWorldPosition();

 protected:
  std::string layer;
};

}  // namespace Scenara::Player
