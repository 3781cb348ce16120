/*
 * Assembles widgets from plain objects, graphics and behaviour components. CreateUiObject, Stretch
 * and Place are the base: the widget functions make child objects with them, size those from the
 * widget's size, then connect the parts to the behaviour component through its setters. Larger
 * widgets build on smaller ones: the recycling list and the dropdown start from CreateScrollView,
 * which itself calls CreateScrollbar. The objects belong to the parent's hierarchy, and the
 * returned component is the caller's way in.
 */
#include "runtime/ui/UiFactory.h"

#include "runtime/core/World.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace Scenara::Runtime::UI {

// A child takes its parent's layer at creation; a later change to the parent's layer is not
// followed here.
ObjectPtr CreateUiObject(const std::string& name, Object* parent) {
  ObjectPtr o = Object::Create(name, parent);
  o->UseRectTransform();
  if (parent) o->SetLayer(parent->Layer());
  return o;
}

std::shared_ptr<Canvas> CreateCanvas(World& world, const std::string& name, CanvasRenderMode mode) {
  ObjectPtr o = world.CreateObject(name);
  o->UseRectTransform();
  o->AddComponent<CanvasScaler>();
  auto canvas = o->AddComponent<Canvas>();
  canvas->SetRenderMode(mode);
  return canvas;
}

void Stretch(RectTransform& rt, float left, float bottom, float right, float top) {
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetOffsetMin({left, bottom});
  // Offsets are measured from the anchors towards the upper right, so the right and top insets are
  // negated to pull the edges inwards. Insets of 10 left and 30 right in a parent 200 wide leave
  // 160.
  rt.SetOffsetMax({-right, -top});
}

void Place(RectTransform& rt, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  // With both anchors at one point the anchored span is zero, so the size delta is the actual size
  // and does not follow the parent's. The position is then the offset of the pivot from that
  // point.
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot(pivot);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
}

std::shared_ptr<Image> AddImage(Object& parent, const std::string& name, const Color& color) {
  auto o = CreateUiObject(name, &parent);
  auto image = o->AddComponent<Image>();
  image->SetColor(color);
  return image;
}

std::shared_ptr<Text> AddText(Object& parent, const std::string& name, const std::string& text, int fontSize,
                              const Color& color) {
  auto o = CreateUiObject(name, &parent);
  auto label = o->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  return label;
}

namespace {
const Color kPanel{0.93f, 0.93f, 0.95f, 1};
const Color kAccent{0.25f, 0.5f, 0.95f, 1};
const Color kTrack{0.75f, 0.77f, 0.8f, 1};
}  // namespace

std::shared_ptr<Button> CreateButton(Object& parent, const std::string& name, const std::string& label, Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  o->AddComponent<Image>()->SetColor(kPanel);
  auto button = o->AddComponent<Button>();
  auto text = AddText(*o, "Text", label, 20);
  // The label fills the button, so centring its text centres it on the button at whatever size.
  Stretch(*text->GetObject()->GetRectTransform());
  text->SetAlignment(TextAnchor::MiddleCenter);
  return button;
}

std::shared_ptr<Toggle> CreateToggle(Object& parent, const std::string& name, const std::string& label, Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  auto toggle = o->AddComponent<Toggle>();
  // The box is a square as high as the widget. At 160 x 30 it is 30 wide, the checkmark is inset
  // by 6 to 18 x 18, and the label begins at 38, which leaves a gap of 8.
  const float box = size.y;
  auto background = AddImage(*o, "Background", kPanel);
  Place(*background->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {box, box});
  auto check = AddImage(*background->GetObject(), "Checkmark", kAccent);
  Stretch(*check->GetObject()->GetRectTransform(), box * 0.2f, box * 0.2f, box * 0.2f, box * 0.2f);
  // The checkmark lies over the background, so it must not catch the pointer in its place.
  check->SetRaycastTarget(false);
  auto text = AddText(*o, "Label", label, 20);
  Stretch(*text->GetObject()->GetRectTransform(), box + 8, 0, 0, 0);
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetRaycastTarget(true);  // the label toggles too
  toggle->SetTargetGraphic(background);
  toggle->SetCheckGraphic(check);
  return toggle;
}

