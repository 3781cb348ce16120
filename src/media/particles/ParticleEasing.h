#pragma once
// The ease functions of the particle system, looked up by the names bundles use ("linear",
// "easeInQuad" ... "easeInOutBounce"; 31 in all). A function maps (t, b, c, d) — time since the
// start, start value, total change, duration — to a value running from b at t = 0 to b + c at
// t = d (the back and elastic families overshoot). A duration of 0 or less gives the end value
// b + c, so that zero-length lifetimes and fade-ins never produce NaN.
#include <cstddef>
#include <span>
#include <string_view>

namespace Scenara::Player::Particles {

using EaseFunction = float (*)(float t, float b, float c, float d);
// The same function over arrays: out[i] = f(t[i], b[i], c[i], d[i]) for every i < n, with the
// same values as n single calls. out must not overlap the inputs.
using EaseManyFunction = void (*)(const float* t, const float* b, const float* c, const float* d, float* out, size_t n);

class ParticleEasing {
 public:
  // The function of exactly that name (case-sensitive); any other name, empty or absent, gives
  // linear. Never null.
  static EaseFunction Lookup(std::string_view name);
  static EaseFunction Linear();
  // The array form of a function of the table (of linear for any other pointer). Never null.
  static EaseManyFunction Many(EaseFunction function);
  // Every name of the table, "linear" first.
  static std::span<const std::string_view> Names();
};

}  // namespace Scenara::Player::Particles
