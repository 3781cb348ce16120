/*
 * Builds, combines, applies and inverts 4x4 transforms stored column by column, so that elements
 * 12 to 14 hold the translation. The builders start from the identity of a default matrix and
 * write just the elements that may differ, which leaves the bottom row at 0, 0, 0, 1. In a product
 * the right-hand matrix acts first, and Rotate and TRS are ordered by that rule.
 */
#include "runtime/core/Matrix4x4.h"

#include <cmath>
#include <numbers>

namespace Scenara::Runtime {

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  Matrix4x4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

namespace {
// Axis 0, 1 or 2 is x, y or z, and a and b are the next two axes in cyclic order (axis 1 gives a =
// 2, b = 0), so the signs below suit all three. For axis 2 and 90 degrees, At(1, 0) is 1 and At(0,
// 1) is -1, which takes (1, 0, 0) to about (0, 1, 0).
Matrix4x4 RotateAxis(int axis, float degrees) {
  Matrix4x4 r;
  if (degrees == 0.0f) return r;
  const double rad = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::cos(rad));
  const float s = static_cast<float>(std::sin(rad));
  // Indices of the two axes the rotation mixes.
  const int a = axis == 0 ? 1 : (axis == 1 ? 2 : 0);
  const int b = axis == 0 ? 2 : (axis == 1 ? 0 : 1);
  r.At(a, a) = c;
  r.At(a, b) = -s;
  r.At(b, a) = s;
  r.At(b, b) = c;
  return r;
}
}  // namespace

Matrix4x4 Matrix4x4::Rotate(const Vector3& e) {
  // z first, then x, then y: R = Ry * Rx * Rz for column vectors.
  if (e.x == 0.0f && e.y == 0.0f) return RotateAxis(2, e.z);
  // The rightmost factor meets the vector first, hence z on the right; the shortcut above gives
  // the same matrix without the two products.
  return RotateAxis(1, e.y) * RotateAxis(0, e.x) * RotateAxis(2, e.z);
}

// Scaling the columns equals rotation * scale, and filling the last column translates afterwards,
// so no full product is needed. With scale.x 2 and 90 degrees about z, (1, 0, 0) becomes about (0,
// 2, 0) plus position.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Vector3& euler, const Vector3& scale) {
  Matrix4x4 r = Rotate(euler);
  for (int row = 0; row < 3; ++row) {
    r.At(row, 0) *= scale.x;
    r.At(row, 1) *= scale.y;
    r.At(row, 2) *= scale.z;
  }
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  return r;
}

// With left 0 and right 200, m[0] is 0.01 and m[12] is -1, so x = 0 maps to -1 and x = 200 to 1.
// The view looks down negative z: z = -nearPlane maps to -1 and z = -farPlane to 1. The two bounds
// of each pair must differ, since their difference is a divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  Matrix4x4 r;
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = -2.0f / (farPlane - nearPlane);
  r.m[12] = -(right + left) / (right - left);
  r.m[13] = -(top + bottom) / (top - bottom);
  r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, c);
      r.At(row, c) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
          At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
          At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // With w = 0 there is nothing to divide by, so x, y and z are returned as they are.
  if (r.w != 1.0f && r.w != 0.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
  return r.XYZ();
}

// Leaves out the bottom row and the division; it agrees with MultiplyPoint when that row is 0, 0,
// 0, 1.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Skips the last column, so translation has no effect, while rotation and scale still apply.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.At(row, c) = At(c, row);
  return r;
}

bool Matrix4x4::TryInverse(Matrix4x4& out) const {
  // Cofactor expansion in double precision.
  double a[16];
  // Working on a copy lets out be this same matrix.
  for (int i = 0; i < 16; ++i) a[i] = m[static_cast<size_t>(i)];
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // inv now holds the adjugate, and its first row times the first column of a is the determinant.
  // For Scale(2, 4, 1) the determinant is 8 and inv[0] is 4, which gives 0.5.
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det == 0.0 || !std::isfinite(det)) {
    out = Matrix4x4();
    return false;
  }
  det = 1.0 / det;
  for (int i = 0; i < 16; ++i) out.m[static_cast<size_t>(i)] = static_cast<float>(inv[i] * det);
  return true;
}

Matrix4x4 Matrix4x4::Inverse() const {
  Matrix4x4 r;
  // r is the identity when there is no inverse; call TryInverse to tell that case apart.
  TryInverse(r);
  return r;
}

}  // namespace Scenara::Runtime
