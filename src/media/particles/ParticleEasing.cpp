/*
 * Evaluates ease curves one value at a time or over whole arrays, and finds them through one
 * constexpr table. Some curves pass through Guarded and the rest begin with the guard macro; both
 * routes give b + c when the duration is not positive. Lookup hands out a function pointer from
 * the table, and Many uses that same pointer as the key to the matching array loop. Nothing here
 * changes at run time, so calls may come in any order.
 */
#include "media/particles/ParticleEasing.h"

#include <array>
#include <cmath>

namespace Scenara::Player::Particles {
namespace {

constexpr float kPi = 3.14159265358979f;

// Duration 0 or less (or NaN) counts as finished.
#define SCENARA_EASE_END_GUARD \
  if (!(d > 0.0f)) return b + c

// The guard without a branch: the body runs with a harmless duration and the end value is chosen
// after it, so that loops over these functions vectorise. Same values as the guard above.
template <float (*Body)(float, float, float, float)>
inline float Guarded(float t, float b, float c, float d) {
  const bool running = d > 0.0f;
  // Dividing by 1 instead of d matters because the body runs even when its result is dropped: with
  // t = 0 and d = 0 it would otherwise compute 0 / 0.
  const float value = Body(t, b, c, running ? d : 1.0f);
  return running ? value : b + c;
}

// Square root that treats negative and NaN input as 0. The circular curves need it once t leaves
// 0..d: at t / d = 1.1 InCirc asks for the root of 1 - 1.21 = -0.21, gets 0 and so stays at b + c
// instead of turning into NaN.
float Root(float x) { return std::sqrt(x > 0.0f ? x : 0.0f); }

float RawLinearEase(float t, float b, float c, float d) {
  return c * t / d + b;
}
float LinearEase(float t, float b, float c, float d) { return Guarded<RawLinearEase>(t, b, c, d); }

float RawInQuad(float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u + b;
}
float InQuad(float t, float b, float c, float d) { return Guarded<RawInQuad>(t, b, c, d); }
float RawOutQuad(float t, float b, float c, float d) {
  float u = t / d;
  // The product u * (u - 2) falls from 0 to -1 as u goes from 0 to 1, hence the minus sign.
  // Halfway, -c * 0.5 * -1.5 gives 0.75 * c.
  return -c * u * (u - 2.0f) + b;
}
float OutQuad(float t, float b, float c, float d) { return Guarded<RawOutQuad>(t, b, c, d); }
float InOutQuad(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  // Time is measured in half durations, so v runs from 0 to 2 and the halves meet at v = 1. Both
  // formulas give b + c / 2 there, so the curve has no jump whichever side the comparison picks.
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v + b;
  return -c / 2.0f * ((v - 1.0f) * (v - 3.0f) - 1.0f) + b;
}

float RawInCubic(float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * u + b;
}
float InCubic(float t, float b, float c, float d) { return Guarded<RawInCubic>(t, b, c, d); }
float RawOutCubic(float t, float b, float c, float d) {
  // Shifted time runs from -1 to 0, which turns the In curve around: the cube is -1 at the start,
  // cancelling the + 1, and 0 at the end, leaving c.
  float w = t / d - 1.0f;
  return c * (w * w * w + 1.0f) + b;
}
float OutCubic(float t, float b, float c, float d) { return Guarded<RawOutCubic>(t, b, c, d); }
float InOutCubic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v * v + b;
  float w = v - 2.0f;
  return c / 2.0f * (w * w * w + 2.0f) + b;
}

float RawInQuart(float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * u * u + b;
}
float InQuart(float t, float b, float c, float d) { return Guarded<RawInQuart>(t, b, c, d); }
float RawOutQuart(float t, float b, float c, float d) {
  float w = t / d - 1.0f;
  // An even power loses the sign of w, so the signs differ from the cubic and quintic forms: w^4
  // is 1 at the start, giving -c * 0, and 0 at the end, giving -c * -1 = c.
  return -c * (w * w * w * w - 1.0f) + b;
}
float OutQuart(float t, float b, float c, float d) { return Guarded<RawOutQuart>(t, b, c, d); }
float InOutQuart(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v * v * v + b;
  float w = v - 2.0f;
  // Same sign change as in RawOutQuart. At v = 1, w is -1 and -c / 2 * (1 - 2) gives c / 2, where
  // the first half stopped; at v = 2, w is 0 and the result is c.
  return -c / 2.0f * (w * w * w * w - 2.0f) + b;
}

float RawInQuint(float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * u * u * u + b;
}
float InQuint(float t, float b, float c, float d) { return Guarded<RawInQuint>(t, b, c, d); }
float RawOutQuint(float t, float b, float c, float d) {
  float w = t / d - 1.0f;
  return c * (w * w * w * w * w + 1.0f) + b;
}
float OutQuint(float t, float b, float c, float d) { return Guarded<RawOutQuint>(t, b, c, d); }
float InOutQuint(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float v = t / (d / 2.0f);
  if (v < 1.0f) return c / 2.0f * v * v * v * v * v + b;
  float w = v - 2.0f;
  return c / 2.0f * (w * w * w * w * w + 2.0f) + b;
}

float InSine(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  // The cosine falls from 1 to 0 over the duration, so -c * cos + c rises from 0 to c.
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
  // The exponential never reaches 0: at t = 0 it is 2^-10, which would start the curve at b + c /
  // 1024. The exact comparison gives b itself.
  if (t == 0.0f) return b;
  return c * std::exp2(10.0f * (t / d - 1.0f)) + b;
}
float OutExpo(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  // The counterpart at the end: without it the curve would stop c / 1024 short of b + c. Only t
  // equal to d is caught; a later t goes through the formula and keeps approaching b + c.
  if (t == d) return b + c;
  return c * (1.0f - std::exp2(-10.0f * t / d)) + b;
}
float InOutExpo(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  if (t == d) return b + c;
  float v = t / (d / 2.0f);
  // At v = 1 the exponent is 0 in both halves, so each gives c / 2 and they join.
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
  // p is the length of one swing and s a quarter of it. At the end of the curve (w = 0) the sine
  // is therefore taken at -pi / 2 and equals -1, which makes b - c * 1 * -1 = b + c. Changing s
  // without p breaks that landing.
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
  // Here the quarter shift fixes the start: at t = 0 the sine is -1 and the power is 1, so -c + c
  // + b gives b. The swing then dies out around b + c.
  return c * std::exp2(-10.0f * u) * std::sin((t - s) * (2.0f * kPi) / p) + c + b;
}
float InOutElastic(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  if (t == 0.0f) return b;
  float v = t / (d / 2.0f);
  if (v == 2.0f) return b + c;
  float p = d * 0.45f, s = p / 4.0f;
  // Measured from the middle, so w runs from -1 to 1. At w = 0 the sine is -1 and both formulas
  // give b + c / 2; the power grows up to that point and decays after it.
  float w = v - 1.0f;
  if (v < 1.0f) return b - 0.5f * c * std::exp2(10.0f * w) * std::sin((w * d - s) * (2.0f * kPi) / p);
  return 0.5f * c * std::exp2(-10.0f * w) * std::sin((w * d - s) * (2.0f * kPi) / p) + c + b;
}

float InBack(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  float u = t / d;
  // The two factors differ by exactly 1, so u = 1 gives c. Below u of about 0.63 the bracket is
  // negative and the value dips behind b: at u = 0.5 it is 0.25 * (1.35079 - 1.70158), about
  // -0.088 * c.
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
  // Four parabolas of equal steepness that touch b + c where they meet: 7.5625 * u * u reaches 1
  // at u = 4/11. The later ones are centred on 6/11, 9/11 and 10.5/11 with low points of 0.75,
  // 0.9375 and 0.984375. Limits, centres and low points depend on each other; changing one alone
  // makes the curve jump.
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
  // Plays OutBounce backwards in time and upside down. The start value is passed as 0 because the
  // inner result is subtracted from c; b is added once, outside.
  return c - OutBounce(d - t, 0.0f, c, d) + b;
}
float InOutBounce(float t, float b, float c, float d) {
  SCENARA_EASE_END_GUARD;
  // Each half runs a whole bounce at double speed and half height. At t = d / 4 InBounce sees d /
  // 2 and gives c - 0.765625 * c = 0.234375 * c, so the result is b + 0.1171875 * c.
  if (t < d / 2.0f) return InBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
  return OutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

#undef SCENARA_EASE_END_GUARD

// One loop per function, with the function inlined into it (the compiler vectorises the ones
// without branches into library calls).
template <EaseFunction F>
void ManyOf(const float* __restrict t, const float* __restrict b, const float* __restrict c, const float* __restrict d,
            float* out, size_t n) {
  // F is a template argument, not a run-time pointer, so its body can be inlined here. The
  // __restrict inputs promise that writing out[i] changes none of them.
  for (size_t i = 0; i < n; ++i) out[i] = F(t[i], b[i], c[i], d[i]);
}

// One row of the table. function and many have to be built from the same curve, since Many finds
// the second by comparing the first.
struct Entry {
  std::string_view name;
  EaseFunction function;
  EaseManyFunction many;
};

// The size is repeated in MakeNames and kNames and has to change with the rows. Too many rows do
// not compile, but too few leave trailing entries with null functions, which Lookup and Many could
// then return.
constexpr std::array<Entry, 31> kTable{{
    {"linear", LinearEase, ManyOf<LinearEase>},
    {"easeInQuad", InQuad, ManyOf<InQuad>},       {"easeOutQuad", OutQuad, ManyOf<OutQuad>},       {"easeInOutQuad", InOutQuad, ManyOf<InOutQuad>},
    {"easeInCubic", InCubic, ManyOf<InCubic>},     {"easeOutCubic", OutCubic, ManyOf<OutCubic>},     {"easeInOutCubic", InOutCubic, ManyOf<InOutCubic>},
    {"easeInQuart", InQuart, ManyOf<InQuart>},     {"easeOutQuart", OutQuart, ManyOf<OutQuart>},     {"easeInOutQuart", InOutQuart, ManyOf<InOutQuart>},
    {"easeInQuint", InQuint, ManyOf<InQuint>},     {"easeOutQuint", OutQuint, ManyOf<OutQuint>},     {"easeInOutQuint", InOutQuint, ManyOf<InOutQuint>},
    {"easeInSine", InSine, ManyOf<InSine>},       {"easeOutSine", OutSine, ManyOf<OutSine>},       {"easeInOutSine", InOutSine, ManyOf<InOutSine>},
    {"easeInExpo", InExpo, ManyOf<InExpo>},       {"easeOutExpo", OutExpo, ManyOf<OutExpo>},       {"easeInOutExpo", InOutExpo, ManyOf<InOutExpo>},
    {"easeInCirc", InCirc, ManyOf<InCirc>},       {"easeOutCirc", OutCirc, ManyOf<OutCirc>},       {"easeInOutCirc", InOutCirc, ManyOf<InOutCirc>},
    {"easeInElastic", InElastic, ManyOf<InElastic>}, {"easeOutElastic", OutElastic, ManyOf<OutElastic>}, {"easeInOutElastic", InOutElastic, ManyOf<InOutElastic>},
    {"easeInBack", InBack, ManyOf<InBack>},       {"easeOutBack", OutBack, ManyOf<OutBack>},       {"easeInOutBack", InOutBack, ManyOf<InOutBack>},
    {"easeInBounce", InBounce, ManyOf<InBounce>},   {"easeOutBounce", OutBounce, ManyOf<OutBounce>},   {"easeInOutBounce", InOutBounce, ManyOf<InOutBounce>},
}};

// Copies the names at compile time, so the span from Names refers to static storage and stays
// valid for the whole run.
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

// Compares addresses, so the pointer has to be one that Lookup or Linear returned to find its own
// loop; a Raw body is not in the table and gets linear.
EaseManyFunction ParticleEasing::Many(EaseFunction function) {
  for (const auto& e : kTable)
    if (e.function == function) return e.many;
  return ManyOf<LinearEase>;
}

std::span<const std::string_view> ParticleEasing::Names() { return kNames; }

}  // namespace Scenara::Player::Particles
