/*
 * Carries a text answer from the list picker or the name input back to its request. Show fills the
 * view, hands it the request's `done_` and only then makes it visible; the view's buttons answer
 * through that callback, while Back calls `done_` directly. Both paths check closable for
 * themselves, since hiding the buttons does not stop Back.
 */
#include "ui/modals/ModalList.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/InputField.h"

namespace Scenara::Player::UI {

using Runtime::Log;

void ModalList::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // OnOK reads the answer from `options_` by the dropdown's position, so both must hold the same
  // texts in the same order.
  if (auto d = _dropDown.Lock()) d->SetOptions(options_);
}

void ModalList::SetClosable(bool closable) {
  closable_ = closable;
  SetObjectActive(_closeBtn, closable);
  SetObjectActive(_backBtn, closable);
}

void ModalList::OnOK() {
  // The copy keeps the function alive if ForgetCallback clears the member during the call.
  auto cb = callback_;
  if (!cb) return;
  auto d = _dropDown.Lock();
  const int at = d ? d->Value() : -1;
  // With three options, position 2 gives the third text and 3 gives none; an empty list or a
  // missing dropdown (-1) also gives none.
  if (at >= 0 && static_cast<size_t>(at) < options_.size()) cb(options_[static_cast<size_t>(at)]);
  else cb(std::nullopt);
}

void ModalList::OnClose() {
  if (auto cb = callback_; cb && closable_) cb(std::nullopt);
}

ModalListRequest::ModalListRequest(Runtime::Handle<ModalList> view, std::optional<std::string> message,
                                   std::vector<std::string> options, bool closable, TextResult done)
    : view_(std::move(view)), message_(std::move(message)), options_(std::move(options)), closable_(closable),
      done_(std::move(done)) {}

void ModalListRequest::Show() {
  auto v = ModalView::ToShow(view_, "list");
  if (!v) return;
  v->SetMessage(message_);
  v->SetOptions(options_);
  v->SetClosable(closable_);
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalListRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalListRequest::Back() {
  if (auto done = done_; done && closable_) done(std::nullopt);
}

void ModalInput::Awake() {
  if (auto field = _inputField.Lock())
    field->SetFilter([](const std::u32string&, int, char32_t c) { return IsNameCharacter(c) ? c : char32_t{0}; });
}

void ModalInput::SetClosable(bool closable) {
  closable_ = closable;
  SetObjectActive(_closeBtn, closable);
  SetObjectActive(_backBtn, closable);
}

void ModalInput::OnOK() {
  auto cb = callback_;
  if (!cb) return;
  auto field = _inputField.Lock();
  // An empty field answers with an empty string, not none, so the caller can tell it from closing.
  cb(field ? field->GetText() : std::string());
}

void ModalInput::OnClose() {
  if (auto cb = callback_; cb && closable_) cb(std::nullopt);
}

bool ModalInput::IsNameCharacter(char32_t c) {
  // The classification of the C.UTF-8 locale covers every script and does not depend on the
  // process's own locale.
  static const locale_t unicode = [] {
    // Made once, on the first call, and kept from then on, so a missing locale is logged only
    // once.
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) Log::Warning("Name input: no C.UTF-8 locale; only ASCII letters and digits are accepted");
    return l;
  }();
  // ASCII is decided without the locale: 'Z' and '7' pass, a space or '_' does not.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (!unicode || c > 0x10FFFF) return false;
  return iswalnum_l(static_cast<wint_t>(c), unicode) != 0;
}

ModalInputRequest::ModalInputRequest(Runtime::Handle<ModalInput> view, std::optional<std::string> message,
                                     std::optional<std::string> initialText, int maxLength, bool closable,
                                     TextResult done)
    : view_(std::move(view)), message_(std::move(message)), initial_(std::move(initialText)),
      maxLength_(maxLength < 0 ? 0 : maxLength), closable_(closable), done_(std::move(done)) {}

void ModalInputRequest::Show() {
  auto v = ModalView::ToShow(view_, "name input");
  if (!v) return;
  v->SetMessage(message_);
  if (auto field = v->_inputField.Lock()) {
    // Set before the text, so that this request's limit, not the previous one's, is in force when
    // the text arrives.
    field->SetCharacterLimit(maxLength_);
    // An absent initial text still clears what an earlier request left in the shared field.
    field->SetText(initial_.value_or(""));
  }
  v->SetClosable(closable_);
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalInputRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalInputRequest::Back() {
  if (auto done = done_; done && closable_) done(std::nullopt);
}

}  // namespace Scenara::Player::UI
