#include "player/modules/General.h"

#include "runtime/core/Object.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player {
namespace {

// A jump prepares its target state at once when its resources are loaded, and the new state's
// flow events fire inside that call: a state that jumps to itself at time 0 (or two states that
// jump to each other) would recurse until the stack runs out. Such chains are cut here.
constexpr int kMaxNestedJumps = 32;
constexpr Runtime::WorldValue<int, "General nested jumps"> nestedJumps{};  // of the current world

void FlowJump(const std::optional<std::string>& target, const Command& from) {
  // The target goes to the engine as it stands: an absent one restarts the chapter at its first
  // state, one that names nothing leaves the timeline where it is.
  const std::shared_ptr<int> depth = nestedJumps.SlotOfCurrentWorld();
  if (!depth) {
    Engine::JumpWhenIdle(target);  // no world: no engine to jump either
    return;
  }
  if (*depth >= kMaxNestedJumps) {
    Runtime::Log::Error("flow jumps loop without waiting (at " + from.id.value_or("") + " to " +
                        target.value_or("the first state") + "); stopped");
    return;
  }
  ++*depth;
  try {
    Engine::JumpWhenIdle(target);
  } catch (...) {
    --*depth;
    throw;
  }
  --*depth;
}

}  // namespace

bool General::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) {
  if (auto jump = std::dynamic_pointer_cast<Commands::Jump>(command)) {
    timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
      if (Engine::IsRunning()) FlowJump(jump->nextID, *jump);
    });
    timeline.AddSegment();
    return true;
  }
  if (auto expression = std::dynamic_pointer_cast<Commands::Expression>(command)) {
    std::weak_ptr<Commands::Expression> weak = expression;
    timeline.AddEvent(expression->id, expression->startTime, [weak](float) {
      auto e = weak.lock();
      if (e && Engine::IsRunning()) Engine::AssignOnce(e, e->expression.value_or(std::string()));
    });
    return true;
  }
  if (auto condition = std::dynamic_pointer_cast<Commands::Condition>(command)) {
    timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
      if (!Engine::IsRunning()) return;
      const bool holds = Engine::EvaluateCondition(condition->condition.value_or(std::string()));
      FlowJump(holds ? condition->nextID : condition->elseID, *condition);
    });
    timeline.AddSegment();
    return true;
  }
  return false;
}

}  // namespace Scenara::Player
