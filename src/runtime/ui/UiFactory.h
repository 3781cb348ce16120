#pragma once
// Building UI in code: objects with rect transforms, placement helpers, and the standard widgets
// put together from their parts (a button with its label, a slider with its track, fill and
// handle, a scroll view with its viewport, content and scrollbar, ...). Each returns the widget's
// component; its parts are children of the widget's object with the names given in each function.
// Main thread.
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Color.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Runtime::UI {

class Button;
class Dropdown;
class Image;
class InputField;
class RecyclingList;
class Scrollbar;
class ScrollRect;
class Slider;
class Text;
class Toggle;

// A new object with a RectTransform (a root of the active scene without a parent).
ObjectPtr CreateUiObject(const std::string& name, Object* parent = nullptr);
// A root object with a canvas (and a CanvasScaler).
std::shared_ptr<Canvas> CreateCanvas(World& world, const std::string& name = "Canvas",
                                     CanvasRenderMode mode = CanvasRenderMode::Overlay);

// Anchors over the whole parent with the given insets (left, bottom, right, top).
void Stretch(RectTransform& rt, float left = 0, float bottom = 0, float right = 0, float top = 0);
// Anchored at one point of the parent (normalised), with a pivot, position from the anchor and size.
void Place(RectTransform& rt, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size);

std::shared_ptr<Image> AddImage(Object& parent, const std::string& name, const Color& color);
std::shared_ptr<Text> AddText(Object& parent, const std::string& name, const std::string& text, int fontSize = 24,
                              const Color& color = Color::Black());

// A button: an Image (the background, tinted by state) with a centred Text child "Text".
std::shared_ptr<Button> CreateButton(Object& parent, const std::string& name, const std::string& label,
                                     Vector2 size = {160, 40});
// A toggle: background Image "Background" with the checkmark Image "Checkmark", and a Text "Label".
std::shared_ptr<Toggle> CreateToggle(Object& parent, const std::string& name, const std::string& label,
                                     Vector2 size = {160, 30});
// A horizontal slider: "Background", "Fill Area"/"Fill", "Handle Slide Area"/"Handle".
std::shared_ptr<Slider> CreateSlider(Object& parent, const std::string& name, Vector2 size = {160, 20});
// A scrollbar (vertical unless horizontal): track Image with "Sliding Area"/"Handle".
std::shared_ptr<Scrollbar> CreateScrollbar(Object& parent, const std::string& name, bool horizontal = false,
                                           Vector2 size = {20, 160});

// A vertical scroll view: background Image with the ScrollRect, "Viewport" (stretched, clipped by a
// RectMask, or by a stencil Mask over its Image when stencilMask), "Viewport/Content" (top-anchored,
// full width), and a "Scrollbar" along the right edge when scrollbarWidth > 0.
std::shared_ptr<ScrollRect> CreateScrollView(Object& parent, const std::string& name, Vector2 size,
                                             float scrollbarWidth = 12, bool stencilMask = false);
// A scroll view (as above) with a RecyclingList whose rows are copies of "Row": an Image with a Text "Text".
std::shared_ptr<RecyclingList> CreateRecyclingList(Object& parent, const std::string& name, Vector2 size, float rowHeight);

// A dropdown: Image background, Text "Label" (the caption), and the inactive "Template": a scroll
// view whose content holds "Item" (a Toggle with Image "Item Background", Image "Item Checkmark",
// Text "Item Label").
std::shared_ptr<Dropdown> CreateDropdown(Object& parent, const std::string& name, const std::vector<std::string>& options,
                                         Vector2 size = {200, 36});
// An input field: Image background, Text "Placeholder" and Text "Text".
std::shared_ptr<InputField> CreateInputField(Object& parent, const std::string& name, const std::string& placeholder,
                                             Vector2 size = {240, 36});

}  // namespace Scenara::Runtime::UI
