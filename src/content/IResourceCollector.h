#pragma once
// IResourceCollector: what engine modules and scene node kinds receive while they collect the
// resources of one story state. Implemented by ResourceSet. Main thread.
//
//   collector.SetRecentCapacity<TextureResource>(3);   // keep the 3 most recently fetched
//   collector.Add<TextureResource>("img/bg.png");
//   collector.Add<ParticleBundleResource>("fx/rain.json", {"fx/rain_atlas.json"});
//
// Entries are keyed by ResourceKeyOf(paths); the first registration of a key stays (whatever its
// kind); adding while the set is loading does nothing.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "content/Resource.h"
#include "content/ResourceKey.h"

namespace Scenara::Player {

class IResourceCollector {
 public:
  using ResourceFactory = std::function<std::unique_ptr<Resource>()>;

  virtual ~IResourceCollector() = default;

  // Registers a resource of kind R (a Resource with a constructor without arguments).
  template <class R>
  void Add(const std::vector<std::string>& paths) {
    AddResource(typeid(R), ResourceKeyOf(paths), paths, [] { return std::make_unique<R>(); });
  }
  template <class R>
  void Add(const std::string& path, const std::vector<std::string>& parts = {}) {
    Add<R>(CombineResourcePaths(path, parts));
  }
  // Registers under an explicit key instead of the joined paths.
  template <class R>
  void AddWithKey(const std::string& key, const std::vector<std::string>& paths) {
    AddResource(typeid(R), key, paths, [] { return std::make_unique<R>(); });
  }

  // Only the `capacity` most recently fetched resources of kind R keep the carry-over mark
  // (0 or less: no limit). Calling again for the same kind only changes the count.
  template <class R>
  void SetRecentCapacity(int capacity) {
    SetRecentCapacity(std::type_index(typeid(R)), capacity);
  }
  template <class R>
  void SetCapacity(int capacity) {
    SetRecentCapacity<R>(capacity);
  }

  // The untyped operations behind the templates.
  virtual void AddResource(std::type_index kind, const std::string& key,
                           const std::vector<std::string>& paths, const ResourceFactory& factory) = 0;
  virtual void SetRecentCapacity(std::type_index kind, int capacity) = 0;
};

}  // namespace Scenara::Player
