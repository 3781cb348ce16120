#include "media/particles/ParticleEasing.h"

#include <array>
#include <cmath>

namespace Scenara::Player::Particles {
namespace {

constexpr float kPi = 3.14159265358979f;

// Duration 0 or less (or NaN) counts as finished.
#define SCENARA_EASE_END_GUARD \
  if (!(d > 0.0f)) return b + c

float Root(float x) { return std::sqrt(x > 0.0f ? x : 0.0f); }

float LinearEase(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  return c * t / d + b;
}

float InQuad(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return c * u * u + b;
}
float OutQuad(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return -c * u * (u - 2.0f) + b;
}
float InOutQuad(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v + b;
  return -c / 2.0f * ((v - 1.0f) * (v - 3.0f) - 1.0f) + b;
}

float InCubic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return c * u * u * u + b;
}
float OutCubic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float w = t / d - 1.0f;
  return c * (w * w * w + 1.0f) + b;
}
float InOutCubic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v * v + b;
  float w = v - 2.0f;
  return c / 2.0f * (w * w * w + 2.0f) + b;
}

float InQuart(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return c * u * u * u * u + b;
}
float OutQuart(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float w = t / d - 1.0f;
  return -c * (w * w * w * w - 1.0f) + b;
}
float InOutQuart(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v * v * v + b;
  float w = v - 2.0f;
  return -c / 2.0f * (w * w * w * w - 2.0f) + b;
}

float InQuint(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return c * u * u * u * u * u + b;
}
float OutQuint(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float w = t / d - 1.0f;
  return c * (w * w * w * w * w + 1.0f) + b;
}
float InOutQuint(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v * v * v * v + b;
  float w = v - 2.0f;
  return c / 2.0f * (w * w * w * w * w + 2.0f) + b;
}

float InSine(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  return -c * std::cos(t / d * (kPi / 2.0f)) + c + b;
}
float OutSine(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  return c * std::sin(t / d * (kPi / 2.0f)) + b;
}
float InOutSine(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b;
}

float InExpo(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  return c * std::exp2(10.0f * (t / d - 1.0f)) + b;
}
float OutExpo(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == d) return b + c;
  return c * (1.0f - std::exp2(-10.0f * t / d)) + b;
}
float InOutExpo(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  if (t == d) return b + c;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * std::exp2(10.0f * (v - 1.0f)) + b;
  return c / 2.0f * (2.0f - std::exp2(-10.0f * (v - 1.0f))) + b;
}

float InCirc(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return -c * (Root(1.0f - u * u) - 1.0f) + b;
}
float OutCirc(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float w = t / d - 1.0f;
  return c * Root(1.0f - w * w) + b;
}
float InOutCirc(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return -c / 2.0f * (Root(1.0f - v * v) - 1.0f) + b;
  float w = v - 2.0f;
  return c / 2.0f * (Root(1.0f - w * w) + 1.0f) + b;
}

float InElastic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  float u = t / d;
  if (u == 1.0f) return b + c;
  float p = d * 0.3f, s = p / 4.0f;
  float w = u - 1.0f;
  return b - c * std::exp2(10.0f * w) * std::sin((w * d - s) * (2.0f * kPi) / p);
}
float OutElastic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  float u = t / d;
  if (u == 1.0f) return b + c;
  float p = d * 0.3f, s = p / 4.0f;
  return c * std::exp2(-10.0f * u) * std::sin((t - s) * (2.0f * kPi) / p) + c + b;
}
float InOutElastic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  float v = t / (d / 2.0f);
  if (v == 2.0f) return b + c;
  float p = d * 0.45f, s = p / 4.0f;
  float w = v - 1.0f;
  if (v < 1.0f) return b - 0.5f * c * std::exp2(10.0f * w) * std::sin((w * d - s) * (2.0f * kPi) / p);
  return 0.5f * c * std::exp2(-10.0f * w) * std::sin((w * d - s) * (2.0f * kPi) / p) + c + b;
}

float InBack(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  return c * u * u * (2.70158f * u - 1.70158f) + b;
}
float OutBack(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float w = t / d - 1.0f;
  return c * (w * w * (2.70158f * w + 1.70158f) + 1.0f) + b;
}
float InOutBack(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * (v * v * (3.5949094f * v - 2.5949094f)) + b;
  float w = v - 2.0f;
  return c / 2.0f * (w * w * (3.5949094f * w + 2.5949094f) + 2.0f) + b;
}

float OutBounce(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  if (u < 0.36363637f) return c * (7.5625f * u * u) + b;
  if (u < 0.72727275f) {
    u -= 0.54545456f;
    return c * (7.5625f * u * u + 0.75f) + b;
  }
  if (u < 0.90909094f) {
    u -= 0.8181818f;
    return c * (7.5625f * u * u + 0.9375f) + b;
  }
  u -= 0.95454544f;
  return c * (7.5625f * u * u + 0.984375f) + b;
}
float InBounce(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  return c - OutBounce(d - t, 0.0f, c, d) + b;
}
float InOutBounce(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t < d / 2.0f) return InBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
  return OutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

#undef SCENARA_EASE_END_GUARD

struct Entry {
  std::string_view name;
  EaseFunction function;
};

constexpr std::array<Entry, 31> kTable{{
    {"linear", LinearEase},
    {"easeInQuad", InQuad},       {"easeOutQuad", OutQuad},       {"easeInOutQuad", InOutQuad},
    {"easeInCubic", InCubic},     {"easeOutCubic", OutCubic},     {"easeInOutCubic", InOutCubic},
    {"easeInQuart", InQuart},     {"easeOutQuart", OutQuart},     {"easeInOutQuart", InOutQuart},
    {"easeInQuint", InQuint},     {"easeOutQuint", OutQuint},     {"easeInOutQuint", InOutQuint},
    {"easeInSine", InSine},       {"easeOutSine", OutSine},       {"easeInOutSine", InOutSine},
    {"easeInExpo", InExpo},       {"easeOutExpo", OutExpo},       {"easeInOutExpo", InOutExpo},
    {"easeInCirc", InCirc},       {"easeOutCirc", OutCirc},       {"easeInOutCirc", InOutCirc},
    {"easeInElastic", InElastic}, {"easeOutElastic", OutElastic}, {"easeInOutElastic", InOutElastic},
    {"easeInBack", InBack},       {"easeOutBack", OutBack},       {"easeInOutBack", InOutBack},
    {"easeInBounce", InBounce},   {"easeOutBounce", OutBounce},   {"easeInOutBounce", InOutBounce},
}};

constexpr std::array<std::string_view, 31> MakeNames() {
  std::array<std::string_view, 31> names{};
  for (size_t i = 0; i < kTable.size(); ++i) names[i] = kTable[i].name;
  return names;
}
constexpr std::array<std::string_view, 31> kNames = MakeNames();

}  // namespace

EaseFunction ParticleEasing::Lookup(std::string_view name) {
  for (const auto& e : kTable)
    if (e.name == name) return e.function;
  return LinearEase;
}

EaseFunction ParticleEasing::Linear() { return &LinearEase; }

std::span<const std::string_view> ParticleEasing::Names() { return kNames; }

}  // namespace Scenara::Player::Particles
