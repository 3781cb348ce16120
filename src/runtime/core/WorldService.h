#pragma once
// How code with no world at hand reaches the services of the current world (World::Current()).
//
//   CurrentWorldService<T>()      the current world's T, default-made on first use; null without a world
//   FindCurrentWorldService<T>()  the same, never made
//   MadeOncePerWorld<Tag>(make)   what make() returns, made once in the current world (anew per call without one)
//   WorldValue<T, "Name">         one value of the current world under a static field's spelling
//
// A WorldValue is how a static field that the story code names (`ResourceProvider::provider`,
// `Scene2D::sceneWidth`) keeps its spelling while its value belongs to the world: it holds
// nothing itself but the value a world starts with (a constexpr static member; T{} unless a
// number is given), reads give the current world's value (the starting value without a world)
// and assignments set it (without a world they are dropped with a warning naming the field). Tests swap one for a scope with ScopedOverride, which binds to the world current when it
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

// The current world's T held with it, for what must stay valid after the world goes (a borrow
// given back later); null without a world.
template <class T>
std::shared_ptr<T> ShareCurrentWorldService() {
  World* world = World::Current();
  return world ? world->Services().GetOrCreate<T>([] { return std::make_shared<T>(); }) : nullptr;
}

// A shared value the current world makes once and keeps (a default font or material), even when
// make() gives none; without a world make() runs on every call. Tag tells the values apart.
template <class Tag, class Make>
auto MadeOncePerWorld(Make&& make) -> decltype(make()) {
  struct Slot {
    decltype(make()) value;
    bool made = false;
  };
  Slot* slot = CurrentWorldService<Slot>();
  if (!slot) return make();
  if (!slot->made) {
    slot->value = make();
    slot->made = true;
  }
  return slot->value;
}

// A field name as a template argument: WorldValue<int, "Scene2D::sceneWidth">.
template <size_t N>
struct WorldValueName {
  constexpr WorldValueName(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N];
};

namespace WorldValueDetail {
template <class T>
struct WeakOf {
  struct None {};
  using type = None;
};
template <class E>
struct WeakOf<std::shared_ptr<E>> {
  using type = std::weak_ptr<E>;
};
}  // namespace WorldValueDetail

template <class T, WorldValueName Name>
class WorldValue {
  struct NoInitial {};
  using Initial = std::conditional_t<std::is_arithmetic_v<T>, T, NoInitial>;
  using Weak = typename WorldValueDetail::WeakOf<T>::type;

 public:
  using value_type = T;
  constexpr WorldValue() = default;
  // A number field that starts at initial in every world.
  constexpr explicit WorldValue(T initial)
    requires std::is_arithmetic_v<T>
      : initial_(initial) {}

  static const char* FieldName() { return Name.chars; }

  // The current world's value; the starting value without a world or before anything was set.
  T Get() const {
    const Slot* slot = FindCurrentWorldService<Slot>();
    return slot ? slot->value : InitialValue();
  }
  operator T() const { return Get(); }
  // A shared value also gives a weak reference (`std::weak_ptr<P> w = Field::provider;`).
  operator Weak() const
    requires(!std::is_same_v<Weak, typename WorldValueDetail::WeakOf<void>::type>)
  {
    return Get();
  }

  // Sets the current world's value; without a world the value is dropped (logged).
  const WorldValue& operator=(T value) const {
    if (World* world = World::Current()) {
      MakeSlot(*world)->value = std::move(value);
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
    std::shared_ptr<Slot> slot = MakeSlot(*world);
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
  T InitialValue() const {
    if constexpr (std::is_arithmetic_v<T>) return initial_;
    else return T{};
  }
  std::shared_ptr<Slot> MakeSlot(World& world) const {
    return world.Services().GetOrCreate<Slot>([this] {
      auto slot = std::make_shared<Slot>();
      slot->value = InitialValue();
      return slot;
    });
  }
  [[no_unique_address]] Initial initial_{};
};

}  // namespace Scenara::Runtime
