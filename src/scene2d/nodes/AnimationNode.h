#pragma once
// The animation node: draws nothing; each time it goes from hidden to shown it plays its
// animation on a track of the Spine node that `targetID` names in the same scene object (looked
// up anew every time), through SpineNodeInstance::PlayTrack. Hiding does not stop the animation.
// Description trees use it to layer blinks, breathing loops or gestures over a skeleton's main
// animation. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "player/data/SceneDescriptions.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

namespace Scene2DNodes {

class AnimationNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> targetID;   // the Spine node to animate
    std::optional<std::string> animation;
    int32_t track = 0;
    float weight = 1;  // passed on (no effect on a Spine node)
    float speed = 1;   // time scale of the track entry
    float mix = 0;     // seconds of mixing from the track's previous animation
    bool loop = true;
  };

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  // Builds the node, which joins the parent and is shown at once (starting the animation).
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Scene2DNodes

class AnimationNodeInstance : public Node {
 public:
  AnimationNodeInstance(const Scene2DNodes::AnimationNode::Description& description, TransformNodeInstance* parent);
  void SetVisible(bool visible) override;

 private:
  Scene2DNodes::AnimationNode::Description description_;
  TransformNodeInstance* root_ = nullptr;
  bool shown_ = false;
};

}  // namespace Scenara::Player
