#pragma once
// The two offset vectors the legacy breath effect feeds its deformation shader: with
// s = sin(phases + time x rates) per channel (red, green, blue, alpha), "_OffsetRG" is
// weights1 x s and "_OffsetBA" weights2 x s, component by component. Pure; any thread.
#include <cmath>

#include "runtime/core/Vector4.h"

namespace Scenara::Player::Scene2DNodes {

struct BreathOffsets {
  Runtime::Vector4 offsetRG;
  Runtime::Vector4 offsetBA;
};

inline BreathOffsets ComputeBreathOffsets(const Runtime::Vector4& weights1, const Runtime::Vector4& weights2,
                                          const Runtime::Vector4& phases, const Runtime::Vector4& rates, float time) {
  const Runtime::Vector4 s{std::sin(phases.x + time * rates.x), std::sin(phases.y + time * rates.y),
                           std::sin(phases.z + time * rates.z), std::sin(phases.w + time * rates.w)};
  return {{weights1.x * s.x, weights1.y * s.y, weights1.z * s.z, weights1.w * s.w},
          {weights2.x * s.x, weights2.y * s.y, weights2.z * s.z, weights2.w * s.w}};
}

}  // namespace Scenara::Player::Scene2DNodes
