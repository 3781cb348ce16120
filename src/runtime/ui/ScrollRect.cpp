/*
 * Moves a content object inside a viewport by dragging, wheel, inertia and scrollbars, and lays a
 * small pool of rows along such a content. Handlers and setters write the content's anchored
 * position and the velocity; Advance, run from LateUpdate, then coasts or pulls back, compares
 * with the previous frame, updates the scrollbars and raises the change event. The arithmetic
 * rests on view_ and bounds_, both in the viewport's space, so UpdateBounds has to run before
 * CalculateOffset. RecyclingList finds the ScrollRect on its own object and works from the
 * content's position.
 */
#include "runtime/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/Time.h"
#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Selectable.h"

namespace Scenara::Runtime::UI {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Shrinks an overshoot so that it grows ever more slowly and stays below viewSize, keeping its
// sign: 100 past the edge of a 200 view gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring, with e approximating exp(-x). The velocity is read and
// written back, so the caller has to keep it between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // Both sides agree when the step passed the target, as with current 0, target 10 and output 11.
  // It then lands on the target with velocity 0 and does not swing back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

Affine2D WorldOf(const Object& o) { return Affine2D::FromMatrix(o.GetTransform().LocalToWorldMatrix()); }

}  // namespace

// Copies references and settings only. Velocity, drag state and listener ids start afresh; a
// copied id would make BindScrollbar take the new component as already bound.
ScrollRect::ScrollRect(const ScrollRect& other)
    : ClonableComponent(other),
      content_(other.content_.CopyFor(other.GetObject())),
      viewport_(other.viewport_.CopyFor(other.GetObject())),
      bars_{other.bars_[0].CopyFor(other.GetObject()), other.bars_[1].CopyFor(other.GetObject())},
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movement_(other.movement_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      deceleration_(other.deceleration_),
      sensitivity_(other.sensitivity_) {}

void ScrollRect::Awake() {
  if (GetObject()) GetObject()->UseRectTransform();
}

void ScrollRect::OnEnable() {
  BindScrollbar(0);
  BindScrollbar(1);
  // Makes the next Advance refresh the scrollbars without raising the change event, as there is no
  // earlier state to compare with.
  havePrev_ = false;
}

void ScrollRect::OnDisable() {
  for (int axis = 0; axis < 2; ++axis)
    if (auto bar = bars_[axis].Get(GetObject()); bar && barListener_[axis]) {
      // The listener captures this, so it must not stay on the bar. Zeroing the id lets OnEnable
      // bind again.
      bar->OnValueChanged().RemoveListener(barListener_[axis]);
      barListener_[axis] = 0;
    }
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::SetContent(const std::shared_ptr<Object>& content) {
  content_ = content;
  if (content) content->UseRectTransform();
  havePrev_ = false;
}

std::shared_ptr<Object> ScrollRect::Viewport() const {
  if (auto v = viewport_.Get(GetObject())) return v;
  return GetObject() ? GetObject()->shared_from_this() : nullptr;
}

void ScrollRect::SetViewport(const std::shared_ptr<Object>& viewport) {
  viewport_ = viewport;
  if (viewport) viewport->UseRectTransform();
  havePrev_ = false;
}

// Id 0 means not bound, which keeps a second call from adding a second listener. While the
// component is inactive nothing is bound; OnEnable does it later.
void ScrollRect::BindScrollbar(int axis) {
  auto bar = bars_[axis].Get(GetObject());
  if (!bar || barListener_[axis] || !IsActiveAndEnabled()) return;
  barListener_[axis] = bar->OnValueChanged().AddListener([this, axis](float v) {
    // Events raised while UpdateScrollbars writes to the bars are ignored, or the bars would move
    // the content they are following.
    if (!updatingBars_) SetNormalizedAxis(v, axis);
  });
}

void ScrollRect::SetHorizontalScrollbar(const std::shared_ptr<Scrollbar>& bar) {
  // The old listener has to go while bars_[0] still refers to the old bar.
  if (auto old = bars_[0].Get(GetObject()); old && barListener_[0]) old->OnValueChanged().RemoveListener(barListener_[0]);
  barListener_[0] = 0;
  bars_[0] = bar;
  BindScrollbar(0);
}

void ScrollRect::SetVerticalScrollbar(const std::shared_ptr<Scrollbar>& bar) {
  if (auto old = bars_[1].Get(GetObject()); old && barListener_[1]) old->OnValueChanged().RemoveListener(barListener_[1]);
  barListener_[1] = 0;
  bars_[1] = bar;
  BindScrollbar(1);
}

// Sets view_ to the viewport's rect and bounds_ to the content's rect mapped into the same space.
// Returns false, leaving bounds_ as it was, when a rect transform is absent or the viewport's
// matrix has no inverse, as at zero scale.
bool ScrollRect::UpdateBounds() {
  auto content = Content();
  auto viewport = Viewport();
  const RectTransform* vr = viewport ? viewport->GetRectTransform() : nullptr;
  const RectTransform* cr = content ? content->GetRectTransform() : nullptr;
  if (!vr || !cr) return false;
  view_ = {vr->Rect().Min(), vr->Rect().Max()};
  Affine2D toView;
  if (!WorldOf(*viewport).TryInverse(toView)) return false;
  const Affine2D contentToView = toView * WorldOf(*content);
  const LayoutRect& r = cr->Rect();
  const Rect box = contentToView.MapRect({r.x, r.y, r.width, r.height});
  Vector2 size = box.Size(), centre = box.Center();
  // Content smaller than the view counts as the view's size, placed by the content's pivot.
  const Vector2 excess = view_.Size() - size;
  const Vector2 pivot = cr->Pivot();
  for (int axis = 0; axis < 2; ++axis)
    if (At(excess, axis) > 0) {
      // Example: view 0..100, content 40..100, pivot 1. The excess is 40, so the centre moves from
      // 70 to 50 and the box becomes 0..100, which leaves no gap to correct.
      At(centre, axis) -= At(excess, axis) * (At(pivot, axis) - 0.5f);
      At(size, axis) = At(view_.Size(), axis);
    }
  bounds_ = {centre - size * 0.5f, centre + size * 0.5f};
  return true;
}

// Returns what must be added, after a move by delta, for the content to cover the view again. With
// view 0..100, bounds 0..300 and delta 20, the left edge would sit at 20, so the offset is -20.
// Axes that are switched off give 0, and the 0.001 margin keeps rounding errors from counting as
// gaps.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movement_ == MovementType::Unrestricted) return offset;
  Vector2 mn = bounds_.min, mx = bounds_.max;
  if (horizontal_) {
    mn.x += delta.x, mx.x += delta.x;
    const float maxOffset = view_.max.x - mx.x, minOffset = view_.min.x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y, mx.y += delta.y;
    const float maxOffset = view_.max.y - mx.y, minOffset = view_.min.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

// Axes that are switched off keep their position. After a real move the bounds are measured again,
// so later offsets start from where the content now is.
void ScrollRect::SetContentPosition(Vector2 position) {
  auto content = Content();
  if (!content) return;
  RectTransform& rt = content->UseRectTransform();
  Vector2 p = rt.AnchoredPosition();
  if (horizontal_) p.x = position.x;
  if (vertical_) p.y = position.y;
  if (p != rt.AnchoredPosition()) {
    rt.SetAnchoredPosition(p);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  auto viewport = Viewport();
  auto content = Content();
  if (!viewport || !content || !IsActiveAndEnabled()) return;
  UpdateBounds();
  // Measured in the viewport's space, which stays put while the content moves under the pointer.
  // If the pointer can't be mapped, no drag starts.
  if (!e.LocalPoint(*viewport, pointerStart_)) return;
  contentStart_ = content->UseRectTransform().AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  auto viewport = Viewport();
  auto content = Content();
  if (!dragging_ || !viewport || !content || !IsActiveAndEnabled()) return;
  Vector2 local;
  if (!e.LocalPoint(*viewport, local)) return;
  UpdateBounds();
  // Counted from the start of the drag, not from the last event, so corrections at an edge don't
  // add up and the content stays tied to the pointer.
  Vector2 position = contentStart_ + (local - pointerStart_);
  // bounds_ describes the content where it is now, so the delta is the move still to be made, not
  // the whole drag.
  const Vector2 offset = CalculateOffset(position - content->UseRectTransform().AnchoredPosition());
  position += offset;
  // The offset has put the position exactly on the edge; elastic movement gives part of the
  // overshoot back. At 100 past the left edge of a 200 view the offset is -100, and the content
  // ends about 43 past it.
  if (movement_ == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.Size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.Size().y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  auto content = Content();
  if (!content || !IsActiveAndEnabled()) return;
  UpdateBounds();
  // Wheel away from the user shows what is above (or, with only horizontal scrolling, to the left).
  Vector2 delta{0, -e.scrollDelta};
  if (horizontal_ && !vertical_) delta = {e.scrollDelta, 0};
  Vector2 position = content->UseRectTransform().AnchoredPosition() + delta * sensitivity_;
  // Only clamped movement is corrected here. An elastic content may step past the edge, and
  // Advance then pulls it back.
  if (movement_ == MovementType::Clamped) position += CalculateOffset(position - content->UseRectTransform().AnchoredPosition());
  SetContentPosition(position);
  velocity_ = {};
}

// Unscaled time keeps scrolling independent of the world's time scale. Without a world dt is 0, so
// nothing coasts.
void ScrollRect::LateUpdate() { Advance(static_cast<float>(GetWorld() ? GetWorld()->GetTime().unscaledDeltaTime : 0.0)); }

void ScrollRect::Advance(float dt) {
  auto content = Content();
  if (!content || !UpdateBounds()) return;
  RectTransform& rt = content->UseRectTransform();
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
    Vector2 position = rt.AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movement_ == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity_, axis);
        // The target is the nearest edge position. The velocity left from a release feeds the
        // spring, so the content can run on a little before it returns.
        At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, axis) = speed;
      } else if (inertia_) {
        // Raising the rate to dt makes the slowing independent of the frame rate: at 0.135, a
        // speed of 1000 is about 367 after half a second, however many frames that took. Below 1
        // it is cut to 0, since decay alone would go on very long.
        At(velocity_, axis) *= std::pow(deceleration_, dt);
        if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
        At(position, axis) += At(velocity_, axis) * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    if (movement_ == MovementType::Clamped) position += CalculateOffset(position - rt.AnchoredPosition());
    SetContentPosition(position);
  }
  // Estimates the release velocity from the content's movement since the last frame, so it must
  // run before prevPosition_ is overwritten below. Blending smooths uneven pointer movement: a dt
  // of 0.02 gives the new sample a weight of 0.2.
  if (dragging_ && inertia_ && dt > 0 && havePrev_) {
    const Vector2 v = (rt.AnchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
  }
  if (!havePrev_ || !(view_ == prevView_) || !(bounds_ == prevBounds_) || rt.AnchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    const bool report = havePrev_;
    prevView_ = view_;
    prevBounds_ = bounds_;
    prevPosition_ = rt.AnchoredPosition();
    havePrev_ = true;
    // The previous state is stored before the event, so a listener that moves the content is
    // noticed by the next Advance.
    if (report) onValueChanged_.Invoke(NormalizedPosition());
  }
}

// The share of the hidden length lying before the view: view 0..100 and bounds -50..250 hide 200,
// giving 50 / 200 = 0.25. Content pulled past an edge gives values outside 0..1. With nothing
// hidden the result is 0 or 1.
Vector2 ScrollRect::NormalizedPosition() {
  UpdateBounds();
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = At(bounds_.Size(), axis) - At(view_.Size(), axis);
    if (hidden <= 0.001f) At(out, axis) = At(view_.min, axis) > At(bounds_.min, axis) + 0.001f ? 1.0f : 0.0f;
    else At(out, axis) = (At(view_.min, axis) - At(bounds_.min, axis)) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

// Inverse of NormalizedPosition: with view 0..100, a content 300 long and value 0.25, the
// content's lower edge goes to -50. The value is not clamped, non-finite ones are ignored, and the
// axis moves even if dragging along it is switched off. Its velocity is cleared so that coasting
// doesn't carry the content away again.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
  auto content = Content();
  if (!content || !std::isfinite(value) || !UpdateBounds()) return;
  const float hidden = At(bounds_.Size(), axis) - At(view_.Size(), axis);
  const float contentMin = At(view_.min, axis) - value * hidden;
  RectTransform& rt = content->UseRectTransform();
  Vector2 position = rt.AnchoredPosition();
  const float moved = contentMin - At(bounds_.min, axis);
  if (std::fabs(moved) > 0.001f) {
    At(position, axis) += moved;
    rt.SetAnchoredPosition(position);
    At(velocity_, axis) = 0;
    UpdateBounds();
  }
}

// A bar's size is the visible share of the content, less the part pulled past an edge: view 100,
// content 400 and offset 20 give 0.2.
void ScrollRect::UpdateScrollbars(Vector2 offset) {
  updatingBars_ = true;
  const Vector2 normalized = NormalizedPosition();
  for (int axis = 0; axis < 2; ++axis) {
    auto bar = bars_[axis].Get(GetObject());
    if (!bar) continue;
    const float contentSize = At(bounds_.Size(), axis);
    if (contentSize > 0)
      bar->SetSize(std::clamp((At(view_.Size(), axis) - std::fabs(At(offset, axis))) / contentSize, 0.0f, 1.0f));
    else
      bar->SetSize(1);
    bar->SetValueWithoutNotify(At(normalized, axis));
  }
  updatingBars_ = false;
}

// --- RecyclingList ---

RecyclingList::RecyclingList(const RecyclingList& other)
    : ClonableComponent(other),
      template_(other.template_.CopyFor(other.GetObject())),
      rowHeight_(other.rowHeight_),
      rowCount_(other.rowCount_),
      fill_(other.fill_) {}

ScrollRect* RecyclingList::Scroll() const { return GetObject() ? GetObject()->GetComponent<ScrollRect>().get() : nullptr; }

void RecyclingList::SetRowTemplate(const std::shared_ptr<Object>& row) {
  template_ = row;
  // The template itself stays hidden; UpdateRows activates the copies. The old pool is destroyed
  // because its rows were made from the former template.
  if (row) row->SetActive(false);
  for (auto& slot : pool_)
    if (slot.object) slot.object->Destroy();
  pool_.clear();
  refillAll_ = true;
}

void RecyclingList::SetRowHeight(float h) {
  // UpdateRows divides by the height, so zero, negative, NaN and infinite values all become 0.5.
  rowHeight_ = std::isfinite(h) && h > 0.5f ? h : 0.5f;
  refillAll_ = true;
  SizeContent();
}

void RecyclingList::SetRowCount(int count) {
  rowCount_ = std::max(0, count);
  refillAll_ = true;
  SizeContent();
}

void RecyclingList::Refresh() {
  refillAll_ = true;
  UpdateRows();
}

void RecyclingList::OnEnable() {
  refillAll_ = true;
  SizeContent();
}

// Anchors the content to the viewport's top edge with its pivot at the top, so its anchored y is
// the distance scrolled down and row i starts at i * rowHeight_. It runs on every layout, hence
// writes only what differs.
void RecyclingList::SizeContent() {
  ScrollRect* scroll = Scroll();
  auto content = scroll ? scroll->Content() : nullptr;
  if (!content) return;
  RectTransform& rt = content->UseRectTransform();
  if (rt.AnchorMin() != Vector2{0, 1} || rt.AnchorMax() != Vector2{1, 1}) rt.SetAnchors({0, 1}, {1, 1});
  if (rt.Pivot() != Vector2{0.5f, 1}) rt.SetPivot({0.5f, 1});
  const Vector2 size{0, rowHeight_ * static_cast<float>(rowCount_)};
  if (rt.SizeDelta() != size) rt.SetSizeDelta(size);
}

float RecyclingList::ViewportHeight() const {
  ScrollRect* scroll = Scroll();
  auto viewport = scroll ? scroll->Viewport() : nullptr;
  const RectTransform* rt = viewport ? viewport->GetRectTransform() : nullptr;
  return rt ? rt->Size().y : 0;
}

float RecyclingList::ContentPosition() const {
  ScrollRect* scroll = Scroll();
  auto content = scroll ? scroll->Content() : nullptr;
  const RectTransform* rt = content ? content->GetRectTransform() : nullptr;
  return rt ? rt->AnchoredPosition().y : 0;
}

void RecyclingList::SetContentPosition(float position) {
  ScrollRect* scroll = Scroll();
  auto content = scroll ? scroll->Content() : nullptr;
  if (!content) return;
  RectTransform& rt = content->UseRectTransform();
  rt.SetAnchoredPosition({rt.AnchoredPosition().x, position});
}

// Stops at the last full view: 100 rows of 40 in a view of 300 allow at most 3700, so row 95, at
// 3800, ends up below the top. The rows are laid out at once, without waiting for LateUpdate.
void RecyclingList::ScrollToRow(int index) {
  const float maxPosition = std::max(0.0f, rowHeight_ * rowCount_ - ViewportHeight());
  SetContentPosition(std::clamp(rowHeight_ * static_cast<float>(std::max(0, index)), 0.0f, maxPosition));
  UpdateRows();
}

int RecyclingList::IndexOf(const Object& row) const {
  for (const auto& slot : pool_)
    if (slot.object.get() == &row) return slot.index;
  return -1;
}

Object* RecyclingList::RowAt(int index) const {
  for (const auto& slot : pool_)
    if (slot.index == index && slot.object && slot.object->ActiveSelf()) return slot.object.get();
  return nullptr;
}

// Each row index belongs to slot index % poolSize. With 10 slots, scrolling from first row 4 to 5
// puts row 14 into the slot that held row 4 and leaves the other nine untouched.
void RecyclingList::UpdateRows() {
  ScrollRect* scroll = Scroll();
  auto content = scroll ? scroll->Content() : nullptr;
  auto row = template_.Get(GetObject());
  if (!content || !row) return;
  SizeContent();
  const float view = ViewportHeight();
  // Rows in sight: one more for a row cut at the top, one more for the bottom.
  const int visible = static_cast<int>(std::ceil(view / rowHeight_));
  // A view of 300 with rows of 40 shows 8, so 10 are kept, or fewer if the list is shorter. A
  // changed pool size moves rows to other slots; the index test below then refills them.
  const int wanted = std::min(rowCount_, visible + 2);
  while (static_cast<int>(pool_.size()) > wanted) {
    pool_.back().object->Destroy();
    pool_.pop_back();
  }
  while (static_cast<int>(pool_.size()) < wanted) {
    Slot slot;
    slot.object = Object::Instantiate(*row, content.get());
    slot.object->SetName(row->Name());
    pool_.push_back(std::move(slot));
  }
  // An empty pool would make the modulo below divide by zero. refillAll_ stays set until there are
  // rows to fill.
  if (wanted == 0) return;
  const float position = ContentPosition();
  int first = static_cast<int>(std::floor(position / rowHeight_)) - 1;
  // Starts one row above the first visible one, but keeps the whole run inside the list: position
  // 410 with rows of 40 gives 9, and with 100 rows and 10 wanted it never exceeds 90.
  first = std::clamp(first, 0, std::max(0, rowCount_ - wanted));
  const int poolSize = static_cast<int>(pool_.size());
  for (int index = first; index < first + wanted; ++index) {
    Slot& slot = pool_[static_cast<size_t>(index % poolSize)];
    if (slot.index == index && !refillAll_) continue;
    slot.index = index;
    RectTransform& rt = slot.object->UseRectTransform();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({0, rowHeight_});
    // y grows upwards, so lower rows have a more negative position.
    rt.SetAnchoredPosition({0, -rowHeight_ * static_cast<float>(index)});
    if (!slot.object->ActiveSelf()) slot.object->SetActive(true);
    // Called last, so the fill callback finds the row placed, sized and active, with its slot
    // already answering to the new index.
    FillRow(*slot.object, index);
  }
  refillAll_ = false;
}

}  // namespace Scenara::Runtime::UI
