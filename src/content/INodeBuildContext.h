#pragma once
// INodeBuildContext: what engine modules and scene node kinds receive while the commands of a
// state are applied and its scene nodes are built: access to the loaded resources. Implemented by
// ResourceSet. Main thread. Further node-building operations may be added here as virtual
// functions with a default body, so that existing implementations keep compiling.
//
//   std::shared_ptr<Texture> t = context.Get<TextureResource>("img/bg.png");   // by resource kind
//   std::shared_ptr<Texture> t = context.Get<Texture>("img/bg.png");           // by value type
//
// Get gives none (null) when the key is empty or not registered, while the set is loading, when
// the load failed, or when the entry holds a resource of another kind or value type. A lookup of
// a registered key refreshes the key in its kind's recent list.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "content/Resource.h"
#include "content/ResourceKey.h"
#include "content/TypedResource.h"

namespace Scenara::Player {

// For a resource kind R: its value type and R itself; for a value type V: V and TypedResource<V>.
template <class R, bool IsResource = std::is_base_of_v<Resource, R>>
struct ResourceLookup {
  using Value = R;
  using Kind = TypedResource<R>;
};
template <class R>
struct ResourceLookup<R, true> {
  using Value = typename R::ValueT;
  using Kind = R;
};

class INodeBuildContext {
 public:
  virtual ~INodeBuildContext() = default;

  template <class R>
  std::shared_ptr<typename ResourceLookup<R>::Value> Get(const std::vector<std::string>& paths) {
    return GetWithKey<R>(ResourceKeyOf(paths));
  }
  template <class R>
  std::shared_ptr<typename ResourceLookup<R>::Value> Get(const std::string& path,
                                                          const std::vector<std::string>& parts = {}) {
    return Get<R>(CombineResourcePaths(path, parts));
  }
  template <class R>
  std::shared_ptr<typename ResourceLookup<R>::Value> GetWithKey(const std::string& key) {
    using Kind = typename ResourceLookup<R>::Kind;
    auto* typed = dynamic_cast<Kind*>(FindResource(key));
    if (typed == nullptr) return nullptr;
    return typed->Value;
  }

  // The untyped lookup behind Get: the resource under the key (touching its recent list), or
  // null when the key is empty or unknown or the context is not ready.
  virtual Resource* FindResource(const std::string& key) = 0;
};

}  // namespace Scenara::Player
