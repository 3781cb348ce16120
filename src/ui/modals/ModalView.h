#pragma once
// Base of every dialog view of a modal layer: a component on the dialog's object with a shown
// flag. When it starts it binds its localised labels (I18nText::Register) and sets its object's
// activity to the flag, so a view that no request has shown yet stays hidden. Hiding forgets the
// view's result callback: a view keeps it only while shown, and its request puts it back at
// every show. Owned by its scene object; main thread.
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Log.h"

namespace Scenara::Runtime::UI {
class Text;
}

namespace Scenara::Player::UI {

class ModalView : public Runtime::Component {
 public:
  // Sets the flag and activates or deactivates the view's object when its activity differs.
  virtual void SetVisible(bool show);
  bool IsShown() const { return shown_; }

 // The view a request is about to show, or none with an error naming the dialog that cannot show.
  template <class View>
  static std::shared_ptr<View> ToShow(const Runtime::Handle<View>& view, const char* dialog) {
    auto v = view.Lock();
    if (!v) Runtime::Log::Error(std::string("Modal dialog: the ") + dialog + " view is missing; the dialog cannot show");
    return v;
  }

 protected:
  void Start() override;
  // The labels to bind at start (I18nText::Register).
  virtual void RegisterLabels() {}
  // Called when hidden: drop the result callback.
  virtual void ForgetCallback() {}

  // Sets a label's text (absent gives empty); a label that is gone is skipped.
  static void SetLabel(const Runtime::Handle<Runtime::UI::Text>& label, const std::optional<std::string>& text);
  // Sets the caption label and shows its object only for a caption that is not empty.
  static void SetCaptionLabel(const Runtime::Handle<Runtime::UI::Text>& label, const std::optional<std::string>& text);
  static void RegisterLabel(const Runtime::Handle<Runtime::UI::Text>& label);
  // Shows or hides an object (a close button, a caption) when it exists.
  static void SetObjectActive(const Runtime::Handle<Runtime::Object>& object, bool active);

 private:
  bool shown_ = false;
};

}  // namespace Scenara::Player::UI
