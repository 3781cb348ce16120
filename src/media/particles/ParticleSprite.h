#pragma once
// The look of an emitter's particles, shared by all of them: the quad around a particle's
// position and the place of its frame in the atlas, which a clip changes with the particle's age.
// Corners are in plane units (y down), atlas points and frame rectangles in atlas pixels from the
// texture's top left.
#include <array>
#include <memory>
#include <vector>

#include "media/particles/BundleData.h"
#include "runtime/core/Vector2.h"
#include "runtime/core/Vector4.h"

namespace Scenara::Player::Particles {

using Runtime::Vector2;
using Runtime::Vector4;

struct FrameRect {
  Vector4 rect;  // (frame width, frame height, frame x, frame y)
  bool turned = false;  // stored turned by a quarter turn in the texture
};

class ParticleSprite {
 public:
  virtual ~ParticleSprite() = default;
  // The four corners relative to the particle's position.
  virtual const std::array<Vector2, 4>& GetCorners() const = 0;
  // The four matching atlas points at that age.
  virtual const std::array<Vector2, 4>& GetUVs(float age) const = 0;
  // (half width, half height, centre offset x, centre offset y).
  virtual const Vector4& GetQuad() const = 0;
  virtual const FrameRect& GetFrameRect(float age) const = 0;
};

class StaticParticleSprite final : public ParticleSprite {
 public:
  // anchorX, anchorY: the sprite's point placed at the particle (0.5, 0.5 the centre).
  StaticParticleSprite(const Frame& frame, float anchorX, float anchorY);
  const std::array<Vector2, 4>& GetCorners() const override { return corners_; }
  const std::array<Vector2, 4>& GetUVs(float) const override { return points_; }
  const Vector4& GetQuad() const override { return quad_; }
  const FrameRect& GetFrameRect(float) const override { return frame_; }

 private:
  std::array<Vector2, 4> corners_;
  std::array<Vector2, 4> points_;
  Vector4 quad_;
  FrameRect frame_;
};

class AnimatedParticleSprite final : public ParticleSprite {
 public:
  // frames in clip order (at least one); speed: seconds per frame, 0 or less holds the first.
  AnimatedParticleSprite(const std::vector<const Frame*>& frames, float anchorX, float anchorY, float speed,
                         bool loop);
  // Geometry is always the first frame's; the atlas place follows the age.
  const std::array<Vector2, 4>& GetCorners() const override { return frames_.front().GetCorners(); }
  const std::array<Vector2, 4>& GetUVs(float age) const override { return frames_[FrameIndex(age)].GetUVs(age); }
  const Vector4& GetQuad() const override { return frames_.front().GetQuad(); }
  const FrameRect& GetFrameRect(float age) const override { return frames_[FrameIndex(age)].GetFrameRect(age); }

  size_t FrameIndex(float age) const;
  float FrameRate() const { return frameRate_; }
  bool Loop() const { return loop_; }

 private:
  std::vector<StaticParticleSprite> frames_;
  float frameRate_ = 0.0f;
  bool loop_ = false;
};

// The sprite of an emitter's settings from the atlas: componentType 0 the frame keyed
// componentID, 1 the clip of keys "mc_<componentID>_..." in key order (speed drawn by the
// caller); none when the frame or clip is missing or the type is another.
std::shared_ptr<const ParticleSprite> MakeParticleSprite(const Settings& settings, const AtlasData& atlas,
                                                         float clipSpeed);

}  // namespace Scenara::Player::Particles
