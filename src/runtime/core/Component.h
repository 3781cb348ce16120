#pragma once
// Base of every behaviour attached to a scene Object. The engine calls, on the main thread:
//   Awake      once, when the component first exists on an object active in the hierarchy
//   OnEnable   each time it becomes enabled on an object active in the hierarchy (after Awake)
//   Start      once, before its first Update (at the next update phase, only while enabled)
//   Update, LateUpdate   every frame while enabled and active (LateUpdate after routines)
//   OnDisable  when disabled, when its object leaves the active hierarchy, or before destruction
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit  on active components
//   OnDestroy  once, when destroyed (only if it was awoken)
//   OnTransformParentChanged     its object (or an ancestor) moved under another parent
//   OnTransformChildrenChanged   a child of its object was added, removed or reordered
//   OnRectTransformDimensionsChange   its object's RectTransform changed size
//   (the three change notices reach only components that are active and enabled)
// Components update in the order they were added to the world. Owned by their Object (shared so
// that handles can watch them); create them with Object::AddComponent<T>().
#include <memory>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Routine.h"

namespace Scenara::Runtime {

class Object;
class Transform;
class World;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  // Copies only what a template carries (the enabled flag); engine state starts fresh.
  Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  // The owning object and its transform; null once the component is destroyed.
  Object* GetObject() const { return owner_; }
  Transform* GetTransform() const;
  World* GetWorld() const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awoken and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  // Removes the component at the end of this frame.
  void Destroy();
  ComponentHandle GetHandle() { return ComponentHandle(shared_from_this()); }

  template <class T>
  std::shared_ptr<T> GetComponent() const;

  // Routines owned by this component: the first step runs at once; they are stopped when the
  // object leaves the active hierarchy or the component is destroyed (not when merely disabled).
  // Starting one on an inactive object logs a warning and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Deep copy for Object::Instantiate; components that return null are left out of the copy.
  // Derive from ClonableComponent<T> to get one from the copy constructor.
  virtual std::shared_ptr<Component> Clone() const { return nullptr; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}
  virtual void OnRectTransformDimensionsChange() {}

 private:
  friend class Object;
  friend class World;
  friend class RoutineScheduler;

  Object* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable was called and OnDisable not yet
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  int routineCount_ = 0;
  size_t worldIndex_ = static_cast<size_t>(-1);
};

// class MyBehaviour : public ClonableComponent<MyBehaviour> {...};  (or ClonableComponent<T, SomeBase>)
template <class T, class Base = Component>
class ClonableComponent : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<T>(static_cast<const T&>(*this)); }
};

}  // namespace Scenara::Runtime

// Object.h defines Component::GetComponent once both types are complete.
#include "runtime/core/Object.h"
