#include "runtime/gfx/TextRenderer.h"

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

TextRenderer::TextRenderer() : mesh_(std::make_shared<Mesh>()) { settings_.generationExtents = {200, 50}; }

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

Bounds TextRenderer::WorldBounds() const {
  const Transform* t = GetTransform();
  if (!t) return {};
  Matrix4x4 m = t->LocalToWorldMatrix() * Matrix4x4::Scale({unitsPerPixel_, unitsPerPixel_, 1});
  Vector2 e = settings_.generationExtents;
  Vector3 mn{-settings_.pivot.x * e.x, -settings_.pivot.y * e.y, 0}, mx{mn.x + e.x, mn.y + e.y, 0};
  Bounds out = Bounds::MinMax(m.MultiplyPoint3x4(mn), m.MultiplyPoint3x4(mn));
  out.Encapsulate(m.MultiplyPoint3x4(mx));
  out.Encapsulate(m.MultiplyPoint3x4({mn.x, mx.y, 0}));
  out.Encapsulate(m.MultiplyPoint3x4({mx.x, mn.y, 0}));
  return out;
}

void TextRenderer::CollectDraws(std::vector<DrawItem>& out) {
  Refresh();
  auto font = generator_.UsedFont();
  if (!font || mesh_->SubMeshCount() == 0 || !mesh_->GetSubMesh(0) || mesh_->GetSubMesh(0)->indices.empty()) return;
  auto item = TexturedItem(mesh_.get(), font->AtlasTexture());
  if (!item) return;
  item->matrix = item->matrix * Matrix4x4::Scale({unitsPerPixel_, unitsPerPixel_, 1});
  out.push_back(*item);
}

}  // namespace Scenara::Runtime
