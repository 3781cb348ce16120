#pragma once
// A scene object: a name, an active flag, a Transform (owned through a pointer: a RectTransform
// may take the plain one's place), ordered children and components. Root
// objects are owned by a Scene of their World, children by their parent; callers hold
// std::shared_ptr or, better, an ObjectHandle. Destroy() is deferred to the end of the frame; a
// destroyed object is detached, its components are gone and its handles report it. Methods on a
// destroyed object are safe no-ops. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Transform.h"

namespace Scenara::Runtime {

class Component;
class RectTransform;
class Scene;
class World;

class Object : public std::enable_shared_from_this<Object> {
 public:
  // A new active root object in the active scene of World::Current() (or a child of parent, in
  // the parent's world). Throws Error when there is no world.
  static ObjectPtr Create(std::string name = "Object", Object* parent = nullptr);
  // Deep copy of original (active flags, transforms, layers, children, clonable components),
  // placed under parent (keeping the copied local placement). Awake/OnEnable run on the copy.
  static ObjectPtr Instantiate(const Object& original, Object* parent = nullptr);

  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World* GetWorld() const { return world_; }
  // The scene the root of this object belongs to.
  Scene* GetScene() const;
  Transform& GetTransform() { return *transform_; }
  const Transform& GetTransform() const { return *transform_; }
  // Replaces the plain transform by a RectTransform with the same local placement (or returns the
  // one it has). Do it before handing the transform out: references to the old one are no longer
  // this object's (the old one stays allocated until the frame ends).
  RectTransform& UseRectTransform();
  RectTransform* GetRectTransform() { return transform_->AsRect(); }
  const RectTransform* GetRectTransform() const { return transform_->AsRect(); }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Hierarchy. Children keep their order; the new child goes last.
  std::shared_ptr<Object> Parent() const;
  Object* ParentRaw() const { return parent_; }
  // worldPositionStays keeps the world placement by recomputing the local one.
  void SetParent(Object* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  std::shared_ptr<Object> Child(size_t index) const;
  const std::vector<ObjectPtr>& Children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'; null when none.
  std::shared_ptr<Object> FindChild(std::string_view nameOrPath) const;
  bool IsChildOf(const Object& ancestor) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayerRecursively(int layer);
  bool HiddenFromHierarchy() const { return hidden_; }
  void SetHiddenFromHierarchy(bool hidden) { hidden_ = hidden; }

  // Components.
  template <class T, class... Args>
  std::shared_ptr<T> AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    if (!AttachComponent(component)) return nullptr;
    return component;
  }
  // Adds an already made component (a clone, a factory's product); false when it is already
  // attached somewhere or this object is destroyed.
  bool AttachComponent(const std::shared_ptr<Component>& component);
  // First component of type T (or derived), not counting ones pending destruction.
  template <class T>
  std::shared_ptr<T> GetComponent() const {
    for (const auto& c : components_)
      if (auto typed = std::dynamic_pointer_cast<T>(c); typed && !IsPendingComponent(*c)) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> GetComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : components_)
      if (auto typed = std::dynamic_pointer_cast<T>(c); typed && !IsPendingComponent(*c)) out.push_back(typed);
    return out;
  }
  // In this object and its descendants (depth first, parents before children).
  template <class T>
  std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (auto own = GetComponent<T>()) return own;
    for (const auto& child : children_)
      if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto found = o->GetComponent<T>()) return found;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

  // Deferred to the end of the frame: OnDisable and OnDestroy run then, children first detached
  // with their parent. Handles report destruction from that moment.
  void Destroy();
  // At once (tests, teardown). Not from inside this object's own callbacks.
  void DestroyImmediate();
  bool IsDestroyed() const { return destroyed_; }
  bool IsDestroyPending() const { return destroyPending_ || destroyed_; }
  ObjectHandle GetHandle() { return ObjectHandle(shared_from_this()); }

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  friend class Transform;
  friend class RectTransform;
  struct PrivateTag {};

 public:
  Object(PrivateTag, World* world, std::string name);

 private:
  static bool IsPendingComponent(const Component& c);
  void RefreshActive(bool parentActive);
  void DeliverActivation();
  void DeliverDeactivation();
  void DestroyNow();
  void DetachFromParent();
  void RefreshDestroyPending(bool parentPending);
  // Change notices to the active and enabled components (of this object, or of the subtree).
  void NotifyChildrenChanged();
  void NotifyParentChangedInSubtree();
  void NotifyRectDimensionsChanged();

  World* world_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  Object* parent_ = nullptr;
  std::string name_;
  std::unique_ptr<Transform> transform_;
  std::vector<ObjectPtr> children_;
  std::vector<std::shared_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool hidden_ = false;
  bool destroyPending_ = false;  // Destroy() was called on this object or on an ancestor
  bool destroyQueued_ = false;   // Destroy() was called on this object itself
  bool destroyed_ = false;
};

}  // namespace Scenara::Runtime

namespace Scenara::Runtime {
template <class T>
std::shared_ptr<T> Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace Scenara::Runtime
