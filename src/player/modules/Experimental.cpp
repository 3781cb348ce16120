/*
 * Turns a text box margin command into a timeline event that rewrites only the x of the box's
 * local position when it fires.
 */
#include "player/modules/Experimental.h"

#include "runtime/core/Object.h"
#include "runtime/core/Transform.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"

namespace Scenara::Player {

void Experimental::SetTextBoxRect(Runtime::Object* boxObject) {
  textBoxRect_ = boxObject ? boxObject->shared_from_this() : nullptr;
}

bool Experimental::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) {
  auto margin = std::dynamic_pointer_cast<Commands::Experimental::TextBoxLeftMargin>(command);
  if (!margin) return false;
  // The weak handle is copied now, so a later SetTextBoxRect affects only commands applied after
  // it, and a box destroyed before the event fires is skipped.
  auto rect = textBoxRect_;
  const float value = margin->value;
  timeline.AddEvent(margin->id, margin->startTime, [rect, value](float) {
    auto object = rect.lock();
    if (!object) return;
    auto& t = object->GetTransform();
    auto p = t.LocalPosition();
    p.x = value;
    t.SetLocalPosition(p);
  });
  return true;
}

}  // namespace Scenara::Player
