#pragma once
// Building the menus in code, in the theme's look, for a portrait or a landscape screen: the six
// screens under the menu root (each a rounded card under the currency header with a title row
// and its close or back buttons), the dimming backdrop, the currency header, the in-story
// buttons, the rewarded-video button and the debug line on the screens canvas, and the menu
// modal layer on a canvas of its own above it. The names of the parts are the ones the screens
// look up ("Btn" + a button id, "Slider" + a slider id, "Label"). Main thread.
#include <memory>

#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Player::UI {

class MenuUI;

struct MenuLayers {
  std::shared_ptr<MenuUI> menu;
  std::shared_ptr<Runtime::UI::Canvas> screensCanvas, modalCanvas;
};

// For a screen of width x height pixels. Every screen starts hidden, the menu closed.
MenuLayers CreateMenuLayers(Runtime::World& world, int width, int height);

}  // namespace Scenara::Player::UI
