/*
 * Stores centre and half size but works through the min and max corners, which MinMax turns back
 * into a box.
 */
#pragma once
// Axis-aligned box given by centre and extents (half sizes). Value type, any thread.
#include <algorithm>

#include "runtime/core/Vector3.h"

namespace Scenara::Runtime {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  static Bounds MinMax(const Vector3& mn, const Vector3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  // A zero-size box at 0 grown to x = 4 gets centre 2 and extent 2.
  void Encapsulate(const Vector3& p) {
    Vector3 mn = Min(), mx = Max();
    *this = MinMax({std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)},
                   {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)});
  }
  // Ignores z; touching counts, so x ranges 0..1 and 1..2 intersect.
  bool Intersects2D(const Bounds& o) const {
    return Min().x <= o.Max().x && Max().x >= o.Min().x && Min().y <= o.Max().y && Max().y >= o.Min().y;
  }
};

}  // namespace Scenara::Runtime
