#pragma once
// A posed DragonBones armature: bones, slots, the animation player and the world-space vertices
// of what every slot shows. No drawing here (ArmatureDisplay draws); nothing advances an armature
// but its owner's AdvanceTime. Armature space is the data's: x right, y down, radians, positive
// angles clockwise on screen. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/dragonbones/DragonBonesData.h"

namespace Scenara::Runtime {
class Texture;
}

namespace Scenara::Runtime::DragonBones {

class Armature;

// How a bone's offset combines with its animated pose.
enum class OffsetMode { None, Additive, Override };

class Bone {
 public:
  const std::string& Name() const { return data_->name; }
  const BoneData& Data() const { return *data_; }
  Bone* Parent() const { return parent_; }
  // Global transform in armature space, as of the last pose update (a copy: it is worked out
  // from the global matrix when asked for).
  Transform Global() const;
  const Matrix& GlobalMatrix() const { return globalMatrix_; }
  // The pose the animation gave this frame (setup pose plus timelines), before the offset.
  const Transform& AnimationPose() const { return pose_; }
  // Added to the pose (Additive: x, y, rotation, skew added, scales multiplied) or replacing it.
  Transform& Offset() { return offset_; }
  const Transform& Offset() const { return offset_; }
  OffsetMode GetOffsetMode() const { return offsetMode_; }
  void SetOffsetMode(OffsetMode mode) { offsetMode_ = mode; }
  // Recomputes this bone's global transform from its parent's current one and its own pose and
  // offset (children are not touched).
  void UpdateGlobalTransform();

 private:
  friend class Armature;
  const BoneData* data_ = nullptr;
  Bone* parent_ = nullptr;
  Transform pose_;
  Transform offset_;
  OffsetMode offsetMode_ = OffsetMode::None;
  mutable Transform global_;  // decomposed from globalMatrix_ when asked for
  mutable bool globalValid_ = false;
  Matrix globalMatrix_;
};

class Slot {
 public:
  const std::string& Name() const { return data_->name; }
  const SlotData& Data() const { return *data_; }
  Bone* GetParent() const { return parent_; }
  // The displays this slot can show (from its skin); entries may be absent.
  const std::vector<std::shared_ptr<const DisplayData>>& Displays() const { return displays_; }
  // -1 shows nothing; a value past the list also shows nothing.
  int DisplayIndex() const { return displayIndex_; }
  void SetDisplayIndex(int index);
  // What is shown, or none.
  const DisplayData* CurrentDisplay() const;
  const ColorTransform& Color() const { return color_; }
  // Draw position (0 is drawn first).
  int ZOrder() const { return zOrder_; }

  // World-space geometry of what the slot shows after the last update: positions in armature
  // space, UVs (0..1, v down) in the slot's atlas, triangles. Empty when nothing is shown or
  // its picture is not in any atlas.
  const std::vector<float>& WorldVertices() const { return vertices_; }
  const std::vector<float>& UVs() const { return uvs_; }
  const std::vector<uint16_t>& Triangles() const { return triangles_; }
  const TextureAtlasData* Atlas() const { return atlas_; }
  // Bumped whenever the triangle list or UVs change (a different display).
  unsigned TopologyVersion() const { return topologyVersion_; }

  // Deform offsets (slot space, x, y per vertex) of the current mesh display.
  const std::vector<float>& Deform() const { return deform_; }

 private:
  friend class Armature;
  const SlotData* data_ = nullptr;
  Bone* parent_ = nullptr;
  std::vector<std::shared_ptr<const DisplayData>> displays_;
  int displayIndex_ = 0;
  ColorTransform color_;
  int zOrder_ = 0;
  std::vector<float> deform_;
  const DisplayData* deformFor_ = nullptr;
  std::vector<float> vertices_, uvs_;
  std::vector<uint16_t> triangles_;
  const TextureAtlasData* atlas_ = nullptr;
  const DisplayData* builtFor_ = nullptr;
  const TextureData* builtTexture_ = nullptr;
  unsigned topologyVersion_ = 0;
};

// One playing animation.
class AnimationState {
 public:
  const std::string& Name() const { return data_->name; }
  const AnimationData& Data() const { return *data_; }
  // 0: endless.
  int PlayTimes() const { return playTimes_; }
  // Duration of one play, seconds.
  float TotalTime() const { return data_->duration; }
  // Time within the current play, 0..TotalTime.
  float CurrentTime() const;
  // Moves to a time of the play (clamped to 0..TotalTime); the played count restarts.
  void SetCurrentTime(float seconds);
  int CurrentPlayTimes() const;
  bool IsCompleted() const;

