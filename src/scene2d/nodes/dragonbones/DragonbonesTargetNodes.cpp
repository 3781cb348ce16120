/*
 * Builds the helper nodes that steer a DragonBones node placed elsewhere in the scene: an anchor
 * that follows a bone, a skin that redresses the armature, and two kinds of chooser for slot
 * displays. Each factory casts the generic description to its own type and gives up with null on a
 * mismatch. The instances hold no armature; they look their target up from the root by id and then
 * drive it through its public methods. Display choices go through SetSlotDisplay and so show from
 * the target's next Update. A missing target makes a call do nothing, or answer with a neutral
 * value, instead of failing.
 */
#include "scene2d/nodes/dragonbones/DragonbonesTargetNodes.h"

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "player/serialization/RecordType.h"
#include "scene2d/nodes/dragonbones/DragonbonesDataLoader.h"

namespace Scenara::Player {

// Null comes back for a null root, for an id that is not found and for a node of another type, so
// callers need just one check. The found node must already be owned by a shared_ptr, because
// shared_from_this depends on that.
std::shared_ptr<DragonbonesNodeInstance> FindDragonbonesNode(TransformNodeInstance* root,
                                                             const std::optional<std::string>& id) {
  if (!root) return nullptr;
  Node* found = root->FindNode(id);
  if (!found) return nullptr;
  return std::dynamic_pointer_cast<DragonbonesNodeInstance>(found->shared_from_this());
}

namespace {

// The first DragonBones node below the group, depth first in child order.
std::shared_ptr<DragonbonesNodeInstance> FindAnyDB(TransformNodeInstance* group) {
  // The group itself is not tested, only what lies below it. A child is tested before its own
  // subtree, and that subtree before the next sibling, so a deep match under the first child wins
  // over a direct second child.
  if (!group) return nullptr;
  for (const auto& child : group->Children()) {
    if (auto db = std::dynamic_pointer_cast<DragonbonesNodeInstance>(child)) return db;
    if (auto* sub = child->AsGroup())
      if (auto db = FindAnyDB(sub)) return db;
  }
  return nullptr;
}

}  // namespace

namespace Scene2DNodes {

// --- Anchor node ---

const RecordType& DragonbonesAnchorNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.DragonbonesAnchorNode+Description")
          .Member("dragonbonesID", &Description::dragonbonesID)
          .Member("bone", &Description::bone)
          .Member("scale", &Description::scale)
          .Register();
  return type;
}

std::shared_ptr<Node> DragonbonesAnchorNode::Create(INodeBuildContext&, const NodeDescription& description,
                                                    TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d) return nullptr;
  // The first parent goes to MakeNode and the second to the instance's constructor. Bone and
  // target id have the same optional string type there, so swapping them would still compile.
  auto node = MakeNode<DragonbonesAnchorInstance>(parent, d->id, parent, d->bone, d->dragonbonesID);
  node->SetScale(d->scale);
  return node;
}

// --- Skin node ---

const RecordType& DragonbonesSkinNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.DragonbonesSkinNode+Description")
          .Member("dragonbonesID", &Description::dragonbonesID)
          .Member("path", &Description::path)
          .Member("atlasPaths", &Description::atlasPaths)
          .Register();
  return type;
}

void DragonbonesSkinNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d) return;
  // Create must ask the context with the same loader and the same path list, in the same order, so
  // both build it through DataPaths.
  collector.Add<DragonbonesDataLoader>(DragonbonesNode::DataPaths(d->path, d->atlasPaths));
}

std::shared_ptr<Node> DragonbonesSkinNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                                  TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  // Unlike the other factories here, this one needs a parent, since it takes the root from it
  // without a check.
  if (!d || !parent) return nullptr;
  auto data = context.Get<DragonbonesDataLoader>(DragonbonesNode::DataPaths(d->path, d->atlasPaths));
  if (!data) return nullptr;
  auto node = MakeNode<DragonbonesSkinInstance>(parent, *d, data, parent->Root());
  // Showing the node is what applies the skin, so this call makes it take effect during creation.
  // The target is searched for at that moment.
  node->SetVisible(true);
  return node;
}

// --- Variants node ---

const RecordType& DragonbonesVariantsNode::Condition::StaticType() {
  static const RecordType& type =
      RecordDefinition<Condition>("Scenara.Player.Scene2DNodes.DragonbonesVariantsNode+Condition")
          .Member("negative", &Condition::negative)
          .Member("name", &Condition::name)
          .Member("values", &Condition::values)
          .Register();
  return type;
}

const RecordType& DragonbonesVariantsNode::Conditions::StaticType() {
  // The nested record type is registered before the one that refers to it; Description does the
  // same with Conditions, so asking for the outermost type registers all three. The function-local
  // statics keep each registration to one run.
  Condition::StaticType();
  static const RecordType& type =
      RecordDefinition<Conditions>("Scenara.Player.Scene2DNodes.DragonbonesVariantsNode+Conditions")
          .Member("conditions", &Conditions::conditions)
          .Register();
  return type;
}

