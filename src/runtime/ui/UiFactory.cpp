#include "runtime/ui/UiFactory.h"

#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace Scenara::Runtime::UI {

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
  rt.SetOffsetMax({-right, -top});
}

void Place(RectTransform& rt, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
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
  Stretch(*text->GetObject()->GetRectTransform());
  text->SetAlignment(TextAnchor::MiddleCenter);
  return button;
}

std::shared_ptr<Toggle> CreateToggle(Object& parent, const std::string& name, const std::string& label, Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  auto toggle = o->AddComponent<Toggle>();
  const float box = size.y;
  auto background = AddImage(*o, "Background", kPanel);
  Place(*background->GetObject()->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {box, box});
  auto check = AddImage(*background->GetObject(), "Checkmark", kAccent);
  Stretch(*check->GetObject()->GetRectTransform(), box * 0.2f, box * 0.2f, box * 0.2f, box * 0.2f);
  check->SetRaycastTarget(false);
  auto text = AddText(*o, "Label", label, 20);
  Stretch(*text->GetObject()->GetRectTransform(), box + 8, 0, 0, 0);
  text->SetAlignment(TextAnchor::MiddleLeft);
  toggle->SetTargetGraphic(background);
  toggle->SetCheckGraphic(check);
  return toggle;
}

std::shared_ptr<Slider> CreateSlider(Object& parent, const std::string& name, Vector2 size) {
  auto o = CreateUiObject(name, &parent);
  o->GetRectTransform()->SetSizeDelta(size);
  auto background = AddImage(*o, "Background", kTrack);
  Stretch(*background->GetObject()->GetRectTransform(), 0, size.y * 0.25f, 0, size.y * 0.25f);
  auto fillArea = CreateUiObject("Fill Area", o.get());
  Stretch(*fillArea->GetRectTransform(), 0, size.y * 0.25f, 0, size.y * 0.25f);
  auto fill = AddImage(*fillArea, "Fill", kAccent);
  Stretch(*fill->GetObject()->GetRectTransform());
  auto handleArea = CreateUiObject("Handle Slide Area", o.get());
  Stretch(*handleArea->GetRectTransform());
  auto handle = AddImage(*handleArea, "Handle", Color::White());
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
  Stretch(*handle->GetObject()->GetRectTransform());
  auto bar = o->AddComponent<Scrollbar>();
  bar->SetDirection(horizontal ? SliderDirection::LeftToRight : SliderDirection::BottomToTop);
  bar->SetTargetGraphic(handle);
  bar->SetHandleRect(handle->GetObject()->shared_from_this());
  return bar;
}

}  // namespace Scenara::Runtime::UI
