/*
 * Runs the star review and the image advert. The toggles themselves hold the rating: OnStar
 * rewrites the row and StarsOn counts it when the user submits. The advert fits its picture
 * through UpdateLayout, which has to run again whenever the texture or the area's width changes.
 */
#include "ui/modals/ModalReview.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Scenara::Player::UI {

using Runtime::Handle;
using Runtime::Log;
using Runtime::UI::Toggle;

void ModalReview::Start() {
  OnStar(-1);
  ModalView::Start();
}

void ModalReview::RegisterLabels() {
  RegisterLabel(_caption);
  RegisterLabel(_message);
  RegisterLabel(_submitText);
  RegisterLabel(_cancelText);
}

// With all five stars on, touching the third calls OnStar(2): stars 0 to 2 stay on, 3 and 4 go
// off, and StarsOn gives 3.
void ModalReview::OnStar(int position) {
  for (const auto& star : _stars)
    if (auto t = star.Lock()) t->OnValueChanged().RemoveAllListeners();
  // Without listeners, setting the stars reports nothing.
  for (size_t i = 0; i < _stars.size(); ++i)
    if (auto t = _stars[i].Lock()) t->SetIsOn(static_cast<int>(i) <= position);
  // The listeners hold a handle and lock it at each change, so a toggle that outlives the view
  // does nothing.
  Handle<ModalReview> self(std::static_pointer_cast<ModalReview>(shared_from_this()));
  for (size_t i = 0; i < _stars.size(); ++i)
    if (auto t = _stars[i].Lock())
      t->OnValueChanged().AddListener([self, i](bool) {
        if (auto v = self.Lock()) v->OnStar(static_cast<int>(i));
      });
}

void ModalReview::SetVisible(bool show) {
  if (!show) OnStar(-1);
  ModalView::SetVisible(show);
}

int ModalReview::StarsOn() const {
  int on = 0;
  for (const auto& star : _stars)
    if (auto t = star.Lock(); t && t->IsOn()) ++on;
  return on;
}

void ModalReview::OnOK() {
  // StarsOn is read before the callback starts, because hiding the dialog from inside it clears
  // the stars.
  if (auto cb = callback_) cb(StarsOn());
}

void ModalReview::OnClose() {
  if (auto cb = callback_) cb(0);
}

ModalReviewRequest::ModalReviewRequest(Handle<ModalReview> view, std::function<void(int)> done)
    : view_(std::move(view)), done_(std::move(done)) {}

void ModalReviewRequest::Show() {
  auto v = ModalView::ToShow(view_, "review");
  if (!v) return;
  v->SetCallback(done_);
  v->SetVisible(true);
}

void ModalReviewRequest::Hide() {
  if (auto v = view_.Lock()) v->SetVisible(false);
}

void ModalReviewRequest::Back() {
  if (auto done = done_) done(0);
}

void ModalAd::Start() {
  ModalView::Start();
  UpdateLayout();
}

void ModalAd::UpdateLayout() {
  auto image = _image.Lock();
  auto area = _rect.Lock();
  if (!image || !area || !image->Texture()) return;
  const auto& texture = *image->Texture();
  // Guards the division below against a zero width.
  if (texture.Width() <= 0 || texture.Height() <= 0) return;
  const float width = area->GetRectTransform() ? area->GetRectTransform()->Rect().width : 0.0f;
  // An area 600 wide with a 1200 by 800 texture gives a height of 600 * 800 / 1200 = 400.
  const float height = width * static_cast<float>(texture.Height()) / static_cast<float>(texture.Width());
  if (auto* rt = image->GetObject()->GetRectTransform()) rt->SetSizeDelta({width, height});
}

void ModalAd::OnOK() {
  if (auto cb = callback_) cb(true);
}

void ModalAd::OnClose() {
  if (auto cb = callback_) cb(false);
}

ModalAdRequest::ModalAdRequest(Handle<ModalAd> view, std::shared_ptr<Runtime::BaseTexture> texture,
                               std::function<void(bool)> done)
    : view_(std::move(view)), texture_(std::move(texture)), done_(std::move(done)) {}

void ModalAdRequest::Show() {
  auto v = ModalView::ToShow(view_, "advert");
  if (!v) return;
  // The texture goes in first, since UpdateLayout takes the aspect from it.
  if (auto image = v->_image.Lock()) image->SetTexture(texture_);
  v->UpdateLayout();
  v->SetCallback(done_);
  v->SetVisible(true);
  // Measured again in case showing the view changed the area's width.
  v->UpdateLayout();
}

void ModalAdRequest::Hide() {
  auto v = view_.Lock();
  if (!v) return;
  if (auto image = v->_image.Lock()) image->SetTexture(Runtime::Texture::Black());
  v->UpdateLayout();
  v->SetVisible(false);
  v->UpdateLayout();
}

void ModalAdRequest::Back() {
  if (auto done = done_) done(false);
}

}  // namespace Scenara::Player::UI
