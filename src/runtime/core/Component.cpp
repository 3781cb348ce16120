/*
 * Keeps a component's enabled flag apart from what its callbacks have been told, and hands starts,
 * destruction and routines to the world. Before Awake a change of the flag is only recorded.
 */
#include "runtime/core/Component.h"

#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {

Component::~Component() = default;

Transform* Component::GetTransform() const { return owner_ ? &owner_->GetTransform() : nullptr; }

World* Component::GetWorld() const { return owner_ ? owner_->GetWorld() : nullptr; }

bool Component::IsActiveAndEnabled() const { return enableDelivered_ && !destroyed_; }

void Component::SetEnabled(bool enabled) {
  if (destroyed_ || enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || !awoken_) return;
  if (enabled) {
    if (owner_->ActiveInHierarchy() && !enableDelivered_) {
      // Set before the callback, so an OnEnable that disables its own component gets the matching
      // OnDisable.
      enableDelivered_ = true;
      OnEnable();
      // OnEnable can run any code, so the owner and its world are read again; Start itself waits
      // in the world's queue.
      if (!started_ && owner_ && owner_->GetWorld()) owner_->GetWorld()->QueueStart(*this);
    }
  } else if (enableDelivered_) {
    enableDelivered_ = false;
    OnDisable();
  }
}

void Component::Destroy() {
  if (destroyed_ || destroyPending_) return;
  // Marks the request so that a second call does not queue the component twice.
  destroyPending_ = true;
  if (World* w = GetWorld()) w->QueueDestroy(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed_ || !owner_ || !owner_->ActiveInHierarchy() || !owner_->GetWorld()) {
    Log::Warning("a routine cannot start on an inactive or destroyed object" +
                 (owner_ ? " ('" + owner_->Name() + "')" : std::string()));
    return {};
  }
  return owner_->GetWorld()->Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() {
  if (routineCount_ > 0 && GetWorld()) GetWorld()->Routines().StopOwnedBy(this);
}

}  // namespace Scenara::Runtime
