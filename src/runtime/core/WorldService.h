#pragma once
// How code with no world at hand reaches the services of the current world (World::Current()).
//
//   CurrentWorldService<T>()      the current world's T, default-made on first use; null without a world
//   FindCurrentWorldService<T>()  the same, never made
//   WorldValue<T, "Name">         one value of the current world under a static field's spelling
//
// A WorldValue is how a static field that the story code names (`ResourceProvider::provider`,
// `Scene2D::sceneWidth`) keeps its spelling while its value belongs to the world: it holds
// nothing itself (a constexpr static member), reads give the current world's value (T{} without
// a world) and assignments set it (without a world they are dropped with a warning naming the
// field). Tests swap one for a scope with ScopedOverride, which binds to the world current when it
// is made. Main thread only, like the worlds themselves.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

template <class T>
T* CurrentWorldService() {
  World* world = World::Current();
  return world ? &world->Extension<T>() : nullptr;
}

template <class T>
T* FindCurrentWorldService() {
  World* world = World::Current();
  return world ? world->Services().Find<T>().get() : nullptr;
}

// A field name as a template argument: WorldValue<int, "Scene2D::sceneWidth">.
template <size_t N>
struct WorldValueName {
  constexpr WorldValueName(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N];
};

template <class T, WorldValueName Name>
class WorldValue {
 public:
  using value_type = T;
  constexpr WorldValue() = default;

  static const char* FieldName() { return Name.chars; }

  // The current world's value; T{} without a world or before anything was set.
  T Get() const {
    const Slot* slot = FindCurrentWorldService<Slot>();
    return slot ? slot->value : T{};
  }
  operator T() const { return Get(); }

  // Sets the current world's value; without a world the value is dropped (logged).
  const WorldValue& operator=(T value) const {
    if (Slot* slot = CurrentWorldService<Slot>()) {
      slot->value = std::move(value);
    } else {
      Log::Warning(std::string(FieldName()) + " was set while no World exists; the value is not kept");
    }
    return *this;
  }
  // The storage of the value in the current world (null without one), shared with that world, so
  // that a scoped override can put the previous value back into the world it took it from.
  std::shared_ptr<T> SlotOfCurrentWorld() const {
    World* world = World::Current();
    if (!world) return nullptr;
    std::shared_ptr<Slot> slot = world->Services().GetOrCreate<Slot>([] { return std::make_shared<Slot>(); });
    return std::shared_ptr<T>(slot, &slot->value);
  }

  // Pointer-like values (raw and shared pointers).
  auto operator->() const
    requires std::is_pointer_v<T> || requires(const T& v) { v.get(); }
  {
    if constexpr (std::is_pointer_v<T>) return Get();
    else return Get().get();
  }
  auto get() const
    requires requires(const T& v) { v.get(); }
  {
    return Get().get();
  }
  void reset() const { *this = T{}; }
  explicit operator bool() const
    requires(!std::is_arithmetic_v<T>)
  {
    return static_cast<bool>(Get());
  }
  friend bool operator==(const WorldValue& a, const T& b) { return a.Get() == b; }
  friend bool operator==(const WorldValue& a, std::nullptr_t)
    requires requires(const T& v) { v == nullptr; }
  {
    return a.Get() == nullptr;
  }

 private:
  struct Slot {
    T value{};
  };
};

}  // namespace Scenara::Runtime
