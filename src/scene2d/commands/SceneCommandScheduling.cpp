/*
 * Turns a command's start time and duration into timeline entries: an instant change becomes one
 * event, a timed one a lerp with optional events around it. No action or step runs here; the
 * callbacks move into the timeline, which calls them later.
 */
#include "scene2d/commands/SceneCommandScheduling.h"

#include "scene2d/commands/SceneCommandMath.h"

namespace Scenara::Player::SceneCommands {

namespace {
// Adapts an action to the timeline's float callback by ignoring the number; an empty action gives
// an event that does nothing.
TimelineCallback AsEvent(Action action) {
  return [action = std::move(action)](float) {
    if (action) action();
  };
}
}  // namespace

void ScheduleEvent(TimelineAnimator& timeline, const Command& command, Action action) {
  timeline.AddEvent(command.id, command.startTime, AsEvent(std::move(action)));
}

void ScheduleConditionalEvent(TimelineAnimator& timeline, const Command& command,
                              const std::optional<std::string>& condition, Action action) {
  timeline.AddEvent(command.id, condition, command.startTime, AsEvent(std::move(action)));
}

void ScheduleChange(TimelineAnimator& timeline, const Command& command, float time, std::optional<EaseType> easing,
                    int order, Action instant, Step step, Action commit) {
  // The instant form drops `step` and `commit`, so `instant` must itself leave the final state,
  // including whatever `commit` would have stored.
  if (IsInstant(time)) {
    ScheduleEvent(timeline, command, std::move(instant));
    return;
  }
  if (easing) {
    timeline.AddLerp(command.id, command.startTime, time, *easing, std::move(step), order);
  } else {
    timeline.AddLerp(command.id, command.startTime, time, std::move(step), order);
  }
  if (commit) timeline.AddEvent(std::nullopt, command.startTime + time, AsEvent(std::move(commit)));
}

void ScheduleLerp(TimelineAnimator& timeline, const Command& command, float time, int order, Step step) {
  timeline.AddLerp(command.id, command.startTime, time, std::move(step), order);
}

void ScheduleTransition(TimelineAnimator& timeline, const Command& command, float time, bool outTransition,
                        Action instant, Action start, Step step, Action end) {
  // Strictly below the limit: a `time` of exactly 0.001 s is still timed here, though
  // ScheduleChange takes it as instant.
  if (IsInstantTransition(time)) {
    ScheduleEvent(timeline, command, std::move(instant));
    return;
  }
  ScheduleEvent(timeline, command, std::move(start));
  timeline.AddLerp(command.id, command.startTime, time,
                   [outTransition, step = std::move(step)](float t) {
                     // At t = 0.25 a disappearing object gets 0.75, an appearing one 0.25.
                     if (step) step(TransitionValue(t, outTransition));
                   });
  if (end) timeline.AddEvent(command.id, command.startTime + time, AsEvent(std::move(end)));
}

}  // namespace Scenara::Player::SceneCommands
