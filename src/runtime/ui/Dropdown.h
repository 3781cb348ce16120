#pragma once
// A dropdown: shows the chosen option's text in its caption; a click opens the list (a copy of its
// template, placed under the widget at the top of the canvas, over everything) with one toggle per
// option, the chosen one on, and a blocker over the rest of the canvas; choosing an option or
// clicking the blocker closes it. onValueChanged reports a real change of the chosen index.
// The template ("Template", inactive) holds a ScrollRect whose content holds one "Item": a Toggle
// with a Text "Item Label" (CreateDropdown in UiFactory.h builds one). Main thread.
#include <string>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/UiEvent.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {

class Text;

class Dropdown : public ClonableComponent<Dropdown, Selectable>, public IPointerClickHandler {
 public:
  Dropdown() = default;
  Dropdown(const Dropdown& other);

  const std::vector<std::string>& Options() const { return options_; }
  // Replaces the options; the chosen index stays (it may lie outside a shorter list: none is shown).
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  // Removes every option and chooses index 0 (without reporting it).
  void ClearOptions();
  int Value() const { return value_; }
  void SetValue(int index) { Set(index, true); }
  void SetValueWithoutNotify(int index) { Set(index, false); }
  UiEvent<int>& OnValueChanged() { return onValueChanged_; }
  void RefreshShownValue();

  void SetCaptionText(const std::shared_ptr<Text>& caption);
  void SetTemplate(const std::shared_ptr<Object>& list);

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.IsAlive(); }
  // The open list's item objects (tests).
  std::vector<Object*> Items() const;

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  void Set(int index, bool notify);
  std::vector<std::string> options_;
  int value_ = 0;
  UiRef<Text> caption_;
  UiRef<Object> template_;
  ObjectHandle list_, blocker_;
  std::vector<ObjectHandle> items_;
  UiEvent<int> onValueChanged_;
};

}  // namespace Scenara::Runtime::UI
