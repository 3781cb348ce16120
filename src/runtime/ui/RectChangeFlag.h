#pragma once
// The changed flag of a rect: set when the object's rect transform, or any transform above it,
// moved, turned, scaled or was resized since the flag was last cleared (a component that follows
// its own rect, such as a material sized to it, checks it each frame). Starts set. Main thread.
#include <cstdint>

#include "runtime/core/Handle.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"

namespace Scenara::Runtime::UI {

class RectChangeFlag {
 public:
  RectChangeFlag() = default;
  explicit RectChangeFlag(Object& object) : object_(object.GetHandle()) {}

  bool HasChanged() const {
    auto o = object_.Lock();
    if (!o) return false;
    return !cleared_ || Stamp(*o) != stamp_ || Size(*o) != size_;
  }
  void Clear() {
    auto o = object_.Lock();
    if (!o) return;
    stamp_ = Stamp(*o);
    size_ = Size(*o);
    cleared_ = true;
  }

 private:
  static unsigned long long Stamp(const Object& o) {
    unsigned long long sum = 0;
    for (const Object* p = &o; p; p = p->ParentRaw()) sum += p->GetTransform().Version() + reinterpret_cast<uintptr_t>(p);
    return sum;
  }
  static Vector2 Size(const Object& o) {
    const RectTransform* rt = o.GetRectTransform();
    return rt ? rt->Size() : Vector2{};
  }
  ObjectHandle object_;
  unsigned long long stamp_ = 0;
  Vector2 size_{};
  bool cleared_ = false;
};

}  // namespace Scenara::Runtime::UI
