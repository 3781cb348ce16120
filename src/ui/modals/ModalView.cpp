/*
 * Keeps a dialog object's activity in step with its shown flag, whichever of SetVisible and Start
 * runs first, and gives derived views setters for labels and objects that skip a handle whose
 * target is gone.
 */
#include "ui/modals/ModalView.h"

#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"
#include "ui/i18n/I18nText.h"

namespace Scenara::Player::UI {

using Runtime::Handle;
using Runtime::UI::Text;

void ModalView::SetVisible(bool show) {
  shown_ = show;
  if (!show) ForgetCallback();
  if (Runtime::Object* o = GetObject(); o && o->ActiveSelf() != show) o->SetActive(show);
}

void ModalView::Start() {
  RegisterLabels();
  // A view shown before it started already has the flag set, so this does not hide it again.
  if (Runtime::Object* o = GetObject(); o && o->ActiveSelf() != shown_) o->SetActive(shown_);
}

void ModalView::SetLabel(const Handle<Text>& label, const std::optional<std::string>& text) {
  if (auto l = label.Lock()) l->SetText(text.value_or(""));
}

void ModalView::SetCaptionLabel(const Handle<Text>& label, const std::optional<std::string>& text) {
  auto l = label.Lock();
  if (!l) return;
  l->SetText(text.value_or(""));
  if (Runtime::Object* o = l->GetObject()) o->SetActive(!l->GetText().empty());
}

void ModalView::RegisterLabel(const Handle<Text>& label) { I18nText::Register(label.Lock()); }

void ModalView::SetObjectActive(const Handle<Runtime::Object>& object, bool active) {
  if (auto o = object.Lock()) o->SetActive(active);
}

}  // namespace Scenara::Player::UI
