/*
 * Supplies the palette, the size tables, the font, the icon sprites and the widget builders that
 * the game's screens draw on. An icon begins as a function from a point to a grey level, which is
 * sampled into a texture; the finished sprite is kept in the current world's cache, so later
 * requests in that world share it. The builders rest on one another: a button is a panel with a
 * label inside, and the label takes its font from the same cache. Colours and metrics are constant
 * tables built on first use, so callers may keep the references they get.
 */
#include "ui/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/ingame/RoundedCorners.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
using Runtime::UI::Button;
using Runtime::UI::Image;
using Runtime::UI::Text;

namespace {

// Channels are given as 0 to 255 and alpha as 0 to 1; nothing is clamped. Rgb(232, 161, 58) gives
// about 0.91, 0.63, 0.23 with alpha 1.
constexpr Color Rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// --- Icons: shapes tested at 4 x 4 points per pixel; a shape gives the grey level of a point
// (0 outside), so shaded icons (the ruby's facets) keep their shading under a tint.

constexpr int kIconSize = 64;

using Shape = std::function<float(float x, float y)>;  // x, y in 0..1, y up

// Turns a shape into a white or grey sprite whose alpha is the share of each pixel's 16 sample
// points that fall inside the shape, which smooths the edges.
std::shared_ptr<Sprite> Rasterise(const Shape& shape) {
  auto texture = Texture::Create(kIconSize, kIconSize, TextureFormat::RGBA32);
  constexpr int kSub = 4;
  for (int py = 0; py < kIconSize; ++py)
    for (int px = 0; px < kIconSize; ++px) {
      float cover = 0, grey = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          // Samples sit at the centres of the sub-cells: the first is at 0.125 / 64 and the last
          // at 63.875 / 64, so a shape is never asked about exactly 0 or 1.
          const float x = (px + (sx + 0.5f) / kSub) / kIconSize;
          const float y = (py + (sy + 0.5f) / kSub) / kIconSize;
          const float g = shape(x, y);
          if (g > 0) cover += 1, grey += g;
        }
      const float alpha = cover / (kSub * kSub);
      // The grey is averaged over the covered samples only, so edges fade without darkening. Four
      // of 16 samples at 0.58 give alpha 64 and grey 148. An empty pixel is white with alpha 0,
      // which keeps a dark colour from leaking in if neighbouring pixels are blended.
      const float level = cover > 0 ? grey / cover : 1.0f;
      const auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      texture->SetPixel(px, py, {q(level), q(level), q(level), q(alpha)});
    }
  texture->Apply();
  return Sprite::Create(texture, 100.0f);
}

struct P {
  float x, y;
};

