/*
 * Carries out the prize and not-enough dialogs. Each request passes its texts and callback to its
 * view and then makes it visible; the view's buttons run that callback. Back goes past the view
 * and calls the request's own copy.
 */
#include "ui/modals/ModalPrize.h"

#include "runtime/core/Log.h"
#include "runtime/ui/Text.h"
#include "ui/i18n/I18nText.h"

namespace Scenara::Player::UI {

using Runtime::Log;

void ModalPrize::OnOK() {
  // The local copy keeps the function alive if the call replaces or clears callback_ while it
  // runs.
  if (auto cb = callback_) cb();
}

ModalPrizeRequest::ModalPrizeRequest(Runtime::Handle<ModalPrize> view, std::optional<std::string> caption,
                                     std::optional<std::string> message, std::function<void()> done)
    : view_(std::move(view)), caption_(std::move(caption)), message_(std::move(message)), done_(std::move(done)) {}

void ModalPrizeRequest::Show() {
  auto v = ModalView::ToShow(view_, "prize");
  if (!v) return;
  v->SetCaption(caption_);
  v->SetMessage(message_);
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalPrizeRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalPrizeRequest::Back() {
  if (auto done = done_) done();
}

void ModalNotEnoughRuby::RegisterLabels() {
  RegisterLabel(_buttonText);
  // A message whose current text is not a language key is left out, so plain wording is not
  // handled as a key.
  if (auto m = _message.Lock(); m && I18nText::HasText(m->GetText())) RegisterLabel(_message);
}

void ModalNotEnoughRuby::OnOK() {
  if (auto cb = callback_) cb(true);
}

void ModalNotEnoughRuby::OnClose() {
  if (auto cb = callback_) cb(false);
}

ModalNotEnoughRequest::ModalNotEnoughRequest(Runtime::Handle<ModalNotEnoughRuby> view, std::optional<std::string> message,
                                             std::function<void(bool)> done)
    : view_(std::move(view)), message_(std::move(message)), done_(std::move(done)) {}

void ModalNotEnoughRequest::Show() {
  auto v = ModalView::ToShow(view_, "not-enough");
  if (!v) return;
  v->SetMessage(message_);
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalNotEnoughRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalNotEnoughRequest::Back() {
  // Needs no view, so back still answers false when the view is gone.
  if (auto done = done_) done(false);
}

}  // namespace Scenara::Player::UI
