#pragma once
// A 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty): how the UI places a graphic in its
// canvas. Only x and y of a transform take part, so a flattened depth scale (0) never makes it
// singular the way a full 3D inverse would. Value type.
#include <cmath>

#include "runtime/core/Transform.h"
#include "runtime/core/Vector2.h"
#include "runtime/gfx/Rect.h"

namespace Scenara::Runtime::UI {

struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * o: o first, then this.
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool operator==(const Affine2D& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
  float Determinant() const { return a * d - b * c; }
  // False (and the identity) when the map flattens the plane (a zero scale).
  bool TryInverse(Affine2D& out) const {
    const float det = Determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) {
      out = {};
      return false;
    }
    const float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
  // The axis-aligned box around a rectangle mapped by this.
  Rect MapRect(const Rect& r) const {
    const Vector2 p[4] = {Apply({r.x, r.y}), Apply({r.XMax(), r.y}), Apply({r.x, r.YMax()}), Apply({r.XMax(), r.YMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) x0 = std::fmin(x0, q.x), x1 = std::fmax(x1, q.x), y0 = std::fmin(y0, q.y), y1 = std::fmax(y1, q.y);
    return Rect::MinMax(x0, y0, x1, y1);
  }

  // A transform's local placement: translation, rotation about z, scale in x and y. A turn about
  // x or y (a label turning into view) shows as the plane sees it edge-on: the x/y part of the
  // whole local matrix.
  static Affine2D FromLocal(const Transform& t) {
    const Vector3& e = t.LocalEulerAngles();
    if (e.x != 0.0f || e.y != 0.0f) return FromMatrix(t.LocalMatrix());
    const Vector3& p = t.LocalPosition();
    const Vector3& s = t.LocalScale();
    const float r = t.LocalRotationZ() * 0.017453292519943295f;
    const float cs = r == 0.0f ? 1.0f : std::cos(r), sn = r == 0.0f ? 0.0f : std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
  }
  // The x/y part of a 4x4 column-major matrix.
  static Affine2D FromMatrix(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
};

inline Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
  const float x1 = std::fmin(a.XMax(), b.XMax()), y1 = std::fmin(a.YMax(), b.YMax());
  return Rect::MinMax(x0, y0, std::fmax(x0, x1), std::fmax(y0, y1));
}

}  // namespace Scenara::Runtime::UI
