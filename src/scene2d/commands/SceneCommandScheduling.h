#pragma once
// How the scene commands sit on a state's timeline. Every scene command is scheduled through one
// of these shapes; the callbacks do the work when the timeline reaches them.
//   event      an event under the command's id at its start time
//   lerp       a lerp under the command's id from the start time over `time` seconds
//   end event  an event without id at start time + `time` (commits the target of a timed change)
// Main thread (like the timeline).
#include <functional>
#include <optional>
#include <string>

#include "player/data/Command.h"
#include "player/data/EaseType.h"
#include "player/engine/TimelineAnimator.h"

namespace Scenara::Player::SceneCommands {

using Action = std::function<void()>;
using Step = std::function<void(float)>;

// An event under the command's id at its start time.
void ScheduleEvent(TimelineAnimator& timeline, const Command& command, Action action);
// The same, run only when `condition` holds when the event fires (an absent or empty condition
// always runs).
void ScheduleConditionalEvent(TimelineAnimator& timeline, const Command& command,
                              const std::optional<std::string>& condition, Action action);

// A change with an instant form: `time` ≤ 0.001 s gives one event running `instant`; longer times
// give a lerp running `step` with the progress (shaped by `easing` when given, linear otherwise)
// and, when `commit` is given, an end event running it.
void ScheduleChange(TimelineAnimator& timeline, const Command& command, float time, std::optional<EaseType> easing,
                    int order, Action instant, Step step, Action commit);

// A lerp without easing and without instant form (follows, the shake). Under one millisecond the
// timeline makes it one event that runs the step once with 1.
void ScheduleLerp(TimelineAnimator& timeline, const Command& command, float time, int order, Step step);

// An object transition. Below 0.001 s: one event running `instant`. Otherwise an event running
// `start`, a linear lerp running `step` with the effect's value v (t for an appearing object,
// 1 − t with `outTransition`), and, when `end` is given, an event under the command's id at
// start time + `time` running it.
void ScheduleTransition(TimelineAnimator& timeline, const Command& command, float time, bool outTransition,
                        Action instant, Action start, Step step, Action end);

}  // namespace Scenara::Player::SceneCommands
