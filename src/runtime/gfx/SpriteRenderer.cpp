/*
 * Turns a sprite, a tint and two flip flags into a four-vertex mesh and hands it out as a draw
 * item. The setters store a value and mark the mesh dirty; CollectDraws rebuilds it when next
 * needed, so several changes between draws cost one rebuild.
 */
#include "runtime/gfx/SpriteRenderer.h"

#include <algorithm>

#include "runtime/core/Object.h"

namespace Scenara::Runtime {

SpriteRenderer::SpriteRenderer() : mesh_(std::make_shared<Mesh>()) {}

// The copy shares the sprite but gets a mesh of its own, since a rebuild of one renderer would
// otherwise change the other's quad. dirty_ is not copied and keeps its initial true, so the first
// draw fills the new mesh.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : ClonableComponent<SpriteRenderer, Renderer>(other),
      sprite_(other.sprite_),
      color_(other.color_),
      flipX_(other.flipX_),
      flipY_(other.flipY_),
      mesh_(std::make_shared<Mesh>()) {}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  dirty_ = true;
}
void SpriteRenderer::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  dirty_ = true;
}
void SpriteRenderer::SetFlipX(bool flip) {
  flipX_ = flip;
  dirty_ = true;
}
void SpriteRenderer::SetFlipY(bool flip) {
  flipY_ = flip;
  dirty_ = true;
}

void SpriteRenderer::Rebuild() {
  dirty_ = false;
  mesh_->Clear();
  if (!sprite_) return;
  Bounds b = sprite_->LocalBounds();
  Vector3 mn = b.Min(), mx = b.Max();
  Rect uv = sprite_->UvRect();
  float u0 = uv.x, u1 = uv.XMax(), v0 = uv.y, v1 = uv.YMax();
  // Swapping texture coordinates mirrors the picture while the corners, their winding and
  // LocalBounds stay unchanged.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  mesh_->SetVertices({{mn.x, mn.y, 0}, {mx.x, mn.y, 0}, {mx.x, mx.y, 0}, {mn.x, mx.y, 0}});
  mesh_->SetUVs({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
  mesh_->SetColors(std::vector<Color32>(4, color_.ToColor32()));
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  mesh_->SetTriangles(indices);
}

Bounds SpriteRenderer::LocalBounds() const { return sprite_ ? sprite_->LocalBounds() : Bounds{}; }

void SpriteRenderer::CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) {
  if (!sprite_ || !sprite_->Texture() || sprite_->Texture()->IsDestroyed()) return;
  if (dirty_) Rebuild();
  if (auto item = TexturedItem(mesh_.get(), sprite_->Texture().get(), localToWorld)) out.push_back(*item);
}

}  // namespace Scenara::Runtime
