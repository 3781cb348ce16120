#pragma once
// The settings screens. They hold no settings of their own: the menu presenter pushes every
// value in together with a callback, through the menu controller, and the callback keeps the
// changed value.
//   GameSettingsUI     the reading settings: sliders (main volume, text background opacity,
//                      auto-mode speed) found as "Slider" + the SliderID's name in any row of
//                      `_content`, and the text animation toggle.
//   UserSettingsUI     the profile: the user id (a tap copies it, with a short notice that fades
//                      out) and the buttons "Btn" + the ButtonID's name (change name, language).
//   GeneralSettingsUI  the user settings with a game settings panel inside.
// Setting a slider sets its value before replacing its listener, so the previous callback sees a
// changed value and the new one does not; the toggle is set without any report, and changes while
// the screen is hidden are not reported. Owned by their scene objects; main thread.
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace Scenara::Runtime::UI {
class Text;
class Toggle;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

class GameSettingsUI : public Runtime::Component {
 public:
  enum class SliderID : int32_t { MainVolume = 0, TextBackgroundAlpha = 1, AutoModeSpeed = 2 };
  static const char* Name(SliderID id);

  Runtime::Handle<Runtime::UI::Text> _title;
  Runtime::Handle<Runtime::Object> _content;
  Runtime::Handle<Runtime::UI::Toggle> _textAnimation;  // may be absent

  void SetSlider(SliderID id, float value, std::function<void(float)> onChange);
  void SetToggle(bool value, std::function<void(bool)> onChange);
  // The toggle's change handler: reported only while the screen shows.
  void OnAnimationToggle(bool value);
  void SetVisible(bool visible);

 protected:
  void Awake() override;

 private:
  std::function<void(bool)> toggleCallback_;
};

class UserSettingsUI : public Runtime::Component {
 public:
  enum class ButtonID : int32_t { ChangeName = 0, Language = 1 };
  static const char* Name(ButtonID id);
  static constexpr float kNoticeSeconds = 1.5f;

  Runtime::Handle<Runtime::UI::Text> _title, _userID;
  Runtime::Handle<Runtime::Object> _content, _popup;

  // An empty action hides the button; a missing button logs a warning.
  void SetButton(ButtonID id, std::function<void()> action);
  // Keeps the id to copy and shows "UserID: " + id.
  void SetUserId(const std::string& id);
  const std::string& CopyText() const { return copyText_; }
  // The user id's tap: copies it and shows the notice.
  void OnProfile();
  float NoticeTime() const { return noticeTime_; }
  void SetVisible(bool visible);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::string copyText_;
  float noticeTime_ = 0;
};

class GeneralSettingsUI : public UserSettingsUI {
 public:
  Runtime::Handle<GameSettingsUI> _gameSettings;

  void SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChange);
  void SetToggle(bool value, std::function<void(bool)> onChange);
};

}  // namespace Scenara::Player::UI
