#pragma once
// The menus' rewarded-video button: a ready face (`_on`) and a waiting face (`_off`) with a
// countdown (`_counter`) to the moment the next video may be watched. Timer(seconds) puts it in
// the waiting state; when the countdown ends the ready face shows (the waiting face is left as it
// was, so both can show: a tap then goes by the seconds left, not by the faces). A tap calls the
// tap action only when no time is left.
// Owned by its object; main thread.
#include <functional>
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/ui/UiRef.h"
#include "ui/menus/CountdownLabelUI.h"

namespace Scenara::Runtime::UI {
class Button;
}

namespace Scenara::Player::UI {

struct ThemeMetrics;

class VideoAdsBtnUI : public Runtime::ClonableComponent<VideoAdsBtnUI> {
 public:
  VideoAdsBtnUI() = default;
  VideoAdsBtnUI(const VideoAdsBtnUI& other);

  // A themed button with both faces and its countdown, its Button's click bound to OnPressed.
  static std::shared_ptr<VideoAdsBtnUI> Create(Runtime::Object& parent, const ThemeMetrics& metrics);

  void SetParts(const std::shared_ptr<Runtime::Object>& on, const std::shared_ptr<Runtime::Object>& off,
                const std::shared_ptr<CountdownLabelUI>& counter);
  std::shared_ptr<Runtime::Object> On() const { return on_.Get(GetObject()); }
  std::shared_ptr<Runtime::Object> Off() const { return off_.Get(GetObject()); }
  std::shared_ptr<CountdownLabelUI> Counter() const { return counter_.Get(GetObject()); }

  // The waiting state for that many seconds (0 or less: ready at once).
  void Timer(int seconds);
  void SetTapAction(std::function<void()> action) { tapAction_ = std::move(action); }
  // The button's tap handler.
  void OnPressed();
  void SetVisible(bool visible);

 private:
  Runtime::UI::UiRef<Runtime::Object> on_, off_;
  Runtime::UI::UiRef<CountdownLabelUI> counter_;
  std::function<void()> tapAction_;
};

}  // namespace Scenara::Player::UI
