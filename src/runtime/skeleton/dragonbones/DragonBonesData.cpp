/*
 * Turns skeleton and atlas JSON into data objects, and supplies the matrix and easing maths for
 * posing them. Within an armature, bones are read first, then slots, skins and animations, because
 * later stages look up names and indices made by earlier ones. Missing or mistyped optional fields
 * fall back to defaults, while broken structure and exceeded limits throw through Fail. The two
 * public parse functions catch that and return null with the message. Skeleton lengths are
 * multiplied by the scale as they are read, and angles become radians.
 */
#include "runtime/skeleton/dragonbones/DragonBonesData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Scenara::Runtime::DragonBones {

using nlohmann::json;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Derives from std::runtime_error so that the public functions can catch it together with JSON
// library and allocation errors as std::exception.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what) { throw ParseError(what); }

// A missing key, a JSON null and a parent that is not an object all give null, so callers handle
// them alike. The result points into the document and is valid only while that lives unchanged.
const json* Member(const json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return nullptr;
  return &*it;
}

// Clamps as a double before narrowing, so 1e40 becomes 1e30 instead of exceeding what a float can
// hold. Mistyped and non-finite values give the fallback.
float Number(const json& o, const char* key, float fallback) {
  const json* v = Member(o, key);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  if (!std::isfinite(d)) return fallback;
  return static_cast<float>(std::clamp(d, -1.0e30, 1.0e30));
}

