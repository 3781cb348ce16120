/*
 * Keeps a glyph mesh in step with its text and settings. Setters only raise a dirty flag; Refresh
 * does the layout and refills the mesh, and both Generator and CollectDraws call it first, so
 * several changes between two draws cost one layout.
 */
#include "runtime/gfx/TextRenderer.h"

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

TextRenderer::TextRenderer() : mesh_(std::make_shared<Mesh>()) { settings_.generationExtents = {200, 50}; }

// The copy gets a mesh of its own because Refresh refills the mesh in place; dirty_ starts true,
// so the first use builds it.
TextRenderer::TextRenderer(const TextRenderer& other)
    : ClonableComponent<TextRenderer, Renderer>(other),
      text_(other.text_),
      settings_(other.settings_),
      unitsPerPixel_(other.unitsPerPixel_),
      mesh_(std::make_shared<Mesh>()) {}

void TextRenderer::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

TextGenerationSettings& TextRenderer::MutableSettings() {
  // The flag is raised when the reference is handed out, so fetch it anew for each change: a write
  // through one kept past a Refresh goes unnoticed.
  dirty_ = true;
  return settings_;
}

void TextRenderer::Refresh() {
  auto font = settings_.font ? settings_.font : Font::Default();
  if (!dirty_ && font && font->AtlasGeneration() == atlasGeneration_) return;
  dirty_ = false;
  generator_.Populate(text_, settings_);
  generator_.FillMesh(*mesh_);
  atlasGeneration_ = font ? font->AtlasGeneration() : 0;
}

const TextGenerator& TextRenderer::Generator() {
  Refresh();
  return generator_;
}

float TextRenderer::PreferredWidth() { return generator_.GetPreferredWidth(text_, settings_); }
float TextRenderer::PreferredHeight() { return generator_.GetPreferredHeight(text_, settings_); }

Bounds TextRenderer::LocalBounds() const {
  const Vector2 e = settings_.generationExtents;
  // With extents 200 x 50, pivot (0.5, 0.5) and 0.01 units per pixel the box runs from (-1, -0.25)
  // to (1, 0.25).
  const Vector3 mn{-settings_.pivot.x * e.x * unitsPerPixel_, -settings_.pivot.y * e.y * unitsPerPixel_, 0};
  return Bounds::MinMax(mn, {mn.x + e.x * unitsPerPixel_, mn.y + e.y * unitsPerPixel_, 0});
}

void TextRenderer::CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) {
  Refresh();
  auto font = generator_.UsedFont();
  if (!font || mesh_->SubMeshCount() == 0 || !mesh_->GetSubMesh(0) || mesh_->GetSubMesh(0)->indices.empty()) return;
  auto item = TexturedItem(mesh_.get(), font->AtlasTexture().get(),
                           localToWorld * Matrix4x4::Scale({unitsPerPixel_, unitsPerPixel_, 1}));
  if (item) out.push_back(*item);
}

}  // namespace Scenara::Runtime