std::shared_ptr<Slider> CreateSlider(Object& parent, const std::string& name, Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  auto background = AddImage(*o, "Background", kTrack);
  // A quarter is cut off above and below: a slider 20 high gets a track 10 high. The fill area
  // below repeats these insets so that the fill lines up with the track; change them together.
  Stretch(*background->GetObject()->GetRectTransform(), 0, size.y * 0.25f, 0, size.y * 0.25f);
  auto fillArea = CreateUiObject("Fill Area", o.get());
  Stretch(*fillArea->GetRectTransform(), 0, size.y * 0.25f, 0, size.y * 0.25f);
  auto fill = AddImage(*fillArea, "Fill", kAccent);
  Stretch(*fill->GetObject()->GetRectTransform());
  // The handle's area has no insets, so the handle can be as tall as the widget and stand out over
  // the thinner track.
  auto handleArea = CreateUiObject("Handle Slide Area", o.get());
  Stretch(*handleArea->GetRectTransform());
  auto handle = AddImage(*handleArea, "Handle", Color::White());
  // The handle is as wide as the widget is high, while a height delta of 0 adds nothing to the
  // height its anchors span.
  handle->GetObject()->GetRectTransform()->SetSizeDelta({size.y, 0});
  auto slider = o->AddComponent<Slider>();
  slider->SetTargetGraphic(handle);
  slider->SetFillRect(fill->GetObject()->shared_from_this());
  slider->SetHandleRect(handle->GetObject()->shared_from_this());
  return slider;
}

std::shared_ptr<Scrollbar> CreateScrollbar(Object& parent, const std::string& name, bool horizontal, Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  o->AddComponent<Image>()->SetColor(kTrack);
  auto area = CreateUiObject("Sliding Area", o.get());
  Stretch(*area->GetRectTransform());
  auto handle = AddImage(*area, "Handle", Color{0.45f, 0.47f, 0.52f, 1});
  // The handle starts out covering the whole sliding area; the bar receives its rect below.
  Stretch(*handle->GetObject()->GetRectTransform());
  auto bar = o->AddComponent<Scrollbar>();
  bar->SetDirection(horizontal ? SliderDirection::LeftToRight : SliderDirection::BottomToTop);
  bar->SetTargetGraphic(handle);
  bar->SetHandleRect(handle->GetObject()->shared_from_this());
  return bar;
}

std::shared_ptr<ScrollRect> CreateScrollView(Object& parent, const std::string& name, Vector2 size, float scrollbarWidth,
                                             bool stencilMask) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  o->AddComponent<Image>()->SetColor({1, 1, 1, 0.6f});
  auto scroll = o->AddComponent<ScrollRect>();
  auto viewport = CreateUiObject("Viewport", o.get());
  // The right inset keeps the content clear of the scrollbar: a view 150 wide with a bar of 10 has
  // a viewport 140 wide.
  Stretch(*viewport->GetRectTransform(), 0, 0, scrollbarWidth, 0);
  if (stencilMask) {
    // The stencil mask takes its shape from an Image on the same object. That Image is not shown,
    // so the view's translucent background stays visible behind the content.
    viewport->AddComponent<Image>()->SetColor(Color::White());
    viewport->AddComponent<Mask>()->SetShowMaskGraphic(false);
  } else {
    viewport->AddComponent<RectMask>();
  }
  auto content = CreateUiObject("Content", viewport.get());
  RectTransform& cr = *content->GetRectTransform();
  // Anchored along the top edge with its pivot there, the content follows the viewport's width and
  // grows downwards when its height changes, so the first line stays in place. It starts as tall
  // as the view.
  cr.SetAnchors({0, 1}, {1, 1});
  cr.SetPivot({0.5f, 1});
  cr.SetSizeDelta({0, size.y});
  cr.SetAnchoredPosition({0, 0});
  scroll->SetViewport(viewport);
  scroll->SetContent(content);
  scroll->SetHorizontal(false);
  if (scrollbarWidth > 0) {
    // The bar is a child of the view and not of the viewport, whose mask would clip it.
    auto bar = CreateScrollbar(*o, "Scrollbar", false, {scrollbarWidth, size.y});
    RectTransform& br = *bar->GetObject()->GetRectTransform();
    // Anchors and pivot at x = 1 put the bar's right edge on the view's. The anchors span the full
    // height, so the size delta's y returns to 0, replacing the fixed height passed at creation.
    br.SetAnchors({1, 0}, {1, 1});
    br.SetPivot({1, 0.5f});
    br.SetSizeDelta({scrollbarWidth, 0});
    br.SetAnchoredPosition({0, 0});
    scroll->SetVerticalScrollbar(bar);
  }
  return scroll;
}

