/*
 * Runs one quick-time event at a time. Apply puts a start event on the timeline, and when that
 * fires it replaces the running event and stores both jump targets. UpdateModule then feeds the
 * event each frame and, once it has finished, picks the target by its result. OnTimelineStart
 * clears all of this, so an event from the previous state can't go on or jump.
 */
#include "player/modules/QTE.h"

#include "content/assets/TextureResource.h"

#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/detail/ModuleTime.h"
#include "content/IResourceCollector.h"


namespace Scenara::Player {

using Runtime::Input;
using Runtime::Key;

void CountEvent::Update(float dt, bool pressed) {
  if (pressed) ++presses;
  remaining -= dt;
}

void QTE::CollectResources(const CommandList& commands, IResourceCollector& collector) {
  for (const auto& c : commands) {
    auto rythm = std::dynamic_pointer_cast<Commands::QTE::Rythm>(c);
    if (!rythm || !rythm->frames) continue;
    for (const auto& frame : *rythm->frames) {
      if (frame) collector.Add<TextureResource>(*frame);
    }
  }
}

bool QTE::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) {
  // Timeline events hold the module weakly, so they neither keep it alive nor touch it once it is
  // gone.
  std::weak_ptr<QTE> weak = std::static_pointer_cast<QTE>(shared_from_this());
  if (auto rythm = std::dynamic_pointer_cast<Commands::QTE::Rythm>(command)) {
    timeline.AddEvent(rythm->id, rythm->startTime, [weak, rythm](float) {
      auto self = weak.lock();
      if (!self) return;
      self->current = std::make_unique<RhythmEvent>();
      self->successId = rythm->nextID;
      self->failId = rythm->failID;
      self->loggedFinish_ = false;
    });
    timeline.AddSegment();
    return true;
  }
  if (auto count = std::dynamic_pointer_cast<Commands::QTE::Count>(command)) {
    timeline.AddEvent(count->id, count->startTime, [weak, count](float) {
      auto self = weak.lock();
      if (!self) return;
      self->current = std::make_unique<CountEvent>(count->count, count->time);
      self->successId = count->nextID;
      self->failId = count->failID;
      self->loggedFinish_ = false;
    });
    timeline.AddSegment();
    return true;
  }
  return false;
}

void QTE::OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) {
  current.reset();
  successId.reset();
  failId.reset();
}

bool QTE::PressedThisFrame() {
  if (Input::KeyDown(Key::Space)) return true;
  if (!Input::PointerPressed()) return false;
  const auto p = Input::PointerPosition();
  // Both edges are inclusive, and a press outside the screen is ignored.
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Input::ScreenWidth()) &&
         p.y <= static_cast<float>(Input::ScreenHeight());
}

void QTE::UpdateModule(TimelineAnimator&, float dt) {
  if (!current) return;
  current->Update(dt, PressedThisFrame());
  if (!current->IsFinished()) return;
  const bool success = current->IsSuccess();
  // The jump is asked for every frame until the next state starts; say so once, not every frame.
  if (!loggedFinish_) {
    Runtime::Log::Debug(std::string("finished! ") + (success ? "True" : "False"));
    loggedFinish_ = true;
  }
  const auto& target = success ? successId : failId;
  // An empty target asks for no jump, and the finished event stays current.
  if (!IsEmpty(target)) Engine::JumpWhenIdle(target);
}

}  // namespace Scenara::Player
