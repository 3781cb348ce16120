#pragma once
// A world for game-UI tests: a stepped clock (game time and UTC move together), a screen of a
// given size and one overlay canvas, stepped frame by frame. Steps default to a quarter second,
// which sums exactly, so waits of half seconds end on a known frame.
#include <memory>

#include "runtime/core/Clock.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Player::UI::Testing {

struct UiWorld {
  std::shared_ptr<Runtime::SteppedClock> clock = std::make_shared<Runtime::SteppedClock>();
  Runtime::World world{clock};
  std::shared_ptr<Runtime::UI::Canvas> canvas;

  explicit UiWorld(int width = 1080, int height = 1920) {
    SetScreen(width, height);
    canvas = Runtime::UI::CreateCanvas(world);
  }
  // The screen size: the input's and, when a graphics device exists, the device's (cameras draw
  // to the device's screen once there is one).
  void SetScreen(int width, int height) {
    if (auto* d = Runtime::GraphicsDevice::Current()) d->SetScreenSize(width, height);
    Runtime::InputSnapshot s;
    s.screenWidth = width;
    s.screenHeight = height;
    world.SetInput(s);
  }
  Runtime::Object& Root() { return *canvas->GetObject(); }
  // One frame of dt seconds (the UTC clock moves by the same).
  void Step(double dt = 0.25) {
    clock->Advance(dt);
    world.Step(dt);
  }
  void Run(double seconds, double dt = 0.25) {
    for (double t = 0; t < seconds - 1e-9; t += dt) Step(dt);
  }
};

}  // namespace Scenara::Player::UI::Testing
