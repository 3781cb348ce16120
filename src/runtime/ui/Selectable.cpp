/*
 * Turns pointer events into widget state, tint and change notifications. Base-class handlers keep
 * press and hover flags, and ApplyTint maps the state they give to a colour on the target graphic.
 * Toggle, slider and scrollbar send value changes through a private Set that drops equal values,
 * stores the new one, updates the visuals and then invokes listeners if asked. Toggles sit in
 * their group's list while enabled, so the group can switch the others off. Sliders and scrollbars
 * turn a pointer position in the track's local space into a 0..1 fraction and show the value by
 * writing anchors.
 */
#include "runtime/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"

namespace Scenara::Runtime::UI {

namespace {

float Along(Vector2 v, bool vertical) { return vertical ? v.y : v.x; }

// The rect a value is dragged along: the parent of the moving part, else the widget's own.
Object* TrackOf(Object* part, Object* own) {
  // The part's own rect shifts as the value changes, so the pointer is measured against its parent
  // instead.
  if (part && part->ParentRaw()) return part->ParentRaw();
  return own;
}

void SetAnchorsIfChanged(RectTransform& rt, Vector2 mn, Vector2 mx) {
  if (rt.AnchorMin() != mn || rt.AnchorMax() != mx) rt.SetAnchors(mn, mx);
}

}  // namespace

// --- Selectable ---

Selectable::Selectable(const Selectable& other)
    : Component(other),
      target_(other.target_.CopyFor(other.GetObject())),
      colors_(other.colors_),
      interactable_(other.interactable_) {}

void Selectable::Awake() {
  if (GetObject()) GetObject()->UseRectTransform();
}

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // Drops a press in progress, so turning the widget back on does not show it as pressed. The
  // hover flag stays, since the pointer may still be over it.
  if (!on) pressed_ = false;
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  return interactable_ && GetObject() && CanvasGroup::AllowsInteraction(*GetObject());
}

// An explicit target wins; otherwise the graphic is looked up on the widget's own object at each
// call. May be null.
std::shared_ptr<Graphic> Selectable::TargetGraphic() const {
  if (auto g = target_.Get(GetObject())) return g;
  return GetObject() ? GetObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::SetTargetGraphic(const std::shared_ptr<Graphic>& graphic) {
  target_ = graphic;
  ApplyTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  ApplyTint();
}

// The order of the tests is the priority: disabled hides a press, and a press hides a hover.
SelectionState Selectable::State() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyTint() {
  auto g = TargetGraphic();
  if (!g) return;
  switch (State()) {
    case SelectionState::Normal: g->SetTint(colors_.normal); break;
    case SelectionState::Highlighted: g->SetTint(colors_.highlighted); break;
    case SelectionState::Pressed: g->SetTint(colors_.pressed); break;
    case SelectionState::Disabled: g->SetTint(colors_.disabled); break;
  }
}

void Selectable::OnDisable() {
  // Both flags are cleared so that a widget enabled again later starts without an old press or
  // hover.
  pressed_ = hovered_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Not gated on IsInteractable, so a press is released even if the widget became non-interactable
  // while held.
  pressed_ = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  // Recorded even while not interactable; State hides it until the widget can be used again.
  hovered_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}

// --- Button ---

void Button::Press() {
  if (IsActiveAndEnabled() && IsInteractable()) onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// --- Toggle ---

Toggle::Toggle(const Toggle& other)
    : ClonableComponent(other),
      on_(other.on_),
      check_(other.check_.CopyFor(other.GetObject())),
      group_(other.group_.CopyFor(other.GetObject())) {}

std::shared_ptr<Graphic> Toggle::CheckGraphic() const { return check_.Get(GetObject()); }

void Toggle::SetCheckGraphic(const std::shared_ptr<Graphic>& graphic) {
  check_ = graphic;
  ShowCheck();
}

ToggleGroup* Toggle::Group() const { return group_.Get(GetObject()).get(); }

void Toggle::SetGroup(const std::shared_ptr<ToggleGroup>& group) {
  // Must run before group_ is replaced, because Group() reads that field to find the old group.
  if (ToggleGroup* old = Group()) old->Unregister(this);
  group_ = group;
  // A disabled toggle only stores the reference; OnEnable registers it later.
  if (group && IsActiveAndEnabled()) {
    group->Register(this);
    if (on_) group->TurnedOn(this, true);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = Group()) {
    g->Register(this);
    // A toggle that was switched on while disabled takes over here: the others in the group go off
    // and their listeners are told.
    if (on_) g->TurnedOn(this, true);
  }
  ShowCheck();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = Group()) g->Unregister(this);
  Selectable::OnDisable();
}

void Toggle::ShowCheck() {
  if (auto g = CheckGraphic()) g->SetEnabled(on_);
}

// The group applies only while this toggle is active and enabled. The new state and checkmark are
// in place before any listener runs, and the toggles the group switches off report before this one
// does.
void Toggle::Set(bool on, bool notify) {
  if (on == on_) return;
  ToggleGroup* group = IsActiveAndEnabled() ? Group() : nullptr;
  // The last one on in a group that must keep one on stays on.
  if (!on && group && !group->AllowSwitchOff()) {
    bool another = false;
    // Switching off is allowed if some other registered toggle is on; otherwise the call ends with
    // no change and no event.
    for (Toggle* t : group->toggles_)
      if (t != this && t->on_) another = true;
    if (!another) return;
  }
  on_ = on;
  ShowCheck();
  if (on && group) group->TurnedOn(this, notify);
  // Passes the field rather than the argument, so if another toggle's listener changed this one
  // during TurnedOn, the current state is reported.
  if (notify) onValueChanged_.Invoke(on_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!on_);
}

// --- ToggleGroup ---

void ToggleGroup::Register(Toggle* t) {
  // SetGroup and OnEnable can both register the same toggle, so duplicates are ignored.
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

// Switches off every other registered toggle. It writes on_ directly instead of calling Set, so
// the rule that keeps one toggle on cannot block it.
void ToggleGroup::TurnedOn(Toggle* t, bool notify) {
  // Iterates a copy because a listener may register or unregister toggles, which would invalidate
  // iterators into toggles_.
  const auto list = toggles_;
  for (Toggle* other : list)
    if (other != t && other->on_) {
      other->on_ = false;
      other->ShowCheck();
      if (notify) other->onValueChanged_.Invoke(false);
    }
}

// Sees registered toggles only, so one that is on but disabled does not count.
bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->on_; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->on_) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allow = allowSwitchOff_;
  // Lifted for the loop, since Set would otherwise refuse to turn off the last toggle that is on.
  // The previous setting is restored afterwards.
  allowSwitchOff_ = true;
  const auto list = toggles_;
  for (Toggle* t : list) t->Set(false, notify);
  allowSwitchOff_ = allow;
}

