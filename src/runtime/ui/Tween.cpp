/*
 * Runs timed changes of UI values from shared State records. The three factory functions capture
 * the current value as the start and pass the record to Start, which retires a rival on the same
 * target and adds it to the world's TweenList. Step, hooked into the world's Update phase on first
 * use, advances that list, drops finished records and then runs the callbacks. The list owns the
 * records and handles hold them weakly, so dropping a handle does not stop its tween. The finished
 * flag is how replacement, Cancel, Complete and Step tell each other that a record is over.
 */
#include "runtime/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Runtime::UI {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // Both halves meet at 0.5 when t is 0.5; at t = 0.75 the second gives 1 - 0.5 * 0.5 / 2 =
    // 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::OutBack: {
      // The curve passes the target before settling: t = 0.5 gives 1 - 0.338 + 0.425, about 1.09,
      // so the setters can receive values beyond the end value.
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
  }
  return t;
}

struct TweenHandle::State {
  enum class Kind { Alpha, Move, Scale } kind;
  ComponentHandle group;
  ObjectHandle object;
  Vector3 from, to;
  float seconds = 0, elapsed = 0;
  Ease ease = Ease::Linear;
  std::function<void()> done;
  bool finished = false;

  bool SameTarget(const State& o) const {
    // Move and Scale on one object differ in kind, so they run side by side.
    return kind == o.kind && (kind == Kind::Alpha ? group == o.group : object == o.object);
  }
  // Applies the value at the current time; false once the target is gone.
  bool Apply() {
    // A zero duration counts as complete, which also avoids dividing by zero.
    const float k = seconds > 0 ? Evaluate(ease, elapsed / seconds) : 1.0f;
    const Vector3 v = from + (to - from) * k;
    switch (kind) {
      case Kind::Alpha: {
        auto c = std::dynamic_pointer_cast<CanvasGroup>(group.Lock());
        if (!c) return false;
        c->SetAlpha(v.x);
        return true;
      }
      case Kind::Move: {
        auto o = object.Lock();
        if (!o) return false;
        o->UseRectTransform().SetAnchoredPosition({v.x, v.y});
        return true;
      }
      case Kind::Scale: {
        auto o = object.Lock();
        if (!o) return false;
        o->GetTransform().SetLocalScale(v);
        return true;
      }
    }
    return false;
  }
};

namespace {

struct TweenList {
  World* world = nullptr;
  std::vector<std::shared_ptr<TweenHandle::State>> running;
  void Step() {
    if (running.empty() || !world) return;
    const float dt = static_cast<float>(world->GetTime().unscaledDeltaTime);
    // Iterating a copy keeps the loop valid if a setter starts a tween and so grows running.
    auto list = running;
    std::vector<std::function<void()>> done;
    for (auto& s : list) {
      if (s->finished) continue;
      // Clamping makes the last step land exactly on the target: 0.39 + 0.016 of 0.4 seconds
      // becomes 0.4, a ratio of 1.
      s->elapsed = std::min(s->seconds, s->elapsed + dt);
      if (!s->Apply()) s->finished = true;
      else if (s->elapsed >= s->seconds) {
        s->finished = true;
        if (s->done) done.push_back(std::move(s->done));
      }
    }
    running.erase(std::remove_if(running.begin(), running.end(), [](const auto& s) { return s->finished; }), running.end());
    // Callbacks run after the erase, so one that starts a tween changes the list safely outside
    // the loop; the new tween first advances at the next Step.
    for (auto& fn : done) fn();
  }
};

TweenList& ListOf(World& world) {
  TweenList& list = world.Extension<TweenList>();
  // An unset world marks first use, so Step is registered once per world. The system captures the
  // list's address, which must stay the same while the system is registered.
  if (!list.world) {
    list.world = &world;
    TweenList* self = &list;
    world.AddSystem(FramePhase::Update, 100, [self] { self->Step(); });
  }
  return list;
}

}  // namespace

TweenHandle Tween::Start(World* world, std::shared_ptr<TweenHandle::State> s) {
  if (!world) return {};
  auto& list = ListOf(*world);
  // A replaced tween is merely flagged: its done callback is not called, and the next Step erases
  // it.
  for (auto& other : list.running)
    if (!other->finished && other->SameTarget(*s)) other->finished = true;
  // Negative, NaN and infinite durations become 0, which takes the immediate path below.
  s->seconds = std::isfinite(s->seconds) ? std::max(0.0f, s->seconds) : 0.0f;
  TweenHandle handle(s);
  if (s->seconds == 0) {
    s->Apply();
    s->finished = true;
    // Here done runs before the caller has received the handle.
    if (s->done) s->done();
    return handle;
  }
  list.running.push_back(std::move(s));
  return handle;
}

TweenHandle Tween::Alpha(CanvasGroup& group, float to, float seconds, Ease ease, std::function<void()> done) {
  auto s = std::make_shared<TweenHandle::State>();
  s->kind = TweenHandle::State::Kind::Alpha;
  s->group = group.GetHandle();
  s->from = {group.Alpha(), 0, 0};
  s->to = {to, 0, 0};
  s->seconds = seconds;
  s->ease = ease;
  s->done = std::move(done);
  return Start(group.GetWorld(), std::move(s));
}

TweenHandle Tween::Move(Object& object, Vector2 anchoredTo, float seconds, Ease ease, std::function<void()> done) {
  auto s = std::make_shared<TweenHandle::State>();
  s->kind = TweenHandle::State::Kind::Move;
  s->object = object.GetHandle();
  const Vector2 from = object.UseRectTransform().AnchoredPosition();
  s->from = {from.x, from.y, 0};
  s->to = {anchoredTo.x, anchoredTo.y, 0};
  s->seconds = seconds;
  s->ease = ease;
  s->done = std::move(done);
  return Start(object.GetWorld(), std::move(s));
}

TweenHandle Tween::Scale(Object& object, Vector3 to, float seconds, Ease ease, std::function<void()> done) {
  auto s = std::make_shared<TweenHandle::State>();
  s->kind = TweenHandle::State::Kind::Scale;
  s->object = object.GetHandle();
  s->from = object.GetTransform().LocalScale();
  s->to = to;
  s->seconds = seconds;
  s->ease = ease;
  s->done = std::move(done);
  return Start(object.GetWorld(), std::move(s));
}

size_t Tween::RunningCount(World& world) {
  size_t n = 0;
  // Cancelled or replaced records stay in the list until the next Step, so they are skipped.
  for (const auto& s : ListOf(world).running)
    if (!s->finished) ++n;
  return n;
}

bool TweenHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->finished;
}

void TweenHandle::Cancel() {
  if (auto s = state_.lock()) s->finished = true;
}

void TweenHandle::Complete() {
  auto s = state_.lock();
  if (!s || s->finished) return;
  s->elapsed = s->seconds;
  s->Apply();
  // Set before the callback, so a Cancel or Complete made from inside it has no effect.
  s->finished = true;
  if (s->done) {
    auto fn = std::move(s->done);
    fn();
  }
}

}  // namespace Scenara::Runtime::UI
