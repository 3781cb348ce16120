/*
 * Stores a corner and a size and derives the far edges from them on demand.
 */
#pragma once
// Axis-aligned rectangle (x, y of the lower left corner, width, height). Value type, any thread.
#include "runtime/core/Vector2.h"

namespace Scenara::Runtime {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  // Left and lower edges are inside, right and upper ones outside: {0, 0, 10, 10} contains (0, 0)
  // but not (10, 10).
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  constexpr bool Overlaps(const Rect& o) const {
    // Strict comparisons mean that rectangles which merely touch do not overlap.
    return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
  }
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    // Edges 2, 3, 10, 8 give x 2, y 3, width 8, height 5.
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  constexpr bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

}  // namespace Scenara::Runtime
