/*
 * Keeps a tree of nodes in step with engine transforms, one set per scene layer. Position,
 * rotation, scale and visibility are stored in the node first and then written to each existing
 * layer transform; a transform made later by GetOrAdd starts from the stored values, so both
 * orders give the same result. Colour, animation, variables and updates are passed down the child
 * list, while bounds, hits and layer names are gathered up from it. A child that leaves the list
 * is detached so that it does not keep a pointer to its old parent. The factory at the end builds
 * groups from descriptions and updates them in place.
 */
#include "scene2d/nodes/TransformNodeInstance.h"

#include <algorithm>

#include "player/serialization/RecordType.h"
#include "runtime/core/Error.h"
#include "runtime/core/World.h"

namespace Scenara::Player {

TransformNodeInstance::TransformNodeInstance(const std::optional<std::string>& id, TransformNodeInstance* parentNode)
    : Node(id), parent(parentNode) {}

TransformNodeInstance::~TransformNodeInstance() {
  // A node freed without Destroy still must not leave its scene objects drawing.
  for (auto& t : transforms)
    if (t.object) {
      t.object->SetActive(false);
      t.object->Destroy();
    }
}

void TransformNodeInstance::SetDepth(float z) {
  position.z = z;
  ApplyPosition();
}

// The flag is stored as well as applied, because Update tests it and AddLayerTransform gives it to
// layer objects made later. Children are not called: their own visible state is left as it was.
void TransformNodeInstance::SetVisible(bool v) {
  visible = v;
  for (auto& t : transforms)
    if (t.object) t.object->SetActive(v);
}

void TransformNodeInstance::ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) {
  if (!children) return;
  // The size is read again on each pass, so a list that shrinks during a call is not walked past
  // its end. Empty slots are skipped.
  for (size_t i = 0; i < children->size(); ++i)
    if (auto& c = (*children)[i]) c->ApplyLayerColor(layer, tint, saturation);
}

void TransformNodeInstance::Animate(const std::string& animation, float t) {
  if (!children) return;
  for (size_t i = 0; i < children->size(); ++i)
    if (auto& c = (*children)[i]) c->Animate(animation, t);
}

void TransformNodeInstance::SetVariables(const NodeVariables& variables) {
  if (!children) return;
  for (size_t i = 0; i < children->size(); ++i)
    if (auto& c = (*children)[i]) c->SetVariables(variables);
}

bool TransformNodeInstance::GetBounds(Runtime::Bounds& bounds) {
  bounds = {};
  if (!children) return false;
  bool any = false;
  for (size_t i = 0; i < children->size(); ++i) {
    auto& c = (*children)[i];
    Runtime::Bounds b;
    if (!c || !c->GetBounds(b)) continue;
    // The first child's box is copied, not merged, so the default box does not become part of the
    // union. Children spanning x 10 to 20 and 30 to 40 give 10 to 40.
    if (!any) {
      bounds = b;
      any = true;
    } else {
      bounds.Encapsulate(b.Min());
      bounds.Encapsulate(b.Max());
    }
  }
  return any;
}

bool TransformNodeInstance::HitTest(const Runtime::Vector2& point) {
  if (!children) return false;
  for (size_t i = 0; i < children->size(); ++i)
    if (auto& c = (*children)[i]; c && c->HitTest(point)) return true;
  return false;
}

// Merges the children's lists without duplicates, in the order first met: {a, b} and {b, c} give
// {a, b, c}. The result is none when no child returns a list, which differs from an empty list.
std::optional<LayerNameList> TransformNodeInstance::GetLayers() {
  if (!children) return std::nullopt;
  std::optional<LayerNameList> result;
  for (size_t i = 0; i < children->size(); ++i) {
    auto& c = (*children)[i];
    if (!c) continue;
    auto list = c->GetLayers();
    if (!list) continue;
    if (!result) result.emplace();
    for (auto& name : *list)
      if (std::find(result->begin(), result->end(), name) == result->end()) result->push_back(name);
  }
  return result;
}

void TransformNodeInstance::Update(float dt) {
  // A hidden group stops the whole subtree's updates; the time that passes meanwhile is not made
  // up later.
  if (!visible || !children) return;
  for (size_t i = 0; i < children->size(); ++i)
    if (auto& c = (*children)[i]) c->Update(dt);
}

void TransformNodeInstance::Destroy() {
  SetVisible(false);
  if (children) {
    // The list is taken out first: a child's Destroy cannot disturb the walk, and every child
    // leaves the list exactly once.
    auto taken = std::move(*children);
    children->clear();
    for (auto& c : taken)
      if (c) c->Destroy();
    // `taken` still holds the children here, so they are alive for Detach. They are detached only
    // after all of them were destroyed, so a child's Destroy can still reach its parent.
    for (auto& c : taken)
      if (c) Detach(*c);
  }
  for (auto& t : transforms)
    if (t.object) {
      t.object->SetActive(false);
      t.object->Destroy();
    }
  transforms.clear();
}

