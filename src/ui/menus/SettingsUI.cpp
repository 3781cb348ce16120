/*
 * Passes values and callbacks from the menu to the controls of the settings screens and reports
 * user changes back. Controls are found by name among the rows of a content object, so the names
 * in the scene and those returned by Name must match. The user id screen also runs a small timer:
 * OnProfile starts it and Update fades the notice until it runs out. GeneralSettingsUI inherits
 * the user part and hands sliders and the toggle to its embedded panel.
 */
#include "ui/menus/SettingsUI.h"

#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Clipboard.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/ScreenParts.h"

namespace Scenara::Player::UI {

using Runtime::Object;
using Runtime::UI::Text;

namespace {

void SetActive(Object* o, bool active) {
  if (o && o->ActiveSelf() != active) o->SetActive(active);
}

// The title and each row's "Label" are localisation keys.
void RegisterLabels(const Runtime::Handle<Text>& title, const Runtime::Handle<Object>& content) {
  // A row without a "Label" child, or whose label has no text component, is skipped.
  I18nText::Register(title.Lock());
  auto rows = content.Lock();
  if (!rows) return;
  for (const auto& row : rows->Children())
    if (auto label = row->FindChild("Label"))
      if (auto text = label->GetComponent<Text>()) I18nText::Register(text);
}

}  // namespace

// --- GameSettingsUI ---

const char* GameSettingsUI::Name(SliderID id) {
  switch (id) {
    case SliderID::MainVolume: return "MainVolume";
    case SliderID::TextBackgroundAlpha: return "TextBackgroundAlpha";
    case SliderID::AutoModeSpeed: return "AutoModeSpeed";
  }
  return "";
}

void GameSettingsUI::Awake() { RegisterLabels(_title, _content); }

void GameSettingsUI::SetSlider(SliderID id, float value, std::function<void(float)> onChange) {
  const std::string name = std::string("Slider") + Name(id);
  auto rows = _content.Lock();
  if (!rows) return;
  for (const auto& row : rows->Children()) {
    auto child = row->FindChild(name);
    auto slider = child ? child->GetComponent<Runtime::UI::Slider>() : nullptr;
    // The search goes on after a match, so every row holding a slider of this name is set and
    // bound; onChange is therefore copied, not moved.
    if (!slider) continue;
    // The value first: a previously bound callback sees it when it changed.
    slider->SetValue(value);
    slider->OnValueChanged().RemoveAllListeners();
    // With an empty onChange the slider shows the value and has no listener left.
    if (onChange) slider->OnValueChanged().AddListener(onChange);
  }
}

void GameSettingsUI::SetToggle(bool value, std::function<void(bool)> onChange) {
  toggleCallback_ = nullptr;
  if (auto toggle = _textAnimation.Lock()) toggle->SetIsOn(value);  // finds no callback: no report
  toggleCallback_ = std::move(onChange);
}

void GameSettingsUI::OnAnimationToggle(bool value) {
  if (GetObject() && GetObject()->ActiveInHierarchy() && toggleCallback_) {
    // The callback may call SetToggle, which clears toggleCallback_; the copy lets it finish.
    auto callback = toggleCallback_;
    callback(value);
  }
}

void GameSettingsUI::SetVisible(bool visible) { SetActive(GetObject(), visible); }

// --- UserSettingsUI ---

const char* UserSettingsUI::Name(ButtonID id) {
  switch (id) {
    case ButtonID::ChangeName: return "ChangeName";
    case ButtonID::Language: return "Language";
  }
  return "";
}

void UserSettingsUI::Awake() { RegisterLabels(_title, _content); }

void UserSettingsUI::SetButton(ButtonID id, std::function<void()> action) {
  // The temporary pointer from Lock lives until the end of this statement, so the content object
  // stays valid during the call.
  ScreenParts::BindButton(_content.Lock().get(), std::string("Btn") + Name(id), std::move(action));
}

void UserSettingsUI::SetUserId(const std::string& id) {
  copyText_ = id;
  if (auto label = _userID.Lock()) label->SetText("UserID: " + id);
}

void UserSettingsUI::OnProfile() {
  Runtime::UI::Clipboard::SetText(copyText_);
  // A tap while the notice still shows starts the full time again.
  noticeTime_ = kNoticeSeconds;
  if (auto popup = _popup.Lock()) popup->SetActive(true);
}

void UserSettingsUI::Update() {
  // Zero or less means no notice is running, so an idle screen does no work here.
  if (noticeTime_ <= 0) return;
  noticeTime_ -= Runtime::Time::DeltaTime();
  auto popup = _popup.Lock();
  if (!popup) return;
  if (noticeTime_ <= 0) popup->SetActive(false);
  // Opaque for the first half second, then fading out over the last second.
  auto fade = [this](Runtime::UI::Graphic& g) {
    auto c = g.GetColor();
    // The seconds left serve directly as the alpha: 1.5 just after the tap counts as opaque, and
    // 1.2 seconds later 0.3 is left, giving an alpha of 0.3. Changing kNoticeSeconds changes the
    // opaque time, while the fade still takes one second.
    c.a = noticeTime_;
    g.SetColor(c);
  };
  if (auto image = popup->GetComponent<Runtime::UI::Image>()) fade(*image);
  if (auto label = popup->GetComponentInChildren<Text>(true)) fade(*label);
}

void UserSettingsUI::SetVisible(bool visible) { SetActive(GetObject(), visible); }

// --- GeneralSettingsUI ---

void GeneralSettingsUI::SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChange) {
  // Without the embedded panel, both the value and the callback are dropped.
  if (auto panel = _gameSettings.Lock()) panel->SetSlider(id, value, std::move(onChange));
}

void GeneralSettingsUI::SetToggle(bool value, std::function<void(bool)> onChange) {
  if (auto panel = _gameSettings.Lock()) panel->SetToggle(value, std::move(onChange));
}

}  // namespace Scenara::Player::UI
