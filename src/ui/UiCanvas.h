#pragma once
// The overlay canvases of the game UI and their fixed draw and pointer order. Each layer that
// must sort on its own has a root canvas: the in-game view, then the in-game dialogs (the story's
// popups and the end dialogs), under the menu screens, so that the home button, the season
// selection and the shop that an end dialog opens stand above it; the loading cover over them,
// the loading HUD over every screen (it takes the taps while it shows, also an end dialog's), and
// the menu and loading modal layers on top, so a dialog opened while the HUD shows can still be
// answered.
// CreateScreenCanvas lays its canvas out on the theme's reference size for the screen's shape
// (Theme::FitScaler). Main thread.
#include <memory>
#include <string>

#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Player::UI {

namespace CanvasOrder {
inline constexpr int kInGameView = 0;
inline constexpr int kGameModals = 5;
inline constexpr int kMenuScreens = 10;
inline constexpr int kLoadingScreen = 20;
inline constexpr int kLoadingHud = 30;
inline constexpr int kMenuModals = 50;
inline constexpr int kLoadingModals = 60;
}  // namespace CanvasOrder

// A root overlay canvas for a screen of width x height pixels, at sortOrder.
std::shared_ptr<Runtime::UI::Canvas> CreateScreenCanvas(Runtime::World& world, const std::string& name, int sortOrder,
                                                        int width, int height);

}  // namespace Scenara::Player::UI
