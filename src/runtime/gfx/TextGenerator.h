#pragma once
// Lays out a text with a Font: rich-text tags (<b>, <i>, <size=N>, <color=#rrggbb[aa]> or a colour
// name, and their closing tags; anything else stays literal text), wrapping at spaces and between
// CJK characters (never at a no-break space), alignment in a rectangle, truncation of lines that do
// not fit, best fit between a minimum and a maximum size, preferred width and height, and
// per-character positions and advances. Produces glyph quads for a Mesh. Coordinates: the
// rectangle is extents.x wide and extents.y high around the pivot, y up, in units where one unit is
// one pixel at scale factor 1. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Font.h"
#include "runtime/gfx/Rect.h"

namespace Scenara::Runtime {

class Mesh;

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

struct TextGenerationSettings {
  std::shared_ptr<Font> font;  // none: Font::Default()
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  Color color = Color::White();
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  Vector2 generationExtents{0.0f, 0.0f};
  Vector2 pivot{0.5f, 0.5f};
  // Glyphs are rasterised at fontSize x scaleFactor pixels and placed at 1/scaleFactor.
  float scaleFactor = 1.0f;
};

// One visible character (tags excluded): top-left of its cell (pen x, line top) and its advance.
struct TextCharInfo {
  Vector2 cursorPos;
  float charWidth = 0.0f;
  int sourceIndex = 0;  // index of the code point in the source text (tags included)
  int line = 0;
  char32_t codePoint = 0;
};

struct TextLineInfo {
  int startCharIdx = 0;  // into Characters()
  float height = 0.0f;
  float topY = 0.0f;
  float width = 0.0f;
};

struct TextVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv;
};

class TextGenerator {
 public:
  // Lays the text out. False when no font can be had (nothing is produced).
  bool Populate(const std::string& utf8, const TextGenerationSettings& settings);

  // Four vertices per drawn glyph: bottom left, bottom right, top right, top left.
  const std::vector<TextVertex>& Vertices() const { return vertices_; }
  // Characters of the visible lines (truncated lines are left out).
  const std::vector<TextCharInfo>& Characters() const { return characters_; }
  const std::vector<TextLineInfo>& Lines() const { return lines_; }
  int FontSizeUsedForBestFit() const { return fontSizeUsed_; }
  // Bounds of the drawn glyph quads (empty rect when none).
  Rect GlyphBounds() const { return glyphBounds_; }
  int CharacterCountVisible() const { return static_cast<int>(characters_.size()); }
  const std::shared_ptr<Font>& UsedFont() const { return font_; }

  // Width of the text laid out without wrapping; height when wrapped at the settings' width.
  float GetPreferredWidth(const std::string& utf8, const TextGenerationSettings& settings);
  float GetPreferredHeight(const std::string& utf8, const TextGenerationSettings& settings);

  // Fills the mesh with the glyph quads (vertices, UVs, colours, one triangle submesh).
  void FillMesh(Mesh& mesh) const;

  // The text with rich-text tags removed, as laid out (UTF-8).
  static std::string StripTags(const std::string& utf8);

 private:
  struct Item;
  struct Layout;
  bool LayoutAt(const std::u32string& text, const std::vector<Item>& items, const TextGenerationSettings& s, int size,
                Layout& out, bool emit);

  std::shared_ptr<Font> font_;
  std::vector<TextVertex> vertices_;
  std::vector<TextCharInfo> characters_;
  std::vector<TextLineInfo> lines_;
  int fontSizeUsed_ = 0;
  Rect glyphBounds_;
};

}  // namespace Scenara::Runtime
