#pragma once
// The easing curves that scene, camera and transition commands store in their `easing` members
// (as 32-bit integers). Header-only so that the command records can name the type.
#include <cstdint>

namespace Scenara::Player {

enum class EaseType : int32_t {
  Linear = 0,
  EaseInQuad = 1,
  EaseOutQuad = 2,
  EaseInOutQuad = 3,
  EaseInCubic = 4,
  EaseOutCubic = 5,
  EaseInOutCubic = 6,
  EaseInExpo = 7,
  EaseOutExpo = 8,
  EaseInOutExpo = 9,
  EaseInBack = 10,
  EaseOutBack = 11,
  EaseInOutBack = 12,
  EaseInSine = 13,
  EaseOutSine = 14,
  EaseInOutSine = 15,
  EaseInElastic = 16,
  EaseOutElastic = 17,
  EaseInOutElastic = 18,
  EaseInBounce = 19,
  EaseOutBounce = 20,
  EaseInOutBounce = 21,
  Spring = 22,
};

}  // namespace Scenara::Player
