/*
 * Every function here hands its call straight to the static StoryEngine member of the same name.
 * Nothing is stored or checked on the way, so preconditions, results and the effect of calling
 * without a live engine are StoryEngine's own. Callbacks and command lists taken by value are
 * moved on, so a caller can give up a temporary or keep its own copy. Default arguments written
 * here are the ones callers of this namespace get, whatever StoryEngine declares.
 */
#pragma once
// The story engine's operations, as the app shell and the command modules call them:
//   Engine::SetChapter(chapter); Engine::StartAtStateOrCommand(savedCommandId);
//   Engine::RegisterModule<Content>(self, false, -100); Engine::JumpWhenIdle(nextId);
// They act on the one live StoryEngine (StoryEngine.h: the state, lifetimes and threading rules;
// EngineComponent.h: the scene component that hosts it). Engine::RegisterExtraCommand<T> is in
// ExtraCommandModule.h.
#include "player/engine/StoryEngine.h"

namespace Scenara::Player::Engine {

using Callback = StoryEngine::Callback;
using Id = StoryEngine::Id;
using TextureCallback = StoryEngine::TextureCallback;
using InputSource = StoryEngine::InputSource;

// The pointer does not own the engine: EngineComponent holds its engine in a unique_ptr, so a
// stored copy dangles once that component is destroyed.
inline StoryEngine* Instance() { return StoryEngine::Instance(); }

// App shell
inline void SetChapter(std::shared_ptr<Chapter> chapter, Callback onReady = {}) {
  StoryEngine::SetChapter(std::move(chapter), std::move(onReady));
}
inline void Reset() { StoryEngine::Reset(); }
inline void StartAtStateOrCommand(const Id& id, Callback onReady = {}) {
  StoryEngine::StartAtStateOrCommand(id, std::move(onReady));
}
inline void Load(const Id& stateId, const Id& commandId, Callback onReady = {}) {
  StoryEngine::Load(stateId, commandId, std::move(onReady));
}
// EngineComponent::Update tests IsEnabled but not IsPaused, so a paused engine still receives its
// per-frame update.
inline void SetPaused(bool paused) { StoryEngine::SetPaused(paused); }
inline bool IsPaused() { return StoryEngine::IsPaused(); }
inline void SetEnabled(bool enabled) { StoryEngine::SetEnabled(enabled); }
inline bool IsEnabled() { return StoryEngine::IsEnabled(); }
inline void ApplySettings(const PlayerSettings* settings) { StoryEngine::ApplySettings(settings); }
inline void SetContentFlags(bool autoMode, bool tapCancelsAuto, bool keepAutoOff) {
  StoryEngine::SetContentFlags(autoMode, tapCancelsAuto, keepAutoOff);
}
// Returns a reference, so writes through it change the referenced map itself; `auto vars =
// GetVariables()` makes a separate copy.
inline VariableMap& GetVariables() { return StoryEngine::GetVariables(); }
inline bool HasCommandId(const std::string& id) { return StoryEngine::HasCommandId(id); }

// Modules
inline void JumpWhenIdle(const Id& target, bool playing = true, Callback onReady = {}) {
  // `onReady` is the third argument: a captureless lambda passed second would convert to bool, set
  // `playing` to true and never be called.
  StoryEngine::JumpWhenIdle(target, playing, std::move(onReady));
}
inline bool IsRunning() { return StoryEngine::IsRunning(); }
inline bool IsPreparing() { return StoryEngine::IsPreparing(); }
inline bool SkipToSegmentEnd() { return StoryEngine::SkipToSegmentEnd(); }
inline bool EvaluateCondition(const std::string& condition) { return StoryEngine::EvaluateCondition(condition); }
inline void AssignOnce(const std::shared_ptr<Command>& command, const std::string& statement) {
  StoryEngine::AssignOnce(command, statement);
}
inline std::string SubstituteTextVariables(const std::string& text) { return StoryEngine::SubstituteTextVariables(text); }
// A std::string selects the overload above and an optional this one; a bare string literal
// converts equally well to both and does not compile.
inline std::optional<std::string> SubstituteTextVariables(const std::optional<std::string>& text) {
  return StoryEngine::SubstituteTextVariables(text);
}
// Left to deduction, T is the pointer's static type; naming it explicitly also lets a shared_ptr
// to a derived class convert.
template <class T>
void RegisterModule(const std::shared_ptr<T>& module, bool replace = false, int order = 0) {
  StoryEngine::RegisterModule<T>(module, replace, order);
}
inline void UnregisterModule(const IEngineModule* module) { StoryEngine::UnregisterModule(module); }
template <class T>
void UnregisterModule(const std::shared_ptr<T>& module) {
  StoryEngine::UnregisterModule<T>(module);
}
inline std::vector<std::shared_ptr<IEngineModule>> Modules() { return StoryEngine::Modules(); }
inline void ResetRegistry() { StoryEngine::ResetRegistry(); }
inline bool IsRegistryFrozen() { return StoryEngine::IsRegistryFrozen(); }

// Engine API
inline void SetCommands(CommandList commands, Callback onReady = {}) {
  StoryEngine::SetCommands(std::move(commands), std::move(onReady));
}
inline void SetSpan(float start, float end, bool loop, Callback onReady = {}) {
  StoryEngine::SetSpan(start, end, loop, std::move(onReady));
}
// The list and callback come by const reference and are not moved from, so the caller's objects
// stay usable, unlike a list moved into SetCommands.
inline void RenderCommandsToTexture(int width, int height, const CommandList& commands, float time,
                                    const TextureCallback& onTexture) {
  StoryEngine::RenderCommandsToTexture(width, height, commands, time, onTexture);
}

// Frame
inline void Frame(float dt) { StoryEngine::Frame(dt); }
// EngineComponent passes nullptr here when its live engine goes, even if another source was set in
// the meantime.
inline void SetInputSource(InputSource source) { StoryEngine::SetInputSource(std::move(source)); }

// Read access
inline std::shared_ptr<TimelineAnimator> CurrentAnimator() { return StoryEngine::CurrentAnimator(); }
inline std::shared_ptr<TimelineAnimator> StateAnimator() { return StoryEngine::StateAnimator(); }
inline std::shared_ptr<Chapter> CurrentChapter() { return StoryEngine::CurrentChapter(); }
inline std::shared_ptr<ResourceSet> Resources() { return StoryEngine::Resources(); }
inline ExpressionEvaluator* Evaluator() { return StoryEngine::Evaluator(); }
inline int FrozenFrames() { return StoryEngine::FrozenFrames(); }

}  // namespace Scenara::Player::Engine
