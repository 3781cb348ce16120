/*
 * Builds a demonstration page that holds the toolkit's widgets in one scaled canvas. A vertical
 * layout stacks captions and rows, and each row places its widgets side by side at their own
 * sizes. Listeners pass what happened to one shared report function, which stores it in the
 * gallery's status string and shows it in the status label. Initial values are set before the
 * listeners are attached, so building the page leaves the status at its starting text.
 */
#include "runtime/ui/WidgetGallery.h"

#include <cmath>

#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Tween.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Runtime::UI {

namespace {

// A rounded 32 x 32 panel sprite: a dark rim, a light face, corners cut round (for slicing by 10).
std::shared_ptr<Sprite> PanelSprite() {
  auto t = Texture::Create(32, 32, TextureFormat::RGBA32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Distance is measured to the nearest point of the inner square from 10 to 21, which rounds
      // the corners. On row 16, x = 0 is 10 away and stays clear, x = 1 to 3 form the rim and x =
      // 4 begins the face. Pixel (3, 3) is about 9.9 away and is cut off, while (4, 4) at about
      // 8.5 is rim. Between 10 and 21 the pattern does not change along an edge, so that part can
      // stretch without distortion.
      const float cx = x < 10 ? 10.0f : (x > 21 ? 21.0f : static_cast<float>(x));
      const float cy = y < 10 ? 10.0f : (y > 21 ? 21.0f : static_cast<float>(y));
      const float d = std::hypot(x - cx, y - cy);
      Color32 c{0, 0, 0, 0};
      if (d <= 9.5f) c = d > 6.5f ? Color32{60, 90, 160, 255} : Color32{235, 240, 252, 255};
      t->SetPixel(x, y, c);
    }
  t->Apply();
  return Sprite::Create(t, 100.0f);
}

// Red grows with x, green with y, and blue falls with x. The factors keep the bytes in range for a
// side of 64: 63 * 4 = 252 and 255 - 63 * 2 = 129. A larger texture would wrap around.
std::shared_ptr<Texture> GradientTexture() {
  auto t = Texture::Create(64, 64, TextureFormat::RGBA32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      t->SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(255 - x * 2), 255});
  t->Apply();
  return t;
}

// The row leaves its children's width and height alone, so callers must size them. Its own height
// comes from the LayoutElement, because the page's column controls the heights of its children.
ObjectPtr Row(Object& parent, const std::string& name, float height, float spacing = 12) {
  auto row = CreateUiObject(name, &parent);
  auto layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(spacing);
  layout->SetChildAlignment(TextAnchor::MiddleLeft);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  auto element = row->AddComponent<LayoutElement>();
  element->SetPreferredHeight(height);
  return row;
}

std::shared_ptr<Text> Caption(Object& parent, const std::string& text) {
  auto label = AddText(parent, "Caption", text, 18, Color{0.25f, 0.27f, 0.33f, 1});
  label->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(22);
  return label;
}

}  // namespace

