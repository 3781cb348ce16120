#pragma once
// A rectangle of a texture drawn as a quad: the rectangle in texture pixels, a pivot (normalised
// inside the rectangle), pixels per world unit. Immutable after creation; shared_ptr; main thread.
#include <memory>
#include <string>

#include "runtime/core/Vector2.h"
#include "runtime/gfx/BaseTexture.h"
#include "runtime/gfx/Bounds.h"
#include "runtime/gfx/Rect.h"

namespace Scenara::Runtime {

class Sprite {
 public:
  // None for a missing texture or a rectangle outside it / empty; pixelsPerUnit <= 0 becomes 100.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<BaseTexture> texture, const Rect& rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // The whole texture, centred.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<BaseTexture> texture, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<BaseTexture>& Texture() const { return texture_; }
  const Rect& TextureRect() const { return rect_; }
  Vector2 Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Local bounds of the quad in world units (the pivot at the origin).
  Bounds LocalBounds() const;
  // Normalised texture coordinates of the rectangle.
  Rect UvRect() const;

 private:
  Sprite() = default;
  std::shared_ptr<BaseTexture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.0f;
  std::string name_;
};

}  // namespace Scenara::Runtime