const RecordType& DragonbonesVariantsNode::Description::StaticType() {
  Conditions::StaticType();
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.DragonbonesVariantsNode+Description")
          .Member("dragonbonesID", &Description::dragonbonesID)
          .Member("slots", &Description::slots)
          .Member("animations", &Description::animations)
          .Register();
  return type;
}

// Matches when the named variable exists and its value is in the set; negative then flips the
// result. With name "mood" and values {"happy"}, mood = "sad" gives false, or true when negative.
// A missing variable or an absent name counts as no match, so a negative condition passes there.
bool DragonbonesVariantsNode::Condition::Check(const NodeVariables& variables) const {
  bool matched = false;
  if (name) {
    auto it = variables.find(*name);
    // A condition without values accepts no value.
    matched = it != variables.end() && values && values->count(it->second) > 0;
  }
  return negative ? !matched : matched;
}

bool DragonbonesVariantsNode::Conditions::Check(const NodeVariables& variables) const {
  if (!conditions) return true;  // no list: nothing to fail
  // All conditions must hold. Null entries are skipped, and an empty list passes just as an absent
  // one does.
  for (const auto& c : *conditions)
    if (c && !c->Check(variables)) return false;
  return true;
}

std::shared_ptr<Node> DragonbonesVariantsNode::Create(INodeBuildContext&, const NodeDescription& description,
                                                      TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d) return nullptr;
  // The instance gets its own copy of the description, as it reads it again at each SetVariables.
  // Without a parent the root is null, the lookup finds nothing and the node stays idle.
  return MakeNode<DragonbonesVariantsInstance>(parent, std::make_shared<Description>(*d), parent ? parent->Root() : nullptr);
}

// --- Legacy tags node ---

namespace Legacy {

const RecordType& DragonbonesTagsNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.Legacy.DragonbonesTagsNode+Description")
          .Member("dragonbonesID", &Description::dragonbonesID)
          .Member("tags", &Description::tags)
          .Member("ignoreSlots", &Description::ignoreSlots)
          .Register();
  return type;
}

// Splits a comma-separated list into keys with their values, keeping keys in order of first
// appearance and merging repeats. "hair:red,hat:,hair:blue,dark" gives hair = {red, blue}, hat =
// {} and tag = {dark}. Spaces are not trimmed, and just the first colon separates, so "a:b:c" is
// key "a" with value "b:c".
std::vector<std::pair<std::string, std::vector<std::string>>> DragonbonesTagsNode::ParseTags(const std::string& tags) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  // The returned reference points into out, and adding another key may move the elements, so it
  // has to be used before the next call.
  auto entry = [&](const std::string& key) -> std::vector<std::string>& {
    for (auto& e : out)
      if (e.first == key) return e.second;
    out.emplace_back(key, std::vector<std::string>{});
    return out.back().second;
  };
  size_t start = 0;
  while (start <= tags.size()) {
    // A start equal to the size is still valid for find and substr and yields an empty piece,
    // which covers an empty string and a trailing comma. The last piece sets start to size + 1,
    // which ends the loop.
    size_t comma = tags.find(',', start);
    std::string piece = tags.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? tags.size() + 1 : comma + 1;
    if (piece.empty()) continue;
    size_t colon = piece.find(':');
    if (colon == std::string::npos) {
      // A piece with no colon is filed under the key "tag", so it affects slots whose names begin
      // with "tag". A piece that starts with a colon has no key and is dropped.
      entry("tag").push_back(piece);
    } else if (colon > 0) {
      // The key is created even when its value is empty. That matters later: a key without values
      // blanks its slots.
      auto& values = entry(piece.substr(0, colon));
      std::string value = piece.substr(colon + 1);
      if (!value.empty()) values.push_back(value);
    }
  }
  return out;
}

std::shared_ptr<Node> DragonbonesTagsNode::Create(INodeBuildContext&, const NodeDescription& description,
                                                  TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d) return nullptr;
  auto node =
      MakeNode<DragonbonesTagsNodeInstance>(parent, std::make_shared<Description>(*d), parent ? parent->Root() : nullptr);
  node->SetVisible(true);
  return node;
}

}  // namespace Legacy
}  // namespace Scene2DNodes

DragonbonesAnchorInstance::DragonbonesAnchorInstance(const std::optional<std::string>& id,
                                                     TransformNodeInstance* parent, std::optional<std::string> bone,
                                                     std::optional<std::string> dragonbonesId)
    : AnchorNodeInstance(id, parent, std::string()), bone_(std::move(bone)), dragonbonesId_(std::move(dragonbonesId)) {}

std::shared_ptr<DragonbonesNodeInstance> DragonbonesAnchorInstance::FindDragonbonesTarget() {
  if (auto cached = target_.Get()) return cached;
  auto found = FindDragonbonesNode(Root(), dragonbonesId_);
  target_ = found;  // a miss is looked up again at the next query
  return found;
}

Runtime::Vector2 DragonbonesAnchorInstance::GetWorldPosition() {
  auto target = FindDragonbonesTarget();
  if (!target || !bone_) return {0, 0};
  return target->GetBoneWorldPosition(*bone_);
}

