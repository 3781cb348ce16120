#pragma once
// DragonBones skeleton and texture atlas data, parsed from the JSON skeleton file ("_ske.json",
// format 5.x) and the JSON atlas file ("_tex.json"). Plain records, immutable once parsed and
// shared by every armature built from them (shared_ptr).
//
// Coordinates are those of the files: x to the right, y DOWN, angles in radians (the files store
// degrees), a positive rotation turning clockwise on screen. Lengths are multiplied by the scale
// given to the parser.
//
// Parsing is bounded: every count and index in a file is checked against the limits below and
// against the arrays it refers to before anything is allocated; a bad file gives an error
// message, never a crash.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/gfx/Color.h"

namespace Scenara::Runtime {
class Material;
}

namespace Scenara::Runtime::DragonBones {

struct Limits {
  static constexpr size_t kMaxArmatures = 256;
  static constexpr size_t kMaxBones = 4096;
  static constexpr size_t kMaxSlots = 4096;
  static constexpr size_t kMaxDisplaysPerSlot = 1024;
  static constexpr size_t kMaxMeshVertices = 65535;  // 16-bit indices
  static constexpr size_t kMaxAnimations = 4096;
  static constexpr size_t kMaxFramesPerTimeline = 100000;
  static constexpr double kMaxDurationFrames = 1.0e7;
  static constexpr size_t kMaxCurvePoints = 1024;
  static constexpr size_t kMaxSubTextures = 65536;
};

// A 2D affine matrix: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // this * other (other applied first).
  Matrix operator*(const Matrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
  void Apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  Matrix Inverse() const;
};

// Position, rotation, skew (the y axis turns by rotation + skew) and scale.
struct Transform {
  float x = 0, y = 0;
  float rotation = 0, skew = 0;
  float scaleX = 1, scaleY = 1;

  Matrix ToMatrix() const;
  static Transform FromMatrix(const Matrix& m);
};

// Wraps an angle into [-pi, pi).
float NormalizeRadian(float value);

// Multipliers (0..1) and offsets (-255..255, applied to 0..255 channels) of a slot's colour.
struct ColorTransform {
  float alphaMultiplier = 1, redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1;
  float alphaOffset = 0, redOffset = 0, greenOffset = 0, blueOffset = 0;
};

enum class DisplayType { Image, Mesh, Armature, BoundingBox };

struct TextureData;

struct DisplayData {
  DisplayType type = DisplayType::Image;
  std::string name;
  std::string path;  // texture name; the display's name when the file gives none
  Transform transform;
  float pivotX = 0.5f, pivotY = 0.5f;  // image pivot, fractions of the frame

