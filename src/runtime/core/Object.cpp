/*
 * Keeps the object tree consistent while component callbacks run in the middle of changes to it. A
 * root is listed in its scene's roots_ and a child in its parent's children_; SetParent moves an
 * object between these lists, then refreshes destroyPending_ and activeInHierarchy_ down the
 * subtree. A change of activity delivers Awake, OnEnable and OnDisable and queues components for
 * their start. Since callbacks may move, disable or destroy things, the delivering loops run over
 * copies of the component list and test the state again. Destroy only marks and queues, while
 * DestroyNow does the teardown.
 */
#include "runtime/core/Object.h"

#include <algorithm>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/Scene.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

Object::Object(PrivateTag, World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

Object::~Object() = default;

ObjectPtr Object::Create(std::string name, Object* parent) {
  World* world = parent && parent->world_ ? parent->world_ : World::Current();
  if (!world) throw Error("no World exists: create a World or an Application before making objects");
  return world->CreateObject(std::move(name), parent);
}

bool Object::IsPendingComponent(const Component& c) { return c.destroyPending_ || c.destroyed_; }

// Only roots carry scene_, so this climbs to the root; the result is null while that root is
// detached.
Scene* Object::GetScene() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

std::shared_ptr<Object> Object::Parent() const { return parent_ ? parent_->shared_from_this() : nullptr; }

std::shared_ptr<Object> Object::Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }

// Takes one name per round: "Arm/Hand" finds Arm here, then Hand inside it. The first match at a
// level is final, so with two children named Arm only the first is searched for Hand. An empty
// path gives null, and "Arm/" gives Arm.
std::shared_ptr<Object> Object::FindChild(std::string_view path) const {
  const Object* at = this;
  std::shared_ptr<Object> found;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    found = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part) {
        found = c;
        break;
      }
    if (!found) return nullptr;
    at = found.get();
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return found;
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

namespace {
template <class V>
int IndexIn(const V& list, const Object* o) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) return static_cast<int>(i);
  return -1;
}
// The target is clamped to the last index. Moving A from 0 to 2 in A, B, C first erases it,
// leaving B, C, then inserts at 2, the end. The early return also covers an empty list, for which
// the upper bound of clamp would be -1.
template <class V>
void MoveTo(V& list, int from, int to) {
  if (from < 0) return;
  to = std::clamp(to, 0, static_cast<int>(list.size()) - 1);
  auto item = list[static_cast<size_t>(from)];
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, item);
}
}  // namespace

int Object::SiblingIndex() const {
  if (parent_) return IndexIn(parent_->children_, this);
  return scene_ ? IndexIn(scene_->roots_, this) : 0;
}

void Object::SetSiblingIndex(int index) {
  if (destroyed_) return;
  if (parent_) {
    const int before = IndexIn(parent_->children_, this);
    MoveTo(parent_->children_, before, index);
    if (IndexIn(parent_->children_, this) != before) parent_->NotifyChildrenChanged();
  } else if (scene_) {
    MoveTo(scene_->roots_, IndexIn(scene_->roots_, this), index);
  }
}

namespace {
template <class Fn>
void NotifyComponents(const std::vector<std::shared_ptr<Component>>& components, const Object* owner, Fn&& fn) {
  if (components.empty()) return;
  // A callback may add or remove components: the copy keeps the iteration valid, and the owner
  // test skips those detached meanwhile.
  auto copy = components;
  for (const auto& c : copy)
    if (c->GetObject() == owner && c->IsActiveAndEnabled()) fn(*c);
}
}  // namespace

void Object::NotifyChildrenChanged() {
  NotifyComponents(components_, this, [](Component& c) { c.OnTransformChildrenChanged(); });
}

void Object::NotifyRectDimensionsChanged() {
  NotifyComponents(components_, this, [](Component& c) { c.OnRectTransformDimensionsChange(); });
}

