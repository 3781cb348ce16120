#include "player/modules/detail/ModuleTime.h"

#include <cmath>
#include <limits>

#include "player/engine/TimelineAnimator.h"

namespace Scenara::Player {

float SecondsAtLeastMs(int32_t ms) {
  if (ms <= 0) return 0.0f;
  float s = static_cast<float>(ms) / 999.99994f;
  // Step up by single-precision units until the rounding rule reaches ms (a few steps at most).
  for (int i = 0; i < 64 && TimelineAnimator::SecondsToMs(s) < ms; ++i) {
    s = std::nextafter(s, std::numeric_limits<float>::infinity());
  }
  return s;
}

float LastSegmentStartSeconds(const TimelineAnimator& timeline) {
  const auto& segments = timeline.Segments();
  if (segments.empty() || !segments.back()) return 0.0f;
  return SecondsAtLeastMs(segments.back()->start);
}

}  // namespace Scenara::Player
