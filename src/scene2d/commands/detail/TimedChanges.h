#pragma once
// The timed changes that the camera commands and the object commands share: a move (to a view or
// onto an object), a follow and a tint. They differ only in their target, which each command hands
// over as `with`: with(fn) calls fn with the target when the scene module and the target still
// exist at the moment the timeline calls back (fn is a generic lambda). Main thread.
#include <optional>

#include "player/data/Command.h"
#include "player/data/EaseType.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/gfx/Color.h"
#include "scene2d/Scene2D.h"
#include "scene2d/commands/SceneCommandMath.h"
#include "scene2d/commands/SceneCommandScheduling.h"

namespace Scenara::Player::SceneCommands {

inline ScenePlacement ToScene(const Placement& p) { return {p.x, p.y, p.scale}; }
inline Placement FromScene(const ScenePlacement& p) { return {p.x, p.y, p.scale}; }

// A move: at once, or steps from where the last move ended towards the aim (resolved afresh at
// each step, as an aim on an object goes where the object goes), then the aim as the next move's
// start. The target given to fn (a mover) has Aim(), Last(), SetLast(p), Place(p) and
// PlaceBetween(from, to, t).
template <class With>
void ScheduleMove(TimelineAnimator& timeline, const Command& command, float time, std::optional<EaseType> easing,
                  int order, With with) {
  ScheduleChange(
      timeline, command, time, easing, order,
      [with] {
        with([](auto& mover) {
          const Placement p = mover.Aim();
          mover.Place(p);
          mover.SetLast(p);
        });
      },
      [with](float t) { with([t](auto& mover) { mover.PlaceBetween(mover.Last(), mover.Aim(), t); }); },
      [with] { with([](auto& mover) { mover.SetLast(mover.Aim()); }); });
}

// A follow: each step puts the target on its aim, which becomes the next move's start.
template <class With>
void ScheduleFollow(TimelineAnimator& timeline, const Command& command, float time, int order, With with) {
  ScheduleLerp(timeline, command, time, order, [with](float) {
    with([](auto& mover) {
      const Placement p = mover.Aim();
      mover.Place(p);
      mover.SetLast(p);
    });
  });
}

// A tint towards a colour and saturation: at once, or steps from the base colour and saturation,
// which take the target at the end. fn gets the scene and each thing the tint colours (a layer or
// an object: its color, baseColor, saturation and baseSaturation, applied by Scene2D::ApplyColor).
template <class With>
void ScheduleTint(TimelineAnimator& timeline, const Command& command, float time, int order, Runtime::Color target,
                  float saturation, With with) {
  ScheduleChange(
      timeline, command, time, std::nullopt, order,
      [with, target, saturation] {
        with([&](Scene2D& scene, auto& tinted) {
          tinted.color = tinted.baseColor = target;
          tinted.saturation = tinted.baseSaturation = saturation;
          scene.ApplyColor(tinted);
        });
      },
      [with, target, saturation](float t) {
        with([&](Scene2D& scene, auto& tinted) {
          tinted.color = LerpColor(tinted.baseColor, target, t);
          tinted.saturation = LerpSaturation(tinted.baseSaturation, saturation, t);
          scene.ApplyColor(tinted);
        });
      },
      [with, target, saturation] {
        with([&](Scene2D&, auto& tinted) {
          tinted.baseColor = target;
          tinted.baseSaturation = saturation;
        });
      });
}

}  // namespace Scenara::Player::SceneCommands
