#pragma once
// A widget's reference to another object or component (a button's target graphic, a slider's
// fill, a scroll rect's content) that follows Object::Instantiate: when a widget is copied, a
// target inside the widget's own object subtree is remembered by its path of child indices, and
// the copy finds the matching object of its own subtree on first use; a target outside the subtree
// stays the same target. Weak: a destroyed target reads as none. Main thread.
#include <memory>
#include <type_traits>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Object.h"

namespace Scenara::Runtime::UI {

template <class T>
class UiRef {
 public:
  UiRef() = default;
  UiRef(const std::shared_ptr<T>& target) : handle_(target) {}  // NOLINT: implicit on purpose
  UiRef& operator=(const std::shared_ptr<T>& target) {
    handle_ = Handle<T>(target);
    path_.clear();
    relative_ = false;
    return *this;
  }
  void Reset() { *this = UiRef(); }

  // The target; owner is the object of the widget holding the reference (for copied references).
  std::shared_ptr<T> Get(const Object* owner) const {
    if (auto p = handle_.Lock()) return p;
    if (!relative_ || !owner) return nullptr;
    relative_ = false;
    const Object* o = owner;
    for (int index : path_) {
      if (index < 0 || static_cast<size_t>(index) >= o->ChildCount()) return nullptr;
      o = o->Children()[static_cast<size_t>(index)].get();
    }
    std::shared_ptr<T> found;
    if constexpr (std::is_same_v<T, Object>)
      found = std::const_pointer_cast<Object>(o->shared_from_this());
    else
      found = o->GetComponent<T>();
    handle_ = Handle<T>(found);
    return found;
  }

  // The reference a copy of the widget on `owner` should hold.
  UiRef CopyFor(const Object* owner) const {
    UiRef copy;
    auto target = Get(owner);
    if (!target) return copy;
    const Object* t = nullptr;
    if constexpr (std::is_same_v<T, Object>) t = target.get();
    else t = target->GetObject();
    std::vector<int> reversed;
    for (const Object* o = t; o; o = o->ParentRaw()) {
      if (o == owner) {
        copy.path_.assign(reversed.rbegin(), reversed.rend());
        copy.relative_ = true;
        return copy;
      }
      reversed.push_back(o->SiblingIndex());
    }
    copy.handle_ = handle_;  // outside the widget's subtree: the same target
    return copy;
  }

 private:
  mutable Handle<T> handle_;
  std::vector<int> path_;
  mutable bool relative_ = false;
};

}  // namespace Scenara::Runtime::UI