void Object::NotifyParentChangedInSubtree() {
  std::vector<ObjectPtr> stack{shared_from_this()};
  while (!stack.empty()) {
    ObjectPtr o = std::move(stack.back());
    stack.pop_back();
    if (o->destroyed_) continue;
    NotifyComponents(o->components_, o.get(), [](Component& c) { c.OnTransformParentChanged(); });
    // Pushed in reverse so that the first child is popped first: parents before children, siblings
    // in order. The list is read after the callbacks, so moves made there count.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

RectTransform& Object::UseRectTransform() {
  if (RectTransform* r = transform_->AsRect()) return *r;
  auto rect = std::make_unique<RectTransform>(*this);
  RectTransform& made = *rect;
  const Transform& old = *transform_;
  const Vector3 position = old.LocalPosition(), euler = old.LocalEulerAngles(), scale = old.LocalScale();
  std::shared_ptr<Transform> retired(std::move(transform_));
  transform_ = std::move(rect);
  if (world_) world_->Bury(retired);
  made.SetLocalEulerAngles(euler);
  made.SetLocalScale(scale);
  made.SetLocalPosition(position);  // sets the anchored position that keeps this placement
  // Children's cached matrices were made from the old transform; rect children lay out anew.
  for (const auto& child : children_) {
    child->transform_->MarkWorldDirty();
    if (RectTransform* r = child->transform_->AsRect()) r->Recompute();
  }
  return made;
}

void Object::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (const auto& c : children_) c->SetLayerRecursively(layer);
}

void Object::DetachFromParent() {
  // Keeps the object alive, as the list entry erased below may be its last owner. It ends with
  // neither parent nor scene, so the caller must place it again or finish destroying it.
  ObjectPtr self = shared_from_this();
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    parent_ = nullptr;
  } else if (scene_) {
    auto& list = scene_->roots_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
  }
  scene_ = nullptr;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (destroyed_ || parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Warning("SetParent: '" + name_ + "' cannot become a child of itself or of its descendant");
    return;
  }
  if (parent && (parent->destroyed_ || parent->world_ != world_)) {
    Log::Warning("SetParent: the new parent of '" + name_ + "' is destroyed or in another world");
    return;
  }
  // World placement and scene both depend on the parent chain, so they are read before the detach.
  Vector3 worldPos = transform_->Position();
  float worldRot = transform_->RotationZ();
  Vector3 worldScale = transform_->LossyScale();
  Scene* oldScene = GetScene();
  ObjectPtr self = shared_from_this();
  ObjectPtr oldParent = parent_ ? parent_->shared_from_this() : nullptr;
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(self);
  } else {
    // An object without a parent becomes a root of the scene it was in, or of the active scene if
    // that one is no longer valid.
    scene_ = oldScene && oldScene->IsValid() ? oldScene : (world_ ? &world_->ActiveScene() : nullptr);
    if (scene_) scene_->roots_.push_back(self);
  }
  transform_->MarkWorldDirty();
  transform_->OnParentChanged();
  if (worldPositionStays) {
    transform_->SetPosition(worldPos);
    transform_->SetRotationZ(worldRot);
    Vector3 parentScale = parent ? parent->transform_->LossyScale() : Vector3::One();
    // Local scale is world scale over parent scale: 6 under a parent of 2 gives 3. Under a zero
    // parent scale no quotient exists, and the world value becomes the local one.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    transform_->SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                               div(worldScale.z, parentScale.z)});
  }
  // Leaving a parent that is about to be destroyed saves this subtree; moving under one dooms it.
  RefreshDestroyPending(parent && parent->destroyPending_);
  RefreshActive(parent ? parent->activeInHierarchy_ : true);
  // RefreshActive may run callbacks that destroy this object, and then there is no move left to
  // announce.
  if (destroyed_) return;
  if (oldParent && !oldParent->destroyed_) oldParent->NotifyChildrenChanged();
  if (parent && !parent->destroyed_ && parent_ == parent) parent->NotifyChildrenChanged();
  NotifyParentChangedInSubtree();
}

// Derives the mark afresh from the object's own destroyQueued_ and the mark above it. A child
// pending only through its old parent is cleared by a move, while a grandchild that was queued
// itself stays pending along with its descendants.
void Object::RefreshDestroyPending(bool parentPending) {
  std::vector<std::pair<Object*, bool>> stack{{this, parentPending}};
  while (!stack.empty()) {
    auto [o, above] = stack.back();
    stack.pop_back();
    o->destroyPending_ = o->destroyQueued_ || above;
    for (const auto& c : o->children_) stack.push_back({c.get(), o->destroyPending_});
  }
}

// Under an inactive parent just activeSelf_ changes: RefreshActive finds no difference, and no
// callback runs until the parent becomes active.
void Object::SetActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !destroyed_;
  // The state of the descendants depends on this value, so an unchanged one ends the walk here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) DeliverActivation();
  else DeliverDeactivation();
  // Callbacks may have moved or flipped things: recompute from the current state.
  auto kids = children_;
  for (const auto& k : kids)
    if (k->parent_ == this) k->RefreshActive(activeInHierarchy_);
}

// Awake comes with the first activation even for a disabled component, while OnEnable needs
// enabled_ as well. Each flag is set before its callback, so a nested delivery started from inside
// the callback does not repeat the call in progress.
void Object::DeliverActivation() {
  auto comps = components_;
  for (const auto& c : comps) {
    if (!activeInHierarchy_) break;
    if (c->owner_ != this || c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enableDelivered_ && activeInHierarchy_ && c->owner_ == this) {
      c->enableDelivered_ = true;
      c->OnEnable();
      if (!c->started_ && world_) world_->QueueStart(*c);
    }
  }
}

void Object::DeliverDeactivation() {
  auto comps = components_;
  for (const auto& c : comps) {
    if (c->owner_ != this) continue;
    if (c->enableDelivered_) {
      c->enableDelivered_ = false;
      c->OnDisable();
    }
    // Outside the test above, so the routines of a disabled component stop as well.
    if (c->routineCount_ > 0 && world_) world_->routines_.StopOwnedBy(c.get());
  }
}

