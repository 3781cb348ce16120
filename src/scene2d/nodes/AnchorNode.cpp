/*
 * Builds anchors from their descriptions, updates them in place and reads their world placement
 * back for the moves that aim at them. Create makes the transform of the anchor's layer and writes
 * the described position and scale; the getters look that transform up again at each call, so they
 * give its current state, parents included.
 */
#include "scene2d/nodes/AnchorNode.h"

#include <cmath>

#include "player/serialization/RecordType.h"

namespace Scenara::Player {
namespace Scene2DNodes {

const RecordType& AnchorNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.AnchorNode+Description")
          .Member("layer", &Description::layer)
          .Member("x", &Description::x)
          .Member("y", &Description::y)
          .Member("scale", &Description::scale)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> AnchorNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void AnchorNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> AnchorNode::Create(INodeBuildContext&, const NodeDescription& description,
                                         TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return nullptr;
  auto node = MakeNode<AnchorNodeInstance>(parent, d->id, parent, d->layer.value_or(""));
  // The layer's transform has to exist before the position and scale are set; without it the
  // anchor is given up.
  if (node->GetOrAdd(node->GetLayer()) == nullptr) return nullptr;
  node->SetPositionX(d->x);
  node->SetPositionY(d->y);
  node->SetScale(d->scale);
  return node;
}

// Three answers: no value when either description is not an anchor's, false when the node must be
// rebuilt, true when nothing is left to do.
std::optional<bool> AnchorNode::UpdateInPlace(Node* node, const NodeDescription& before, const NodeDescription& after,
                                              const InPlaceUpdate&) {
  auto* old = dynamic_cast<const Description*>(&before);
  auto* now = dynamic_cast<const Description*>(&after);
  if (old == nullptr || now == nullptr) return std::nullopt;
  // Compares the optionals themselves, so going from an absent layer to an empty one also asks for
  // a rebuild, although Create treats the two alike.
  if (old->layer != now->layer) return false;
  auto* anchor = dynamic_cast<AnchorNodeInstance*>(node);
  if (anchor == nullptr) return true;
  // Only fields that differ between the descriptions are written; an unchanged one leaves the
  // running node's current value alone.
  if (old->x != now->x) anchor->SetPositionX(now->x);
  if (old->y != now->y) anchor->SetPositionY(now->y);
  if (old->scale != now->scale) anchor->SetScale(now->scale);
  return true;
}

}  // namespace Scene2DNodes

AnchorNodeInstance::AnchorNodeInstance(const std::optional<std::string>& id, TransformNodeInstance* parentNode,
                                       std::string layerName)
    : TransformNodeInstance(id, parentNode), layer(std::move(layerName)) {}

float AnchorNodeInstance::GetWorldScale() {
  const Runtime::Transform* t = GetTransform(layer);
  // The sign is dropped so that a mirrored object still gives a positive scale: a world x scale of
  // -2 yields 2.
  return t ? std::fabs(t->LossyScale().x) : 1.0f;
}

const std::string& AnchorNodeInstance::GetLayer() { return layer; }

Runtime::Vector2 AnchorNodeInstance::GetWorldPosition() {
  const Runtime::Transform* t = GetTransform(layer);
  if (t == nullptr) return {0.0f, 0.0f};
  const Runtime::Vector3 p = t->Position();
  return {p.x, p.y};
}

}  // namespace Scenara::Player
