/*
 * Builds the button from themed parts and switches its faces as the wait begins and ends. Create
 * makes both faces and the countdown, hands them to the component, binds the click and ends with
 * Timer(0). Later Timer calls set the faces at once and leave a finish callback on the countdown,
 * while OnPressed asks the countdown, not the faces, whether a tap counts.
 */
#include "ui/menus/VideoAdsBtnUI.h"

#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

namespace {
void SetActive(const std::shared_ptr<Object>& o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

// The tap action is not copied: a copy ignores taps until SetTapAction gives it one.
VideoAdsBtnUI::VideoAdsBtnUI(const VideoAdsBtnUI& other)
    : ClonableComponent(other),
      on_(other.on_.CopyFor(other.GetObject())),
      off_(other.off_.CopyFor(other.GetObject())),
      counter_(other.counter_.CopyFor(other.GetObject())) {}

void VideoAdsBtnUI::SetParts(const std::shared_ptr<Object>& on, const std::shared_ptr<Object>& off,
                             const std::shared_ptr<CountdownLabelUI>& counter) {
  on_ = on;
  off_ = off;
  counter_ = counter;
}

void VideoAdsBtnUI::Timer(int seconds) {
  auto counter = Counter();
  if (counter) {
    counter->SetTimer(seconds);
    // The callback keeps a handle, not a shared pointer, so a face that is gone by the end of the
    // countdown is skipped.
    Handle<Object> on(On());
    counter->SetOnFinished([on] {
      if (auto o = on.Lock()) SetActive(o, true);
    });
  }
  // The two tests are opposites, so one face shows and the other hides: 30 gives waiting, 0 or -5
  // gives ready.
  SetActive(On(), seconds < 1);
  SetActive(Off(), seconds > 0);
}

void VideoAdsBtnUI::OnPressed() {
  auto counter = Counter();
  // Without a countdown the time left counts as 0 and the tap goes through.
  const int left = counter ? counter->SecondsLeft() : 0;
  if (left <= 0 && tapAction_) {
    // Runs a copy, so the action may call SetTapAction without destroying the function being run.
    auto action = tapAction_;
    action();
  }
}

void VideoAdsBtnUI::SetVisible(bool visible) {
  if (Object* o = GetObject(); o && o->ActiveSelf() != visible) o->SetActive(visible);
}

std::shared_ptr<VideoAdsBtnUI> VideoAdsBtnUI::Create(Object& parent, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto button = Theme::MakeButton(parent, "VideoAdsBtn", "", ButtonStyle::Primary, m);
  Object& root = *button->GetObject();
  if (auto label = root.FindChild("Text")) label->SetActive(false);
  root.GetRectTransform()->SetSizeDelta({m.buttonHeight * 2.2f, m.buttonHeight});

  auto on = RUI::CreateUiObject("On", &root);
  RUI::Stretch(*on->GetRectTransform());
  auto play = Theme::IconImage(*on, "Icon", ThemeIcon::Forward, c.accentText, m.iconSize);
  (void)play;

  auto off = RUI::CreateUiObject("Off", &root);
  RUI::Stretch(*off->GetRectTransform());
  auto counterObject = RUI::CreateUiObject("Counter", off.get());
  RUI::Stretch(*counterObject->GetRectTransform());
  auto counter = counterObject->AddComponent<CountdownLabelUI>();
  auto text = Theme::Label(*counterObject, "Text", "", m.smallFont, c.accentText, TextAnchor::MiddleCenter);
  RUI::Stretch(*text->GetObject()->GetRectTransform());
  counter->SetLabel(text);

  auto self = root.AddComponent<VideoAdsBtnUI>();
  // Must come before Timer, which reaches the faces and the countdown through these references.
  self->SetParts(on, off, counter);
  Handle<VideoAdsBtnUI> weak(self);
  button->OnClick().AddListener([weak] {
    if (auto b = weak.Lock()) b->OnPressed();
  });
  self->Timer(0);
  return self;
}

}  // namespace Scenara::Player::UI
