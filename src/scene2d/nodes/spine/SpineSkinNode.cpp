/*
 * Builds an invisible node whose only effect is to change the skin of a Spine node found by id
 * under the same root. Create shows the node at once, which triggers the first SetSkin; later hide
 * and show cycles trigger it again.
 */
#include "scene2d/nodes/spine/SpineSkinNode.h"

#include "player/serialization/RecordType.h"
#include "scene2d/nodes/spine/SpineNode.h"

namespace Scenara::Player {

namespace Scene2DNodes {

const RecordType& SpineSkinNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.SpineSkinNode+Description")
          .Member("spineID", &Description::spineID)
          .Member("skin", &Description::skin)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> SpineSkinNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void SpineSkinNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> SpineSkinNode::Create(INodeBuildContext&, const NodeDescription& description,
                                            TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return nullptr;
  auto node = MakeNode<SpineSkinNodeInstance>(parent, *d, parent);
  // visible_ starts false, so this call counts as a change from hidden to shown and applies the
  // skin during creation.
  node->SetVisible(true);
  return node;
}

}  // namespace Scene2DNodes

SpineSkinNodeInstance::SpineSkinNodeInstance(const Scene2DNodes::SpineSkinNode::Description& description,
                                             TransformNodeInstance* parent)
    : Node(description.id), description_(description), top_(parent ? parent->Root() : nullptr) {}

void SpineSkinNodeInstance::SetVisible(bool visible) {
  // Showing a node that is already shown stops here, so the skin is applied again only after a
  // hide.
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) return;
  if (SpineNodeInstance* target = FindTarget()) target->SetSkin(description_.skin.value_or(""));
}

SpineNodeInstance* SpineSkinNodeInstance::FindTarget() const {
  // Without a parent there is no root to search, and a spineID whose name index is negative ends
  // the search before the tree is walked.
  if (top_ == nullptr || Node::GetNameIndex(description_.spineID, false) < 0) return nullptr;
  // A node of another type with that id gives null through the cast, and SetVisible then does
  // nothing.
  return dynamic_cast<SpineNodeInstance*>(top_->FindNode(description_.spineID));
}

}  // namespace Scenara::Player