WidgetGallery BuildWidgetGallery(World& world) {
  WidgetGallery g;
  g.status = std::make_shared<std::string>("Ready");
  g.canvas = CreateCanvas(world, "Widget gallery");
  auto scaler = g.canvas->GetObject()->GetComponent<CanvasScaler>();
  scaler->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({540, 960});
  scaler->SetMatchWidthOrHeight(0.5f);
  Object& root = *g.canvas->GetObject();

  auto background = AddImage(root, "Background", Color{0.86f, 0.88f, 0.93f, 1});
  Stretch(*background->GetObject()->GetRectTransform());
  // The backdrop covers the canvas, so it is kept from catching the pointer.
  background->SetRaycastTarget(false);

  auto page = CreateUiObject("Page", &root);
  Stretch(*page->GetRectTransform());
  auto column = page->AddComponent<VerticalLayoutGroup>();
  column->SetPadding({20, 20, 16, 16});
  column->SetSpacing(8);
  column->SetChildForceExpandHeight(false);
  column->SetChildControlHeight(true);

  auto title = AddText(*page, "Title", "<b>Widget gallery</b>  <color=#3060c0ff><i>every widget</i></color> <size=16>of the UI toolkit</size>", 30);
  title->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(40);
  // The font may shrink from 30 down to 12 so that the long title fits its row.
  title->SetBestFit(true);
  title->SetBestFitRange(12, 30);
  title->SetAlignment(TextAnchor::MiddleLeft);

  auto status = AddText(*page, "Status", "Status: ready", 18, Color{0.1f, 0.35f, 0.15f, 1});
  status->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(24);
  // Each listener holds a copy of this function, which is called long after the build returns. The
  // string is shared with the gallery, but the label is held by a handle: once it is destroyed,
  // the string is still updated and the label is skipped.
  auto report = [s = g.status, label = Handle<Text>(status)](const std::string& what) {
    *s = what;
    if (auto l = label.Lock()) l->SetText("Status: " + what);
  };

  // Buttons.
  Caption(*page, "Buttons");
  auto buttons = Row(*page, "Buttons", 44);
  auto primary = CreateButton(*buttons, "Primary", "Press me", {150, 44});
  // The count is on the heap because it must outlive this function and stay common to copies of
  // the listener.
  auto clicks = std::make_shared<int>(0);
  primary->OnClick().AddListener([report, clicks] { report("button pressed " + std::to_string(++*clicks) + "x"); });
  auto disabled = CreateButton(*buttons, "Disabled", "Disabled", {150, 44});
  disabled->SetInteractable(false);
  // Its listener is added further down, once the panel it fades exists.
  auto fade = CreateButton(*buttons, "Fade", "Fade panel", {150, 44});

  // Toggles.
  Caption(*page, "Toggles (a group of three, and one on its own)");
  auto toggles = Row(*page, "Toggles", 30, 8);
  auto group = toggles->AddComponent<ToggleGroup>();
  for (const char* name : {"Small", "Medium", "Large"}) {
    auto t = CreateToggle(*toggles, name, name, {118, 28});
    t->SetGroup(group);
    // Set after joining the group and before the listener is added, so the preselected Medium is
    // not reported.
    t->SetIsOn(std::string(name) == "Medium");
    t->OnValueChanged().AddListener([report, n = std::string(name)](bool on) {
      // Choosing another size also switches the old one off; ignoring that leaves one report per
      // choice.
      if (on) report("size " + n);
    });
  }
  auto sound = CreateToggle(*toggles, "Sound", "Sound", {118, 28});
  sound->SetIsOn(true);
  sound->OnValueChanged().AddListener([report](bool on) { report(on ? "sound on" : "sound off"); });

  // Slider.
  Caption(*page, "Slider");
  auto sliderRow = Row(*page, "Slider row", 28);
  auto slider = CreateSlider(*sliderRow, "Volume", {360, 28});
  slider->SetValue(0.6f);
  // Written by hand to match the 0.6 above, as the listener that formats the value is not attached
  // yet.
  auto value = AddText(*sliderRow, "Value", "60%", 18);
  value->GetObject()->GetRectTransform()->SetSizeDelta({80, 28});
  value->SetAlignment(TextAnchor::MiddleLeft);
  slider->OnValueChanged().AddListener([report, v = Handle<Text>(value)](float x) {
    // Rounding gives the nearest percent: 0.456 shows as 46%, where a plain cast would cut it to
    // 45%.
    const std::string text = std::to_string(static_cast<int>(std::lround(x * 100))) + "%";
    if (auto l = v.Lock()) l->SetText(text);
    report("volume " + text);
  });

  // Dropdown and input field.
  Caption(*page, "Dropdown and input field");
  auto pickers = Row(*page, "Pickers", 38);
  auto dropdown = CreateDropdown(*pickers, "Language", {"English", "Deutsch", "Français", "Русский", "日本語", "한국어"}, {200, 38});
  // A shared pointer to the dropdown inside its own listener would keep it alive in a cycle, so a
  // handle is captured. The index must be a valid position in the options.
  dropdown->OnValueChanged().AddListener([report, d = Handle<Dropdown>(dropdown)](int index) {
    if (auto l = d.Lock()) report("language " + l->Options()[static_cast<size_t>(index)]);
  });
  auto field = CreateInputField(*pickers, "Name", "Your name", {286, 38});
  field->SetCharacterLimit(10);
  field->OnEndEdit().AddListener([report](const std::string& t) { report("name \"" + t + "\""); });

  // Images.
  Caption(*page, "Sliced panel, raw image, image keeping its aspect");
  auto images = Row(*page, "Images", 80);
  auto panel = CreateUiObject("Panel", images.get());
  panel->GetRectTransform()->SetSizeDelta({220, 80});
  auto panelImage = panel->AddComponent<Image>();
  panelImage->SetSprite(PanelSprite());
  panelImage->SetType(ImageType::Sliced);
  // Must match the 10-pixel corners drawn by PanelSprite; a smaller border would stretch part of
  // the rounding.
  panelImage->SetBorder({10, 10, 10, 10});
  auto group2 = panel->AddComponent<CanvasGroup>();
  auto panelText = AddText(*panel, "Text", "Sliced 9-patch\n<size=14>corners keep their size</size>", 18);
  Stretch(*panelText->GetObject()->GetRectTransform(), 10, 6, 10, 6);
  panelText->SetAlignment(TextAnchor::MiddleCenter);
  auto gradient = GradientTexture();
  auto raw = CreateUiObject("Raw", images.get());
  raw->GetRectTransform()->SetSizeDelta({80, 80});
  auto rawImage = raw->AddComponent<RawImage>();
  rawImage->SetTexture(gradient);
  auto keep = CreateUiObject("Aspect", images.get());
  keep->GetRectTransform()->SetSizeDelta({140, 80});
  auto keepImage = keep->AddComponent<Image>();
  // The sprite is the middle band of the gradient, 64 x 32. Keeping that 2:1 shape in a box of 140
  // x 80 gives 140 x 70.
  keepImage->SetSprite(Sprite::Create(gradient, {0, 16, 64, 32}));
  keepImage->SetPreserveAspect(true);
  fade->OnClick().AddListener([report, g2 = Handle<CanvasGroup>(group2)] {
    if (auto cg = g2.Lock()) {
      // The direction depends on the alpha at the moment of the click, even in mid-fade: 0.6 goes
      // to 0.2, and 0.4 goes to 1. The new tween replaces a running one and continues from the
      // current alpha.
      const float to = cg->Alpha() > 0.5f ? 0.2f : 1.0f;
      Tween::Alpha(*cg, to, 0.4f, Ease::OutQuad);
      report(to < 0.5f ? "panel fading out" : "panel fading in");
    }
  });

  // Scroll views.
  Caption(*page, "Scroll views: rect mask, stencil mask, 10,000-row list");
  auto scrolls = Row(*page, "Scrolls", 250);
  // The first pass clips with the rect mask, the second with the stencil mask; the content is
  // otherwise built alike.
  for (int k = 0; k < 2; ++k) {
    auto scroll = CreateScrollView(*scrolls, k == 0 ? "Rect masked" : "Stencil masked", {150, 250}, 10, k == 1);
    auto content = scroll->Content();
    auto layout = content->AddComponent<VerticalLayoutGroup>();
    layout->SetPadding({6, 6, 6, 6});
    layout->SetSpacing(4);
    layout->SetChildForceExpandHeight(false);
    // The content takes its height from its lines. Twenty lines at 26, 19 gaps of 4 and 12 of
    // padding make 608, well over the view's 250, so there is something to scroll.
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    for (int i = 1; i <= 20; ++i) {
      auto line = AddImage(*content, "Line", i % 2 ? Color{0.9f, 0.93f, 1, 1} : Color{0.8f, 0.86f, 0.98f, 1});
      line->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(26);
      auto text = AddText(*line->GetObject(), "Text", (k == 0 ? "Line " : "Стр. ") + std::to_string(i), 16);
      Stretch(*text->GetObject()->GetRectTransform(), 6, 0, 6, 0);
      text->SetAlignment(TextAnchor::MiddleLeft);
    }
  }
  auto list = CreateRecyclingList(*scrolls, "List", {180, 250}, 28);
  // Rows are reused, so the text must be set again for whichever index a row now shows. The index
  // starts at 0: 9999 reads "Row 10000 of 10,000". The total in the text is fixed and must be
  // changed together with the row count below.
  list->SetFillRow([](Object& row, int index) {
    if (auto t = row.FindChild("Text"))
      if (auto label = t->GetComponent<Text>()) label->SetText("Row " + std::to_string(index + 1) + " of 10,000");
  });
  // Set after the filler, so rows built for this count already have it.
  list->SetRowCount(10000);
  return g;
}

}  // namespace Scenara::Runtime::UI
