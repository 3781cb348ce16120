/*
 * Resolves the parts of the in-game interface and keeps the canvas rect matched to what the camera
 * draws to. Awake registers the view in the current in-game state, from which Instance hands it
 * out. LateUpdate refits the canvas when the camera's pixel size changes; RenderToTexture borrows
 * camera and canvas for one drawing and leaves the return to the screen fit to a later LateUpdate.
 * Backlog opening and closing are both reported through onBacklogVisible.
 */
#include "ui/ingame/GameUIView.h"

#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/ui/Canvas.h"
#include "ui/ingame/BacklogUI.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/QuestionUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/detail/InGameState.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

GameUIView::GameUIView() = default;

// These getters resolve their references from this view's own object; the result can be null, so
// callers test it.
std::shared_ptr<Camera> GameUIView::GetCamera() const { return _camera.Get(GetObject()); }
std::shared_ptr<GameTextUI> GameUIView::TextBox() const { return _textBox.Get(GetObject()); }
std::shared_ptr<QuestionUI> GameUIView::Questions() const { return _questions.Get(GetObject()); }
std::shared_ptr<GameModalUI> GameUIView::Modal() const { return _modal.Get(GetObject()); }
std::shared_ptr<BacklogUI> GameUIView::Backlog() const { return _backlog.Get(GetObject()); }
std::shared_ptr<RUI::Canvas> GameUIView::GetCanvas() const { return _canvas.Get(GetObject()); }
GameUIView::~GameUIView() = default;

void GameUIView::Awake() {
  // A later view overwrites the entry of an earlier one; without a current state the view stays
  // unregistered and Instance cannot find it.
  if (auto* state = detail::InGameState::Current())
    state->view = Handle<GameUIView>(std::static_pointer_cast<GameUIView>(shared_from_this()));
}

std::shared_ptr<GameUIView> GameUIView::Instance() {
  auto* state = detail::InGameState::Current();
  return state ? state->view.Lock() : nullptr;
}

void GameUIView::OnBacklogBtn() {
  if (onBacklogVisible) {
    // The copy stays valid if the action resets onBacklogVisible while it runs.
    auto action = onBacklogVisible;
    action(true);
  }
}

void GameUIView::ShowBacklog(const std::optional<std::string>& text) {
  auto backlog = Backlog();
  if (!backlog) {
    Log::Error("GameUIView: no backlog panel");
    return;
  }
  backlog->SetVisible(true);
  backlog->SetText(text.value_or(std::string()));
  // The closure holds a handle and locks it on closing, so it does nothing once the view is
  // destroyed.
  Handle<GameUIView> self(std::static_pointer_cast<GameUIView>(shared_from_this()));
  backlog->onClose = [self] {
    auto view = self.Lock();
    if (view && view->onBacklogVisible) {
      auto action = view->onBacklogVisible;
      action(false);
    }
  };
}

void GameUIView::RenderToTexture(RenderTexture* texture) {
  if (!texture) return;
  // Finishing first puts the whole line into the texture instead of a half-typed one.
  if (auto box = TextBox()) box->FinishTyping();
  auto camera = GetCamera();
  if (!camera) {
    Log::Error("GameUIView: no camera to draw the interface with");
    return;
  }
  // The camera holds its target as a shared pointer; the caller keeps the texture alive.
  std::shared_ptr<RenderTexture> target(std::shared_ptr<RenderTexture>{}, texture);
  camera->SetTargetTexture(target);
  // Fit and refresh must precede Render so that the layout drawn has the texture's size. The fit
  // also records that size, so after a 512 x 512 drawing LateUpdate sees a different screen size
  // and fits again.
  FitCanvas(texture->Width(), texture->Height());
  if (auto canvas = GetCanvas()) canvas->Refresh();
  camera->Render();
  // LateUpdate skips fitting while a target is set, and the pointer set above does not own the
  // texture, so it must not stay in the camera.
  camera->SetTargetTexture(nullptr);
}

void GameUIView::FitCanvas(int width, int height) {
  auto canvas = GetCanvas();
  Object* o = canvas ? canvas->GetObject() : nullptr;
  if (!o) return;
  // Also guards the divisions by height below.
  if (width <= 0 || height <= 0) {
    Log::Error("GameUIView: cannot fit the canvas to " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  // Recorded before the scaler mode is checked, so an unsupported mode logs its error once per
  // size and not every frame.
  fittedWidth_ = width;
  fittedHeight_ = height;
  RectTransform& rt = o->UseRectTransform();
  auto scaler = o->GetComponent<RUI::CanvasScaler>();
  if (scaler && scaler->ScaleMode() == RUI::CanvasScaleMode::ScaleWithScreenSize) {
    const double refHeight = scaler->ReferenceResolution().y;
    const Vector2 size = rt.Size();
    const Vector2 pivot = rt.Pivot();
    // The height becomes the reference height and the width follows the target's aspect. For a
    // 1080 x 2160 target and a reference height of 1920 the width is 960; a rect 1080 wide gives
    // dw = -120, and with pivot 0.5 each side moves in by 60.
    const double dw = static_cast<double>(width) / height * refHeight - size.x;
    const double dh = refHeight - size.y;
    const Vector2 lo = rt.OffsetMin(), hi = rt.OffsetMax();
    // Sharing the change out by the pivot keeps the pivot point where it is.
    rt.SetOffsetMin({lo.x - static_cast<float>(dw * pivot.x), lo.y - static_cast<float>(dh * pivot.y)});
    rt.SetOffsetMax({hi.x + static_cast<float>(dw * (1 - pivot.x)), hi.y + static_cast<float>(dh * (1 - pivot.y))});
    auto camera = GetCamera();
    const float ortho = camera ? camera->OrthographicSize() : 5.0f;
    // Orthographic size is half the visible height, so the rect is scaled to fill the camera's
    // full height: size 5 and a rect height of 1920 give 10 / 1920, about 0.0052.
    const float s = rt.Size().y > 0 ? 2.0f * ortho / rt.Size().y : 1.0f;
    rt.SetLocalScale({s, s, s});
    return;
  }
  if (scaler && scaler->ScaleMode() != RUI::CanvasScaleMode::ConstantPixelSize) {
    Log::Error("Canvas Scaler mode not supported.");
    return;
  }
  // Canvas units per pixel. A scale factor of 2 gives 0.5, so a 1080 x 2160 target yields half
  // extents of 270 x 540 and a scale of 10 / 1080; the rect is 10 world units high whatever the
  // factor.
  const double c = scaler && scaler->ScaleFactor() > 0 ? 1.0 / scaler->ScaleFactor() : 1.0;
  const float hx = static_cast<float>(width / 2.0 * c), hy = static_cast<float>(height / 2.0 * c);
  rt.SetOffsetMin({-hx, -hy});
  rt.SetOffsetMax({hx, hy});
  const float s = static_cast<float>(10.0 / (c * height));
  // Flat in depth, as the interface has none.
  rt.SetLocalScale({s, s, 0});
}

void GameUIView::LateUpdate() {
  auto camera = GetCamera();
  if (!camera || camera->TargetTexture()) return;
  const int w = camera->PixelWidth(), h = camera->PixelHeight();
  // The fitted size starts at 0 x 0, so the first frame with a real size always fits.
  if (w > 0 && h > 0 && (w != fittedWidth_ || h != fittedHeight_)) FitCanvas(w, h);
}

}  // namespace Scenara::Player::UI
