#pragma once
// Play of one chapter with the in-game UI drawn over it, headless or in a window: the headless
// player gets the in-game view and its controller (with the caller's host) as its drawn view,
// and the script's reader steps (choose, yes / no, close, backlog) become clicks on the UI's own
// buttons, delivered as the pointer events of the next frames, as a reader's taps would reach
// them: a cover over the screen then takes them instead. The loading layers come with the UI, so
// the loading HUD (which takes every tap while it shows) can be shown while a purchase is
// outstanding; the loading cover goes as play begins.
//
// One per play; it must outlive the HeadlessPlayer it is installed into. Main thread.
#include <deque>
#include <memory>
#include <string>

#include "player/headless/HeadlessPlayer.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Input.h"
#include "ui/ingame/GameUIController.h"
#include "ui/ingame/GameUIView.h"
#include "ui/ingame/IGameUIHost.h"

namespace Scenara::Player::UI {

class DrawnPlay {
 public:
  DrawnPlay(int width, int height) : width_(width), height_(height) {}
  DrawnPlay(const DrawnPlay&) = delete;
  DrawnPlay& operator=(const DrawnPlay&) = delete;

  // Sets options' screen size and hooks: the drawn view (built in the player's world), the
  // reader's clicks and their delivery (before any frameInput the options already have).
  void Install(HeadlessPlayOptions& options, IGameUIHost& host);

  GameUIController* Controller() const { return controller_.get(); }
  std::shared_ptr<GameUIView> View() const { return view_; }

  // Queues a press and a release at the centre of an object of the UI; false when it is not
  // on screen.
  bool Click(const Runtime::Object* object);
  // Queues any pointer event (a wheel step, a drag) for the next frame without one.
  void Queue(const Runtime::FrameInputEvent& e) { queued_.push_back(e); }
  bool Idle() const { return queued_.empty(); }
  int Clicks() const { return clicks_; }
  // The named button ("OK", "Confirm", "Cancel", "Continue", ...) of the dialog the in-game
  // modal layer shows, or none.
  Runtime::Object* DialogButton(const std::string& name) const;
  // Shows or hides the loading HUD (LoadingUI::SetHudVisible).
  void SetCoverVisible(bool visible);
  bool CoverVisible() const;

  // The centre of an object's rect on the screen, through the canvas it is drawn on.
  static bool ScreenCentre(const Runtime::Object& object, Runtime::Vector2& at);

 private:
  int width_, height_;
  std::unique_ptr<GameUIController> controller_;
  std::shared_ptr<GameUIView> view_;
  std::deque<Runtime::FrameInputEvent> queued_;
  int clicks_ = 0;
};

}  // namespace Scenara::Player::UI
