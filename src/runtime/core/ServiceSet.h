#pragma once
// Shared services by type: one instance of each type T, held as std::shared_ptr<T>. A World
// keeps one (World::Services()) for what the layers above core hang on a world (the HTTP client,
// the audio mixer); the layer that defines T makes its instance on first use. Tests replace one
// for a scope with ScopedService, which puts the previous one back. Main thread.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Scenara::Runtime {

class ServiceSet {
 public:
  ServiceSet() = default;
  ServiceSet(const ServiceSet&) = delete;
  ServiceSet& operator=(const ServiceSet&) = delete;
  // Services go in the reverse order of their first creation.
  ~ServiceSet() { Clear(); }

  template <class T>
  std::shared_ptr<T> Find() const {
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  // The service of type T, made by make() when there is none.
  template <class T, class Make>
  std::shared_ptr<T> GetOrCreate(Make&& make) {
    if (auto found = Find<T>()) return found;
    std::shared_ptr<T> made = make();
    Set<T>(made);
    return made;
  }
  // Installs service (null removes it) and returns the one it replaces.
  template <class T>
  std::shared_ptr<T> Set(std::shared_ptr<T> service) {
    const std::type_index key(typeid(T));
    std::shared_ptr<T> previous = Find<T>();
    if (service) {
      if (!items_.count(key)) order_.push_back(key);
      items_[key] = std::move(service);
    } else {
      items_.erase(key);
    }
    return previous;
  }
  void Clear() {
    while (!order_.empty()) {
      const std::type_index key = order_.back();
      order_.pop_back();
      auto it = items_.find(key);
      if (it == items_.end()) continue;
      std::shared_ptr<void> dying = std::move(it->second);
      items_.erase(it);
      dying.reset();
    }
    items_.clear();
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> items_;
  std::vector<std::type_index> order_;
};

// Replaces a service of a set for the lifetime of this object.
template <class T>
class ScopedService {
 public:
  ScopedService(ServiceSet& set, std::shared_ptr<T> service) : set_(&set), previous_(set.Set<T>(std::move(service))) {}
  ~ScopedService() { set_->Set<T>(std::move(previous_)); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  ServiceSet* set_;
  std::shared_ptr<T> previous_;
};

}  // namespace Scenara::Runtime
