#pragma once
// Interactive widgets. A Selectable reacts to the pointer while interactable (its own flag and
// every CanvasGroup above it) and tints its target graphic (its own object's graphic unless set)
// for the normal, highlighted (mouse over), pressed and disabled states.
//   Button       onClick when a press is released over it (not after the press turned into a drag)
//   Toggle       on / off; onValueChanged only on a real change; its graphic (a checkmark) is shown
//                while on; in a ToggleGroup at most one is on (exactly one unless switching off
//                is allowed)
//   Slider       a value between min and max (whole numbers optional) set by pressing or dragging
//                along its rect; fill and handle follow; onValueChanged only on a real change
//   Scrollbar    a value 0..1 and a handle size 0..1, dragged by its handle (scroll rects drive it)
// The *WithoutNotify setters change the value without calling the listeners. Main thread.
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/gfx/Color.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiEvent.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {

class Graphic;
class ToggleGroup;

struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  Selectable() = default;
  Selectable(const Selectable& other);

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // The own flag and the canvas groups above.
  bool IsInteractable() const;
  std::shared_ptr<Graphic> TargetGraphic() const;
  void SetTargetGraphic(const std::shared_ptr<Graphic>& graphic);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  SelectionState State() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void ApplyTint();

 private:
  UiRef<Graphic> target_;
  ColorBlock colors_;
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public ClonableComponent<Button, Selectable>, public IPointerClickHandler {
 public:
  UiEvent<>& OnClick() { return onClick_; }
  // As a click (when interactable).
  void Press();
  void OnPointerClick(PointerEventData& e) override;

 private:
  UiEvent<> onClick_;
};

class Toggle : public ClonableComponent<Toggle, Selectable>, public IPointerClickHandler {
 public:
  Toggle() = default;
  Toggle(const Toggle& other);

  bool IsOn() const { return on_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  UiEvent<bool>& OnValueChanged() { return onValueChanged_; }
  // Shown while on.
  std::shared_ptr<Graphic> CheckGraphic() const;
  void SetCheckGraphic(const std::shared_ptr<Graphic>& graphic);
  ToggleGroup* Group() const;
  void SetGroup(const std::shared_ptr<ToggleGroup>& group);

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowCheck();
  bool on_ = false;
  UiRef<Graphic> check_;
  UiRef<ToggleGroup> group_;
  UiEvent<bool> onValueChanged_;
};

class ToggleGroup : public ClonableComponent<ToggleGroup> {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void TurnedOn(Toggle* t, bool notify);
  std::vector<Toggle*> toggles_;
  bool allowSwitchOff_ = false;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public ClonableComponent<Slider, Selectable>, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  Slider() = default;
  Slider(const Slider& other);

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetRange(float minValue, float maxValue);
  bool WholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  UiEvent<float>& OnValueChanged() { return onValueChanged_; }
  // The fill stretches from the start to the value; the handle sits at the value (both optional).
  void SetFillRect(const std::shared_ptr<Object>& fill);
  void SetHandleRect(const std::shared_ptr<Object>& handle);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { (void)e; }

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  bool Vertical() const { return direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom; }
  bool Reversed() const { return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom; }

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  UiRef<Object> fill_, handle_;
  Vector2 offset_{};
  UiEvent<float> onValueChanged_;
};

class Scrollbar : public ClonableComponent<Scrollbar, Selectable>,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  Scrollbar() = default;
  Scrollbar(const Scrollbar& other);

  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The handle's share of the track, 0..1.
  float Size() const { return size_; }
  void SetSize(float s);
  // Above 1: the value snaps to that many steps.
  int NumberOfSteps() const { return steps_; }
  void SetNumberOfSteps(int n);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  void SetHandleRect(const std::shared_ptr<Object>& handle);
  UiEvent<float>& OnValueChanged() { return onValueChanged_; }
  bool IsDragging() const { return dragging_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { (void)e; }

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  bool Vertical() const { return direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom; }
  bool Reversed() const { return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom; }

  float value_ = 0, size_ = 0.2f;
  int steps_ = 0;
  SliderDirection direction_ = SliderDirection::BottomToTop;
  UiRef<Object> handle_;
  Vector2 offset_{};
  bool dragging_ = false;
  UiEvent<float> onValueChanged_;
};

}  // namespace Scenara::Runtime::UI
