#pragma once
// The menus over a fake menu presenter with sample data (English and Russian texts, five seasons
// with drawn thumbnails, shop offers on every tab, reading settings), for `scenara run --ui
// --menus` and for the tests that click through them. The presenter behaves as a small app would:
// it opens the screens the main menu's buttons name, keeps the settings values the sliders and
// the toggle report, switches the language from the profile, runs a purchase behind the loading
// HUD, and asks before exiting. What it hears is kept as a list of events.
//
// The tour names states to show at once (every screen, the dialogs, the loading cover and the
// HUD) for screenshots. Owned by the caller; main thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/World.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/MenuScene.h"

namespace Scenara::Player::UI {

struct MenuDemoState {
  std::vector<std::string> events;
  std::map<std::string, float> sliders;  // by slider name
  bool textAnimation = true;
  std::string selectedSeason = "s2";
  std::string language = "English";
  int rubies = 120, tickets = 3, points = 40;
  // Seconds left of the fake purchase (the HUD shows meanwhile); -1 none.
  float purchaseLeft = -1;
  std::function<void()> onExit;
};

struct MenuDemo {
  MenuLayers menus;
  LoadingLayers loading;
  std::shared_ptr<MenuDemoState> state;

  // The names of the tour's states, in order.
  static const std::vector<std::string>& TourSteps();
  // Shows one state of the tour at once (dialogs closed first); false for an unknown name.
  bool ShowTourStep(const std::string& name);
};

// Builds the loading layers and the menus for a screen of width x height, with the fake
// presenter bound; the cover shows until the first tour step or, in a window, for a moment of
// fake loading, then the main menu opens. onExit runs when the exit question is confirmed.
MenuDemo BuildMenuDemo(Runtime::World& world, int width, int height, std::function<void()> onExit, bool fakeLoading);

// The sample language texts ("English", "Русский").
const std::map<std::string, std::string>& MenuDemoTexts(const std::string& language);

}  // namespace Scenara::Player::UI
