#pragma once
// The one look of the game's screens, in-game and menus: the palette, the sizes for a portrait
// screen (laid out on 1080 x 1920 canvas units) and a landscape one (1920 x 1080), the font (with
// the fallback faces that carry Cyrillic and CJK), the small icons (drawn in code, so the app
// ships no art files for them), and builders for the parts every screen uses: rounded panels
// (an Image with the rounded-corners material that follows its rect), labels and buttons.
//
// Everything here is stateless apart from caches of the font and the icon sprites, which belong to
// the current world (made anew per call without one). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/Object.h"
#include "runtime/core/Vector2.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Font.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/TextGenerator.h"
#include "runtime/ui/Selectable.h"

namespace Scenara::Runtime::UI {
class Button;
class CanvasScaler;
class Image;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

enum class ScreenShape : uint8_t { Portrait, Landscape };

struct ThemeColors {
  Runtime::Color scrim;         // dims what lies behind a dialog
  Runtime::Color textBox;       // the dialogue box (its alpha is scaled by the reader's setting)
  Runtime::Color namePlate;     // the speaker's name plate
  Runtime::Color nameText;
  Runtime::Color text;          // light text on dark panels
  Runtime::Color textMuted;
  Runtime::Color panel;         // dialog cards
  Runtime::Color panelText;     // dark text on light panels
  Runtime::Color panelMuted;
  Runtime::Color choice;        // a free choice
  Runtime::Color choiceText;
  Runtime::Color premium;       // a choice that costs rubies
  Runtime::Color premiumText;
  Runtime::Color price;         // the price tag on a premium choice
  Runtime::Color priceText;
  Runtime::Color ruby;
  Runtime::Color accent;        // the main button of a dialog
  Runtime::Color accentText;
  Runtime::Color secondary;     // the other buttons
  Runtime::Color secondaryText;
  Runtime::Color icon;          // icons on dark panels
  Runtime::Color rowAlt;        // every other row of a list
};

// Sizes in canvas units of the screen shape's reference layout.
struct ThemeMetrics {
  ScreenShape shape = ScreenShape::Portrait;
  Runtime::Vector2 reference;  // the canvas size the screen is laid out on
  int bodyFont = 0;            // dialogue lines, choices, dialog messages
  int nameFont = 0;
  int choiceFont = 0;
  int priceFont = 0;
  int titleFont = 0;
  int buttonFont = 0;
  int smallFont = 0;
  int minFont = 0;             // the least a label may shrink to
  float margin = 0;            // from the screen's edges
  float padding = 0;           // inside panels
  float spacing = 0;           // between stacked parts
  float radius = 0;            // corners of panels
  float smallRadius = 0;       // corners of buttons and plates
  float textBoxHeight = 0;
  float textBoxMaxWidth = 0;
  float namePlateHeight = 0;
  float namePlateMinWidth = 0;
  float choiceHeight = 0;
  float choiceMaxWidth = 0;
  float buttonHeight = 0;
  float buttonMinWidth = 0;
  float dialogMaxWidth = 0;
  float iconSize = 0;
  float lineHeight = 0;        // one row of the backlog
};

enum class ThemeIcon : uint8_t { Ready, Auto, Close, Backlog, Ruby, Ticket, Restart, Forward, Home };

enum class ButtonStyle : uint8_t {
  Primary,    // accent colour, light label
  Secondary,  // light grey, dark label
  Choice,     // a story choice
  Premium,    // a paid story choice
  Icon,       // a round icon button on a dark panel
};

class Theme {
 public:
  static const ThemeColors& Colors();
  // Portrait when the screen is at least as high as it is wide.
  static ScreenShape ShapeOf(int width, int height);
  static const ThemeMetrics& Metrics(ScreenShape shape);
  static const ThemeMetrics& MetricsFor(int width, int height) { return Metrics(ShapeOf(width, height)); }
  // Sets a screen canvas's scaler to lay it out on the shape's reference size: scale with the
  // screen, matching the width on portrait screens and the height on landscape ones.
  static void FitScaler(Runtime::UI::CanvasScaler& scaler, int width, int height);

  // The UI font: the default sans-serif family with the fallback faces fontconfig sorts after it.
  // Logs a warning once when no face has Cyrillic or CJK letters (they would show as gaps).
  static std::shared_ptr<Runtime::Font> Font();

  // A white icon of 64 x 64 pixels drawn in code (tint it with the image colour).
  static std::shared_ptr<Runtime::Sprite> Icon(ThemeIcon icon);

  // The tint states of buttons (pressed darkens, disabled fades).
  static Runtime::UI::ColorBlock ButtonTints();

  // A rounded panel: an Image of the colour whose corners the rounded-corners material cuts
  // (radius in canvas units). Not a raycast target unless made one.
  static std::shared_ptr<Runtime::UI::Image> Panel(Runtime::Object& parent, const std::string& name,
                                                   const Runtime::Color& color, float radius);
  // A label in the UI font; rich text on, wrapping on, overflow truncated.
  static std::shared_ptr<Runtime::UI::Text> Label(Runtime::Object& parent, const std::string& name,
                                                  const std::string& text, int size, const Runtime::Color& color,
                                                  Runtime::TextAnchor alignment = Runtime::TextAnchor::MiddleLeft);
  // A button: a rounded panel with a Button and its label in a child named "Text" (best fit down
  // to the theme's least size). Sized buttonMinWidth x buttonHeight (choices: choiceMaxWidth x
  // choiceHeight) until a layout sizes it.
  static std::shared_ptr<Runtime::UI::Button> MakeButton(Runtime::Object& parent, const std::string& name,
                                                         const std::string& label, ButtonStyle style,
                                                         const ThemeMetrics& metrics);
  // An icon image of a square size.
  static std::shared_ptr<Runtime::UI::Image> IconImage(Runtime::Object& parent, const std::string& name, ThemeIcon icon,
                                                       const Runtime::Color& color, float size);
};

}  // namespace Scenara::Player::UI
