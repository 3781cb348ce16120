#pragma once
// The star review (ModalReview: a row of star toggles, submit and cancel) and the image advert
// (ModalAd: a picture sized to the width of its area with the picture's aspect, OK and close),
// with their requests. Touching any star sets the rating to that star's position plus one,
// whether the touch turned it on or off; the stars reset whenever the review hides, so every
// review starts with none. Views are owned by their scene objects, requests by the queue entries;
// main thread.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/gfx/BaseTexture.h"
#include "ui/modals/ModalUI.h"
#include "ui/modals/ModalView.h"

namespace Scenara::Runtime::UI {
class RawImage;
class Toggle;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

class ModalReview : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Text> _caption, _message, _submitText, _cancelText;
  std::vector<Runtime::Handle<Runtime::UI::Toggle>> _stars;

  // Stars 0..position on, the others off (-1: none), without reporting; then every star's change
  // calls OnStar with its own position.
  void OnStar(int position);
  // Hiding first clears the stars.
  void SetVisible(bool show) override;
  void SetCallback(std::function<void(int)> callback) { callback_ = std::move(callback); }
  // Submit: the number of stars on. Cancel: 0.
  void OnOK();
  void OnClose();
  int StarsOn() const;

 protected:
  void Start() override;
  void RegisterLabels() override;
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::function<void(int)> callback_;
};

class ModalReviewRequest : public IModalRequest {
 public:
  ModalReviewRequest(Runtime::Handle<ModalReview> view, std::function<void(int)> done);
  void Show() override;
  void Hide() override;
  void Back() override;

 private:
  Runtime::Handle<ModalReview> view_;
  std::function<void(int)> done_;
};

class ModalAd : public ModalView {
 public:
  Runtime::Handle<Runtime::Object> _rect;
  Runtime::Handle<Runtime::UI::RawImage> _image;

  // With a texture in the image: the image gets the area's width and the height that keeps the
  // texture's aspect. Without one nothing changes.
  void UpdateLayout();
  void SetCallback(std::function<void(bool)> callback) { callback_ = std::move(callback); }
  void OnOK();
  void OnClose();

 protected:
  void Start() override;
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::function<void(bool)> callback_;
};

class ModalAdRequest : public IModalRequest {
 public:
  ModalAdRequest(Runtime::Handle<ModalAd> view, std::shared_ptr<Runtime::BaseTexture> texture, std::function<void(bool)> done);
  void Show() override;
  // Puts the plain black texture into the image.
  void Hide() override;
  void Back() override;

 private:
  Runtime::Handle<ModalAd> view_;
  std::shared_ptr<Runtime::BaseTexture> texture_;
  std::function<void(bool)> done_;
};

}  // namespace Scenara::Player::UI
