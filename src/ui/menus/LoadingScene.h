#pragma once
// Building the loading layers in code, in the theme's look: the cover on a canvas of its own
// (title, progress bar, amount label, version), the HUD on its own full-screen canvas that takes
// every tap while it shows (a light scrim and a turning ring), and the loading modal layer with
// its message and list dialogs on the topmost canvas. Main thread.
// Process-wide (sprite): the ring picture, drawn in code once and never changed, like the theme's
// icons.
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Player::UI {

class LoadingUI;

struct LoadingLayers {
  std::shared_ptr<LoadingUI> loading;
  std::shared_ptr<Runtime::UI::Canvas> screenCanvas, hudCanvas, modalCanvas;
};

// For a screen of width x height pixels; version is what the cover shows (none hides it).
LoadingLayers CreateLoadingLayers(Runtime::World& world, int width, int height, const std::optional<std::string>& version);

}  // namespace Scenara::Player::UI
