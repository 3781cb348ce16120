#include "player/modules/General.h"

#include "engine/core/Object.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/EngineCalls.h"

namespace Scenara::Player {

void General::OnEnable() { Engine::RegisterModule<General>(std::static_pointer_cast<General>(shared_from_this()), false, 0); }

void General::OnDisable() { Engine::UnregisterModule(static_cast<const IEngineModule*>(this)); }

void General::SetActive(bool active) {
  if (auto* o = GetObject()) o->SetActive(active);
}

bool General::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) {
  if (auto jump = std::dynamic_pointer_cast<Commands::Jump>(command)) {
    timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
      if (EngineCalls::IsRunning()) EngineCalls::JumpWhenIdle(jump->nextID);
    });
    timeline.AddSegment();
    return true;
  }
  if (auto expression = std::dynamic_pointer_cast<Commands::Expression>(command)) {
    std::weak_ptr<Commands::Expression> weak = expression;
    timeline.AddEvent(expression->id, expression->startTime, [weak](float) {
      auto e = weak.lock();
      if (e && EngineCalls::IsRunning()) EngineCalls::AssignOnce(e, e->expression);
    });
    return true;
  }
  if (auto condition = std::dynamic_pointer_cast<Commands::Condition>(command)) {
    timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
      if (!EngineCalls::IsRunning()) return;
      const bool holds = EngineCalls::EvaluateCondition(condition->condition);
      EngineCalls::JumpWhenIdle(holds ? condition->nextID : condition->elseID);
    });
    timeline.AddSegment();
    return true;
  }
  return false;
}

}  // namespace Scenara::Player
