#pragma once
// Optional companion of IEngineModule: told from the engine's per-frame update when the story
// variables differ from the last notified copy (only in frames after somebody was handed the
// live map through Engine::GetVariables). The map passed is the live variable map.
#include "player/engine/ExpressionEvaluator.h"

namespace Scenara::Player {

class IVariablesListener {
 public:
  virtual ~IVariablesListener() = default;
  virtual void OnVariablesChanged(VariableMap& variables) = 0;
};

}  // namespace Scenara::Player
