#pragma once
// Quick-time events: Count (press at least `count` times before `time` runs out) and Rythm
// (never finishes by itself, counts as a success). The start event closes its segment so play
// waits; once per frame the running event is fed the frame's step and whether the reader pressed
// (primary pointer down inside the screen, or Space); when it finishes the module asks the engine
// to jump to nextID on success or failID on failure, every frame until the next state starts.
// A scene component that signs in at the front of the registry when enabled. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "player/engine/ModuleComponent.h"

namespace Scenara::Player {

class IQuickTimeEvent {
 public:
  virtual ~IQuickTimeEvent() = default;
  virtual void Update(float dt, bool pressed) = 0;
  virtual bool IsFinished() = 0;
  virtual bool IsSuccess() = 0;
};

class CountEvent : public IQuickTimeEvent {
 public:
  CountEvent(int required, float seconds) : required(required), remaining(seconds) {}
  void Update(float dt, bool pressed) override;
  bool IsFinished() override { return remaining <= 0; }
  bool IsSuccess() override { return presses >= required; }

  int required;
  float remaining;
  int presses = 0;
};

class RhythmEvent : public IQuickTimeEvent {
 public:
  void Update(float, bool) override {}
  bool IsFinished() override { return false; }
  bool IsSuccess() override { return true; }
};

class QTE : public ModuleComponent<QTE, -100> {
 public:
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override;
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;
  void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands, INodeBuildContext& resources) override;
  void UpdateModule(TimelineAnimator& timeline, float dt) override;

  // This frame's press (pointer down inside the screen, or Space).
  static bool PressedThisFrame();

  std::unique_ptr<IQuickTimeEvent> current;
  std::optional<std::string> successId;
  std::optional<std::string> failId;

 private:
  bool loggedFinish_ = false;
};

}  // namespace Scenara::Player
