/*
 * Passes engine operations straight through to Engine's static functions and keeps no state, so
 * callers can include the small header instead of Engine.h.
 */
#include "player/modules/EngineCalls.h"

#include "player/engine/Engine.h"

namespace Scenara::Player::EngineCalls {

bool IsRunning() { return Engine::IsRunning(); }
bool IsPaused() { return Engine::IsPaused(); }
bool IsPreparing() { return Engine::IsPreparing(); }
void SetPaused(bool paused) { Engine::SetPaused(paused); }
bool SkipToSegmentEnd() { return Engine::SkipToSegmentEnd(); }
void JumpWhenIdle(const std::optional<std::string>& target) { Engine::JumpWhenIdle(target, true, {}); }
bool EvaluateCondition(const std::optional<std::string>& condition) {
  return Engine::EvaluateCondition(condition.value_or(std::string()));
}
// The optional goes through as it is, so absent and empty text stay distinct here, whereas
// conditions and statements turn an absent value into an empty string.
std::optional<std::string> SubstituteTextVariables(const std::optional<std::string>& text) {
  return Engine::SubstituteTextVariables(text);
}
void AssignOnce(const std::shared_ptr<Command>& command, const std::optional<std::string>& statement) {
  Engine::AssignOnce(command, statement.value_or(std::string()));
}

}  // namespace Scenara::Player::EngineCalls
