#pragma once
// A text label in the scene: lays its text out with TextGenerator in a rectangle of `Size()`
// units around the object's position (pivot inside it) and draws the glyph quads with the font's
// atlas as "_MainTex". One layout unit (a pixel at font size) is `UnitsPerPixel()` world units.
// The mesh is rebuilt when the text, settings, or the font's atlas change. Main thread.
#include <memory>
#include <string>

#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Renderer.h"
#include "runtime/gfx/TextGenerator.h"

namespace Scenara::Runtime {

class TextRenderer : public ClonableComponent<TextRenderer, Renderer> {
 public:
  TextRenderer();
  TextRenderer(const TextRenderer& other);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Layout settings (font, size, colour, alignment, wrapping, best fit, rectangle, pivot).
  const TextGenerationSettings& Settings() const { return settings_; }
  TextGenerationSettings& MutableSettings();
  void SetFontSize(int size) { MutableSettings().fontSize = size; }
  void SetColor(const Color& color) { MutableSettings().color = color; }
  void SetAlignment(TextAnchor anchor) { MutableSettings().alignment = anchor; }
  // The layout rectangle, in layout units.
  void SetSize(Vector2 size) { MutableSettings().generationExtents = size; }
  float UnitsPerPixel() const { return unitsPerPixel_; }
  void SetUnitsPerPixel(float units) { unitsPerPixel_ = units > 0 ? units : 1.0f; dirty_ = true; }

  // The layout (characters, lines, best-fit size), refreshed on demand.
  const TextGenerator& Generator();
  float PreferredWidth();
  float PreferredHeight();

  Bounds LocalBounds() const override;
  using Renderer::CollectDraws;
  void CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) override;

 private:
  void Refresh();
  std::string text_;
  TextGenerationSettings settings_;
  float unitsPerPixel_ = 1.0f;
  bool dirty_ = true;
  uint64_t atlasGeneration_ = 0;
  TextGenerator generator_;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace Scenara::Runtime