std::shared_ptr<RecyclingList> CreateRecyclingList(Object& parent, const std::string& name, Vector2 size, float rowHeight) {
  // The view uses the default scrollbar width of 12, so a list 180 wide shows rows in 168.
  auto scroll = CreateScrollView(parent, name, size);
  Object& o = *scroll->GetObject();
  auto content = scroll->Content();
  auto row = CreateUiObject("Row", content.get());
  row->AddComponent<Image>()->SetColor({0.97f, 0.97f, 0.99f, 1});
  // Code that fills rows can find this label by its name "Text", as the copies are made from this
  // row; renaming it breaks such lookups.
  auto text = AddText(*row, "Text", "", 18);
  Stretch(*text->GetObject()->GetRectTransform(), 8, 0, 8, 0);
  text->SetAlignment(TextAnchor::MiddleLeft);
  auto list = o.AddComponent<RecyclingList>();
  list->SetRowHeight(rowHeight);
  list->SetRowTemplate(row);
  return list;
}

std::shared_ptr<Dropdown> CreateDropdown(Object& parent, const std::string& name, const std::vector<std::string>& options,
                                         Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  o->AddComponent<Image>()->SetColor(kPanel);
  auto caption = AddText(*o, "Label", "", 20);
  // The 30 on the right is room for the arrow, which is 20 wide and ends 8 from the edge, so it
  // takes up 28.
  Stretch(*caption->GetObject()->GetRectTransform(), 10, 0, 30, 0);
  caption->SetAlignment(TextAnchor::MiddleLeft);
  auto arrow = AddText(*o, "Arrow", "\u25BC", 14, Color{0.3f, 0.3f, 0.35f, 1});
  Place(*arrow->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-8, 0}, {20, size.y});
  arrow->SetAlignment(TextAnchor::MiddleCenter);

  // The list is five rows high, so 200 x 36 gives 200 x 180. A scrollbar width of 0 makes the view
  // without a scrollbar.
  auto scroll = CreateScrollView(*o, "Template", {size.x, size.y * 5}, 0);
  // Opaque white replaces the scroll view's 0.6 alpha, so widgets behind the list do not show
  // through.
  scroll->GetObject()->GetComponent<Image>()->SetColor(Color::White());
  auto content = scroll->Content();
  // CreateScrollView made the content as tall as the view; here it shrinks to the height of the
  // single template item.
  content->GetRectTransform()->SetSizeDelta({0, size.y});
  auto item = CreateUiObject("Item", content.get());
  Place(*item->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {size.x, size.y});
  auto background = AddImage(*item, "Item Background", Color::White());
  Stretch(*background->GetObject()->GetRectTransform());
  auto check = AddImage(*item, "Item Checkmark", kAccent);
  // With rows 36 high the checkmark is 14.4 square and spans 8 to 22.4; the label starts at 30.4,
  // again 8 further on.
  Place(*check->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {8, 0}, {size.y * 0.4f, size.y * 0.4f});
  check->SetRaycastTarget(false);
  auto label = AddText(*item, "Item Label", "", 20);
  Stretch(*label->GetObject()->GetRectTransform(), size.y * 0.4f + 16, 0, 8, 0);
  label->SetAlignment(TextAnchor::MiddleLeft);
  auto toggle = item->AddComponent<Toggle>();
  toggle->SetTargetGraphic(background);
  toggle->SetCheckGraphic(check);

  auto dropdown = o->AddComponent<Dropdown>();
  dropdown->SetTemplate(scroll->GetObject()->shared_from_this());
  dropdown->SetCaptionText(caption);
  dropdown->SetOptions(options);
  return dropdown;
}

std::shared_ptr<InputField> CreateInputField(Object& parent, const std::string& name, const std::string& placeholder,
                                             Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  o->AddComponent<Image>()->SetColor(Color::White());
  // Needed because the text below does not wrap: a long entry runs past the field and is clipped
  // at its edges.
  o->AddComponent<RectMask>();
  auto hint = AddText(*o, "Placeholder", placeholder, 20, Color{0.55f, 0.55f, 0.6f, 1});
  Stretch(*hint->GetObject()->GetRectTransform(), 10, 4, 10, 4);
  hint->SetAlignment(TextAnchor::MiddleLeft);
  hint->SetStyle(FontStyle::Italic);
  auto text = AddText(*o, "Text", "", 20);
  // Same insets and alignment as the placeholder, so typed text starts where the hint stood.
  Stretch(*text->GetObject()->GetRectTransform(), 10, 4, 10, 4);
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  auto field = o->AddComponent<InputField>();
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  return field;
}

}  // namespace Scenara::Runtime::UI