// Numbers count as flags too: 0 is false and other values are true. A string gives the fallback.
bool Bool(const json& o, const char* key, bool fallback) {
  const json* v = Member(o, key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  return fallback;
}

std::string Text(const json& o, const char* key, const std::string& fallback = {}) {
  const json* v = Member(o, key);
  if (!v || !v->is_string()) return fallback;
  return v->get<std::string>();
}

// Null means absent or not a list, which callers treat as empty. An oversized list throws instead,
// before the caller loops over it or allocates for it.
const json* Array(const json& o, const char* key, size_t limit, const char* what) {
  const json* v = Member(o, key);
  if (!v || !v->is_array()) return nullptr;
  if (v->size() > limit) Fail(std::string("too many ") + what + " (" + std::to_string(v->size()) + ")");
  return v;
}

// Reads an array of numbers, refusing any entry that is not a finite number.
std::vector<float> Floats(const json& a, const char* what, size_t limit) {
  if (!a.is_array()) Fail(std::string(what) + " is not a list");
  if (a.size() > limit) Fail(std::string("too many values in ") + what);
  std::vector<float> out;
  out.reserve(a.size());
  for (const auto& v : a) {
    if (!v.is_number()) Fail(std::string(what) + " holds a value that is not a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) Fail(std::string(what) + " holds a value that is not finite");
    out.push_back(static_cast<float>(std::clamp(d, -1.0e30, 1.0e30)));
  }
  return out;
}

// Writing the test as !(v >= 0) also rejects NaN, for which both v < 0 and v >= count would be
// false. With a count of 3, 2 passes while 3, -1 and 1.5 fail; with a count of 0 nothing passes.
int Index(float v, size_t count, const char* what) {
  if (!(v >= 0) || v >= static_cast<float>(count) || v != std::floor(v)) Fail(std::string("bad ") + what + " index");
  return static_cast<int>(v);
}

// Only x and y take the scale; angles and scale factors have no length unit. A missing transform
// gives a default Transform.
Transform ParseTransform(const json& o, float scale) {
  Transform t;
  const json* tr = Member(o, "transform");
  if (!tr || !tr->is_object()) return t;
  t.x = Number(*tr, "x", 0) * scale;
  t.y = Number(*tr, "y", 0) * scale;
  if (Member(*tr, "rotate") || Member(*tr, "skew")) {
    t.rotation = NormalizeRadian(Number(*tr, "rotate", 0) * kDegToRad);
    t.skew = NormalizeRadian(Number(*tr, "skew", 0) * kDegToRad);
  } else {
    // skX turns the y axis, skY the x axis.
    t.rotation = NormalizeRadian(Number(*tr, "skY", 0) * kDegToRad);
    // Skew is the y axis angle relative to the x axis, and ToMatrix adds the rotation back. With
    // skY 10 and skX 30 the rotation is 10 degrees and the skew 20; equal values mean a plain
    // rotation without skew.
    t.skew = NormalizeRadian(Number(*tr, "skX", 0) * kDegToRad - t.rotation);
  }
  t.scaleX = Number(*tr, "scX", 1);
  t.scaleY = Number(*tr, "scY", 1);
  return t;
}

// Multipliers are stored as percentages, so 50 becomes 0.5 and an absent one becomes 1. Offsets
// are kept in the file's units.
ColorTransform ParseColor(const json* c) {
  ColorTransform ct;
  if (!c || !c->is_object()) return ct;
  ct.alphaMultiplier = Number(*c, "aM", 100) * 0.01f;
  ct.redMultiplier = Number(*c, "rM", 100) * 0.01f;
  ct.greenMultiplier = Number(*c, "gM", 100) * 0.01f;
  ct.blueMultiplier = Number(*c, "bM", 100) * 0.01f;
  ct.alphaOffset = Number(*c, "aO", 0);
  ct.redOffset = Number(*c, "rO", 0);
  ct.greenOffset = Number(*c, "gO", 0);
  ct.blueOffset = Number(*c, "bO", 0);
  return ct;
}

// Frame timing and easing; `position` is the running frame count of the timeline.
Frame ParseFrame(const json& f, double& position, bool tweenable) {
  Frame frame;
  double duration = Number(f, "duration", 1);
  if (!(duration >= 0)) duration = 0;
  if (duration > Limits::kMaxDurationFrames) Fail("frame duration too long");
  // Takes the start before the duration is added, so durations 5, 3 and 2 give positions 0, 5 and
  // 8. The sum is kept as a double and checked after each frame, since many short frames can also
  // exceed the limit.
  frame.position = position;
  frame.duration = duration;
  position += duration;
  if (position > Limits::kMaxDurationFrames) Fail("timeline too long");
  if (!tweenable) return frame;
  if (const json* curve = Member(f, "curve"); curve && curve->is_array() && !curve->empty()) {
    // Accepted lengths are 4, 10, 16 and so on. The check for fewer than 4 must come first,
    // because the unsigned subtraction of 4 would wrap around. A curve takes precedence over
    // tweenEasing when a frame has both.
    frame.curve = Floats(*curve, "curve", Limits::kMaxCurvePoints * 2);
    // Control point pairs: (c1, c2) for the first segment, then (point, c1, c2) per further one.
    if (frame.curve.size() < 4 || (frame.curve.size() - 4) % 6 != 0) Fail("bad curve");
    frame.tween = true;
  } else if (const json* e = Member(f, "tweenEasing"); e && e->is_number()) {
    frame.tween = true;
    frame.easing = Number(f, "tweenEasing", 0);
  }
  return frame;
}

// Keeps frames and values parallel: values[i] is what read made of the frame at frames[i]. Code
// that fills a timeline by hand must keep the two lengths equal. A missing list gives an empty
// timeline, but an entry that is not an object fails, since skipping it would shift the timing of
// those after it.
template <class T, class Read>
Timeline<T> ParseTimeline(const json* frames, bool tweenable, Read read) {
  Timeline<T> tl;
  if (!frames || !frames->is_array()) return tl;
  if (frames->size() > Limits::kMaxFramesPerTimeline) Fail("too many frames");
  double position = 0;
  tl.frames.reserve(frames->size());
  tl.values.reserve(frames->size());
  for (const auto& f : *frames) {
    if (!f.is_object()) Fail("a frame is not an object");
    tl.frames.push_back(ParseFrame(f, position, tweenable));
    tl.values.push_back(read(f));
  }
  return tl;
}

// Armature and bounding box displays keep just their name, path and transform. An unknown type is
// treated as an image, and mesh data is checked in full before it is stored.
std::shared_ptr<DisplayData> ParseDisplay(const json& d, const ArmatureData& arm, float scale) {
  auto display = std::make_shared<DisplayData>();
  std::string type = Text(d, "type", "image");
  display->name = Text(d, "name");
  display->path = Text(d, "path", display->name);
  display->transform = ParseTransform(d, scale);
  if (type == "armature") {
    display->type = DisplayType::Armature;
    return display;
  }
  if (type == "boundingBox") {
    display->type = DisplayType::BoundingBox;
    return display;
  }
  if (type != "mesh") {
    display->type = DisplayType::Image;
    if (const json* pivot = Member(d, "pivot"); pivot && pivot->is_object()) {
      display->pivotX = Number(*pivot, "x", 0.5f);
      display->pivotY = Number(*pivot, "y", 0.5f);
    }
    return display;
  }
  display->type = DisplayType::Mesh;
  const json* verts = Member(d, "vertices");
  const json* uvs = Member(d, "uvs");
  const json* tris = Member(d, "triangles");
  if (!verts || !uvs || !tris) Fail("mesh '" + display->name + "' lacks vertices, uvs or triangles");
  display->vertices = Floats(*verts, "vertices", Limits::kMaxMeshVertices * 2);
  display->uvs = Floats(*uvs, "uvs", Limits::kMaxMeshVertices * 2);
  // Vertices and UVs are flat x, y lists that later code walks with one shared index, so their
  // lengths must match.
  if (display->vertices.size() % 2 != 0 || display->uvs.size() != display->vertices.size())
    Fail("mesh '" + display->name + "' has mismatched vertices and uvs");
  // UVs are fractions of the texture region and are left unscaled.
  for (float& v : display->vertices) v *= scale;
  const size_t vertexCount = display->VertexCount();
  std::vector<float> indices = Floats(*tris, "triangles", Limits::kMaxMeshVertices * 6);
  if (indices.size() % 3 != 0) Fail("mesh '" + display->name + "' has a partial triangle");
  display->triangles.reserve(indices.size());
  // Index proves that the value names an existing vertex. The narrowing to uint16_t also relies on
  // the vertex limit being no higher than 65536.
  for (float i : indices) display->triangles.push_back(static_cast<uint16_t>(Index(i, vertexCount, "triangle")));

  const json* weights = Member(d, "weights");
  // An unweighted mesh ends here, with no weight entries or offsets added.
  if (!weights || !weights->is_array() || weights->empty()) return display;
  // Weighted: [boneCount, bone, weight, bone, weight, ...] per vertex, bones indexing "bonePose";
  // "bonePose" lists [bone, a, b, c, d, tx, ty] per bone, "slotPose" [a, b, c, d, tx, ty].
  std::vector<float> w = Floats(*weights, "weights", Limits::kMaxMeshVertices * 64);
  std::vector<float> bonePose = Member(d, "bonePose") ? Floats(*Member(d, "bonePose"), "bonePose", Limits::kMaxBones * 7)
                                                      : std::vector<float>{};
  std::vector<float> slotPose = Member(d, "slotPose") ? Floats(*Member(d, "slotPose"), "slotPose", 6)
                                                      : std::vector<float>{1, 0, 0, 1, 0, 0};
  // Without a slotPose the identity matrix above is used, so the vertices count as already being
  // in armature space. The translation parts are lengths and need the same scale as the vertices.
  if (slotPose.size() != 6 || bonePose.size() % 7 != 0) Fail("mesh '" + display->name + "' has a bad bind pose");
  Matrix slotMatrix{slotPose[0], slotPose[1], slotPose[2], slotPose[3], slotPose[4] * scale, slotPose[5] * scale};
  std::map<int, Matrix> poses;  // armature bone -> inverse bind pose
  for (size_t i = 0; i < bonePose.size(); i += 7) {
    int bone = Index(bonePose[i], arm.bones.size(), "bind pose bone");
    Matrix m{bonePose[i + 1], bonePose[i + 2], bonePose[i + 3], bonePose[i + 4], bonePose[i + 5] * scale,
             bonePose[i + 6] * scale};
    // Inverted once per bone here, because many vertices share a bone. If a bone is listed twice,
    // the last pose wins.
    poses[bone] = m.Inverse();
  }
  // One extra offset closes the list, so vertex v owns the entries from weightOffsets[v] up to,
  // but not including, weightOffsets[v + 1]. Bone counts of 2, 1 and 3 give the offsets 0, 2, 3,
  // 6.
  display->weightOffsets.reserve(vertexCount + 1);
  size_t at = 0;
  for (size_t v = 0; v < vertexCount; ++v) {
    if (at >= w.size()) Fail("mesh '" + display->name + "' has too few weights");
    float countValue = w[at++];
    if (!(countValue >= 1) || countValue > 64 || countValue != std::floor(countValue))
      Fail("mesh '" + display->name + "' has a bad bone count");
    size_t count = static_cast<size_t>(countValue);
    // Compares with what is left instead of computing an end position. The check above ensures
    // that at is at most w.size(), so the subtraction cannot wrap. The list 2, 0, 0.5, 1, 0.5
    // leaves four values after the count, just enough for two pairs.
    if (w.size() - at < count * 2) Fail("mesh '" + display->name + "' has too few weights");
    float ax, ay;
    // Takes the vertex through the slot's bind pose into armature space. The inverse bone pose
    // below then takes it into each bone's own space, where it can follow that bone's later
    // movement.
    slotMatrix.Apply(display->vertices[v * 2], display->vertices[v * 2 + 1], ax, ay);
    display->weightOffsets.push_back(static_cast<uint32_t>(display->weights.size()));
    for (size_t k = 0; k < count; ++k) {
      int bone = Index(w[at], arm.bones.size(), "weight bone");
      float weight = w[at + 1];
      at += 2;
      auto pose = poses.find(bone);
      // A bone without a bind pose entry falls back to a default Matrix rather than failing.
      Matrix inv = pose == poses.end() ? Matrix{} : pose->second;
      DisplayData::Weight entry{};
      entry.bone = static_cast<uint16_t>(bone);
      entry.weight = weight;
      inv.Apply(ax, ay, entry.x, entry.y);
      // Same path as for the vertex, slot pose first and then inverse bone pose, but without
      // translation. That suits a displacement, such as a deform offset, which must be turned and
      // scaled but not shifted.
      Matrix linear = inv * Matrix{slotMatrix.a, slotMatrix.b, slotMatrix.c, slotMatrix.d, 0, 0};
      entry.ma = linear.a, entry.mb = linear.b, entry.mc = linear.c, entry.md = linear.d;
      display->weights.push_back(entry);
    }
  }
  display->weightOffsets.push_back(static_cast<uint32_t>(display->weights.size()));
  return display;
}

// Expands a sparse frame to the mesh's full length, with zero for values not listed. The offset
// counts single coordinates, not vertices: with 8 values, offset 2 and the list 5, 6, a scale of 1
// gives 0, 0, 5, 6, 0, 0, 0, 0, which moves the second vertex.
std::vector<float> ParseDeformFrame(const json& f, size_t valueCount, float scale) {
  std::vector<float> out(valueCount, 0.0f);
  const json* verts = Member(f, "vertices");
  if (!verts) return out;
  std::vector<float> values = Floats(*verts, "deform vertices", Limits::kMaxMeshVertices * 2);
  float offsetValue = Number(f, "offset", 0);
  if (!(offsetValue >= 0) || offsetValue != std::floor(offsetValue) || offsetValue > static_cast<float>(valueCount))
    Fail("bad deform offset");
  size_t offset = static_cast<size_t>(offsetValue);
  // The offset is already known to be at most valueCount, so this unsigned subtraction cannot
  // wrap.
  if (values.size() > valueCount - offset) Fail("deform frame longer than its mesh");
  for (size_t i = 0; i < values.size(); ++i) out[offset + i] = values[i] * scale;
  return out;
}

// Draw order from (slot, offset) pairs: the listed slots move by their offsets, the others keep
// their relative order in the remaining places.
std::vector<int> ParseZOrder(const json& f, size_t slotCount) {
  const json* z = Member(f, "zOrder");
  // No list, like an empty one, gives an empty vector rather than the order 0 to n - 1, so users
  // of the result must handle both sizes.
  if (!z) return {};
  std::vector<float> pairs = Floats(*z, "zOrder", Limits::kMaxSlots * 2);
  if (pairs.empty()) return {};
  if (pairs.size() % 2 != 0) Fail("bad zOrder list");
  const int n = static_cast<int>(slotCount);
  // Maps a drawing place to a slot index, with -1 marking a place not yet taken.
  std::vector<int> order(n, -1);
  std::vector<int> unchanged;
  unchanged.reserve(n);
  int original = 0;
  for (size_t i = 0; i < pairs.size(); i += 2) {
    int slot = Index(pairs[i], slotCount, "zOrder slot");
    float offsetValue = pairs[i + 1];
    if (offsetValue != std::floor(offsetValue) || std::fabs(offsetValue) > static_cast<float>(n)) Fail("bad zOrder offset");
    // original is the next slot not yet handled, so slots must be listed in ascending order. A
    // repeated slot fails here too, because original has already moved past it.
    if (slot < original) Fail("zOrder slots out of order");
    while (original < slot) unchanged.push_back(original++);
    int target = slot + static_cast<int>(offsetValue);
    if (target < 0 || target >= n || order[target] != -1) Fail("bad zOrder offset");
    order[target] = original++;
  }
  while (original < n) unchanged.push_back(original++);
  // Filling from the last place down while taking from the back keeps the unlisted slots in their
  // relative order. With 4 slots and the pair (0, 2), slot 0 takes place 2 and slots 1, 2, 3 fill
  // the rest, giving 1, 2, 0, 3.
  for (int i = n - 1; i >= 0; --i) {
    if (order[i] != -1) continue;
    if (unchanged.empty()) Fail("bad zOrder list");
    order[i] = unchanged.back();
    unchanged.pop_back();
  }
  return order;
}

std::shared_ptr<AnimationData> ParseAnimation(const json& a, const ArmatureData& arm, float scale) {
  auto anim = std::make_shared<AnimationData>();
  anim->name = Text(a, "name");
  double duration = Number(a, "duration", 0);
  if (!(duration >= 0) || duration > Limits::kMaxDurationFrames) Fail("bad animation duration");
  anim->durationFrames = duration;
  // The division is sound because ParseArmature has already brought the frame rate into 1 to 1000.
  // 48 frames at a rate of 24 last 2 seconds.
  anim->duration = static_cast<float>(duration / arm.frameRate);
  float playTimes = Number(a, "playTimes", 1);
  // Zero is kept as it is, while a negative count becomes 1. The upper bound keeps the cast within
  // int range.
  anim->playTimes = playTimes >= 0 && playTimes < 1.0e9f ? static_cast<int>(playTimes) : 1;

  // Builds the reader for an x, y frame. Translation defaults to 0 and takes the length scale; a
  // scale factor defaults to 1 and must not take it.
  auto vec2 = [scale](float fallback, bool scaled) {
    return [=](const json& f) {
      return Vec2Value{Number(f, "x", fallback) * (scaled ? scale : 1), Number(f, "y", fallback) * (scaled ? scale : 1)};
    };
  };
  if (const json* bones = Array(a, "bone", Limits::kMaxBones, "bone timelines")) {
    for (const auto& b : *bones) {
      int bone = arm.BoneIndex(Text(b, "name"));
      // A timeline for a bone the armature lacks is dropped, so stored timelines hold valid bone
      // indices. Slot and deform timelines below follow the same rule.
      if (bone < 0) continue;
      BoneTimeline tl;
      tl.bone = bone;
      tl.translate = ParseTimeline<Vec2Value>(Member(b, "translateFrame"), true, vec2(0, true));
      tl.rotate = ParseTimeline<RotateValue>(Member(b, "rotateFrame"), true, [](const json& f) {
        float clockwise = Number(f, "clockwise", 0);
        // Unlike ParseTransform, this does not wrap the angle, so 450 degrees stays 450 and a turn
        // beyond a half circle survives.
        return RotateValue{Number(f, "rotate", 0) * kDegToRad, Number(f, "skew", 0) * kDegToRad,
                           static_cast<int>(std::clamp(clockwise, -1000.0f, 1000.0f))};
      });
      tl.scale = ParseTimeline<Vec2Value>(Member(b, "scaleFrame"), true, vec2(1, false));
      // Older files keep one combined "frame" list with a transform per frame.
      if (tl.translate.Empty() && tl.rotate.Empty() && tl.scale.Empty()) {
        if (const json* frames = Member(b, "frame")) {
          auto combined = ParseTimeline<Transform>(frames, true, [scale](const json& f) { return ParseTransform(f, scale); });
          // The three timelines get the same timing and easing, and the loop below adds one value
          // to each per frame, which keeps frames and values parallel.
          tl.translate.frames = tl.rotate.frames = tl.scale.frames = combined.frames;
          for (const auto& t : combined.values) {
            tl.translate.values.push_back({t.x, t.y});
            tl.rotate.values.push_back({t.rotation, t.skew, 0});
            tl.scale.values.push_back({t.scaleX, t.scaleY});
          }
        }
      }
      anim->bones.push_back(std::move(tl));
    }
  }
  if (const json* slots = Array(a, "slot", Limits::kMaxSlots, "slot timelines")) {
    for (const auto& s : *slots) {
      int slot = arm.SlotIndex(Text(s, "name"));
      if (slot < 0) continue;
      SlotTimeline tl;
      tl.slot = slot;
      // Not tweenable, because a display index can only switch and has no value in between. The z
      // order below is read the same way.
      tl.display = ParseTimeline<int>(Member(s, "displayFrame"), false, [](const json& f) {
        // "value" is preferred, then "displayIndex", then 0. Numbers outside the accepted range
        // become -1.
        float v = Number(f, "value", Number(f, "displayIndex", 0));
        return v >= -1 && v < 1.0e6f ? static_cast<int>(v) : -1;
      });
      tl.color = ParseTimeline<ColorTransform>(Member(s, "colorFrame"), true,
                                               [](const json& f) { return ParseColor(Member(f, "value")); });
      anim->slots.push_back(std::move(tl));
    }
  }
  if (const json* ffds = Array(a, "ffd", Limits::kMaxSlots * 4, "deform timelines")) {
    for (const auto& f : *ffds) {
      int slot = arm.SlotIndex(Text(f, "slot"));
      if (slot < 0) continue;
      std::string skinName = Text(f, "skin");
      std::string meshName = Text(f, "name");
      const DisplayData* mesh = nullptr;
      for (const auto& skin : arm.skins) {
        // An empty skin name stands for the default skin, so defaultSkin must be chosen before
        // animations are parsed. If several displays match, the last one found is used.
        if (skin->name != skinName && !(skinName.empty() && skin == arm.defaultSkin)) continue;
        if (auto* list = skin->GetDisplays(arm.slots[slot].name))
          for (const auto& d : *list)
            if (d && d->type == DisplayType::Mesh && d->name == meshName) mesh = d.get();
      }
      if (!mesh) continue;
      DeformTimeline tl;
      tl.slot = slot;
      // Raw pointer into a display owned by the armature's skins, so the animation must not be
      // used after those skins are gone.
      tl.display = mesh;
      tl.skin = skinName;
      // Counts coordinates, two per vertex, to match the unit of the deform offset.
      const size_t values = mesh->vertices.size();
      tl.deform = ParseTimeline<std::vector<float>>(Member(f, "frame"), true,
                                                    [&](const json& fr) { return ParseDeformFrame(fr, values, scale); });
      anim->deforms.push_back(std::move(tl));
    }
  }
  if (const json* z = Member(a, "zOrder"); z && z->is_object()) {
    const size_t count = arm.slots.size();
    anim->zOrder = ParseTimeline<std::vector<int>>(Member(*z, "frame"), false,
                                                    [count](const json& f) { return ParseZOrder(f, count); });
  }
  return anim;
}

std::shared_ptr<ArmatureData> ParseArmature(const json& a, float defaultRate, float scale) {
  auto arm = std::make_shared<ArmatureData>();
  arm->name = Text(a, "name");
  float rate = Number(a, "frameRate", defaultRate);
  // An out-of-range rate falls back to the document's rate, which the caller has already limited
  // to 1 to 1000.
  arm->frameRate = rate >= 1 && rate <= 1000 ? rate : defaultRate;

  // Bones: parents are placed before their children whatever the file order.
  if (const json* bones = Array(a, "bone", Limits::kMaxBones, "bones")) {
    std::vector<const json*> pending;
    for (const auto& b : *bones)
      if (b.is_object()) pending.push_back(&b);
    // Each pass appends the bones whose parent is already placed. For the file order hand, arm,
    // root, the first pass places root, the second arm and the third hand. A parent's index is
    // therefore lower than its child's, so one forward walk can compute global poses.
    while (!pending.empty()) {
      size_t before = pending.size();
      for (auto it = pending.begin(); it != pending.end();) {
        const json& b = **it;
        std::string parent = Text(b, "parent");
        int parentIndex = parent.empty() ? -1 : arm->BoneIndex(parent);
        if (!parent.empty() && parentIndex < 0) {
          ++it;
          continue;
        }
        BoneData bone;
        bone.name = Text(b, "name");
        // Names must be unique because parents, slots and timelines refer to bones by name, and
        // BoneIndex returns the first match.
        if (arm->BoneIndex(bone.name) >= 0) Fail("two bones named '" + bone.name + "'");
        bone.parent = parentIndex;
        bone.transform = ParseTransform(b, scale);
        bone.length = Number(b, "length", 0) * scale;
        bone.inheritTranslation = Bool(b, "inheritTranslation", true);
        bone.inheritRotation = Bool(b, "inheritRotation", true);
        bone.inheritScale = Bool(b, "inheritScale", true);
        bone.inheritReflection = Bool(b, "inheritReflection", true);
        arm->bones.push_back(std::move(bone));
        it = pending.erase(it);
      }
      // A pass that places nothing would repeat forever. This happens when a parent name does not
      // exist or when bones name each other as parents.
      if (pending.size() == before) Fail("a bone's parent is missing or bones form a loop");
    }
  }
  if (arm->bones.empty()) Fail("armature '" + arm->name + "' has no bones");

  if (const json* slots = Array(a, "slot", Limits::kMaxSlots, "slots")) {
    for (const auto& s : *slots) {
      if (!s.is_object()) continue;
      SlotData slot;
      slot.name = Text(s, "name");
      if (arm->SlotIndex(slot.name) >= 0) Fail("two slots named '" + slot.name + "'");
      std::string parent = Text(s, "parent");
      slot.bone = arm->BoneIndex(parent);
      if (slot.bone < 0) Fail("slot '" + slot.name + "' has no parent bone");
      float di = Number(s, "displayIndex", 0);
      slot.displayIndex = di >= -1 && di < 1.0e6f ? static_cast<int>(di) : -1;
      // Equals the slot's own index in arm->slots, so it must be taken before the push. Entries
      // skipped above do not count.
      slot.zOrder = static_cast<int>(arm->slots.size());
      slot.color = ParseColor(Member(s, "color"));
      slot.blendMode = Text(s, "blendMode");
      arm->slots.push_back(std::move(slot));
    }
  }

  if (const json* skins = Array(a, "skin", Limits::kMaxSlots, "skins")) {
    for (const auto& k : *skins) {
      if (!k.is_object()) continue;
      auto skin = std::make_shared<SkinData>();
      skin->name = Text(k, "name");
      if (const json* slots = Array(k, "slot", Limits::kMaxSlots, "skin slots")) {
        for (const auto& s : *slots) {
          std::string slotName = Text(s, "name");
          if (arm->SlotIndex(slotName) < 0) continue;
          // Creates the list even when the slot has no displays, so GetDisplays then returns an
          // empty list rather than null. A slot named twice in one skin has its displays appended.
          auto& list = skin->displays[slotName];
          if (const json* displays = Array(s, "display", Limits::kMaxDisplaysPerSlot, "displays")) {
            // An entry that is not an object becomes a null display instead of being skipped,
            // since display indices count positions in this list.
            for (const auto& d : *displays)
              list.push_back(d.is_object() ? std::shared_ptr<const DisplayData>(ParseDisplay(d, *arm, scale)) : nullptr);
          }
        }
      }
      arm->skins.push_back(skin);
    }
    // Prefers the first skin that is unnamed or called "default", and otherwise takes the first
    // skin. Animation parsing below depends on this choice.
    for (const auto& skin : arm->skins)
      if (skin->name.empty() || skin->name == "default") {
        arm->defaultSkin = skin;
        break;
      }
    if (!arm->defaultSkin && !arm->skins.empty()) arm->defaultSkin = arm->skins.front();
  }

  if (const json* anims = Array(a, "animation", Limits::kMaxAnimations, "animations")) {
    for (const auto& an : *anims) {
      if (!an.is_object()) continue;
      auto anim = ParseAnimation(an, *arm, scale);
      if (arm->GetAnimation(anim->name)) continue;  // the first of a name wins
      arm->animations.push_back(std::move(anim));
    }
  }
  // Takes the first non-empty name and does not check it against the parsed animations, so looking
  // it up may still find nothing.
  if (const json* actions = Array(a, "defaultActions", 1024, "default actions")) {
    for (const auto& act : *actions) {
      std::string play = Text(act, "gotoAndPlay");
      if (!play.empty()) {
        arm->defaultAnimation = play;
        break;
      }
    }
  }
  return arm;
}

}  // namespace

float NormalizeRadian(float value) {
  constexpr float pi = std::numbers::pi_v<float>;
  if (!std::isfinite(value)) return 0;
  float m = std::fmod(value + pi, 2 * pi);
  return m >= 0 ? m - pi : m + pi;
}

// Inverts the 2 by 2 part and then sends the translation through it, so a scale of 2 with tx 10
// gives a scale of 0.5 with tx -5. A matrix flattened to zero area has no inverse; undoing just
// its translation keeps the result free of division by zero.
Matrix Matrix::Inverse() const {
  float det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return Matrix{1, 0, 0, 1, -tx, -ty};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// (a, b) is where the x axis lands and (c, d) where the y axis lands. Skew turns just the y axis,
// on top of the rotation.
Matrix Transform::ToMatrix() const {
  Matrix m;
  m.a = std::cos(rotation) * scaleX;
  m.b = std::sin(rotation) * scaleX;
  m.c = -std::sin(rotation + skew) * scaleY;
  m.d = std::cos(rotation + skew) * scaleY;
  m.tx = x;
  m.ty = y;
  return m;
}

// Rebuilds a transform that gives the same matrix, though not always the original numbers. A
// mirror is put on scaleY and scaleX is never negative, so a scaleX of -1 comes back as a half
// turn with a scaleY of -1.
Transform Transform::FromMatrix(const Matrix& m) {
  Transform t;
  t.x = m.tx;
  t.y = m.ty;
  t.rotation = std::atan2(m.b, m.a);
  t.scaleX = std::sqrt(m.a * m.a + m.b * m.b);
  float det = m.a * m.d - m.b * m.c;
  // With a negative scaleY both c and d change sign, so the signs are turned back before the angle
  // is taken.
  float yAngle = det >= 0 ? std::atan2(-m.c, m.d) : std::atan2(m.c, -m.d);
  t.scaleY = std::sqrt(m.c * m.c + m.d * m.d) * (det >= 0 ? 1.0f : -1.0f);
  t.skew = NormalizeRadian(yAngle - t.rotation);
  return t;
}

float Frame::Ease(float progress) const {
  if (!curve.empty()) {
    // Cubic segments from (0, 0) through the listed control points to (1, 1): c1 c2 for the
    // first, then point c1 c2 per further one. x is monotone in authored curves, so y at a given
    // x is found by Newton steps on the segment's parameter, with bisection as the fallback.
    const size_t segments = (curve.size() + 2) / 6;
    auto at = [&](size_t i) -> std::pair<float, float> {  // point i of the whole control polygon
      if (i == 0) return {0.0f, 0.0f};
      if (i == segments * 3) return {1.0f, 1.0f};
      return {curve[(i - 1) * 2], curve[(i - 1) * 2 + 1]};
    };
    for (size_t seg = 0; seg < segments; ++seg) {
      auto [x0, y0] = at(seg * 3);
      auto [x1, y1] = at(seg * 3 + 1);
      auto [x2, y2] = at(seg * 3 + 2);
      auto [x3, y3] = at(seg * 3 + 3);
      // Moves on until a segment's end reaches progress; the last segment is used whatever its
      // end.
      if (progress > x3 && seg + 1 < segments) continue;
      if (progress <= x0) return y0;
      // Past these two returns x0 < progress < x3 holds, so the division by x3 - x0 below cannot
      // be by zero.
      if (progress >= x3) return y3;
      auto bez = [](float a, float b, float c, float d, float t) {
        float u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
      };
      auto slope = [](float a, float b, float c, float d, float t) {
        float u = 1 - t;
        return 3 * u * u * (b - a) + 6 * u * t * (c - b) + 3 * t * t * (d - c);
      };
      // The straight line between the segment's ends gives the first guess for the Newton steps.
      float t = (progress - x0) / (x3 - x0);
      bool converged = false;
      for (int i = 0; i < 8; ++i) {
        float err = bez(x0, x1, x2, x3, t) - progress;
        if (std::fabs(err) < 1e-6f) {
          converged = true;
          break;
        }
        float d = slope(x0, x1, x2, x3, t);
        // A nearly flat slope would throw the next step far away, so the search is left to
        // bisection. The same goes for a step that leaves 0 to 1.
        if (std::fabs(d) < 1e-6f) break;
        t -= err / d;
        if (t < 0 || t > 1) break;
      }
      if (!converged) {
        // Relies on x rising with t. Thirty halvings narrow the interval to about one billionth,
        // finer than a float can resolve near 1.
        float lo = 0, hi = 1;
        for (int i = 0; i < 30; ++i) {
          float mid = (lo + hi) * 0.5f;
          if (bez(x0, x1, x2, x3, mid) < progress) lo = mid;
          else hi = mid;
        }
        t = (lo + hi) * 0.5f;
      }
      return bez(y0, y1, y2, y3, t);
    }
    return progress;
  }
  // Number form: 0 linear; below 0 ease in; up to 1 ease out; above 1 ease in and out, with the
  // strength given by the distance from those points.
  if (easing == 0) return progress;
  float eased, strength;
  if (easing < 0) {
    eased = progress * progress;
    strength = -easing;
  } else if (easing <= 1) {
    eased = 1 - (1 - progress) * (1 - progress);
    strength = easing;
  } else {
    eased = 0.5f * (1 - std::cos(progress * std::numbers::pi_v<float>));
    strength = easing - 1;
  }
  // Blends from linear to the eased value by strength. At progress 0.5, an easing of -1 gives
  // 0.25, while 0.5 gives (0.75 - 0.5) * 0.5 + 0.5 = 0.625. A strength above 1 goes beyond the
  // eased curve.
  return (eased - progress) * strength + progress;
}

const std::vector<std::shared_ptr<const DisplayData>>* SkinData::GetDisplays(const std::string& slotName) const {
  auto it = displays.find(slotName);
  return it == displays.end() ? nullptr : &it->second;
}

// Linear search that returns -1 when the name is absent. The parser also calls it while the list
// is still growing, to detect duplicates and to find parents already placed.
int ArmatureData::BoneIndex(const std::string& n) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

int ArmatureData::SlotIndex(const std::string& n) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

const AnimationData* ArmatureData::GetAnimation(const std::string& n) const {
  for (const auto& a : animations)
    if (a->name == n) return a.get();
  return nullptr;
}

std::vector<std::string> DragonBonesData::ArmatureNames() const {
  std::vector<std::string> names;
  for (const auto& a : armatures) names.push_back(a->name);
  return names;
}

std::shared_ptr<const ArmatureData> DragonBonesData::GetArmature(const std::string& n) const {
  for (const auto& a : armatures)
    if (a->name == n) return a;
  return nullptr;
}

// The pointer refers to an entry in the map, so it is valid only while the atlas keeps that entry.
const TextureData* TextureAtlasData::GetTexture(const std::string& n) const {
  auto it = textures.find(n);
  return it == textures.end() ? nullptr : &it->second;
}

// One failing armature rejects the whole document, and no partial result is returned. The error
// text is written only on failure, so callers should test the returned pointer.
std::shared_ptr<DragonBonesData> ParseDragonBonesData(const json& document, float scale, std::string* error) {
  try {
    if (!document.is_object()) Fail("skeleton data is not an object");
    const json* armatures = Array(document, "armature", Limits::kMaxArmatures, "armatures");
    if (!armatures) Fail("skeleton data has no armature list");
    // A zero, negative, NaN or infinite scale is replaced by 1 rather than reported.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    auto data = std::make_shared<DragonBonesData>();
    data->name = Text(document, "name");
    data->version = Text(document, "version");
    float rate = Number(document, "frameRate", 24);
    data->frameRate = rate >= 1 && rate <= 1000 ? rate : 24;
    for (const auto& a : *armatures) {
      if (!a.is_object()) continue;
      auto arm = ParseArmature(a, data->frameRate, scale);
      // The first armature of a name is kept. A duplicate has been parsed in full by now, so an
      // error inside it still rejects the document.
      if (data->GetArmature(arm->name)) continue;
      data->armatures.push_back(std::move(arm));
    }
    return data;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::shared_ptr<TextureAtlasData> ParseTextureAtlasData(const json& document, float scale, std::string* error) {
  try {
    if (!document.is_object()) Fail("atlas data is not an object");
    auto atlas = std::make_shared<TextureAtlasData>();
    atlas->name = Text(document, "name");
    atlas->imagePath = Text(document, "imagePath");
    atlas->width = Number(document, "width", 0);
    atlas->height = Number(document, "height", 0);
    float fileScale = Number(document, "scale", 1);
    // Combines the file's own scale with the caller's, so 0.5 in the file and 2 from the caller
    // give 1. The sizes and regions stay in the file's units, and users of the atlas must apply
    // this factor.
    atlas->scale = (fileScale > 0 ? fileScale : 1) * (scale > 0 && std::isfinite(scale) ? scale : 1);
    if (const json* subs = Array(document, "SubTexture", Limits::kMaxSubTextures, "sub-textures")) {
      for (const auto& s : *subs) {
        if (!s.is_object()) continue;
        TextureData t;
        t.name = Text(s, "name");
        t.x = Number(s, "x", 0);
        t.y = Number(s, "y", 0);
        t.width = Number(s, "width", 0);
        t.height = Number(s, "height", 0);
        t.rotated = Bool(s, "rotated", false);
        // Either size is enough to mark a frame, and the missing one is taken from the region
        // itself. Without both, hasFrame and the frame fields keep their defaults.
        if (Member(s, "frameWidth") || Member(s, "frameHeight")) {
          t.hasFrame = true;
          t.frameX = Number(s, "frameX", 0);
          t.frameY = Number(s, "frameY", 0);
          t.frameWidth = Number(s, "frameWidth", t.width);
          t.frameHeight = Number(s, "frameHeight", t.height);
        }
        // emplace leaves an existing entry alone, so the first sub-texture of a name wins.
        atlas->textures.emplace(t.name, t);
      }
    }
    return atlas;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace Scenara::Runtime::DragonBones
