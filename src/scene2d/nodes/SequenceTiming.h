#pragma once
// The play clock of a frame sequence: the time after a step, wrapped into one pass for a looping
// sequence, and the frame whose interval holds a time. Pure functions; any thread.
#include <cmath>
#include <cstddef>

namespace Scenara::Player::Scene2DNodes {

// Below this total a looping sequence stays at time 0.
inline constexpr float kSequenceMinTotal = 0.001f;

// time + dt; when looping, wrapped into 0..total (0 when total < kSequenceMinTotal).
inline float AdvanceSequenceTime(float time, float dt, bool loop, float total) {
  time += dt;
  if (!loop) return time;
  if (total < kSequenceMinTotal) return 0.0f;
  time -= std::floor(time / total) * total;
  if (time < 0.0f) time = 0.0f;
  if (time > total) time = total;
  return time;
}

// The first of `count` frames with start <= time < start + delay, start being the sum of the
// delays before it; `count` when none is current. delayAt(i) gives frame i's delay.
template <class DelayAt>
size_t CurrentSequenceFrame(size_t count, DelayAt&& delayAt, float time) {
  float start = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float delay = delayAt(i);
    if (start <= time && time < start + delay) return i;
    start += delay;
  }
  return count;
}

}  // namespace Scenara::Player::Scene2DNodes
