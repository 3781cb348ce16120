/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rect. The
 * setters store their inputs and call Recompute, which reads the parent's rect, places this
 * transform and passes a changed rect on to the children. OnLocalPositionSet goes the other way
 * and derives the anchored position from a local position set directly.
 */
#include "runtime/core/RectTransform.h"

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

RectTransform::RectTransform(Object& owner) : Transform(owner) {}

LayoutRect RectTransform::ParentRect() const {
  const Transform* p = Parent();
  const RectTransform* pr = p ? p->AsRect() : nullptr;
  return pr ? pr->rect_ : LayoutRect{};
}

// The pivot picks the point between the two anchors. With parent x -100 and width 200, anchors
// 0.25 and 0.75 and pivot 0, x is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference(const LayoutRect& parent) const {
  const Vector2 span = anchorMax_ - anchorMin_;
  return {parent.x + parent.width * (anchorMin_.x + span.x * pivot_.x),
          parent.y + parent.height * (anchorMin_.y + span.y * pivot_.y)};
}

void RectTransform::Recompute() {
  const LayoutRect parent = ParentRect();
  const Vector2 span = anchorMax_ - anchorMin_;
  // With anchors 0 and 1, a parent width of 200 and a size delta of -20, the width is 180; pivot
  // 0.5 then puts the rect's x at -90.
  const Vector2 size{span.x * parent.width + sizeDelta_.x, span.y * parent.height + sizeDelta_.y};
  const Vector2 at = AnchorReference(parent) + anchoredPosition_;
  const Vector3& local = LocalPosition();
  if (local.x != at.x || local.y != at.y) PlaceLocally({at.x, at.y, local.z});
  const LayoutRect next{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  // Children depend on this rect alone, so an unchanged one ends the walk here, after the position
  // has been updated.
  if (next == rect_) return;
  const bool resized = next.width != rect_.width || next.height != rect_.height;
  rect_ = next;
  // Children are placed against this rect: they follow before anyone hears of the new size.
  const auto children = owner_->Children();
  for (const auto& child : children)
    if (RectTransform* r = child->GetTransform().AsRect()) r->Recompute();
  // A new pivot shifts the rect without resizing it: children follow, but no size change is
  // announced.
  if (resized) owner_->NotifyRectDimensionsChanged();
}

void RectTransform::OnLocalPositionSet() {
  const Vector3& local = LocalPosition();
  const Vector2 reference = AnchorReference(ParentRect());
  // Inverts the placement in Recompute; size and rect do not depend on the position, so neither
  // needs updating.
  anchoredPosition_ = Vector2(local.x, local.y) - reference;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Recompute();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Recompute();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  // Both anchors are set before the one Recompute, so listeners never see a size made from one old
  // and one new anchor.
  anchorMin_ = min;
  anchorMax_ = max;
  Recompute();
}

void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Recompute();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Recompute();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Recompute();
}

Vector2 RectTransform::OffsetMin() const {
  return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2(1.0f, 1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves one corner and keeps the other. With position 10, size delta 100 and pivot 0.5 the
  // offsets are -40 and 60; setting the minimum to -60 gives delta -20, size delta 120 and
  // position 0, and the maximum stays 60.
  const Vector2 delta = v - OffsetMin();
  sizeDelta_ = sizeDelta_ - delta;
  anchoredPosition_ = anchoredPosition_ + Vector2::Scale(delta, Vector2(1.0f, 1.0f) - pivot_);
  Recompute();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 delta = v - OffsetMax();
  sizeDelta_ = sizeDelta_ + delta;
  anchoredPosition_ = anchoredPosition_ + Vector2::Scale(delta, pivot_);
  Recompute();
}

void RectTransform::SetSize(Vector2 size) {
  const LayoutRect parent = ParentRect();
  const Vector2 span = anchorMax_ - anchorMin_;
  // Inverts the size formula of Recompute: size 300 across a fully spanned parent of 200 needs a
  // size delta of 100.
  sizeDelta_ = {size.x - span.x * parent.width, size.y - span.y * parent.height};
  Recompute();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Vector2 lo = rect_.Min(), hi = rect_.Max();
  out[0] = TransformPoint({lo.x, lo.y, 0.0f});
  out[1] = TransformPoint({lo.x, hi.y, 0.0f});
  out[2] = TransformPoint({hi.x, hi.y, 0.0f});
  out[3] = TransformPoint({hi.x, lo.y, 0.0f});
}

void RectTransform::CopyPlacement(const RectTransform& other) {
  anchorMin_ = other.anchorMin_;
  anchorMax_ = other.anchorMax_;
  pivot_ = other.pivot_;
  anchoredPosition_ = other.anchoredPosition_;
  sizeDelta_ = other.sizeDelta_;
  // The rect is recomputed, not copied, because this transform may have a different parent.
  Recompute();
}

}  // namespace Scenara::Runtime
