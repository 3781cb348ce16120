#pragma once
// Replaces a value for the lifetime of this object and puts the previous one back on destruction:
// how tests swap a replaceable hook or setting without a hand-written reset.
//
//   ScopedOverride fetch(AudioClipResource::webAudioFetcher, fakeFetcher);
//   ScopedOverride<bool> quiet([](bool on) { Log::SetConsoleEnabled(on); }, Log::ConsoleEnabled(), false);
#include <functional>
#include <utility>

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
  ~ScopedOverride() { restore_(std::move(saved_)); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  T saved_;
  std::function<void(T&&)> restore_;
};

}  // namespace Scenara::Runtime