void TransformNodeInstance::ApplyPosition() {
  for (auto& t : transforms)
    if (t.object) t.object->GetTransform().SetLocalPosition(position);
}

// Recurses towards the root before making anything here, so transforms appear from the top down.
// With plain groups A over B over C, C.GetOrAdd("x") makes A's transform, then B's under it, then
// C's. If an ancestor returns none, this node adds no transform.
Runtime::Transform* TransformNodeInstance::GetOrAdd(const std::string& layer) {
  if (layer.empty()) return nullptr;
  if (auto* existing = GetTransform(layer)) return existing;
  Runtime::Transform* parentTransform = nullptr;
  if (parent != nullptr) {
    parentTransform = parent->GetOrAdd(layer);
    if (parentTransform == nullptr) return nullptr;
  }
  return AddLayerTransform(layer, parentTransform);
}

Runtime::Transform* TransformNodeInstance::AddLayerTransform(const std::string& layer,
                                                             Runtime::Transform* parentTransform) {
  Runtime::ObjectPtr object;
  try {
    object = parentTransform ? Runtime::Object::Create("", &parentTransform->GetObject()) : Runtime::Object::Create("");
  } catch (const Runtime::Error&) {
    return nullptr;  // no world to make it in
  }
  if (!object) return nullptr;
  if (parentTransform) object->SetLayer(parentTransform->GetObject().Layer());
  // A layer first used after the node was moved or hidden must match its other layers, so the
  // stored state is written before the transform is handed out.
  object->SetActive(visible);
  auto& t = object->GetTransform();
  t.SetLocalPosition(position);
  t.SetLocalEulerAngles(rotation);
  t.SetLocalScale(scale);
  transforms.push_back({layer, object});
  // The transform belongs to the scene object, so the pointer stays valid when `transforms` grows
  // and moves its entries.
  return &object->GetTransform();
}

void TransformNodeInstance::AddChild(std::shared_ptr<Node> node) {
  if (!children) children.emplace();
  children->push_back(std::move(node));
}

// scale.y holds the uniform scale and x is derived from it on each call, so flipping twice
// restores x. SetScale(2) on a flipped node gives (-2, 2, 1).
void TransformNodeInstance::ApplyScale() {
  scale.z = 1;
  scale.x = flipped ? -scale.y : scale.y;
  for (auto& t : transforms)
    if (t.object) t.object->GetTransform().SetLocalScale(scale);
}

void TransformNodeInstance::RemoveChild(const Node* node) {
  if (!children || node == nullptr) return;
  auto it = std::find_if(children->begin(), children->end(), [&](const auto& c) { return c.get() == node; });
  if (it == children->end()) return;
  // Holds the child past the erase, which may drop the list's last reference, so that Detach has a
  // live node. The child is not destroyed here; that is left to the caller.
  auto held = std::move(*it);
  children->erase(it);
  Detach(*held);
}

void TransformNodeInstance::ResetTransform() {
  position.x = 0;
  position.y = 0;
  ApplyPosition();
  SetRotation(0);
  scale.y = 1;
  ApplyScale();
  // The flag must be cleared before the last ApplyScale, which is the call that writes a positive
  // x.
  flipped = false;
  ApplyScale();
}

void TransformNodeInstance::SetPositionX(float v) {
  position.x = v;
  ApplyPosition();
}

void TransformNodeInstance::SetPositionY(float v) {
  position.y = v;
  ApplyPosition();
}

void TransformNodeInstance::SetPosition(float x, float y) {
  position.x = x;
  position.y = y;
  ApplyPosition();
}

void TransformNodeInstance::SetScale(float s) {
  scale.y = s;
  ApplyScale();
}

void TransformNodeInstance::SetFlipped(bool f) {
  flipped = f;
  ApplyScale();
}

void TransformNodeInstance::SetRotation(float degrees) {
  rotation.z = degrees;
  for (auto& t : transforms)
    if (t.object) t.object->GetTransform().SetLocalEulerAngles(rotation);
}

Runtime::Transform* TransformNodeInstance::GetTransform(const std::string& layer) const {
  if (auto* o = GetLayerObject(layer)) return &o->GetTransform();
  return nullptr;
}

Runtime::Object* TransformNodeInstance::GetLayerObject(const std::string& layer) const {
  if (layer.empty()) return nullptr;
  for (auto& t : transforms)
    if (t.layer == layer) return t.object.get();
  return nullptr;
}

const std::vector<std::shared_ptr<Node>>& TransformNodeInstance::Children() const {
  static const std::vector<std::shared_ptr<Node>> none;
  return children ? *children : none;
}

Node* TransformNodeInstance::FindChild(const std::optional<std::string>& id) const {
  return FindChildShared(id).get();
}

std::shared_ptr<Node> TransformNodeInstance::FindChildShared(const std::optional<std::string>& id) const {
  if (!children) return nullptr;
  int32_t index = GetNameIndex(id, false);
  // An id without a name index ends the search before any child is compared.
  if (index < 0) return nullptr;
  for (auto& c : *children)
    if (c && c->nameIndex == index) return c;
  return nullptr;
}

