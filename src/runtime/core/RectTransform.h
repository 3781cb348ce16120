#pragma once
// A transform laid out against its parent's rectangle, as the UI places things: anchors (a
// rectangle inside the parent's rect, normalised 0..1 per axis), a pivot (normalised inside its own
// rect), an anchored position (of the pivot, from the anchors' reference point) and a size delta
// (the size beyond what the anchors span). The offsets are the same placement seen as the
// distances of its lower-left and upper-right corners from the anchor corners.
//
// Its rect is in its own local space with the pivot at the origin, worked out against the
// parent's rect when the parent has a RectTransform, else against an empty rect at the parent's
// origin (anchors then do not matter). Every change recomputes the rect and the local position
// (x, y; z is kept) at once; child rects follow their parent's; when the size changed, the
// object's components hear OnRectTransformDimensionsChange. Setting the local or world position
// moves the anchored position with it.
//
// Made by Object::UseRectTransform(); owned by its Object. Main thread.
#include "runtime/core/Transform.h"
#include "runtime/core/Vector2.h"

namespace Scenara::Runtime {

// An axis-aligned rectangle: x, y of its lower-left corner, its width and height.
struct LayoutRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const LayoutRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const LayoutRect& o) const { return !(*this == o); }
};

class RectTransform : public Transform {
 public:
  explicit RectTransform(Object& owner);

  RectTransform* AsRect() override { return this; }
  const RectTransform* AsRect() const override { return this; }

  const Vector2& AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  const Vector2& AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  const Vector2& Pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  const Vector2& AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  const Vector2& SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rect in local space (pivot at the origin) and its size.
  const LayoutRect& Rect() const { return rect_; }
  Vector2 Size() const { return rect_.Size(); }
  // Sets the size by changing the size delta, keeping the anchors.
  void SetSize(Vector2 size);
  // The rect's corners in world space: lower left, upper left, upper right, lower right.
  void GetWorldCorners(Vector3 out[4]) const;
  // Recomputes the rect against the parent now (after the parent's size was changed behind the
  // layout's back, e.g. a canvas following the screen).
  void ForceUpdate() { Recompute(); }

  // Copies the placement of another (anchors, pivot, anchored position, size delta).
  void CopyPlacement(const RectTransform& other);

 protected:
  void OnLocalPositionSet() override;
  void OnParentChanged() override { Recompute(); }

 private:
  friend class Object;
  LayoutRect ParentRect() const;
  Vector2 AnchorReference(const LayoutRect& parent) const;
  void Recompute();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100.0f, 100.0f};
  LayoutRect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
};

}  // namespace Scenara::Runtime
