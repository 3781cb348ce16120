#pragma once
// The shared, read-only description of a Spine skeleton: bones, slots, skins with their region and
// mesh attachments, and animations made of timelines. Built by ReadSkeletonJson
// (SkeletonJson.h); shared by every Skeleton and AnimationState made from it. Immutable once
// built, so any thread may read it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/gfx/Color.h"
#include "runtime/skeleton/spine/Atlas.h"

namespace Scenara::Runtime::Spine {

// What a bone takes over from its parent's world transform (the position always follows it).
enum class TransformMode : uint8_t {
  Normal,                  // everything
  OnlyTranslation,         // only the position
  NoRotationOrReflection,  // scale and shear, without the parent's rotation and mirroring
  NoScale,                 // rotation and mirroring, without the parent's scale
  NoScaleOrReflection,     // rotation only
};

enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // always below `index`
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Color color = Color::White();
  std::string attachmentName;  // shown in the setup pose; empty: none
  BlendMode blendMode = BlendMode::Normal;
};

enum class AttachmentType : uint8_t { Region, Mesh };

struct Attachment {
  AttachmentType type = AttachmentType::Region;
  std::string name;
  std::string path;  // atlas region name
  Color color = Color::White();
  int page = -1;  // atlas page drawn from

  // Region: the four corners in the bone's space (x, y pairs: bottom left, bottom right, top
  // right, top left) and their texture coordinates.
  float offsets[8] = {};
  float regionUVs[8] = {};

  // Mesh: texture coordinates per vertex (u, v pairs in page space), triangles, and the vertices:
  // unweighted, x y pairs in the slot bone's space (`bones` empty); weighted, for each vertex the
  // influence count followed by that many bone indices in `bones`, and per influence x, y, weight
  // in `vertices`.
  std::vector<float> uvs;
  std::vector<uint16_t> triangles;
  std::vector<int> bones;
  std::vector<float> vertices;
  int vertexCount = 0;
  int hullLength = 0;

  bool Weighted() const { return !bones.empty(); }
  int DrawVertexCount() const { return type == AttachmentType::Region ? 4 : vertexCount; }
};

class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // The attachment of that name for the slot, or none.
  const Attachment* Find(int slot, const std::string& name) const;
  void Add(int slot, const std::string& name, std::shared_ptr<Attachment> attachment);
  // Every (slot, name, attachment) entry.
  struct Entry {
    int slot;
    std::string name;
    std::shared_ptr<Attachment> attachment;
  };
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::string name_;
  std::vector<Entry> entries_;
  std::vector<std::unordered_map<std::string, const Attachment*>> bySlot_;  // per slot: name -> attachment
};

// Pose values that timelines write, numbered flatly: bone b's local values at b * kBoneValues + k,
// then slot s's colour at boneCount * kBoneValues + s * 4 + channel (r, g, b, a).
enum BoneValue : int { kBoneX, kBoneY, kBoneRotation, kBoneScaleX, kBoneScaleY, kBoneShearX, kBoneShearY, kBoneValues };

enum class CurveType : uint8_t { Linear, Stepped, Bezier };

// Keyed values over time with one to four channels. Frame i holds times[i] and
// values[i * channels + c]; the curve of frame i shapes the way to frame i + 1. A bezier segment is
// kept as kBezierSamples points (time, value) per channel along the curve, in `bezier` from
// bezierStart[i] (channel c at + c * 2 * kBezierSamples); between them the value is linear.
struct CurveFrames {
  static constexpr int kBezierSamples = 16;
  int channels = 1;
  std::vector<float> times;
  std::vector<float> values;
  std::vector<CurveType> curves;
  std::vector<uint32_t> bezierStart;
  std::vector<float> bezier;

  size_t FrameCount() const { return times.size(); }
  // Values at `time` (before the first frame: the first frame's, after the last: the last's).
  void Evaluate(float time, float* out) const;
  // Appends frame `frame`'s bezier to the next one (the frame's and next frame's times and values
  // must be set): control points per channel as (time1, value1, time2, value2).
  void AddBezier(size_t frame, const float* control);
};

enum class TimelineKind : uint8_t {
  Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY,
  RGBA, RGB, Alpha, Attachment, DrawOrder,
};

struct Timeline {
  TimelineKind kind = TimelineKind::Rotate;
  int target = 0;  // bone or slot index (none for draw order)
  CurveFrames frames;
  // Attachment: per frame the attachment name (empty: none). Draw order: per frame the slot order
  // (empty: the setup order).
  std::vector<float> times;
  std::vector<std::string> names;
  std::vector<std::vector<int>> orders;
  // Pose values (see BoneValue) that the timeline writes; empty for attachment and draw order.
  int properties[4] = {-1, -1, -1, -1};
  int propertyCount = 0;
  // How a keyed value becomes the pose value: as it is (colours), added to the setup value
  // (rotate, translate, shear) or times the setup value (scale).
  enum class ValueMode : uint8_t { Absolute, AddSetup, TimesSetup } valueMode = ValueMode::Absolute;
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
  // Sorted pose values that some timeline writes, and per pose value whether one does (for mixing).
  std::vector<int> properties;
  std::vector<uint8_t> writes;
  bool Writes(int property) const {
    return property >= 0 && static_cast<size_t>(property) < writes.size() && writes[static_cast<size_t>(property)];
  }
};

class SkeletonData {
 public:
  std::string name;
  std::string version;  // the "spine" field of the file ("4.1.24")
  std::string hash;
  float x = 0, y = 0, width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;
  std::vector<Animation> animations;
  // The atlases the attachments were drawn from (kept alive with the data).
  std::vector<std::shared_ptr<Atlas>> atlases;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const Skin* FindSkin(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
  int PoseValueCount() const { return static_cast<int>(bones.size()) * kBoneValues + static_cast<int>(slots.size()) * 4; }
};

}  // namespace Scenara::Runtime::Spine
