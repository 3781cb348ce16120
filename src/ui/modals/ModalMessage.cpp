/*
 * Shows the message and confirmation dialogs and reports how they were answered. Each request
 * fills its shared view, gives it `done_` and makes it visible last, so the previous request's
 * content is not seen. Every field is set on each Show, absent captions too.
 */
#include "ui/modals/ModalMessage.h"

#include "runtime/core/Log.h"

namespace Scenara::Player::UI {

void ModalMessage::OnOK() {
  // Calls a copy, because ForgetCallback may empty the member while the callback runs.
  if (auto cb = callback_) cb();
}

ModalMessageRequest::ModalMessageRequest(Runtime::Handle<ModalMessage> view, std::optional<std::string> caption,
                                         std::optional<std::string> message, std::function<void()> done)
    : view_(std::move(view)), caption_(std::move(caption)), message_(std::move(message)), done_(std::move(done)) {}

void ModalMessageRequest::Show() {
  auto v = ModalView::ToShow(view_, "message");
  if (!v) return;
  v->SetCaption(caption_);
  v->SetMessage(message_);
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalMessageRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalMessageRequest::Back() {
  // Goes to the request's own action without the view, so it answers even when the view is gone.
  if (auto done = done_) done();
}

void ModalConfirm::OnOK() {
  if (auto cb = callback_) cb(true);
}

void ModalConfirm::OnCancel() {
  if (auto cb = callback_) cb(false);
}

ModalConfirmRequest::ModalConfirmRequest(Runtime::Handle<ModalConfirm> view, std::optional<std::string> caption,
                                         std::optional<std::string> message, std::function<void(bool)> done)
    : view_(std::move(view)), caption_(std::move(caption)), message_(std::move(message)), done_(std::move(done)) {}

void ModalConfirmRequest::Show() {
  auto v = ModalView::ToShow(view_, "confirmation");
  if (!v) return;
  v->SetCaption(caption_);
  v->SetMessage(message_);
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalConfirmRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalConfirmRequest::Back() {
  // The same answer as OnCancel gives.
  if (auto done = done_) done(false);
}

}  // namespace Scenara::Player::UI
