#pragma once
// TypedResource<T>: a Resource that yields one value of type T. `Value` is none (null) until a
// load has delivered it, and none after a failed load. Derived kinds set Value in Load before
// calling onComplete and clear it in Unload.
#include <memory>
#include <typeindex>

#include "content/Resource.h"

namespace Scenara::Player {

template <class T>
class TypedResource : public Resource {
 public:
  using ValueT = T;

  std::shared_ptr<T> Value;

  std::type_index ValueType() const override { return typeid(T); }
};

}  // namespace Scenara::Player