namespace {
// Tests the node before its children, so of several nodes with the same index the first in
// depth-first order wins.
Node* FindIn(Node& node, int32_t index) {
  if (node.nameIndex == index) return &node;
  auto* group = node.AsGroup();
  if (group == nullptr) return nullptr;
  for (auto& c : group->Children())
    if (c)
      if (auto* found = FindIn(*c, index)) return found;
  return nullptr;
}
}  // namespace

Node* TransformNodeInstance::FindNode(const std::optional<std::string>& id) {
  int32_t index = GetNameIndex(id, false);
  if (index < 0) return nullptr;
  return FindIn(*this, index);
}

// For a chain M over R over A over B, a call on A or B climbs to R, and a call on R returns R. M,
// having no parent, returns itself.
TransformNodeInstance* TransformNodeInstance::Root() {
  TransformNodeInstance* node = this;
  while (node->parent != nullptr && node->parent->parent != nullptr) node = node->parent;
  return node;
}

// A child whose index is not in `ids` goes with its whole subtree, even if `ids` names something
// below it. Walking backwards keeps the lower indices valid after an erase: with indices 1, 2, 3
// and ids {1, 3}, 3 stays, 2 is erased, and 1 is still at slot 0.
void TransformNodeInstance::RetainChildren(const NameIndexSet& ids) {
  if (!children) return;
  for (size_t i = children->size(); i-- > 0;) {
    if (i >= children->size()) continue;  // a child's Destroy shortened the list
    // A shared copy, so the child survives its own removal from the list until Detach.
    auto child = (*children)[i];
    if (!child) {
      children->erase(children->begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (ids.count(child->nameIndex) != 0) {
      if (auto* group = child->AsGroup()) group->RetainChildren(ids);
      continue;
    }
    child->Destroy();
    // Destroy may have changed the list, so the slot is checked before erasing by index. If the
    // child has moved, RemoveChild looks it up by pointer, and does nothing if it is already gone.
    if (i < children->size() && (*children)[i] == child)
      children->erase(children->begin() + static_cast<std::ptrdiff_t>(i));
    else
      RemoveChild(child.get());
    Detach(*child);
  }
}

// The comparison with `this` leaves alone a group that already has another parent, and makes a
// second Detach harmless.
void TransformNodeInstance::Detach(Node& child) {
  if (auto* group = child.AsGroup(); group != nullptr && group->parent == this) group->parent = nullptr;
}

namespace Scene2DNodes {

const RecordType& TransformNode::Description::StaticType() {
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.TransformNode+Description")
          .Member("x", &Description::x)
          .Member("y", &Description::y)
          .Member("scale", &Description::scale)
          .Member("children", &Description::children)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> TransformNode::ExpandChildren(const NodeDescription& description,
                                                                 const NodeVariables&) {
  if (auto* d = dynamic_cast<const Description*>(&description)) return d->children;
  return std::nullopt;
}

void TransformNode::CollectResources(IResourceCollector&, const NodeDescription&) {}

std::shared_ptr<Node> TransformNode::Create(INodeBuildContext&, const NodeDescription& description,
                                            TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return nullptr;
  auto node = TransformNodeInstance::Make(d->id, parent);
  // The new group has no layer transforms yet, so these calls only store values; GetOrAdd applies
  // them when a child first needs a layer.
  node->SetPositionX(d->x);
  node->SetPositionY(d->y);
  node->SetScale(d->scale);
  return node;
}

// None means the descriptions are not of this type, false that the change cannot be made in place.
// False can also come after x, y, scale or earlier children were already updated, so it does not
// mean the node is unchanged.
std::optional<bool> TransformNode::UpdateInPlace(Node* node, const NodeDescription& before,
                                                 const NodeDescription& after, const InPlaceUpdate& recurse) {
  auto* old = dynamic_cast<const Description*>(&before);
  auto* now = dynamic_cast<const Description*>(&after);
  if (old == nullptr || now == nullptr) return std::nullopt;
  if (old->children.has_value() != now->children.has_value()) return false;
  if (old->children && old->children->size() != now->children->size()) return false;
  auto* group = node ? node->AsGroup() : nullptr;
  if (group != nullptr) {
    // Only differences between the two descriptions are written, so a position or scale set on the
    // node by other code survives an update that leaves that field alone.
    if (old->x != now->x) group->SetPositionX(now->x);
    if (old->y != now->y) group->SetPositionY(now->y);
    if (old->scale != now->scale) group->SetScale(now->scale);
  }
  if (!now->children) return true;
  for (size_t i = 0; i < now->children->size(); ++i) {
    auto& newChild = (*now->children)[i];
    // Descriptions are paired by list position, but the live child is found by id. Without a group
    // or a new description the node passed on is null, and the descriptions are still compared.
    Node* childNode = group != nullptr && newChild ? group->FindChild(newChild->id) : nullptr;
    if (!recurse(childNode, (*old->children)[i].get(), newChild.get())) return false;
  }
  return true;
}

}  // namespace Scene2DNodes
}  // namespace Scenara::Player
