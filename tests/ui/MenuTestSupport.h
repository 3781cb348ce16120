#pragma once
// Driving built screens with scripted taps: the screen point at the centre of an object, and a
// tap there on a frame of a UiScene.
#include <string>

#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiTestSupport.h"

namespace Scenara::Player::UI::Testing {

using Runtime::UI::Testing::UiScene;

// The screen pixel at the centre of an object's rect (through the canvas it is drawn on).
inline Runtime::Vector2 ScreenCentre(const Runtime::Object& o) {
  Runtime::UI::Canvas* canvas = nullptr;
  for (const Runtime::Object* p = &o; p; p = p->ParentRaw())
    if (auto c = p->GetComponent<Runtime::UI::Canvas>()) canvas = c.get();
  Runtime::Vector2 at{};
  if (canvas) canvas->CanvasToScreen(canvas->CanvasPlacement(o).Apply(o.GetRectTransform()->Rect().Center()), at);
  return at;
}

// Taps the object's centre on the next frame and steps three frames (down, up, settle).
inline void TapOn(UiScene& scene, const Runtime::Object& o) {
  scene.script.Tap(scene.frame + 1, ScreenCentre(o));
  scene.Steps(3);
}

inline void TapAt(UiScene& scene, Runtime::Vector2 at) {
  scene.script.Tap(scene.frame + 1, at);
  scene.Steps(3);
}

}  // namespace Scenara::Player::UI::Testing