 private:
  friend class Animation;
  friend class Armature;
  std::shared_ptr<const AnimationData> data_;
  int playTimes_ = 1;
  double time_ = 0;  // seconds since the start of the first play
};

class Animation {
 public:
  bool HasAnimation(const std::string& name) const;
  // Names in file order.
  std::vector<std::string> AnimationNames() const;
  // Plays the named animation from its start, replacing what played (no cross-fade). playTimes
  // -1: the count in the data; 0: endless. None when the armature has no such animation.
  std::shared_ptr<AnimationState> Play(const std::string& name, int playTimes = -1);
  void Stop();
  const std::shared_ptr<AnimationState>& State() const { return state_; }

 private:
  friend class Armature;
  const ArmatureData* data_ = nullptr;
  std::shared_ptr<AnimationState> state_;
};

class Armature {
 public:
  // Builds the armature in its setup pose. Pictures are looked up in the given atlases (by the
  // display's path), the first atlas that has one wins.
  Armature(std::shared_ptr<const DragonBonesData> owner, std::shared_ptr<const ArmatureData> data,
           std::vector<std::shared_ptr<const TextureAtlasData>> atlases);
  Armature(const Armature&) = delete;
  Armature& operator=(const Armature&) = delete;

  const std::string& Name() const { return data_->name; }
  const ArmatureData& Data() const { return *data_; }
  const std::vector<std::unique_ptr<Bone>>& Bones() const { return bones_; }
  const std::vector<std::unique_ptr<Slot>>& Slots() const { return slots_; }
  // Slots in drawing order (first drawn first).
  const std::vector<Slot*>& DrawOrder() const { return drawOrder_; }
  Bone* GetBone(const std::string& name) const;
  Slot* GetSlot(const std::string& name) const;
  Animation& GetAnimation() { return animation_; }
  const Animation& GetAnimation() const { return animation_; }

  // Moves the playing animation on by dt seconds (0 re-poses at the current time), then poses
  // bones and slots and recomputes the world vertices.
  void AdvanceTime(float dt);

  // Replaces the displays of the slots found in the skin (all slots but the excluded ones).
  // With overrideDisplays false a slot keeps its displays when the skin has none for it.
  void ReplaceSkin(const SkinData& skin, bool overrideDisplays, const std::vector<std::string>& exclude,
                   std::vector<std::shared_ptr<const TextureAtlasData>> extraAtlases = {},
                   std::shared_ptr<const SkinData> keepAlive = nullptr);

  // The topmost slot whose drawn picture covers the armature-space point: inside one of its
  // triangles and on a texel whose alpha is above 0 (textures are sampled on their CPU copy; a
  // texture without one counts as opaque). None when nothing covers it.
  Slot* HitTest(float x, float y) const;

  const std::vector<std::shared_ptr<const TextureAtlasData>>& Atlases() const { return atlases_; }

 private:
  void ApplyAnimation();
  void UpdateSlots();
  void BuildSlotGeometry(Slot& slot);
  const TextureData* FindTexture(const std::string& path, const TextureAtlasData** atlas) const;

  std::shared_ptr<const DragonBonesData> owner_;
  std::shared_ptr<const ArmatureData> data_;
  std::vector<std::shared_ptr<const TextureAtlasData>> atlases_;
  std::vector<std::shared_ptr<const SkinData>> skinsInUse_;
  std::vector<std::unique_ptr<Bone>> bones_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Slot*> drawOrder_;
  Animation animation_;
  std::vector<int> lastDisplayFrame_;  // per slot timeline of the playing state
  std::shared_ptr<AnimationState> lastState_;
};

}  // namespace Scenara::Runtime::DragonBones
