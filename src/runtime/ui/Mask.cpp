/*
 * Marks every canvas on a mask's object or above it as structurally dirty when the mask is
 * enabled, disabled or changed, walking to the root so nested canvases are reached too.
 */
#include "runtime/ui/Mask.h"

#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Runtime::UI {

namespace {
void MarkCanvases(Object* object) {
  for (Object* o = object; o; o = o->ParentRaw())
    if (auto c = o->GetComponent<Canvas>()) c->MarkStructureDirty();
}
}  // namespace

void RectMask::Awake() {
  if (GetObject()) GetObject()->UseRectTransform();
}

void RectMask::Changed() { MarkCanvases(GetObject()); }

void Mask::SetShowMaskGraphic(bool show) {
  show_ = show;
  Changed();
}

void Mask::Changed() { MarkCanvases(GetObject()); }

}  // namespace Scenara::Runtime::UI
