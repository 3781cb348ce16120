#pragma once
// The opacity the legacy camera alpha node gives its images for a camera scale: linear from
// alphaFrom at scaleFrom to alphaTo at scaleTo, clamped at both ends (reversed bounds work the
// same way). With equal ends the ratio has no value: a camera scale equal to both gives alphaTo,
// any other scale the step at the ends (alphaFrom below them, alphaTo above). Pure; any thread.
#include <cmath>

namespace Scenara::Player::Scene2DNodes {

inline float CameraAlphaFor(float cameraScale, float scaleFrom, float alphaFrom, float scaleTo, float alphaTo) {
  float t = (cameraScale - scaleFrom) / (scaleTo - scaleFrom);
  if (std::isnan(t)) return alphaTo;  // 0 / 0: the camera scale sits on both equal ends
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return alphaFrom + t * (alphaTo - alphaFrom);
}

}  // namespace Scenara::Player::Scene2DNodes
