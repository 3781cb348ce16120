#pragma once
// Shows an Armature in the scene: one scene object for the armature, with one child object per
// slot carrying a MeshRenderer of the slot's world vertices, in drawing order (sibling order).
// The object's local space is armature space with y turned up: an armature point (x, y) sits at
// local (x, -y). Only AdvanceTime moves the armature. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Vector2.h"
#include "runtime/core/Vector3.h"
#include "runtime/skeleton/dragonbones/Armature.h"

namespace Scenara::Runtime {
class Object;
class Mesh;
class MeshRenderer;
}  // namespace Scenara::Runtime

namespace Scenara::Runtime::DragonBones {

class ArmatureDisplay {
 public:
  // Makes the scene object (named after the armature, under parent when given) and shows the
  // armature's current pose. Needs a current World.
  static std::shared_ptr<ArmatureDisplay> Create(std::unique_ptr<Armature> armature, Object* parent = nullptr);
  ~ArmatureDisplay();
  ArmatureDisplay(const ArmatureDisplay&) = delete;
  ArmatureDisplay& operator=(const ArmatureDisplay&) = delete;

  Armature& GetArmature() { return *armature_; }
  const Armature& GetArmature() const { return *armature_; }
  // The armature's scene object; none once released.
  const std::shared_ptr<Object>& GetObject() const { return object_; }

  // Advances the armature and redraws it.
  void AdvanceTime(float dt);
  // Writes the armature's current pose into the slot meshes (AdvanceTime does this).
  void Sync();
  // Destroys the scene object and its children; the display shows nothing afterwards.
  void Release();

  // Armature space <-> the object's local space.
  static Vector3 ToLocal(float x, float y) { return {x, -y, 0}; }
  static Vector2 FromLocal(const Vector3& local) { return {local.x, -local.y}; }
  // A bone's global position in the object's local space (y up); (0, 0) for an absent bone.
  Vector2 BoneLocalPosition(const std::string& boneName) const;
  // Whether the drawn picture covers the world point (exact to the texels, see Armature::HitTest).
  bool HitTestWorld(const Vector3& world) const;

 private:
  ArmatureDisplay() = default;
  struct SlotView {
    Slot* slot = nullptr;
    std::shared_ptr<Object> object;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<MeshRenderer> renderer;
    unsigned topology = ~0u;
  };
  std::unique_ptr<Armature> armature_;
  std::shared_ptr<Object> object_;
  std::vector<SlotView> views_;  // in the armature's slot order
};

}  // namespace Scenara::Runtime::DragonBones
