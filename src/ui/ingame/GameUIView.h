#pragma once
// The root of the in-game interface: the camera that draws it, its world-mode canvas (whose rect
// the view fits to the screen or a render texture, FitCanvas), the dialogue box, the choice list,
// the backlog panel with its button, and the in-game modal layer (on a screen canvas of its own,
// above the loading HUD). The in-game controller reaches it through Instance(): the view built
// last in the current world.
//
// Build() makes the whole interface for a screen shape (the layout and sizes of the Theme); the
// view then keeps its canvas fitted to its camera's pixel size every frame.
// Owned by its object; main thread.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/World.h"
#include "runtime/ui/UiRef.h"
#include "ui/Theme.h"

namespace Scenara::Runtime {
class Camera;
class RenderTexture;
namespace UI {
class Canvas;
}
}  // namespace Scenara::Runtime

namespace Scenara::Player::UI {

class BacklogUI;
class GameModalUI;
class GameTextUI;
class QuestionUI;

class GameUIView : public Runtime::Component {
 public:
  GameUIView();
  ~GameUIView() override;

  // Builds the in-game interface in world for a screen of width x height pixels, hidden parts as
  // the content module expects them (box, choices, backlog and modals closed). Render layer:
  // layer; the view's objects sit far from the scene's origin so that scene cameras never see them.
  static std::shared_ptr<GameUIView> Build(Runtime::World& world, int width, int height);
  // The view constructed last in the current world (none when there is none or it was destroyed).
  static std::shared_ptr<GameUIView> Instance();

  Runtime::UI::UiRef<Runtime::Camera> _camera;
  Runtime::UI::UiRef<GameTextUI> _textBox;
  Runtime::UI::UiRef<QuestionUI> _questions;
  Runtime::UI::UiRef<GameModalUI> _modal;
  Runtime::UI::UiRef<BacklogUI> _backlog;
  Runtime::UI::UiRef<Runtime::UI::Canvas> _canvas;
  std::function<void(bool)> onBacklogVisible;

  std::shared_ptr<Runtime::Camera> GetCamera() const;
  std::shared_ptr<GameTextUI> TextBox() const;
  std::shared_ptr<QuestionUI> Questions() const;
  std::shared_ptr<GameModalUI> Modal() const;
  std::shared_ptr<BacklogUI> Backlog() const;
  std::shared_ptr<Runtime::UI::Canvas> GetCanvas() const;
  ScreenShape Shape() const { return shape_; }

  // The backlog button's handler.
  void OnBacklogBtn();
  // Opens the backlog with the text; its close runs onBacklogVisible(false).
  void ShowBacklog(const std::optional<std::string>& text);
  // Completes the typing, then draws the interface once into the texture (fitted to it).
  void RenderToTexture(Runtime::RenderTexture* texture);
  // Sizes the canvas rect for a target of width x height pixels (see the Algorithms of the view:
  // scale-with-screen-size fits the reference height; no scaler or constant pixel size maps
  // pixels; other scaler modes are refused with an error).
  void FitCanvas(int width, int height);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  ScreenShape shape_ = ScreenShape::Portrait;
  int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace Scenara::Player::UI
