#pragma once
// Masks clip what lies below them in the tree (not their own object's graphic):
//   RectMask  by its rect, as a scissor rectangle (axis-aligned; nested ones intersect); graphics
//             entirely outside are not drawn at all. Cheap, batches freely.
//   Mask      by the shape of the graphic on its own object (a sliced image, a rounded panel),
//             through the stencil buffer; nested masks clip by all of them. The mask graphic
//             itself is drawn unless ShowMaskGraphic is off.
// The pointer is clipped the same way: a point outside a mask hits nothing below it. Main thread.
#include "runtime/core/Component.h"

namespace Scenara::Runtime::UI {

class RectMask : public ClonableComponent<RectMask> {
 protected:
  void Awake() override;
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }
  void OnRectTransformDimensionsChange() override { Changed(); }

 private:
  void Changed();
};

class Mask : public ClonableComponent<Mask> {
 public:
  bool ShowMaskGraphic() const { return show_; }
  void SetShowMaskGraphic(bool show);

 protected:
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  void Changed();
  bool show_ = true;
};

}  // namespace Scenara::Runtime::UI
