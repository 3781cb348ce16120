#pragma once
// The main menu screen: a fixed column of buttons, each a direct child of `_content` named "Btn"
// followed by its ButtonID's name. The menu presenter decides at run time which buttons exist by
// binding an action to an id (SetButton) or leaving it unbound (hidden), and may put a badge on a
// button (its child "Badge"). When first woken, the labels of the buttons whose text holds an
// underscore are bound to localisation keys. Owned by its scene object; main thread.
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace Scenara::Player::UI {

class MainMenuUI : public Runtime::Component {
 public:
  enum class ButtonID : int32_t {
    Restart = 0,
    Seasons = 1,
    Shop = 2,
    Profile = 3,
    Settings = 4,
    Minigame = 5,
    MoreStories = 6,
    Facebook = 7,
    Twitter = 8,
    Instagram = 9,
    VKGroup = 10,
  };
  static constexpr int kButtonCount = 11;
  // The member name of an id ("Seasons"); "" for a value outside the enumeration.
  static const char* Name(ButtonID id);

  Runtime::Handle<Runtime::Object> _content;

  // An empty action hides the button; otherwise shows it, replaces its click action and shows its
  // "Badge" child exactly when badge is set. A missing button logs a warning.
  void SetButton(ButtonID id, std::function<void()> action, bool badge = false);
  void SetVisible(bool visible);
  bool IsVisible() const;

 protected:
  void Awake() override;
};

}  // namespace Scenara::Player::UI
