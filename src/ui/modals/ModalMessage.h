#pragma once
// The two dialogs every modal layer can show. The message dialog (ModalMessage) has a caption,
// a message and an OK button; back acts as OK. The confirmation dialog (ModalConfirm) has a
// caption, a message, a confirm and a cancel button; back acts as cancel. Each view is one
// component of its layer's scene, reused by every request of its kind; the requests
// (ModalMessageRequest, ModalConfirmRequest) carry the content and the result action.
// Owned by their scene objects (views) and by the queue entries (requests); main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Handle.h"
#include "ui/modals/ModalUI.h"
#include "ui/modals/ModalView.h"

namespace Scenara::Player::UI {

class ModalMessage : public ModalView {
 public:
  // Scene references, set by the layer's builder.
  Runtime::Handle<Runtime::UI::Text> _message, _caption, _buttonText;

  // The caption (absent gives empty); its object shows only for a caption that is not empty.
  void SetCaption(const std::optional<std::string>& caption) { SetCaptionLabel(_caption, caption); }
  void SetMessage(const std::optional<std::string>& message) { SetLabel(_message, message); }
  void SetCallback(std::function<void()> callback) { callback_ = std::move(callback); }
  // The OK button.
  void OnOK();

 protected:
  void RegisterLabels() override { RegisterLabel(_buttonText); }
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::function<void()> callback_;
};

class ModalMessageRequest : public IModalRequest {
 public:
  ModalMessageRequest(Runtime::Handle<ModalMessage> view, std::optional<std::string> caption,
                      std::optional<std::string> message, std::function<void()> done);
  void Show() override;
  void Hide() override;
  void Back() override;

 private:
  Runtime::Handle<ModalMessage> view_;
  std::optional<std::string> caption_, message_;
  std::function<void()> done_;
};

class ModalConfirm : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Text> _message, _caption, _confirmText, _cancelText;

  void SetCaption(const std::optional<std::string>& caption) { SetCaptionLabel(_caption, caption); }
  void SetMessage(const std::optional<std::string>& message) { SetLabel(_message, message); }
  void SetCallback(std::function<void(bool)> callback) { callback_ = std::move(callback); }
  // The confirm button: the callback with true.
  void OnOK();
  // The cancel button: the callback with false.
  void OnCancel();

 protected:
  void RegisterLabels() override {
    RegisterLabel(_confirmText);
    RegisterLabel(_cancelText);
  }
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::function<void(bool)> callback_;
};

class ModalConfirmRequest : public IModalRequest {
 public:
  ModalConfirmRequest(Runtime::Handle<ModalConfirm> view, std::optional<std::string> caption,
                      std::optional<std::string> message, std::function<void(bool)> done);
  void Show() override;
  void Hide() override;
  // Back acts as cancel.
  void Back() override;

 private:
  Runtime::Handle<ModalConfirm> view_;
  std::optional<std::string> caption_, message_;
  std::function<void(bool)> done_;
};

}  // namespace Scenara::Player::UI
