/*
 * Maps a progress value to an eased one by a closed formula per curve, with no state between
 * calls. Apply picks the formula; the three bounce curves are built from OutBounce by mirroring
 * and halving, and the in-out curves split at v = 0.5. Results may leave [0, 1]: the back, elastic
 * and spring curves overshoot.
 */
#include "player/engine/detail/Easing.h"

#include <cmath>

namespace Scenara::Player {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
// 1.70158 * 1.525, the overshoot used when the curve is split into two halves.
constexpr float kBackInOut = 2.5949094f;
constexpr float kBackInOutPlusOne = 3.5949094f;
constexpr float kElasticPeriod = 0.3f;
// A quarter of the period, so the sine is -1 at v = 0 and EaseOutElastic starts at 1 + 1 * -1 = 0.
constexpr float kElasticShift = 0.075f;

float Pow2(float exponent) { return std::pow(2.0f, exponent); }
}  // namespace

bool Easing::IsCurve(EaseType ease) {
  const auto value = static_cast<int32_t>(ease);
  return value >= 1 && value <= 22;
}

// Four parabolas with the same steepness. The first reaches 1 at x = 4/11 (7.5625 * 16/121); the
// later ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1, so the pieces join without a
// jump when the limits and offsets are changed together.
float Easing::OutBounce(float x) {
  if (x < 0.36363637f) return 7.5625f * x * x;
  if (x < 0.72727275f) {
    const float y = x - 0.54545456f;
    return 0.75f + 7.5625f * y * y;
  }
  if (x < 0.90909094f) {
    const float y = x - 0.8181818f;
    return 0.9375f + 7.5625f * y * y;
  }
  const float y = x - 0.95454544f;
  return 0.984375f + 7.5625f * y * y;
}

float Easing::Apply(EaseType ease, float v) {
  switch (ease) {
    case EaseType::EaseInQuad:
      return v * v;
    case EaseType::EaseOutQuad:
      return (2.0f - v) * v;
    case EaseType::EaseInOutQuad:
      return v < 0.5f ? 2.0f * v * v : (4.0f - 2.0f * v) * v - 1.0f;
    case EaseType::EaseInCubic:
      return v * v * v;
    case EaseType::EaseOutCubic: {
      const float u = v - 1.0f;
      return 1.0f + u * u * u;
    }
    case EaseType::EaseInOutCubic: {
      if (v < 0.5f) return 4.0f * v * v * v;
      const float u = v - 1.0f;
      return 1.0f + 4.0f * u * u * u;
    }
    // The exponential curves miss their ends slightly: this one gives 2^-10, about 0.001, at v =
    // 0, and EaseOutExpo gives about 0.999 at v = 1.
    case EaseType::EaseInExpo:
      return Pow2(10.0f * (v - 1.0f));
    case EaseType::EaseOutExpo:
      return 1.0f - Pow2(-10.0f * v);
    case EaseType::EaseInOutExpo: {
      const float u = 2.0f * v - 1.0f;
      return v < 0.5f ? 0.5f * Pow2(10.0f * u) : 0.5f * (2.0f - Pow2(-10.0f * u));
    }
    case EaseType::EaseInBack:
      return v * v * (kBackPlusOne * v - kBack);
    case EaseType::EaseOutBack: {
      const float u = v - 1.0f;
      return 1.0f + u * u * (kBack + kBackPlusOne * u);
    }
    case EaseType::EaseInOutBack: {
      const float w = 2.0f * v;
      if (w > 1.0f) {
        const float u = w - 2.0f;
        return 0.5f * (2.0f + u * u * (kBackInOut + kBackInOutPlusOne * u));
      }
      return 0.5f * w * w * (kBackInOutPlusOne * w - kBackInOut);
    }
    case EaseType::EaseInSine:
      return 1.0f - std::cos(v * kPi * 0.5f);
    case EaseType::EaseOutSine:
      return std::sin(v * kPi * 0.5f);
    case EaseType::EaseInOutSine:
      return -0.5f * (std::cos(v * kPi) - 1.0f);
    case EaseType::EaseInElastic: {
      const float u = v - 1.0f;
      return Pow2(10.0f * u) * std::sin((u - kElasticShift) * -kTwoPi / kElasticPeriod);
    }
    case EaseType::EaseOutElastic:
      return 1.0f + Pow2(-10.0f * v) * std::sin((v - kElasticShift) * kTwoPi / kElasticPeriod);
    case EaseType::EaseInOutElastic: {
      const float u = 2.0f * v - 1.0f;
      if (u < 0.0f) {
        return -0.5f * Pow2(10.0f * u) * std::sin((u - kElasticShift) * kTwoPi / kElasticPeriod);
      }
      return 1.0f + 0.5f * Pow2(-10.0f * u) * std::sin((u - kElasticShift) * kTwoPi / kElasticPeriod);
    }
    case EaseType::EaseInBounce:
      return 1.0f - OutBounce(1.0f - v);
    case EaseType::EaseOutBounce:
      return OutBounce(v);
    case EaseType::EaseInOutBounce:
      return v < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * v)) : 0.5f + 0.5f * OutBounce(2.0f * v - 1.0f);
    // Needs v <= 1: above that oneMinus is negative, and pow with the exponent 2.2 gives NaN. At v
    // = 1 both oneMinus terms vanish and the result is 1.
    case EaseType::Spring: {
      const float oneMinus = 1.0f - v;
      return (v + std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(oneMinus, 2.2f)) *
             (1.0f + 1.2f * oneMinus);
    }
    default:
      return v;
  }
}

}  // namespace Scenara::Player
