#pragma once
// The easing curves, in single precision. Values outside 1..22 (and Linear) are the identity.
// Pure functions; any thread.
#include "player/data/EaseType.h"

namespace Scenara::Player {

class Easing {
 public:
  // True when `ease` names a curve other than the identity (1..22).
  static bool IsCurve(EaseType ease);
  // The curve of `ease` at progress v (expected in [0, 1]); the identity when !IsCurve(ease).
  static float Apply(EaseType ease, float v);
  // The bounce function B(x) shared by the bounce curves.
  static float OutBounce(float x);
};

}  // namespace Scenara::Player