bool Object::AttachComponent(const std::shared_ptr<Component>& component) {
  if (!component || component->owner_ || component->destroyed_) return false;
  if (destroyed_ || !world_) {
    Log::Warning("AddComponent on destroyed object '" + name_ + "'");
    return false;
  }
  // Owner, list entry and registration come before Awake, which may already look up the object or
  // its components. On an inactive object the callbacks wait for DeliverActivation.
  component->owner_ = this;
  components_.push_back(component);
  world_->RegisterComponent(*component);
  if (activeInHierarchy_) {
    component->awoken_ = true;
    component->Awake();
    // Awake may have detached or disabled the component, or toggled the object so that OnEnable
    // has already been delivered.
    if (component->owner_ == this && component->enabled_ && activeInHierarchy_ && !component->enableDelivered_) {
      component->enableDelivered_ = true;
      component->OnEnable();
      if (!component->started_) world_->QueueStart(*component);
    }
  }
  return true;
}

void Object::Destroy() {
  // Pending only through an ancestor is not enough: this object may yet be moved out of it.
  if (destroyQueued_ || destroyed_) return;
  destroyQueued_ = true;
  std::vector<Object*> stack{this};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    for (const auto& c : o->children_) stack.push_back(c.get());
  }
  if (world_) world_->QueueDestroy(*this);
}

void Object::DestroyImmediate() { DestroyNow(); }

void Object::DestroyNow() {
  if (destroyed_) return;
  // Keeps the object alive through its own teardown, since DetachFromParent drops the reference
  // held by the tree.
  ObjectPtr self = shared_from_this();
  destroyPending_ = true;
  // Leave the active hierarchy first (OnDisable everywhere below, routines stopped) ...
  if (activeInHierarchy_) {
    activeInHierarchy_ = false;
    DeliverDeactivation();
    std::vector<Object*> stack;
    for (const auto& k : children_) stack.push_back(k.get());
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy_) continue;
      o->activeInHierarchy_ = false;
      o->DeliverDeactivation();
      for (const auto& k : o->children_) stack.push_back(k.get());
    }
  }
  // ... then destroy the children, then this object's components.
  while (!children_.empty()) {
    ObjectPtr k = children_.back();
    k->DestroyNow();
    // DestroyNow normally takes k out of the list by detaching it; this pop covers a k that was
    // destroyed already, so that the loop still ends.
    if (!children_.empty() && children_.back() == k) children_.pop_back();
  }
  while (!components_.empty()) {
    std::shared_ptr<Component> c = components_.back();
    if (world_) world_->DestroyComponentNow(*c);
    else components_.pop_back();
  }
  Object* formerParent = parent_;
  DetachFromParent();
  destroyed_ = true;
  // A parent in teardown sets its destroyPending_ before its children go, so it gets no notice for
  // each of them.
  if (formerParent && !formerParent->destroyPending_) formerParent->NotifyChildrenChanged();
  if (world_) world_->Bury(self);
  world_ = nullptr;
}

namespace {
// Copies the node, then its components, then its children. Child copies may be active themselves,
// because the inactive root above them holds back their callbacks. Destroyed components and those
// whose Clone returns null are left out.
ObjectPtr CloneTree(const Object& src, World& world, Object* parent, bool keepActive) {
  ObjectPtr copy = world.CreateObject(src.Name(), parent);
  if (!keepActive) copy->SetActive(false);  // the root copy stays inactive until it is complete
  if (const RectTransform* rect = src.GetRectTransform()) copy->UseRectTransform().CopyPlacement(*rect);
  copy->GetTransform().SetLocalPosition(src.GetTransform().LocalPosition());
  copy->GetTransform().SetLocalEulerAngles(src.GetTransform().LocalEulerAngles());
  copy->GetTransform().SetLocalScale(src.GetTransform().LocalScale());
  copy->SetLayer(src.Layer());
  copy->SetHiddenFromHierarchy(src.HiddenFromHierarchy());
  for (const auto& c : src.Components()) {
    if (c->IsDestroyed()) continue;
    if (auto clone = c->Clone()) copy->AttachComponent(clone);
  }
  for (const auto& k : src.Children()) {
    ObjectPtr kc = CloneTree(*k, world, copy.get(), true);
    kc->SetActive(k->ActiveSelf());
  }
  return copy;
}
}  // namespace

ObjectPtr Object::Instantiate(const Object& original, Object* parent) {
  World* world = parent && parent->world_ ? parent->world_ : (original.world_ ? original.world_ : World::Current());
  if (!world) throw Error("no World exists: create a World or an Application before making objects");
  ObjectPtr copy = CloneTree(original, *world, parent, false);
  // First activation of the complete tree: Awake and OnEnable run from here if the parent is
  // active, and the copy of an inactive original goes without them until it is activated.
  copy->SetActive(original.ActiveSelf());
  return copy;
}

}  // namespace Scenara::Runtime
