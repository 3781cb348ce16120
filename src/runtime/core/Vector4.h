/*
 * Adds a fourth component to the same by-value arithmetic, and converts from Vector3 explicitly
 * and back through XYZ.
 */
#pragma once
// Plain 4-component vector (shader parameters, homogeneous points). Value type, any thread.
#include "runtime/core/Vector3.h"

namespace Scenara::Runtime {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float xValue, float yValue, float zValue, float wValue) : x(xValue), y(yValue), z(zValue), w(wValue) {}
  // w defaults to 0, which a translation matrix leaves unmoved; pass 1 to build a homogeneous
  // point.
  constexpr explicit Vector4(const Vector3& v, float wValue = 0.0f) : x(v.x), y(v.y), z(v.z), w(wValue) {}

  // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
  constexpr Vector3 XYZ() const { return {x, y, z}; }
  constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }
};

}  // namespace Scenara::Runtime