// Even-odd test: counts the edges crossed by a ray going right from the point, an odd count
// meaning inside. The winding of the points does not matter. For an empty polygon the initial j
// wraps round, but the loop never runs and the result is false.
bool InPolygon(const std::vector<P>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P& a = poly[i];
    const P& b = poly[j];
    // The first test passes only when the edge's ends lie on different sides of y, so b.y - a.y is
    // never 0 in the division, and a vertex at exactly y is not counted twice. For the Forward
    // triangle at (0.5, 0.5) only the upper slanted edge counts, crossing at x = 0.8, so the point
    // is inside.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Distance to the nearest point of the segment. Clamping t to 0..1 gives strokes round ends: for a
// row from x = 0.22 to 0.78, a point level with it at x = 0.84 has t clamped to 1 and distance
// 0.06. A segment of no length is treated as the point a.
float SegmentDistance(float x, float y, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Picks the shape for an icon. The shape is called 64 x 64 x 16 = 65536 times per rasterised icon
// and the polygon shapes build their point lists on each call, which is why Icon keeps the result.
Shape IconShape(ThemeIcon icon) {
  switch (icon) {
    case ThemeIcon::Ready:
      // A downward triangle: "tap to go on".
      return [](float x, float y) { return InPolygon({{0.2f, 0.72f}, {0.8f, 0.72f}, {0.5f, 0.26f}}, x, y) ? 1.0f : 0.0f; };
    case ThemeIcon::Auto:
      return [](float x, float y) {
        return InPolygon({{0.14f, 0.22f}, {0.14f, 0.78f}, {0.5f, 0.5f}}, x, y) ||
                       InPolygon({{0.5f, 0.22f}, {0.5f, 0.78f}, {0.86f, 0.5f}}, x, y)
                   ? 1.0f
                   : 0.0f;
      };
    case ThemeIcon::Forward:
      return [](float x, float y) { return InPolygon({{0.3f, 0.2f}, {0.3f, 0.8f}, {0.8f, 0.5f}}, x, y) ? 1.0f : 0.0f; };
    case ThemeIcon::Close:
      return [](float x, float y) {
        // Half the stroke's width, so each arm is 0.15 of the icon, or 9.6 pixels, thick.
        const float w = 0.075f;
        return SegmentDistance(x, y, {0.25f, 0.25f}, {0.75f, 0.75f}) < w ||
                       SegmentDistance(x, y, {0.25f, 0.75f}, {0.75f, 0.25f}) < w
                   ? 1.0f
                   : 0.0f;
      };
    case ThemeIcon::Backlog:
      return [](float x, float y) {
        for (float row : {0.28f, 0.5f, 0.72f})
          if (SegmentDistance(x, y, {0.22f, row}, {0.78f, row}) < 0.065f) return 1.0f;
        return 0.0f;
      };
    case ThemeIcon::Ruby:
      // A cut gem: a table on top, a crown of three facets and a pavilion of two, shaded.
      return [](float x, float y) {
        const std::vector<P> outline{{0.3f, 0.8f}, {0.7f, 0.8f}, {0.9f, 0.6f}, {0.5f, 0.12f}, {0.1f, 0.6f}};
        if (!InPolygon(outline, x, y)) return 0.0f;
        // Above y = 0.6 lies the crown: the table is full white and the facets beside it are
        // darker. At (0.3, 0.7) the point is left of the table's edge at x = 0.34, so it gets
        // 0.86. In both crown and pavilion the left side is the lighter one.
        if (y > 0.6f) {
          if (InPolygon({{0.3f, 0.8f}, {0.7f, 0.8f}, {0.62f, 0.6f}, {0.38f, 0.6f}}, x, y)) return 1.0f;
          return x < 0.5f ? 0.86f : 0.72f;
        }
        return x < 0.5f ? 0.78f : 0.58f;
      };
    case ThemeIcon::Ticket:
      return [](float x, float y) {
        // A rectangle from which the later tests cut a round notch at the middle of each short
        // side and the dashes. The dashes repeat every 0.1 in y: y = 0.32 gives a remainder of 0.4
        // and is cut, y = 0.36 gives 1.2 and stays.
        if (x < 0.1f || x > 0.9f || y < 0.28f || y > 0.72f) return 0.0f;
        if (std::hypot(x - 0.1f, y - 0.5f) < 0.09f || std::hypot(x - 0.9f, y - 0.5f) < 0.09f) return 0.0f;
        // The perforation, a dashed line.
        if (std::fabs(x - 0.64f) < 0.02f && std::fmod(y * 20.0f, 2.0f) < 1.0f) return 0.0f;
        return 1.0f;
      };
    case ThemeIcon::Restart:
      return [](float x, float y) {
        const float dx = x - 0.5f, dy = y - 0.5f;
        const float r = std::hypot(dx, dy);
        const float angle = std::atan2(dy, dx);  // -pi..pi, 0 to the right
        // The ring covers radii 0.20 to 0.34 and is open from about 9 to 60 degrees, at the upper
        // right, where the arrow head sits. The gap does not touch the jump of atan2 at pi, so a
        // plain range test is enough.
        const bool ring = std::fabs(r - 0.27f) < 0.07f && !(angle > 0.15f && angle < 1.05f);
        const bool head = InPolygon({{0.66f, 0.82f}, {0.9f, 0.62f}, {0.6f, 0.56f}}, x, y);
        return ring || head ? 1.0f : 0.0f;
      };
    case ThemeIcon::Home:
      return [](float x, float y) {
        const bool roof = InPolygon({{0.12f, 0.52f}, {0.5f, 0.86f}, {0.88f, 0.52f}}, x, y);
        // The body reaches up to 0.56, past the roof's base at 0.52, so no seam shows between
        // them.
        const bool body = x > 0.24f && x < 0.76f && y > 0.16f && y < 0.56f;
        const bool door = x > 0.43f && x < 0.57f && y > 0.16f && y < 0.38f;
        return (roof || body) && !door ? 1.0f : 0.0f;
      };
  }
  // Reached only for a value outside the enumerators; it yields a fully transparent icon.
  return [](float, float) { return 0.0f; };
}

// The background must already be held by a shared_ptr, because shared_from_this needs an owner.
void StyleButton(Button& button, Image& background) {
  button.SetTargetGraphic(std::static_pointer_cast<Runtime::UI::Graphic>(background.shared_from_this()));
  button.SetColors(Theme::ButtonTints());
}

}  // namespace

// The initialisers must keep the order in which ThemeColors declares its fields, or this no longer
// compiles. The same holds for the metrics tables below.
const ThemeColors& Theme::Colors() {
  static const ThemeColors colors{
      .scrim = Rgb(10, 10, 18, 0.55f),
      .textBox = Rgb(22, 24, 38, 0.92f),
      .namePlate = Rgb(232, 161, 58),
      .nameText = Rgb(36, 26, 14),
      .text = Rgb(246, 243, 236),
      .textMuted = Rgb(186, 182, 172),
      .panel = Rgb(251, 248, 242),
      .panelText = Rgb(40, 36, 48),
      .panelMuted = Rgb(110, 104, 116),
      .choice = Rgb(248, 244, 235, 0.96f),
      .choiceText = Rgb(40, 36, 48),
      .premium = Rgb(86, 58, 138, 0.97f),
      .premiumText = Rgb(255, 246, 226),
      .price = Rgb(255, 214, 102),
      .priceText = Rgb(60, 36, 10),
      .ruby = Rgb(228, 40, 86),
      .accent = Rgb(224, 122, 95),
      .accentText = Rgb(255, 255, 255),
      .secondary = Rgb(233, 228, 218),
      .secondaryText = Rgb(40, 36, 48),
      .icon = Rgb(246, 243, 236),
      .rowAlt = Rgb(255, 255, 255, 0.06f),
  };
  return colors;
}

// A square screen counts as portrait, and so does a size of 0 x 0.
ScreenShape Theme::ShapeOf(int width, int height) { return height >= width ? ScreenShape::Portrait : ScreenShape::Landscape; }

const ThemeMetrics& Theme::Metrics(ScreenShape shape) {
  static const ThemeMetrics portrait{
      .shape = ScreenShape::Portrait,
      .reference = {1080, 1920},
      .bodyFont = 46,
      .nameFont = 42,
      .choiceFont = 44,
      .priceFont = 40,
      .titleFont = 54,
      .buttonFont = 42,
      .smallFont = 34,
      .minFont = 24,
      .margin = 36,
      .padding = 40,
      .spacing = 26,
      .radius = 36,
      .smallRadius = 28,
      .textBoxHeight = 440,
      .textBoxMaxWidth = 1080,
      .namePlateHeight = 84,
      .namePlateMinWidth = 240,
      .choiceHeight = 124,
      .choiceMaxWidth = 940,
      .buttonHeight = 112,
      .buttonMinWidth = 360,
      .dialogMaxWidth = 960,
      .iconSize = 76,
      .lineHeight = 64,
  };
  // The three maximum widths are larger than in portrait, while fonts, heights and spacings are
  // smaller, since only 1080 units of height are available.
  static const ThemeMetrics landscape{
      .shape = ScreenShape::Landscape,
      .reference = {1920, 1080},
      .bodyFont = 38,
      .nameFont = 36,
      .choiceFont = 38,
      .priceFont = 34,
      .titleFont = 46,
      .buttonFont = 36,
      .smallFont = 30,
      .minFont = 20,
      .margin = 28,
      .padding = 32,
      .spacing = 18,
      .radius = 30,
      .smallRadius = 24,
      .textBoxHeight = 300,
      .textBoxMaxWidth = 1560,
      .namePlateHeight = 70,
      .namePlateMinWidth = 220,
      .choiceHeight = 96,
      .choiceMaxWidth = 1100,
      .buttonHeight = 92,
      .buttonMinWidth = 320,
      .dialogMaxWidth = 1100,
      .iconSize = 64,
      .lineHeight = 54,
  };
  return shape == ScreenShape::Portrait ? portrait : landscape;
}

void Theme::FitScaler(Runtime::UI::CanvasScaler& scaler, int width, int height) {
  const ThemeMetrics& m = MetricsFor(width, height);
  scaler.SetScaleMode(Runtime::UI::CanvasScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution(m.reference);
  // Matching the short side keeps it at 1080 units while the long side follows the screen: 1080 x
  // 2400 pixels are laid out as 1080 x 2400 units, not squeezed into 1920.
  scaler.SetMatchWidthOrHeight(m.shape == ScreenShape::Portrait ? 0.0f : 1.0f);
}

namespace {
// The current world's font and icon sprites (a world service).
struct ThemeCache {
  std::shared_ptr<Runtime::Font> font;
  // Set once a font has been examined, so the glyph check runs once per world and not for every
  // label.
  bool checked = false;
  std::map<ThemeIcon, std::shared_ptr<Sprite>> icons;
};
}  // namespace

std::shared_ptr<Runtime::Font> Theme::Font() {
  ThemeCache* cache = Runtime::CurrentWorldService<ThemeCache>();
  if (!cache) return Runtime::Font::Default();
  // A reference to the cache's slot, so the assignment below also stores the font. If no default
  // font is available the slot stays null, and the next call tries again and still makes the
  // check.
  std::shared_ptr<Runtime::Font>& font = cache->font;
  if (!font) font = Runtime::Font::Default();
  if (font && !cache->checked) {
    cache->checked = true;
    // One sample each for Cyrillic, kana and Han; each missing one logs its own warning.
    for (char32_t sample : {U'Ж', U'あ', U'漢'})
      if (!font->HasCharacter(sample))
        Log::Warning("Theme: the UI font has no face for U+" + std::to_string(static_cast<uint32_t>(sample)) +
                     "; install fonts-dejavu-core and fonts-droid-fallback");
  }
  return font;
}

std::shared_ptr<Sprite> Theme::Icon(ThemeIcon icon) {
  ThemeCache* cache = Runtime::CurrentWorldService<ThemeCache>();
  if (!cache) return Rasterise(IconShape(icon));
  // The first request inserts a null entry, which is then filled through the reference. The key is
  // the icon alone, so colour belongs on the image: the sprite is shared by all its users in this
  // world.
  auto& sprite = cache->icons[icon];
  if (!sprite) sprite = Rasterise(IconShape(icon));
  return sprite;
}

Runtime::UI::ColorBlock Theme::ButtonTints() {
  Runtime::UI::ColorBlock block;
  // White leaves the button's own face colour unchanged in the normal state. Members of the block
  // not set here keep their defaults.
  block.normal = Color::White();
  block.highlighted = {0.97f, 0.97f, 0.97f, 1};
  block.pressed = {0.82f, 0.82f, 0.84f, 1};
  block.disabled = {0.8f, 0.8f, 0.8f, 0.5f};
  return block;
}

std::shared_ptr<Image> Theme::Panel(Object& parent, const std::string& name, const Color& color, float radius) {
  auto object = Runtime::UI::CreateUiObject(name, &parent);
  auto image = object->AddComponent<Image>();
  image->SetColor(color);
  // Panels let taps through to what lies behind them; MakeButton turns this on again for its
  // background.
  image->SetRaycastTarget(false);
  auto corners = object->AddComponent<RoundedCorners>();
  // The radius is set before ApplyMaterial so that the material is applied with it.
  corners->_radius = radius;
  corners->ApplyMaterial();
  return image;
}

std::shared_ptr<Text> Theme::Label(Object& parent, const std::string& name, const std::string& text, int size,
                                   const Color& color, TextAnchor alignment) {
  // Wrapping, rich text and overflow are not set here, so a label has them as AddText leaves them.
  auto label = Runtime::UI::AddText(parent, name, text, size, color);
  label->SetFont(Font());
  label->SetAlignment(alignment);
  // A label inside a button must not take the tap meant for the button.
  label->SetRaycastTarget(false);
  return label;
}

std::shared_ptr<Button> Theme::MakeButton(Object& parent, const std::string& name, const std::string& label,
                                          ButtonStyle style, const ThemeMetrics& m) {
  const ThemeColors& c = Colors();
  // The starting values are those of the Secondary style, so each case below names only what
  // differs.
  Color face = c.secondary, ink = c.secondaryText;
  float radius = m.smallRadius;
  Vector2 size{m.buttonMinWidth, m.buttonHeight};
  int fontSize = m.buttonFont;
  switch (style) {
    case ButtonStyle::Primary: face = c.accent, ink = c.accentText; break;
    case ButtonStyle::Secondary: break;
    case ButtonStyle::Choice:
      face = c.choice, ink = c.choiceText, size = {m.choiceMaxWidth, m.choiceHeight}, fontSize = m.choiceFont;
      break;
    case ButtonStyle::Premium:
      face = c.premium, ink = c.premiumText, size = {m.choiceMaxWidth, m.choiceHeight}, fontSize = m.choiceFont;
      break;
    case ButtonStyle::Icon:
      // A radius of half the side makes the square a circle: 76 units in portrait give a radius of
      // 38.
      face = Color{1, 1, 1, 0.12f}, ink = c.icon, size = {m.iconSize, m.iconSize}, radius = m.iconSize * 0.5f;
      break;
  }
  auto background = Panel(parent, name, face, radius);
  background->SetRaycastTarget(true);
  Object& object = *background->GetObject();
  object.GetRectTransform()->SetSizeDelta(size);
  auto button = object.AddComponent<Button>();
  StyleButton(*button, *background);
  auto text = Label(object, "Text", label, fontSize, ink, TextAnchor::MiddleCenter);
  Runtime::UI::Stretch(*text->GetObject()->GetRectTransform(), m.padding * 0.5f, 0, m.padding * 0.5f, 0);
  text->SetBestFit(true);
  // The style's own font size is the upper bound, so a short label does not grow to fill the
  // button; a portrait choice ranges from 24 to 44.
  text->SetBestFitRange(m.minFont, fontSize);
  return button;
}

std::shared_ptr<Image> Theme::IconImage(Object& parent, const std::string& name, ThemeIcon icon, const Color& color,
                                        float size) {
  auto image = Runtime::UI::AddImage(parent, name, color);
  image->SetSprite(Icon(icon));
  // Keeps the icon undistorted if a layout later gives the image a rect that is not square.
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  image->GetObject()->GetRectTransform()->SetSizeDelta({size, size});
  return image;
}

}  // namespace Scenara::Player::UI
