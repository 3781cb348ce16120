/*
 * Chooses one child description by the value of a story variable and builds it under a plain
 * group. ExpandChildren makes the choice and Create supplies the group, which carries no placement
 * of its own. UpdateInPlace works on the whole table of values, not just the chosen entry.
 */
#include "scene2d/nodes/VariantsNode.h"

#include "player/serialization/RecordType.h"

namespace Scenara::Player::Scene2DNodes {

const RecordType& VariantsNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.VariantsNode+Description")
          .Member("name", &Description::name)
          .Member("values", &Description::values)
          .Register();
  return type;
}

// With `name` "mood" and mood = "sad", the result is a list holding just the entry for "sad". An
// unset or empty variable, or a value without an entry, gives none.
std::optional<NodeDescriptionList> VariantsNode::ExpandChildren(const NodeDescription& description,
                                                                const NodeVariables& variables) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr || !d->name || !d->values) return std::nullopt;
  auto variable = variables.find(*d->name);
  if (variable == variables.end() || variable->second.empty()) return std::nullopt;
  auto value = d->values->find(variable->second);
  if (value == d->values->end()) return std::nullopt;
  return NodeDescriptionList{value->second};
}

void VariantsNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> VariantsNode::Create(INodeBuildContext&, const NodeDescription& description,
                                           TransformNodeInstance* parent) {
  if (dynamic_cast<const Description*>(&description) == nullptr) return nullptr;
  return TransformNodeInstance::Make(description.id, parent);
}

std::optional<bool> VariantsNode::UpdateInPlace(Node* node, const NodeDescription& before,
                                                const NodeDescription& after, const InPlaceUpdate& recurse) {
  auto* old = dynamic_cast<const Description*>(&before);
  auto* now = dynamic_cast<const Description*>(&after);
  if (old == nullptr || now == nullptr) return std::nullopt;
  if (old->name != now->name) return false;
  if (old->values.has_value() != now->values.has_value()) return false;
  if (!now->values) return true;
  // Equal sizes, together with each new key being found in the old table below, mean that both
  // tables have the same keys; an added, removed or renamed key returns false.
  if (old->values->size() != now->values->size()) return false;
  auto* group = node ? node->AsGroup() : nullptr;
  for (const auto& [key, value] : *now->values) {
    auto was = old->values->find(key);
    if (was == old->values->end()) return false;
    // A variant that is not built normally has no child with its id, so null is passed on for it
    // and its descriptions still go through `recurse`.
    Node* child = group != nullptr && value ? group->FindChild(value->id) : nullptr;
    if (!recurse(child, was->second.get(), value.get())) return false;
  }
  return true;
}

}  // namespace Scenara::Player::Scene2DNodes
