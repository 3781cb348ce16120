/*
 * Works out a sprite's quad and atlas place once, so that drawing a particle needs just a lookup
 * by age. MakeParticleSprite picks a single frame or a clip, and a clip is a list of static
 * sprites of which FrameIndex chooses one. The sprites keep computed numbers and no pointers into
 * the atlas.
 */
#include "media/particles/ParticleSprite.h"

#include <cmath>

namespace Scenara::Player::Particles {

StaticParticleSprite::StaticParticleSprite(const Frame& f, float anchorX, float anchorY) {
  const float w = f.spriteSourceSize.w, h = f.spriteSourceSize.h;
  // The distance from the left edge to the particle. A width of 40 with pivot 0.5 gives 20 for
  // anchor 0.5, so no centre offset, and 0 for anchor 0, so an offset of 20.
  const float dx = w * (f.pivot.x - 0.5f + anchorX);
  const float dy = h * (f.pivot.y - 0.5f + anchorY);
  corners_ = {Vector2{-dx, h - dy}, Vector2{w - dx, h - dy}, Vector2{w - dx, -dy}, Vector2{-dx, -dy}};
  const float x = f.frame.x, y = f.frame.y, fw = f.frame.w, fh = f.frame.h;
  // Each corner takes the next corner's atlas point, which undoes the stored quarter turn.
  if (f.rotated)
    points_ = {Vector2{x + fw, y + fh}, Vector2{x + fw, y}, Vector2{x, y}, Vector2{x, y + fh}};
  else
    points_ = {Vector2{x, y + fh}, Vector2{x + fw, y + fh}, Vector2{x + fw, y}, Vector2{x, y}};
  quad_ = {w / 2.0f, h / 2.0f, w / 2.0f - dx, h / 2.0f - dy};
  frame_ = {{fw, fh, x, y}, f.rotated};
}

AnimatedParticleSprite::AnimatedParticleSprite(const std::vector<const Frame*>& frames, float anchorX,
                                               float anchorY, float speed, bool loop)
    : frameRate_(speed > 0.0f ? 1.0f / speed : 0.0f), loop_(loop) {
  frames_.reserve(frames.size());
  for (const Frame* f : frames) frames_.emplace_back(*f, anchorX, anchorY);
  // An empty list gets a default frame, because front() and the modulo in FrameIndex need at least
  // one.
  if (frames_.empty()) frames_.emplace_back(Frame{}, anchorX, anchorY);
}

size_t AnimatedParticleSprite::FrameIndex(float age) const {
  const size_t count = frames_.size();
  const double position = static_cast<double>(age) * frameRate_;
  // Non-finite or negative positions (and ones beyond any index) hold the first or last frame.
  if (!(position >= 1.0)) return 0;
  // Converting a huge or infinite value to an integer would be undefined, so it is settled first.
  if (position >= 1.0e15) return loop_ ? 0 : count - 1;
  const auto i = static_cast<uint64_t>(position);
  if (i < count) return static_cast<size_t>(i);
  // At 2 frames per second, age 3.6 gives index 7; a clip of 5 frames shows frame 2 when looping
  // and holds frame 4 otherwise.
  return loop_ ? static_cast<size_t>(i % count) : count - 1;
}

std::shared_ptr<const ParticleSprite> MakeParticleSprite(const Settings& s, const AtlasData& atlas,
                                                         float clipSpeed) {
  const ComponentParams& p = s.componentParams;
  if (s.componentType == 0) {
    auto it = atlas.frames.find(s.componentID);
    if (it == atlas.frames.end()) return nullptr;
    return std::make_shared<StaticParticleSprite>(it->second, p.anchorX, p.anchorY);
  }
  if (s.componentType == 1) {
    // The closing underscore keeps "spark" from also matching "mc_sparkle_1".
    const std::string prefix = "mc_" + s.componentID + "_";
    std::vector<const Frame*> frames;
    for (auto it = atlas.frames.lower_bound(prefix); it != atlas.frames.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      frames.push_back(&it->second);
    }
    if (frames.empty()) return nullptr;
    return std::make_shared<AnimatedParticleSprite>(frames, p.anchorX, p.anchorY, clipSpeed, p.loop);
  }
  return nullptr;
}

}  // namespace Scenara::Player::Particles
