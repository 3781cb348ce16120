/*
 * Holds a string and its settings and turns them into glyph quads. Setters end in Changed, which
 * drops the cached layout and measurements and flags vertices and layout dirty. OnPopulateMesh
 * lays the text out again through Generator, which notes the font's atlas generation; IsStale
 * compares that number later. Preferred sizes are measured on demand with a second generator, so
 * measuring does not disturb the drawn layout.
 */
#include "runtime/ui/Text.h"

#include <algorithm>

#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Runtime::UI {

Text::Text() { SetRaycastTarget(false); }

// Takes only the text and settings; the caches start out invalid and are rebuilt for the copy.
Text::Text(const Text& other) : ClonableComponent(other), text_(other.text_), settings_(other.settings_) {}

void Text::Changed() {
  generatorValid_ = false;
  // Negative means not measured yet.
  preferredWidth_ = preferredHeight_ = -1;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::OnEnable() {
  RegisterLayoutPart(*this, this, nullptr, nullptr, nullptr);
  Graphic::OnEnable();
}

void Text::OnDisable() {
  UnregisterLayoutPart(*this);
  Graphic::OnDisable();
}

void Text::OnRectTransformDimensionsChange() {
  // Only the drawn layout is dropped: the preferred width ignores the rect, and the preferred
  // height remembers the width it was measured for.
  generatorValid_ = false;
  Graphic::OnRectTransformDimensionsChange();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

std::shared_ptr<Font> Text::GetFont() const { return settings_.font ? settings_.font : Font::Default(); }

void Text::SetFont(std::shared_ptr<Font> font) {
  settings_.font = std::move(font);
  Changed();
  // The texture comes from the font's atlas, so a new font affects the material as well as the
  // vertices.
  SetMaterialDirty();
}

void Text::SetFontSize(int size) {
  size = std::clamp(size, Font::kMinPixelSize, Font::kMaxPixelSize);
  if (size == settings_.fontSize) return;
  settings_.fontSize = size;
  Changed();
}

void Text::SetStyle(FontStyle style) {
  settings_.fontStyle = style;
  Changed();
}

void Text::SetAlignment(TextAnchor anchor) {
  settings_.alignment = anchor;
  Changed();
}

void Text::SetRichText(bool on) {
  settings_.richText = on;
  Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  settings_.horizontalOverflow = mode;
  Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
  settings_.verticalOverflow = mode;
  Changed();
}

void Text::SetLineSpacing(float spacing) {
  settings_.lineSpacing = spacing;
  Changed();
}

void Text::SetBestFit(bool on) {
  if (on == settings_.resizeTextForBestFit) return;
  settings_.resizeTextForBestFit = on;
  Changed();
}

void Text::SetBestFitRange(int minSize, int maxSize) {
  minSize = std::clamp(minSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  // Uses the clamped minimum as its lower bound, so the range cannot invert: 30 and 20, both
  // within the font's limits, become 30 and 30.
  maxSize = std::clamp(maxSize, minSize, Font::kMaxPixelSize);
  settings_.resizeTextMinSize = minSize;
  settings_.resizeTextMaxSize = maxSize;
  Changed();
}

// Fills in what the stored settings lack: the default font, the tinted colour, the pivot and the
// canvas scale, which is kept at 0.01 or more.
TextGenerationSettings Text::Settings(Vector2 extents) const {
  TextGenerationSettings s = settings_;
  s.font = GetFont();
  s.color = GetColor() * Tint();
  s.generationExtents = extents;
  if (GetObject())
    if (const RectTransform* rt = GetObject()->GetRectTransform()) s.pivot = rt->Pivot();
  const Canvas* canvas = GetCanvas();
  s.scaleFactor = canvas ? std::max(0.01f, canvas->ScaleFactor()) : 1.0f;
  return s;
}

const TextGenerator& Text::Generator() {
  if (!generatorValid_ && GetObject()) {
    const TextGenerationSettings s = Settings(GetRectTransform().Size());
    generator_.Populate(text_, s);
    if (s.font) {
      s.font->CommitAtlas();
      // Read after Populate and CommitAtlas, so a generation change they cause is not later taken
      // for staleness.
      atlasGeneration_ = s.font->AtlasGeneration();
    }
    generatorValid_ = true;
  }
  return generator_;
}

float Text::CharacterAdvance(char32_t codePoint, int size) const {
  auto font = GetFont();
  return font ? font->CharacterAdvance(codePoint, std::clamp(size, Font::kMinPixelSize, Font::kMaxPixelSize),
                                       settings_.fontStyle)
              : 0.0f;
}

float Text::PreferredWidth() const {
  if (preferredWidth_ < 0) {
    TextGenerationSettings s = Settings({0, 0});
    // Best fit would choose a size from the extents, so measuring uses the plain font size.
    s.resizeTextForBestFit = false;
    preferredWidth_ = s.font ? measure_.GetPreferredWidth(text_, s) : 0.0f;
  }
  return preferredWidth_;
}

float Text::PreferredHeight() const {
  const float width = GetObject() && GetObject()->GetRectTransform() ? GetObject()->GetRectTransform()->Size().x : 0;
  // Wrapping depends on the width, so a cached height counts only for the width it was measured
  // at.
  if (preferredHeight_ < 0 || preferredHeightForWidth_ != width) {
    TextGenerationSettings s = Settings({width, 0});
    s.resizeTextForBestFit = false;
    preferredHeight_ = s.font ? measure_.GetPreferredHeight(text_, s) : 0.0f;
    preferredHeightForWidth_ = width;
  }
  return preferredHeight_;
}

const BaseTexture* Text::MainTexture() const {
  auto font = GetFont();
  if (font && font->AtlasTexture()) return font->AtlasTexture().get();
  return Graphic::MainTexture();
}

// True once the font's atlas has moved to another generation since the layout was made, when the
// glyph coordinates may no longer match.
bool Text::IsStale() const {
  const auto& font = generator_.UsedFont();
  return generatorValid_ && font && font->AtlasGeneration() != atlasGeneration_;
}

void Text::OnPopulateMesh(UiMeshData& mesh) {
  // Forces a new layout even if the cached one is valid, since the atlas may have changed under
  // it.
  generatorValid_ = false;
  const TextGenerator& g = Generator();
  const auto& v = g.Vertices();
  // Indices are 16-bit: 16383 quads use 65532 vertices, and quads beyond that are not drawn.
  const size_t quads = std::min(v.size() / 4, static_cast<size_t>(65532 / 4));
  mesh.vertices.reserve(quads * 4);
  mesh.indices.reserve(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const auto base = static_cast<uint16_t>(mesh.vertices.size());
    for (size_t k = 0; k < 4; ++k) {
      const TextVertex& t = v[q * 4 + k];
      mesh.vertices.push_back({{t.position.x, t.position.y}, t.uv, t.color});
    }
    // Two triangles share the diagonal from corner 0 to corner 2; with base 4 the indices are 4,
    // 5, 6 and 4, 6, 7.
    const uint16_t idx[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                             base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
    mesh.indices.insert(mesh.indices.end(), idx, idx + 6);
  }
}

}  // namespace Scenara::Runtime::UI
