/*
 * Starts an animation on a Spine node elsewhere in the same object whenever this node becomes
 * visible. Create builds the node from a copy of its description and shows it at once; SetVisible
 * then finds the target through the root and hands the settings to PlayTrack.
 */
#include "scene2d/nodes/AnimationNode.h"

#include "player/serialization/RecordType.h"
#include "scene2d/nodes/spine/SpineNode.h"

namespace Scenara::Player {

namespace Scene2DNodes {

const RecordType& AnimationNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.AnimationNode+Description")
          .Member("targetID", &Description::targetID)
          .Member("animation", &Description::animation)
          .Member("track", &Description::track)
          .Member("weight", &Description::weight)
          .Member("speed", &Description::speed)
          .Member("mix", &Description::mix)
          .Member("loop", &Description::loop)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> AnimationNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void AnimationNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> AnimationNode::Create(INodeBuildContext&, const NodeDescription& description,
                                            TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return nullptr;
  auto node = MakeNode<AnimationNodeInstance>(parent, *d, parent);
  // Comes after MakeNode, since showing the node already searches the tree for the target and
  // starts the track.
  node->SetVisible(true);
  return node;
}

}  // namespace Scene2DNodes

// Without a parent there is no root, and showing the node then only changes its flag.
AnimationNodeInstance::AnimationNodeInstance(const Scene2DNodes::AnimationNode::Description& description,
                                             TransformNodeInstance* parent)
    : Node(description.id), description_(description), root_(parent ? parent->Root() : nullptr) {}

void AnimationNodeInstance::SetVisible(bool visible) {
  // A repeated call with the same state is ignored, so the animation is not restarted; it takes a
  // hide followed by a show to play it again.
  if (visible == shown_) return;
  // Recorded before the target is looked up: if the search finds no Spine node, showing again
  // without hiding first does not retry.
  shown_ = visible;
  if (!visible || root_ == nullptr) return;
  if (auto* spine = dynamic_cast<SpineNodeInstance*>(root_->FindNode(description_.targetID)))
    spine->PlayTrack(description_.animation.value_or(""), description_.track, description_.weight, description_.speed,
                     description_.mix, description_.loop);
}

}  // namespace Scenara::Player
