#pragma once
// The shader vectors of a scrolling image: "_Perspective" from the two perspective factors,
// "_Scale" from the texture scale (magnitudes kept at 0.001 or more, sign kept; 0 counts as
// positive) and the "_Offset" after some time at a speed, each component wrapped into 0..1.
// Pure; any thread.
#include <cmath>

#include "runtime/core/Vector4.h"

namespace Scenara::Player::Scene2DNodes {

inline Runtime::Vector4 ScrollPerspective(float perspX, float perspY) {
  return {perspY < 0 ? 1 + perspY : 1.0f, perspX < 0 ? 1 + perspX : 1.0f, perspY > 0 ? 1 - perspY : 1.0f,
          perspX > 0 ? 1 - perspX : 1.0f};
}

inline float ScrollScaleComponent(float v) {
  if (std::fabs(v) < 0.001f) return v < 0 ? -0.001f : 0.001f;
  return v;
}

inline Runtime::Vector4 ScrollScale(float scaleX, float scaleY) {
  return {ScrollScaleComponent(scaleX), ScrollScaleComponent(scaleY), 0.0f, 0.0f};
}

inline float ScrollWrap(float v) {
  v -= std::floor(v);
  if (v < 0.0f) v = 0.0f;
  if (v > 1.0f) v = 1.0f;
  return v;
}

inline Runtime::Vector4 ScrollOffset(float speedX, float speedY, float time) {
  return {ScrollWrap(speedX * time), ScrollWrap(speedY * time), 0.0f, 0.0f};
}

}  // namespace Scenara::Player::Scene2DNodes
