#pragma once
// Resource: one loadable asset of one kind (texture, audio clip, particle bundle, skeleton data,
// video data), named by one or more provider paths. The first path names the main file; kinds
// that need companion files take them from the later elements.
//
// Ownership: a ResourceSet entry owns its resource. Thread: main thread.
// Contract for implementers:
// - Load calls onComplete exactly once when the load has ended, success or not (synchronously or
//   later on the main thread). A resource set tolerates a second call (ignored with a warning)
//   and an exception thrown from Load (logged, counted as a failed load).
// - A resource must not call onComplete after it was unloaded or destroyed.
// - Unload releases what the load produced.
// - Every kind has a constructor without arguments that sets nothing; sets create kinds through it.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace Scenara::Player {

class Resource {
 public:
  virtual ~Resource() = default;
  virtual void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) = 0;
  virtual void Unload() = 0;
  // The kind of value the resource holds.
  virtual std::type_index ValueType() const = 0;
};

}  // namespace Scenara::Player
