#pragma once
// 4x4 float matrix, column-major (m[column * 4 + row]) as OpenGL expects, acting on column vectors:
// world = parent * local. Value type, any thread.
#include <array>

#include "runtime/core/Vector3.h"
#include "runtime/core/Vector4.h"

namespace Scenara::Runtime {

struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Scale(const Vector3& s);
  // Rotation by Euler angles in degrees, applied about z first, then x, then y.
  static Matrix4x4 Rotate(const Vector3& eulerDegrees);
  // Translation * rotation * scale.
  static Matrix4x4 TRS(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale);
  // Orthographic projection to clip space (-1..1 on every axis), as glOrtho.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

  float& At(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  bool operator==(const Matrix4x4& o) const { return m == o.m; }

  // Point (w = 1, divided by the resulting w when it is not 1) and direction (w = 0).
  Vector3 MultiplyPoint(const Vector3& p) const;
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // General inverse; a singular matrix gives the identity and false from TryInverse.
  Matrix4x4 Inverse() const;
  bool TryInverse(Matrix4x4& out) const;
  Matrix4x4 Transposed() const;
};

}  // namespace Scenara::Runtime
