#include "ui/UiCanvas.h"

#include "runtime/core/Object.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Player::UI {

std::shared_ptr<Runtime::UI::Canvas> CreateScreenCanvas(Runtime::World& world, const std::string& name, int sortOrder) {
  using namespace Runtime::UI;
  auto canvas = CreateCanvas(world, name);
  auto scaler = canvas->GetObject()->GetComponent<CanvasScaler>();
  scaler->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  canvas->SetSortOrder(sortOrder);
  return canvas;
}

}  // namespace Scenara::Player::UI
