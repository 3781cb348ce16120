#pragma once
// The notices of the menu layer with their requests: the prize notice (ModalPrize: a caption, a
// message and OK; back acts as OK) and the not-enough-currency notices (ModalNotEnoughRuby and
// its twin ModalNotEnoughTicket: a message and a button that answers true; back and the close
// button answer false). Views are owned by their scene objects, requests by the queue entries;
// main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Handle.h"
#include "ui/modals/ModalUI.h"
#include "ui/modals/ModalView.h"

namespace Scenara::Player::UI {

class ModalPrize : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Text> _message, _caption, _buttonText;

  void SetCaption(const std::optional<std::string>& caption) { SetCaptionLabel(_caption, caption); }
  void SetMessage(const std::optional<std::string>& message) { SetLabel(_message, message); }
  void SetCallback(std::function<void()> callback) { callback_ = std::move(callback); }
  void OnOK();

 protected:
  void RegisterLabels() override { RegisterLabel(_buttonText); }
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::function<void()> callback_;
};

class ModalPrizeRequest : public IModalRequest {
 public:
  ModalPrizeRequest(Runtime::Handle<ModalPrize> view, std::optional<std::string> caption, std::optional<std::string> message,
                    std::function<void()> done);
  void Show() override;
  void Hide() override;
  void Back() override;

 private:
  Runtime::Handle<ModalPrize> view_;
  std::optional<std::string> caption_, message_;
  std::function<void()> done_;
};

class ModalNotEnoughRuby : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Text> _message, _buttonText;

  void SetMessage(const std::optional<std::string>& message) { SetLabel(_message, message); }
  void SetCallback(std::function<void(bool)> callback) { callback_ = std::move(callback); }
  // The button: true.
  void OnOK();
  // The close button: false, as back.
  void OnClose();

 protected:
  // The button label, and the message when its design text is a key of the loaded language.
  void RegisterLabels() override;
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::function<void(bool)> callback_;
};

// The same view for tickets.
class ModalNotEnoughTicket : public ModalNotEnoughRuby {};

class ModalNotEnoughRequest : public IModalRequest {
 public:
  ModalNotEnoughRequest(Runtime::Handle<ModalNotEnoughRuby> view, std::optional<std::string> message,
                        std::function<void(bool)> done);
  void Show() override;
  void Hide() override;
  void Back() override;

 private:
  Runtime::Handle<ModalNotEnoughRuby> view_;
  std::optional<std::string> message_;
  std::function<void(bool)> done_;
};

}  // namespace Scenara::Player::UI
