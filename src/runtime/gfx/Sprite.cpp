/*
 * Stores a checked rectangle of a texture and derives from it the quad's size in world units and
 * its texture coordinates. Both Create overloads end in the same checks, and the derived values
 * are computed afresh on each call.
 */
#include "runtime/gfx/Sprite.h"

namespace Scenara::Runtime {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<BaseTexture> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  // The 0.001 slack forgives float rounding at the far edges.
  if (!texture || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
      rect.XMax() > static_cast<float>(texture->Width()) + 0.001f ||
      rect.YMax() > static_cast<float>(texture->Height()) + 0.001f)
    return nullptr;
  std::shared_ptr<Sprite> s(new Sprite());
  s->name_ = texture->Name();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<BaseTexture> texture, float pixelsPerUnit) {
  if (!texture) return nullptr;
  Rect rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  return Create(std::move(texture), rect, {0.5f, 0.5f}, pixelsPerUnit);
}

Bounds Sprite::LocalBounds() const {
  float w = rect_.width / pixelsPerUnit_, h = rect_.height / pixelsPerUnit_;
  // With a 200 by 100 rectangle, 100 pixels per unit and a centred pivot, w is 2 and h is 1, so
  // the quad runs from (-1, -0.5) to (1, 0.5).
  Vector3 min{-pivot_.x * w, -pivot_.y * h, 0.0f};
  return Bounds::MinMax(min, {min.x + w, min.y + h, 0.0f});
}

Rect Sprite::UvRect() const {
  float tw = static_cast<float>(texture_->Width()), th = static_cast<float>(texture_->Height());
  return {rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th};
}

}  // namespace Scenara::Runtime
