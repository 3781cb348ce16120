#pragma once
// The story engine operations that the command modules call, in one place.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Scenara::Player {

class Command;

namespace EngineCalls {

bool IsRunning();
bool IsPaused();
bool IsPreparing();
void SetPaused(bool paused);
bool SkipToSegmentEnd();
// Always with playing true and no completion action, as every module jumps.
void JumpWhenIdle(const std::optional<std::string>& target);
bool EvaluateCondition(const std::optional<std::string>& condition);
std::optional<std::string> SubstituteTextVariables(const std::optional<std::string>& text);
void AssignOnce(const std::shared_ptr<Command>& command, const std::optional<std::string>& statement);

}  // namespace EngineCalls
}  // namespace Scenara::Player
