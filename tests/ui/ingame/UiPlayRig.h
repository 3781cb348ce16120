#pragma once
// Headless play of a chapter with the in-game UI drawn over it and a scripted fake host: the
// script's reader steps (choose, yes / no, close, backlog) click the UI's own buttons through the
// pointer events of a frame, as a reader's taps would reach them, so a cover over the screen (the
// loading HUD shown while a purchase is outstanding) takes them instead. A stand-in for the HUD is
// shown while the fake host holds a purchase.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "player/headless/HeadlessPlayer.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiFactory.h"
#include "ui/UiCanvas.h"
#include "ui/ingame/FakeGameHost.h"
#include "ui/ingame/GameUIController.h"
#include "ui/ingame/GameUIView.h"

namespace Scenara::Player::UI::Testing {

struct UiPlayRig {
  int width, height;
  FakeGameHost host;
  std::unique_ptr<GameUIController> controller;
  std::shared_ptr<GameUIView> view;
  Runtime::ObjectHandle hud;
  int clicks = 0;
  // Pointer events still to deliver, one press or release per frame.
  std::deque<Runtime::FrameInputEvent> queued;

  UiPlayRig(int w, int h) : width(w), height(h) {}

  // The centre of an object's rect on the screen, through the canvas it is drawn on.
  static bool ScreenCentre(const Runtime::Object& o, Runtime::Vector2& at) {
    auto canvas = o.GetComponentInParent<Runtime::UI::Canvas>();
    const Runtime::RectTransform* rt = o.GetRectTransform();
    if (!canvas || !rt) return false;
    return canvas->CanvasToScreen(canvas->CanvasPlacement(o).Apply(rt->Rect().Center()), at);
  }
  // Queues a press and a release at the object's centre (false: not on screen).
  bool Click(const Runtime::Object* o) {
    Runtime::Vector2 at;
    if (!o || !o->ActiveInHierarchy() || !ScreenCentre(*o, at)) return false;
    Runtime::FrameInputEvent down, up;
    down.type = Runtime::FrameInputEvent::Type::PointerDown;
    up.type = Runtime::FrameInputEvent::Type::PointerUp;
    down.position = up.position = at;
    queued.push_back(down);
    queued.push_back(up);
    ++clicks;
    return true;
  }
  // The visible dialog button of the modal layer by name ("OK", "Confirm", "Cancel", ...).
  Runtime::Object* DialogButton(const std::string& name) {
    auto modal = view ? view->Modal() : nullptr;
    if (!modal) return nullptr;
    for (const auto& dialog : modal->GetObject()->Children())
      if (dialog->ActiveSelf())
        for (const char* path : {"Buttons/", "Body/"})
          if (auto b = dialog->FindChild(path + name); b && b->ActiveSelf()) return b.get();
    return nullptr;
  }

  // Fills the play options: the UI in the player's world, the reader's clicks, the HUD stand-in.
  void Install(HeadlessPlayOptions& options) {
    options.screenWidth = width;
    options.screenHeight = height;
    options.buildView = [this](Runtime::World& world) -> IContentView* {
      view = GameUIView::Build(world, width, height);
      controller = std::make_unique<GameUIController>();
      controller->host = &host;
      auto canvas = CreateScreenCanvas(world, "Loading HUD", CanvasOrder::kLoadingHud);
      auto cover = Runtime::UI::AddImage(*canvas->GetObject(), "HUD", Runtime::Color{0, 0, 0, 0.35f});
      Runtime::UI::Stretch(*cover->GetObject()->GetRectTransform());
      cover->SetRaycastTarget(true);
      cover->GetObject()->SetActive(false);
      hud = cover->GetObject()->GetHandle();
      host.onCover = [this](bool shown) {
        if (auto o = hud.Lock()) o->SetActive(shown);
      };
      return controller.get();
    };
    options.reader.choose = [this](size_t index) {
      auto questions = view->Questions();
      if (!questions || index >= questions->Choices().size()) return false;
      return Click(questions->Choices()[index]->GetObject());
    };
    options.reader.answer = [this](bool yes) { return Click(DialogButton(yes ? "Confirm" : "Cancel")); };
    options.reader.close = [this] { return Click(DialogButton("OK")); };
    options.reader.backlog = [this] {
      auto box = view->TextBox();
      return box && Click(box->GetObject()->FindChild("Buttons/Backlog").get());
    };
    options.frameInput = [this](Runtime::InputSnapshot& snap) {
      if (!queued.empty()) {
        const Runtime::FrameInputEvent e = queued.front();
        queued.pop_front();
        snap.events.push_back(e);
        snap.pointerPosition = e.position;
        snap.pointerPressed = e.type == Runtime::FrameInputEvent::Type::PointerDown;
        snap.pointerReleased = e.type == Runtime::FrameInputEvent::Type::PointerUp;
      }
      return true;
    };
  }
};

}  // namespace Scenara::Player::UI::Testing
