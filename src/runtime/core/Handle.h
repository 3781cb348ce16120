#pragma once
// Weak reference to a scene object or a component that reports destruction: it turns empty as soon
// as the target is destroyed (at the end of the frame Destroy was called in, or at once with
// DestroyImmediate), even while someone else still holds a shared_ptr to it. Main thread.
#include <memory>
#include <type_traits>

namespace Scenara::Runtime {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(const std::shared_ptr<T>& target) : target_(target) {}  // NOLINT: implicit on purpose
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const std::shared_ptr<U>& target) : target_(target) {}  // NOLINT: upcasts only

  // The target while it lives and is not destroyed, else null.
  std::shared_ptr<T> Lock() const {
    std::shared_ptr<T> p = target_.lock();
    if (p && p->IsDestroyed()) return nullptr;
    return p;
  }
  bool IsAlive() const { return Lock() != nullptr; }
  explicit operator bool() const { return IsAlive(); }
  void Reset() { target_.reset(); }

  // True when both refer to the same target (or both were never set).
  bool operator==(const Handle& o) const { return !target_.owner_before(o.target_) && !o.target_.owner_before(target_); }

 private:
  std::weak_ptr<T> target_;
};

class Object;
class Component;
using ObjectPtr = std::shared_ptr<Object>;
using ObjectHandle = Handle<Object>;
using ComponentHandle = Handle<Component>;

}  // namespace Scenara::Runtime
