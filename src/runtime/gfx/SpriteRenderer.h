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

  // Bounds of the quad in world space (empty at the object's position without a sprite).
  Bounds WorldBounds() const override;
  void CollectDraws(std::vector<DrawItem>& out) override;

 private:
  void Rebuild();
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false, flipY_ = false;
  bool dirty_ = true;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace Scenara::Runtime