  // Meshes. Vertex positions in the slot's space (unweighted) or per bone (weighted).
  std::vector<float> vertices;   // x, y pairs, as given in the file (slot space)
  std::vector<float> uvs;        // u, v pairs, 0..1, v down (atlas row order)
  std::vector<uint16_t> triangles;
  // Weighted meshes: per vertex, the bones that move it. boneIndices index the armature's bones.
  struct Weight {
    uint16_t bone;
    float weight;
    float x, y;  // the vertex in that bone's space at the bind pose
    // Takes a slot-space vertex offset into that bone's space (linear part only).
    float ma, mb, mc, md;
  };
  std::vector<uint32_t> weightOffsets;  // per vertex: first entry in weights; one extra at the end
  std::vector<Weight> weights;
  bool IsWeighted() const { return !weightOffsets.empty(); }
  size_t VertexCount() const { return vertices.size() / 2; }
};

struct BoneData {
  std::string name;
  int parent = -1;  // index into the armature's bones, always below this bone's own index
  Transform transform;
  float length = 0;
  bool inheritTranslation = true, inheritRotation = true, inheritScale = true, inheritReflection = true;
};

struct SlotData {
  std::string name;
  int bone = 0;  // the parent bone
  int displayIndex = 0;
  int zOrder = 0;  // position in the armature's draw order (the slot list's order)
  ColorTransform color;
  std::string blendMode;
};

struct SkinData {
  std::string name;
  // Slot name -> the slot's displays in file order; an entry may be absent (a slot with an empty
  // place in its display list).
  std::map<std::string, std::vector<std::shared_ptr<const DisplayData>>> displays;
  const std::vector<std::shared_ptr<const DisplayData>>* GetDisplays(const std::string& slotName) const;
};

// One key frame of a timeline. `position` and `duration` are in frames of the armature's rate.
struct Frame {
  double position = 0;
  double duration = 0;
  // No tween: the frame's value holds until the next frame.
  bool tween = false;
  // Tween easing of the frame's own number form (-1..2); ignored when curve is set.
  float easing = 0;
  std::vector<float> curve;  // bezier control points between (0, 0) and (1, 1)
  float Ease(float progress) const;
};

template <class T>
struct Timeline {
  std::vector<Frame> frames;
  std::vector<T> values;  // one per frame
  bool Empty() const { return frames.empty(); }
};

struct Vec2Value {
  float x = 0, y = 0;
};
struct RotateValue {
  float rotate = 0, skew = 0;  // radians
  int clockwise = 0;           // >0 turn clockwise by that many extra turns, <0 anticlockwise, 0 shortest
};

struct BoneTimeline {
  int bone = -1;
  Timeline<Vec2Value> translate;
  Timeline<RotateValue> rotate;
  Timeline<Vec2Value> scale;
};

struct SlotTimeline {
  int slot = -1;
  Timeline<int> display;
  Timeline<ColorTransform> color;
};

// Vertex offsets of one mesh display over time: per frame, x, y pairs for every vertex (slot space).
struct DeformTimeline {
  int slot = -1;
  const DisplayData* display = nullptr;
  std::string skin;
  Timeline<std::vector<float>> deform;
};

struct AnimationData {
  std::string name;
  double durationFrames = 0;
  float duration = 0;  // seconds
  int playTimes = 1;   // 0: endless
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<DeformTimeline> deforms;
  // Draw orders: per frame, slot indices in drawing order (empty vector: the setup order).
  Timeline<std::vector<int>> zOrder;
};

struct ArmatureData {
  std::string name;
  float frameRate = 24;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;  // in setup draw order
  std::vector<std::shared_ptr<const SkinData>> skins;
  std::shared_ptr<const SkinData> defaultSkin;  // the skin named "" or "default", else the first; may be none
  std::vector<std::shared_ptr<const AnimationData>> animations;
  std::string defaultAnimation;  // from defaultActions, may be empty

  int BoneIndex(const std::string& name) const;
  int SlotIndex(const std::string& name) const;
  const AnimationData* GetAnimation(const std::string& name) const;
};

struct DragonBonesData {
  std::string name;
  std::string version;
  float frameRate = 24;
  std::vector<std::shared_ptr<const ArmatureData>> armatures;  // file order
  std::vector<std::string> ArmatureNames() const;
  std::shared_ptr<const ArmatureData> GetArmature(const std::string& name) const;
};

struct TextureData {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;  // region in atlas pixels (stored size when rotated)
  bool rotated = false;                     // stored turned a quarter clockwise
  bool hasFrame = false;
  float frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};

struct TextureAtlasData {
  std::string name;
  std::string imagePath;
  float width = 0, height = 0;
  float scale = 1;
  std::map<std::string, TextureData> textures;
  // The material the atlas draws with; set by its user after parsing.
  std::shared_ptr<Material> material;
  // Whether the runtime may release the material together with the atlas data.
  bool autoReleaseMaterial = true;
  const TextureData* GetTexture(const std::string& name) const;
};

// Parses skeleton data from a parsed JSON document. Lengths are multiplied by scale. None on a
// document that is not DragonBones skeleton data, with the reason in *error when given.
std::shared_ptr<DragonBonesData> ParseDragonBonesData(const nlohmann::json& document, float scale = 1,
                                                      std::string* error = nullptr);
// Parses texture atlas data (without its texture).
std::shared_ptr<TextureAtlasData> ParseTextureAtlasData(const nlohmann::json& document, float scale = 1,
                                                        std::string* error = nullptr);

}  // namespace Scenara::Runtime::DragonBones
