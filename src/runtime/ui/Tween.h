#pragma once
// Simple tweens for fades and slides: a canvas group's alpha, an object's anchored position or
// local scale, from the current value to a target over some seconds of unscaled frame time with an
// easing curve, advanced in the world's update phase. A new tween of the same property of the same
// target replaces the running one; Cancel stops one where it is, Complete jumps to its end; a tween
// whose target was destroyed ends silently. Main thread.
#include <functional>
#include <memory>

#include "runtime/core/Object.h"
#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"

namespace Scenara::Runtime::UI {

class CanvasGroup;

enum class Ease : uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutBack };
float Evaluate(Ease ease, float t);

class TweenHandle {
 public:
  TweenHandle() = default;
  bool IsRunning() const;
  void Cancel();
  void Complete();
  struct State;

 private:
  friend class Tween;
  explicit TweenHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::weak_ptr<State> state_;
};

class Tween {
 public:
  static TweenHandle Alpha(CanvasGroup& group, float to, float seconds, Ease ease = Ease::OutQuad,
                           std::function<void()> done = nullptr);
  static TweenHandle Move(Object& object, Vector2 anchoredTo, float seconds, Ease ease = Ease::OutQuad,
                          std::function<void()> done = nullptr);
  static TweenHandle Scale(Object& object, Vector3 to, float seconds, Ease ease = Ease::OutQuad,
                           std::function<void()> done = nullptr);
  // Running tweens of a world (tests).
  static size_t RunningCount(World& world);

 private:
  static TweenHandle Start(World* world, std::shared_ptr<TweenHandle::State> state);
};

}  // namespace Scenara::Runtime::UI
