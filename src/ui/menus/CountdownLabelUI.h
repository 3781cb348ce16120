#pragma once
// A label that counts down to a moment on the UTC clock and shows the time left as "HH:MM:SS"
// (hours within the day), refreshed every half second of game time. The label (`_text`, on a
// child object, so hiding it leaves this component running) shows only while time is left; when
// a running countdown finds the time up it hides the label and calls the on-finished action. The
// shown time never goes below "00:00:00", even for the one step after a hitch that skipped past
// the end. The shop header counts to the next ticket, the video-ad button to its next video.
// Owned by its object; main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {
class Text;
}

namespace Scenara::Player::UI {

class CountdownLabelUI : public Runtime::ClonableComponent<CountdownLabelUI> {
 public:
  CountdownLabelUI() = default;
  CountdownLabelUI(const CountdownLabelUI& other);

  void SetLabel(const std::shared_ptr<Runtime::UI::Text>& label);
  std::shared_ptr<Runtime::UI::Text> Label() const;

  // Counts down for that many seconds from now (0 or less: the label hides at once).
  void SetTimer(int seconds);
  // Starts the display afresh from the stored end time (also on every enable).
  void UpdateTimer();
  // End time minus now in whole UTC seconds (0 or less once the time is up).
  int SecondsLeft() const;
  void SetOnFinished(std::function<void()> action) { onFinished_ = std::move(action); }

  // "HH:MM:SS" of a time span in seconds: hours within the day, negative spans shown as zero.
  static std::string Format(int64_t seconds);
  // The current UTC time in whole seconds (the world's clock).
  static int64_t UtcNowWholeSeconds();

 protected:
  void OnEnable() override { UpdateTimer(); }

 private:
  Runtime::Routine Countdown(int left);
  void ShowLabel(bool on);

  Runtime::UI::UiRef<Runtime::UI::Text> text_;
  int64_t endTime_ = 0;
  std::function<void()> onFinished_;
  Runtime::RoutineHandle routine_;
};

}  // namespace Scenara::Player::UI
