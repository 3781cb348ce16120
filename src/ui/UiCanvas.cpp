/*
 * Builds a named root canvas, fits its scaler to the screen and gives it its place in the draw
 * order.
 */
#include "ui/UiCanvas.h"

#include "runtime/core/Object.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"

namespace Scenara::Player::UI {

std::shared_ptr<Runtime::UI::Canvas> CreateScreenCanvas(Runtime::World& world, const std::string& name, int sortOrder,
                                                        int width, int height) {
  using namespace Runtime::UI;
  auto canvas = CreateCanvas(world, name);
  // Relies on CreateCanvas putting a CanvasScaler on the canvas's own object.
  Theme::FitScaler(*canvas->GetObject()->GetComponent<CanvasScaler>(), width, height);
  canvas->SetSortOrder(sortOrder);
  return canvas;
}

}  // namespace Scenara::Player::UI
