#pragma once
// What the in-game UI keeps once per world (a World service): the in-game view that was built
// last, and the name plate design width shared by every text box.
#include "runtime/core/Handle.h"
#include "runtime/core/World.h"

namespace Scenara::Player::UI {

class GameUIView;

namespace detail {

struct InGameState {
  Runtime::Handle<GameUIView> view;
  float speakerMinWidth = 0.0f;

  // The current world's state; none without a world.
  static InGameState* Current() {
    Runtime::World* w = Runtime::World::Current();
    if (!w) return nullptr;
    return w->Services().GetOrCreate<InGameState>([] { return std::make_shared<InGameState>(); }).get();
  }
};

}  // namespace detail
}  // namespace Scenara::Player::UI
