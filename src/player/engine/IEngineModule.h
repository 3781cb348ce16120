#pragma once
// The contract between the story engine and a command module. A module signs in to the engine's
// registry (Engine::RegisterModule) and is handed every command of every prepared state:
//   1. CollectResources(commands, collector)  once per state, with the state's filtered commands;
//   2. Apply(timeline, command, resources)    for every command (also unknown ones: return false),
//      after the resources loaded; schedule events/lerps/segments and return true when taken;
//   3. OnTimelineStart(timeline, commands, resources)  when the new timeline's start event runs;
//      this happens more than once per preparation, so make it idempotent;
//   4. UpdateModule(timeline, dt)             every frame (dt 0 in the two frames after a jump),
//      also while the engine is paused.
// SetActive(enabled) comes from Engine::SetEnabled.
// Command lists handed to modules never contain null entries. Events a module schedules can be
// replayed by jumps; act-once work keeps its own record (see Engine::AssignOnce).
// An exception from any of these calls is caught and logged by the engine and does not stop the
// other modules (a throwing Apply counts as not taken); still, only preparation errors are
// expected.
//
// Ownership: the registry holds modules weakly. Register a module through a shared_ptr that
// somebody else keeps (its component, the app shell); a module that dies is skipped and dropped
// from the registry, even when it could not unregister. Main thread only.
#include <memory>
#include <vector>

namespace Scenara::Player {

class Command;
class TimelineAnimator;
class IResourceCollector;
class INodeBuildContext;

using CommandList = std::vector<std::shared_ptr<Command>>;

class IEngineModule {
 public:
  virtual ~IEngineModule() = default;

  virtual void SetActive(bool active) = 0;
  virtual void CollectResources(const CommandList& commands, IResourceCollector& collector) = 0;
  virtual bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command,
                     INodeBuildContext& resources) = 0;
  virtual void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands,
                               INodeBuildContext& resources) = 0;
  virtual void UpdateModule(TimelineAnimator& timeline, float dt) = 0;
};

}  // namespace Scenara::Player