// Returns a reference to the target's own layer string, or to a static empty one when there is no
// target or layer. The former is good only while the target node lives, so copy it to keep it.
const std::string& DragonbonesAnchorInstance::GetLayer() {
  static const std::string none;
  auto target = FindDragonbonesTarget();
  if (!target || !target->Layer()) return none;
  return *target->Layer();
}

DragonbonesSkinInstance::DragonbonesSkinInstance(const Scene2DNodes::DragonbonesSkinNode::Description& description,
                                                 std::shared_ptr<DragonBonesData> data, TransformNodeInstance* root)
    : Node(description.id), targetId_(description.dragonbonesID), data_(std::move(data)), root_(root) {}

// Acts only on a change from hidden to shown. Hiding leaves the applied skin on the armature, and
// showing again applies it anew.
void DragonbonesSkinInstance::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) return;
  if (auto target = FindDragonbonesNode(root_, targetId_)) target->ApplySkinData(data_);
}

// The base is initialised before the members, so description->id is read before the pointer is
// moved from.
DragonbonesVariantsInstance::DragonbonesVariantsInstance(
    std::shared_ptr<const Scene2DNodes::DragonbonesVariantsNode::Description> description, TransformNodeInstance* root)
    : Node(description->id), description_(std::move(description)), root_(root) {}

// Caches the target once found; after a miss the next call searches again. Slots and animations
// are then chosen independently from the same variables.
void DragonbonesVariantsInstance::SetVariables(const NodeVariables& variables) {
  auto target = target_.Get();
  if (!target) {
    target = FindDragonbonesNode(root_, description_->dragonbonesID);
    target_ = target;
  }
  if (!target) return;
  if (description_->slots) {
    for (const auto& [slot, candidates] : *description_->slots) {
      std::optional<std::string> chosen;
      if (candidates)
        for (const auto& [display, conditions] : *candidates)
          if (!conditions || conditions->Check(variables)) {
            // The first display whose conditions hold wins, and null conditions hold for any
            // variables, so such an entry serves as a fallback and hides those after it.
            chosen = display;
            break;
          }
      // Sent even when nothing matched: an empty choice makes the slot show nothing instead of
      // keeping its previous display.
      target->SetSlotDisplay(slot, chosen);
    }
  }
  if (description_->animations) {
    for (const auto& [animation, conditions] : *description_->animations)
      if (!conditions || conditions->Check(variables)) {
        // Only the first matching animation is started. If none matches, the current one is left
        // alone.
        target->Animate(animation, -1);
        break;
      }
  }
}

DragonbonesTagsNodeInstance::DragonbonesTagsNodeInstance(
    std::shared_ptr<const Scene2DNodes::Legacy::DragonbonesTagsNode::Description> description, TransformNodeInstance* root)
    : Node(description->id), description_(std::move(description)), root_(root) {}

std::shared_ptr<DragonbonesNodeInstance> DragonbonesTagsNodeInstance::FindTarget() {
  if (auto cached = target_.Get()) return cached;
  // Without an id the first DragonBones node in the tree is taken. This result is not cached, so
  // each call searches afresh.
  if (!description_->dragonbonesID) return FindAnyDB(root_);
  auto found = FindDragonbonesNode(root_, description_->dragonbonesID);
  target_ = found;
  return found;
}

// Every show applies the tags again, with no check for a change, and hiding undoes nothing.
void DragonbonesTagsNodeInstance::SetVisible(bool visible) {
  if (!visible) return;
  auto target = FindTarget();
  // Absent tags choose nothing; a target without a default skin has no slots to choose in.
  if (!target || !description_->tags) return;
  const auto tags = Scene2DNodes::Legacy::DragonbonesTagsNode::ParseTags(*description_->tags);
  // The names are fetched before SlotDisplayOrder is read, because that order is the one in which
  // these entries were made; at() below relies on both covering the same slots.
  const auto* names = target->GetSlotDisplayNames();
  if (!names) return;
  for (const std::string& slot : target->SlotDisplayOrder()) {
    if (description_->ignoreSlots && description_->ignoreSlots->count(slot)) continue;
    const auto& displays = names->at(slot);
    for (const auto& [key, values] : tags) {
      // The key has to be a prefix of the slot name: "hair" takes in "hair_front" but not
      // "long_hair". Slots that match no key keep their display.
      if (slot.rfind(key, 0) != 0) continue;
      // Blanks the slot first, so it stays empty if no display fits. As later requests replace
      // earlier ones, the last matching key decides: if "hair" picks a display and a later
      // "hair_front" finds none, the slot ends up empty.
      target->SetSlotDisplay(slot, std::nullopt);
      if (values.empty()) continue;
      for (const auto& display : displays) {
        if (!display) continue;
        bool hit = false;
        // One value found anywhere in the display name is enough. The order of the displays
        // decides, not that of the values: with values {red, blue} and displays "a_blue", "a_red",
        // the slot gets "a_blue".
        for (const auto& v : values)
          if (display->find(v) != std::string::npos) {
            hit = true;
            break;
          }
        if (hit) {
          target->SetSlotDisplay(slot, display);
          break;
        }
      }
    }
  }
}

}  // namespace Scenara::Player
