#pragma once
// The drawing test scene of `scenara run`: textured and alpha-blended sprites, a keyword variant
// (desaturated), a camera rendering into a texture that is shown again, an immediate mesh with a
// property block, and a text label in Latin, Cyrillic and CJK, with a little motion per frame.
// Built into a World sized for a screen of width x height pixels. Main thread.
#include "runtime/core/World.h"

namespace Scenara::Tools {

class DemoScene {
 public:
  static void Build(Runtime::World& world, int width, int height);
};

}  // namespace Scenara::Tools
