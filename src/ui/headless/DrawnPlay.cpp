/*
 * Plays the game through its drawn interface: the reader's callbacks become pointer clicks on the
 * matching widgets, and the frame-input hook hands those clicks on one event at a time. Install
 * only sets the callbacks; the view exists once buildView has run, and until then the choose,
 * answer, close and backlog callbacks return false. The event queue links the two sides, and busy
 * stays true while it holds anything. The callbacks capture this object, so it must outlive their
 * use.
 */
#include "ui/headless/DrawnPlay.h"

#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiFactory.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/LoadingUI.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/QuestionUI.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

// Takes the rect's centre from the object's own space to canvas space and then to the screen.
// Fails for an object without a canvas above it or without a rect.
bool DrawnPlay::ScreenCentre(const Object& o, Vector2& at) {
  auto canvas = o.GetComponentInParent<RUI::Canvas>();
  const RectTransform* rt = o.GetRectTransform();
  if (!canvas || !rt) return false;
  return canvas->CanvasToScreen(canvas->CanvasPlacement(o).Apply(rt->Rect().Center()), at);
}

// True means that the press and release were queued, not that the widget received them. The
// position is taken now, so a widget that moves before delivery may be missed.
bool DrawnPlay::Click(const Object* o) {
  Vector2 at;
  if (!o || !o->ActiveInHierarchy() || !ScreenCentre(*o, at)) return false;
  FrameInputEvent down, up;
  down.type = FrameInputEvent::Type::PointerDown;
  up.type = FrameInputEvent::Type::PointerUp;
  down.position = up.position = at;
  queued_.push_back(down);
  queued_.push_back(up);
  ++clicks_;
  return true;
}

// Searches the active dialogs in child order, trying Buttons before Body in each, and returns the
// first active match. The pointer does not own the button.
Object* DrawnPlay::DialogButton(const std::string& name) const {
  auto modal = view_ ? view_->Modal() : nullptr;
  if (!modal || !modal->GetObject()) return nullptr;
  for (const auto& dialog : modal->GetObject()->Children())
    if (dialog->ActiveSelf())
      for (const char* row : {"Buttons/", "Body/"})
        if (auto b = dialog->FindChild(row + name); b && b->ActiveSelf()) return b.get();
  return nullptr;
}

void DrawnPlay::SetCoverVisible(bool visible) { LoadingUI::SetHudVisible(visible); }

bool DrawnPlay::CoverVisible() const { return LoadingUI::IsHudWanted(); }

namespace {

// The loading cover shows from the loading layer's start until the app hides it; a play has
// nothing to download, so it goes as soon as the layer has started (before the first picture).
class HideLoadingCover : public Component {
 protected:
  void Start() override {
    LoadingUI::SetScreenVisible(false);
    Destroy();
  }
};

}  // namespace

void DrawnPlay::Install(HeadlessPlayOptions& options, IGameUIHost& host) {
  options.screenWidth = width_;
  options.screenHeight = height_;
  options.buildView = [this, &host](World& world) -> IContentView* {
    view_ = GameUIView::Build(world, width_, height_);
    controller_ = std::make_unique<GameUIController>();
    controller_->host = &host;
    // The loading layers with their HUD, which takes the taps while a purchase is outstanding.
    auto loading = CreateLoadingLayers(world, width_, height_, std::nullopt).loading;
    if (loading && loading->GetObject()) loading->GetObject()->AddComponent<HideLoadingCover>();
    // The controller stays owned here, so the returned pointer is valid until buildView runs again
    // or this object goes.
    return controller_.get();
  };
  options.reader.choose = [this](size_t index) {
    auto questions = view_ ? view_->Questions() : nullptr;
    if (!questions || index >= questions->Choices().size()) return false;
    return Click(questions->Choices()[index]->GetObject());
  };
  options.reader.answer = [this](bool yes) { return Click(DialogButton(yes ? "Confirm" : "Cancel")); };
  options.reader.close = [this] { return Click(DialogButton("OK")); };
  options.reader.backlog = [this] {
    auto box = view_ ? view_->TextBox() : nullptr;
    return box && Click(box->GetObject()->FindChild("Buttons/Backlog").get());
  };
  options.reader.busy = [this] { return !queued_.empty() || CoverVisible(); };
  // An input hook that was already set is kept and runs first. When it returns false, the queue is
  // left untouched.
  auto before = options.frameInput;
  options.frameInput = [this, before](InputSnapshot& snap) {
    if (before && !before(snap)) return false;
    if (!queued_.empty()) {
      // One event per call puts the press and the release in separate snapshots: a click takes two
      // calls, and two queued clicks take four.
      const FrameInputEvent e = queued_.front();
      queued_.pop_front();
      snap.events.push_back(e);
      snap.pointerPosition = e.position;
      snap.pointerPressed = e.type == FrameInputEvent::Type::PointerDown;
      snap.pointerReleased = e.type == FrameInputEvent::Type::PointerUp;
    }
    return true;
  };
}

}  // namespace Scenara::Player::UI
