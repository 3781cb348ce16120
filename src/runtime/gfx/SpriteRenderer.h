#pragma once
// Draws a Sprite as a quad tinted by a colour (vertex colours), optionally flipped, with the
// sprite's texture as "_MainTex" over its material (default "Sprites/Default"). Main thread.
#include <memory>

#include "runtime/gfx/Color.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Renderer.h"
#include "runtime/gfx/Sprite.h"

namespace Scenara::Runtime {

class SpriteRenderer : public ClonableComponent<SpriteRenderer, Renderer> {
 public:
  SpriteRenderer();
  SpriteRenderer(const SpriteRenderer& other);

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color);
  bool FlipX() const { return flipX_; }
  bool FlipY() const { return flipY_; }
  void SetFlipX(bool flip);
  void SetFlipY(bool flip);

  // Bounds of the quad (empty at the object's origin without a sprite).
  Bounds LocalBounds() const override;
  using Renderer::CollectDraws;
  void CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) override;

 private:
  void Rebuild();
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false, flipY_ = false;
  bool dirty_ = true;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace Scenara::Runtime
