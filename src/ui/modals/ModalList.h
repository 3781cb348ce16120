#pragma once
// The list picker (ModalList) and the name input (ModalInput) of the menu and loading layers,
// with their requests. Both can be closable (close and back buttons shown, back closes them with
// none) or not (the player must answer). The list keeps the dropdown's chosen position when its
// options change; a position outside the list gives none. The name input accepts only letters
// and digits (any script) as they are typed, up to the request's maximum length.
// Views are owned by their scene objects, requests by the queue entries; main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Handle.h"
#include "ui/modals/ModalUI.h"
#include "ui/modals/ModalView.h"

namespace Scenara::Runtime::UI {
class Dropdown;
class InputField;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

using TextResult = std::function<void(std::optional<std::string>)>;

class ModalList : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Dropdown> _dropDown;
  Runtime::Handle<Runtime::UI::Text> _message, _buttonText;
  Runtime::Handle<Runtime::Object> _closeBtn, _backBtn;

  void SetMessage(const std::optional<std::string>& message) { SetLabel(_message, message); }
  // Keeps the list and gives the dropdown one option per text; its chosen position stays.
  void SetOptions(std::vector<std::string> options);
  const std::vector<std::string>& Options() const { return options_; }
  // Shows the close and back buttons only when closable.
  void SetClosable(bool closable);
  bool IsClosable() const { return closable_; }
  void SetCallback(TextResult callback) { callback_ = std::move(callback); }
  // The OK button: the chosen option's text, none when the position is outside the list.
  void OnOK();
  // The close and back buttons: none, when closable.
  void OnClose();

 protected:
  void RegisterLabels() override { RegisterLabel(_buttonText); }
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  std::vector<std::string> options_;
  bool closable_ = true;
  TextResult callback_;
};

class ModalListRequest : public IModalRequest {
 public:
  ModalListRequest(Runtime::Handle<ModalList> view, std::optional<std::string> message, std::vector<std::string> options,
                   bool closable, TextResult done);
  void Show() override;
  void Hide() override;
  // Closable: none; otherwise ignored.
  void Back() override;

 private:
  Runtime::Handle<ModalList> view_;
  std::optional<std::string> message_;
  std::vector<std::string> options_;
  bool closable_;
  TextResult done_;
};

class ModalInput : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::InputField> _inputField;
  Runtime::Handle<Runtime::UI::Text> _message, _buttonText;
  Runtime::Handle<Runtime::Object> _closeBtn, _backBtn;

  void SetMessage(const std::optional<std::string>& message) { SetLabel(_message, message); }
  void SetClosable(bool closable);
  bool IsClosable() const { return closable_; }
  void SetCallback(TextResult callback) { callback_ = std::move(callback); }
  // The OK button: the field's text.
  void OnOK();
  void OnClose();

  // Whether a typed character is accepted: a letter or a digit of any script.
  static bool IsNameCharacter(char32_t c);

 protected:
  // The character check goes on as soon as the view first shows, before any typing reaches it.
  void Awake() override;
  void RegisterLabels() override { RegisterLabel(_buttonText); }
  void ForgetCallback() override { callback_ = nullptr; }

 private:
  bool closable_ = true;
  TextResult callback_;
};

class ModalInputRequest : public IModalRequest {
 public:
  ModalInputRequest(Runtime::Handle<ModalInput> view, std::optional<std::string> message,
                    std::optional<std::string> initialText, int maxLength, bool closable, TextResult done);
  void Show() override;
  void Hide() override;
  void Back() override;

 private:
  Runtime::Handle<ModalInput> view_;
  std::optional<std::string> message_, initial_;
  int maxLength_;
  bool closable_;
  TextResult done_;
};

}  // namespace Scenara::Player::UI
