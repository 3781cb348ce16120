#pragma once
// Scrolling. A ScrollRect moves its content inside its viewport by dragging and the mouse wheel,
// keeps moving after a release (inertia, slowing by the deceleration rate per second), and pulls
// content dragged past an edge back (elastic) or stops it at the edge (clamped). Its normalised
// position is 0..1 per axis (0: the content's left / bottom edge at the viewport's, 1: right / top);
// scrollbars follow it and drive it. Put a RectMask or a Mask on the viewport to clip the content.
//
// A RecyclingList turns a scroll rect into a list of many rows of one height with only the rows in
// sight alive: a pool of at most visible + 2 copies of a row template is moved along as the content
// scrolls, and each row is filled by index when it comes into sight. Main thread.
#include <functional>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/ui/Affine2D.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiEvent.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {

class Scrollbar;

enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

class ScrollRect : public ClonableComponent<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ScrollRect() = default;
  ScrollRect(const ScrollRect& other);

  std::shared_ptr<Object> Content() const { return content_.Get(GetObject()); }
  void SetContent(const std::shared_ptr<Object>& content);
  // The visible area (the scroll rect's own object when none).
  std::shared_ptr<Object> Viewport() const;
  void SetViewport(const std::shared_ptr<Object>& viewport);
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType Movement() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  // Seconds the elastic pull takes to bring the content back (about).
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e > 0 ? e : 0.0001f; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Share of the velocity left after one second.
  float DecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = r < 0 ? 0 : (r > 1 ? 1 : r); }
  // Canvas units per wheel step.
  float ScrollSensitivity() const { return sensitivity_; }
  void SetScrollSensitivity(float s) { sensitivity_ = s; }
  void SetHorizontalScrollbar(const std::shared_ptr<Scrollbar>& bar);
  void SetVerticalScrollbar(const std::shared_ptr<Scrollbar>& bar);

  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  Vector2 NormalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  float VerticalNormalizedPosition() { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
  // The normalised position changed (by dragging, inertia, the wheel or a setter).
  UiEvent<Vector2>& OnValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  // Moves, pulls back and reports; runs every frame (public so tests can step it alone).
  void Advance(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Box {
    Vector2 min, max;
    Vector2 Size() const { return max - min; }
    bool operator==(const Box& o) const { return min == o.min && max == o.max; }
  };
  bool UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  void SetNormalizedAxis(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void BindScrollbar(int axis);

  UiRef<Object> content_, viewport_;
  UiRef<Scrollbar> bars_[2];
  int barListener_[2] = {0, 0};
  bool horizontal_ = true, vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float sensitivity_ = 20.0f;
  Vector2 velocity_{};
  bool dragging_ = false;
  bool updatingBars_ = false;
  Vector2 pointerStart_{}, contentStart_{};
  Box view_{}, bounds_{}, prevView_{}, prevBounds_{};
  Vector2 prevPosition_{};
  bool havePrev_ = false;
  UiEvent<Vector2> onValueChanged_;
};

class RecyclingList : public ClonableComponent<RecyclingList> {
 public:
  RecyclingList() = default;
  RecyclingList(const RecyclingList& other);

  // The row made for each slot of the pool (kept inactive; its copies are shown).
  void SetRowTemplate(const std::shared_ptr<Object>& row);
  float RowHeight() const { return rowHeight_; }
  void SetRowHeight(float h);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int count);
  // Called for a row when it shows the row at index (0 at the top).
  void SetFillRow(std::function<void(Object& row, int index)> fill) { fill_ = std::move(fill); }
  // Fills every live row again (the data changed).
  void Refresh();
  // Scrolls so that the row at index is at the top (as far as the content allows).
  void ScrollToRow(int index);

  // Row objects alive in the pool, and the index a live row shows (-1 none).
  int LiveRowCount() const { return static_cast<int>(pool_.size()); }
  int IndexOf(const Object& row) const;
  // The live row showing index, or none.
  Object* RowAt(int index) const;

  // What the list measures; a subclass may answer otherwise.
  virtual float ViewportHeight() const;
  virtual float ContentPosition() const;
  virtual void SetContentPosition(float position);

  // Lays the rows out for the current scroll position (every frame; public for tests).
  void UpdateRows();

 protected:
  virtual void FillRow(Object& row, int index) {
    if (fill_) fill_(row, index);
  }
  void LateUpdate() override { UpdateRows(); }
  void OnEnable() override;

 private:
  ScrollRect* Scroll() const;
  void SizeContent();
  UiRef<Object> template_;
  float rowHeight_ = 40.0f;
  int rowCount_ = 0;
  std::function<void(Object&, int)> fill_;
  struct Slot {
    ObjectPtr object;
    int index = -1;
  };
  std::vector<Slot> pool_;
  bool refillAll_ = true;
};

}  // namespace Scenara::Runtime::UI
