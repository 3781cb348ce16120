/*
 * Runs a countdown label from a stored UTC end time instead of a ticking counter, so hitches and
 * time spent disabled do not make it drift. SetTimer stores the end, UpdateTimer restarts the
 * routine, and Countdown works out the seconds left again on each pass.
 */
#include "ui/menus/CountdownLabelUI.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Text.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;

// The on-finished action and the running routine are not copied; a copy needs its own
// SetOnFinished.
CountdownLabelUI::CountdownLabelUI(const CountdownLabelUI& other)
    : ClonableComponent(other), text_(other.text_.CopyFor(other.GetObject())), endTime_(other.endTime_) {}

void CountdownLabelUI::SetLabel(const std::shared_ptr<Runtime::UI::Text>& label) { text_ = label; }

std::shared_ptr<Runtime::UI::Text> CountdownLabelUI::Label() const { return text_.Get(GetObject()); }

int64_t CountdownLabelUI::UtcNowWholeSeconds() { return static_cast<int64_t>(std::floor(Time::UtcNowSeconds())); }

void CountdownLabelUI::SetTimer(int seconds) {
  endTime_ = UtcNowWholeSeconds() + seconds;
  UpdateTimer();
}

int CountdownLabelUI::SecondsLeft() const {
  const int64_t left = endTime_ - UtcNowWholeSeconds();
  // A 32-bit count, as the callers compare it; far-off moments saturate instead of wrapping.
  if (left > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (left < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(left);
}

std::string CountdownLabelUI::Format(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char out[16];
  // 90061 seconds are 25 hours, 1 minute and 1 second, which the % 24 shows as "01:01:01".
  std::snprintf(out, sizeof out, "%02d:%02d:%02d", static_cast<int>((seconds / 3600) % 24),
                static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
  return out;
}

void CountdownLabelUI::ShowLabel(bool on) {
  if (auto label = Label())
    if (Object* o = label->GetObject(); o && o->ActiveSelf() != on) o->SetActive(on);
}

void CountdownLabelUI::UpdateTimer() {
  Object* o = GetObject();
  if (!o || !o->ActiveInHierarchy()) return;  // the next enable runs this again
  // Without this stop, a second SetTimer would leave two routines writing the label and both
  // calling on-finished.
  StopRoutine(routine_);
  const int left = SecondsLeft();
  ShowLabel(left > 0);
  // Already over: the label hides without calling on-finished.
  if (left < 1) return;
  routine_ = StartRoutine(Countdown(left));
}

Routine CountdownLabelUI::Countdown(int left) {
  for (;;) {
    // Tests the value from the previous pass, so a pass that finds 0 still shows "00:00:00" for
    // one wait before the label hides.
    if (left <= 0) {
      ShowLabel(false);
      if (onFinished_) {
        // The call runs on a copy, since the action may itself call SetOnFinished and replace the
        // stored one while it runs.
        auto action = onFinished_;
        action();
      }
      co_return;
    }
    left = SecondsLeft();
    if (auto label = Label()) label->SetText(Format(left));
    co_await WaitSeconds(0.5);
  }
}

}  // namespace Scenara::Player::UI