// --- Slider ---

Slider::Slider(const Slider& other)
    : ClonableComponent(other),
      min_(other.min_),
      max_(other.max_),
      value_(other.value_),
      whole_(other.whole_),
      direction_(other.direction_),
      fill_(other.fill_.CopyFor(other.GetObject())),
      handle_(other.handle_.CopyFor(other.GetObject())) {}

// Non-finite bounds leave the range as it was. The minimum may be above the maximum, which makes
// the value fall as the normalized position rises.
void Slider::SetRange(float minValue, float maxValue) {
  if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return;
  min_ = minValue;
  max_ = maxValue;
  Set(value_, true);
  // Needed even when Set finds the value unchanged: 5 in 0..10 sits at 0.5, but in 0..20 it sits
  // at 0.25.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  if (!std::isfinite(v)) v = min_;
  // The bounds are sorted first because std::clamp requires its low bound not to exceed its high
  // one.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero, so it reads as 0.
  if (max_ == min_) return 0;
  // Also works for a descending range: 2.5 between min 10 and max 0 gives -7.5 / -10 = 0.75.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(const std::shared_ptr<Object>& fill) {
  fill_ = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(const std::shared_ptr<Object>& handle) {
  handle_ = handle;
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// Places fill and handle through anchors, as fractions of their parent. At a normalized 0.25, left
// to right fills 0..0.25 with the handle at 0.25; right to left fills 0.75..1 with the handle at
// 0.75. The cross axis stays at 0..1.
void Slider::UpdateVisuals() {
  const float t = Reversed() ? 1 - NormalizedValue() : NormalizedValue();
  const int axis = Vertical() ? 1 : 0;
  if (auto fill = fill_.Get(GetObject())) {
    RectTransform& rt = fill->UseRectTransform();
    Vector2 mn{0, 0}, mx{1, 1};
    if (Reversed()) (axis ? mn.y : mn.x) = t;
    else (axis ? mx.y : mx.x) = t;
    SetAnchorsIfChanged(rt, mn, mx);
  }
  if (auto handle = handle_.Get(GetObject())) {
    RectTransform& rt = handle->UseRectTransform();
    Vector2 mn{0, 0}, mx{1, 1};
    (axis ? mn.y : mn.x) = t;
    (axis ? mx.y : mx.x) = t;
    SetAnchorsIfChanged(rt, mn, mx);
  }
}

// Maps the pointer to a value along the track. With r.x = -50, a width of 200 and local x = 0, the
// distance is 50 and t is 0.25, or 0.75 when reversed. Without a track rect, a local point or a
// positive length the value is left alone.
void Slider::UpdateDrag(const PointerEventData& e) {
  auto handle = handle_.Get(GetObject());
  auto fill = fill_.Get(GetObject());
  Object* track = TrackOf(handle ? handle.get() : fill.get(), GetObject());
  const RectTransform* rt = track ? track->GetRectTransform() : nullptr;
  Vector2 local;
  if (!rt || !e.LocalPoint(*track, local)) return;
  const LayoutRect& r = rt->Rect();
  const float length = Vertical() ? r.height : r.width;
  if (length <= 0) return;
  const float at = Along(local - offset_, Vertical()) - (Vertical() ? r.y : r.x);
  float t = std::clamp(at / length, 0.0f, 1.0f);
  if (Reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Clears the last grab, so a press beside the handle moves it to the pointer itself.
  offset_ = {};
  // A press on the handle keeps the handle where it is under the pointer.
  if (auto handle = handle_.Get(GetObject())) {
    Vector2 local;
    const RectTransform* hr = handle->GetRectTransform();
    if (hr && e.LocalPoint(*handle, local) && hr->Rect().Contains(local)) {
      // The distance from the handle's centre to the pointer; UpdateDrag subtracts it so the
      // handle does not jump when the drag starts.
      offset_ = local - hr->Rect().Center();
      return;
    }
  }
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

// --- Scrollbar ---

Scrollbar::Scrollbar(const Scrollbar& other)
    : ClonableComponent(other),
      value_(other.value_),
      size_(other.size_),
      steps_(other.steps_),
      direction_(other.direction_),
      handle_(other.handle_.CopyFor(other.GetObject())) {}

void Scrollbar::Set(float v, bool notify) {
  // Unlike the slider, which falls back to its minimum, a non-finite value is ignored here.
  if (!std::isfinite(v)) return;
  v = std::clamp(v, 0.0f, 1.0f);
  // The steps include both ends: with 5 steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. A count
  // of 0 or 1 leaves the value continuous.
  if (steps_ > 1) v = std::round(v * (steps_ - 1)) / (steps_ - 1);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  if (!std::isfinite(s)) return;
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
  steps_ = std::max(0, n);
  // Snaps the current value to the new steps, with an event if that moves it.
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(const std::shared_ptr<Object>& handle) {
  handle_ = handle;
  UpdateVisuals();
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  auto handle = handle_.Get(GetObject());
  if (!handle) return;
  RectTransform& rt = handle->UseRectTransform();
  const int axis = Vertical() ? 1 : 0;
  const float v = Reversed() ? 1 - value_ : value_;
  // The handle travels over what its size leaves free: value 0.5 with size 0.2 gives anchors
  // 0.4..0.6, and value 1 gives 0.8..1.
  const float lo = v * (1 - size_), hi = lo + size_;
  Vector2 mn{0, 0}, mx{1, 1};
  (axis ? mn.y : mn.x) = lo;
  (axis ? mx.y : mx.x) = hi;
  SetAnchorsIfChanged(rt, mn, mx);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  auto handle = handle_.Get(GetObject());
  Object* track = TrackOf(handle.get(), GetObject());
  const RectTransform* rt = track ? track->GetRectTransform() : nullptr;
  Vector2 local;
  if (!rt || !e.LocalPoint(*track, local)) return;
  const LayoutRect& r = rt->Rect();
  const float length = Vertical() ? r.height : r.width;
  const float free = length * (1 - size_);
  // A handle that fills the track has nowhere to go, and the division below needs a positive
  // length.
  if (free <= 0) return;
  // The handle's centre follows the pointer (less where it was grabbed).
  const float centre = Along(local - offset_, Vertical()) - (Vertical() ? r.y : r.x);
  // Inverse of the placement in UpdateVisuals. On a track of 100 with size 0.2, free is 80, so a
  // centre at 50 gives (50 - 10) / 80 = 0.5.
  float v = std::clamp((centre - length * size_ * 0.5f) / free, 0.0f, 1.0f);
  if (Reversed()) v = 1 - v;
  SetValue(v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  offset_ = {};
  if (auto handle = handle_.Get(GetObject())) {
    Vector2 local;
    const RectTransform* hr = handle->GetRectTransform();
    if (hr && e.LocalPoint(*handle, local) && hr->Rect().Contains(local)) {
      offset_ = local - hr->Rect().Center();
      return;
    }
  }
  UpdateDrag(e);
}

void Scrollbar::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  dragging_ = false;
}

// Set only when a drag begins on an interactable scrollbar, and cleared on pointer up; it feeds
// IsDragging and does not gate OnDrag.
void Scrollbar::OnBeginDrag(PointerEventData&) { dragging_ = IsInteractable(); }

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

}  // namespace Scenara::Runtime::UI
