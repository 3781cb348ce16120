#pragma once
// A page with one of every widget of the toolkit, on an overlay canvas scaled to a 540 x 960
// reference screen: text with rich-text tags and best fit, buttons (one disabled), a toggle group
// and a toggle, a slider with its value, a dropdown, an input field, a sliced panel and a raw
// image, a scroll view clipped by a rect mask, one clipped by a stencil mask, and a recycling
// list of 10,000 rows; a status line reports clicks and changes. `scenara run --ui` shows it.
#include <memory>
#include <string>

#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Runtime::UI {

struct WidgetGallery {
  std::shared_ptr<Canvas> canvas;
  // The status line's text after the last event.
  std::shared_ptr<std::string> status;
};

WidgetGallery BuildWidgetGallery(World& world);

}  // namespace Scenara::Runtime::UI
