#pragma once
// Float to int without undefined behaviour: NaN gives 0, values beyond +-1e9 are clamped
// (material values and rectangles may come from content).
#include <cmath>

namespace Scenara::Runtime {

inline int FloatToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v > 1e9f) return 1000000000;
  if (v < -1e9f) return -1000000000;
  return static_cast<int>(v);
}

}  // namespace Scenara::Runtime
