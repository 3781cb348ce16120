#pragma once
// One posable instance of a SkeletonData: bones with local values and world transforms, slots with
// colour and attachment, the draw order, the skin, and the world vertices of each attachment for
// drawing. Main thread (or any one thread at a time).
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/gfx/Color.h"
#include "runtime/skeleton/spine/SkeletonData.h"

namespace Scenara::Runtime::Spine {

struct Bone {
  const BoneData* data = nullptr;
  // Local values (the pose).
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // World transform: world = (a b; c d) * local + (worldX, worldY).
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  Color color = Color::White();
  const Attachment* attachment = nullptr;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }
  std::vector<Bone>& Bones() { return bones_; }
  const std::vector<Bone>& Bones() const { return bones_; }
  std::vector<Slot>& Slots() { return slots_; }
  const std::vector<Slot>& Slots() const { return slots_; }
  // Slot indices from back to front.
  const std::vector<int>& DrawOrder() const { return drawOrder_; }
  void SetDrawOrder(const std::vector<int>& order);
  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);

  // The skin by name; an empty name removes it. Throws std::invalid_argument("Skin not found: "
  // + name) for a name the data lacks, leaving the skeleton as it was. Slots showing an attachment
  // of the old skin switch to the new skin's attachment of the same name, when it has one;
  // without an old skin, slots take the new skin's setup attachments.
  void SetSkin(const std::string& name);
  void SetSkin(const Skin* skin);
  const Skin* GetSkin() const { return skin_; }
  // The attachment for a slot: from the skin, else the default skin; none when neither has it.
  const Attachment* GetAttachment(int slot, const std::string& name) const;
  // Shows the named attachment on the slot (empty: none). Throws std::invalid_argument when the
  // slot or attachment is unknown.
  void SetAttachment(std::string_view slot, const std::string& attachment);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Colours, setup attachments and the setup draw order.
  void SetSlotsToSetupPose();
  // Bone local values and slot colours to the setup pose (attachments and draw order unchanged).
  void ResetPoseValues();

  // World transforms of every bone from the local values, parents first.
  void UpdateWorldTransform();
  // World positions (x, y pairs, skeleton space) of the slot's attachment: 4 for a region, the
  // vertex count for a mesh. Returns the count written; 0 when no attachment or `out` is short.
  int ComputeWorldVertices(const Slot& slot, std::span<float> out) const;

  // A pose value by its flat number (see BoneValue), and the setup value.
  float& PoseValue(int property) { return *values_[static_cast<size_t>(property)]; }
  float SetupValue(int property) const { return setup_[static_cast<size_t>(property)]; }
  int PoseValueCount() const { return static_cast<int>(values_.size()); }

  Color color = Color::White();
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  const Skin* skin_ = nullptr;
  std::vector<float*> values_;
  std::vector<float> setup_;
};

}  // namespace Scenara::Runtime::Spine
