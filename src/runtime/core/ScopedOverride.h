#pragma once
// Replaces a value for the lifetime of this object and puts the previous one back on destruction:
// how tests swap a replaceable hook or setting without a hand-written reset.
//
//   ScopedOverride fetch(AudioClipResource::webAudioFetcher, fakeFetcher);
//   ScopedOverride<bool> quiet([](bool on) { Log::SetConsoleEnabled(on); }, Log::ConsoleEnabled(), false);
//
// A world's value under a static field's spelling (WorldValue, runtime/core/WorldService.h) is
// swapped in the world current when the override is made, and put back into that same world.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "runtime/core/WorldService.h"

namespace Scenara::Runtime {

template <class T>
class ScopedOverride {
 public:
  // A variable: slot takes value now and its old value back later.
  ScopedOverride(T& slot, T value) : saved_(std::exchange(slot, std::move(value))) {
    restore_ = [&slot](T&& v) { slot = std::move(v); };
  }
  // A setting reached through a setter: current is its present value.
  ScopedOverride(std::function<void(T)> set, T current, T value) : saved_(std::move(current)) {
    set(std::move(value));
    restore_ = [set = std::move(set)](T&& v) { set(std::move(v)); };
  }
  // A world's value (WorldValue): without a current world nothing is swapped.
  template <WorldValueName Name>
  ScopedOverride(const WorldValue<T, Name>& field, T value) {
    std::shared_ptr<T> slot = field.SlotOfCurrentWorld();
    if (!slot) {
      field = std::move(value);  // logs that the value is not kept
      restore_ = [](T&&) {};
      return;
    }
    saved_ = std::exchange(*slot, std::move(value));
    restore_ = [slot](T&& v) { *slot = std::move(v); };
  }
  ~ScopedOverride() { restore_(std::move(saved_)); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  T saved_{};
  std::function<void(T&&)> restore_;
};

template <class T, WorldValueName Name>
ScopedOverride(const WorldValue<T, Name>&, std::type_identity_t<T>) -> ScopedOverride<T>;

}  // namespace Scenara::Runtime
