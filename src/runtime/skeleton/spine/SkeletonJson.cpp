/*
 * Reads a Spine skeleton from JSON text into a SkeletonData, or returns null with an error
 * message. ReadSkeletonJson checks the text, parses it and hands the tree to a Reader, which works
 * through bones, slots, skins, linked meshes and animations in that order, each stage resolving
 * names against what is already stored. Broken structure and unknown names stop the read by
 * exception, while optional numbers and colours fall back to defaults. Positions are multiplied by
 * the load scale on the way in, and texture coordinates are mapped through the atlas if there is
 * one.
 */
#include "runtime/skeleton/spine/SkeletonJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

#include "runtime/core/JsonNesting.h"

namespace Scenara::Runtime::Spine {
namespace {

using Json = nlohmann::json;

// Carries a message about bad content up to ReadSkeletonJson, which catches it and returns null
// with the text. Fail throws it from deep inside the reading, so the read methods need no error
// results.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& message) { throw ReadError(message); }

const Json* Member(const Json& o, const char* name) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(name);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}

// Lenient, for optional fields: a missing, non-numeric or huge value quietly becomes the fallback.
// The limit of 1e9 also keeps later casts to int in range.
float Num(const Json& o, const char* name, float fallback) {
  const Json* v = Member(o, name);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e9) return fallback;
  return static_cast<float>(d);
}

// Strict counterpart of Num for packed arrays, where a made-up value, such as a wrong bone count,
// would misread what follows. The caller must keep i inside the array.
float NumberAt(const Json& a, size_t i) {
  const Json& v = a[i];
  if (!v.is_number()) Fail("a number was expected");
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail("a number out of range");
  return static_cast<float>(d);
}

std::string Str(const Json& o, const char* name, const std::string& fallback = {}) {
  const Json* v = Member(o, name);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

const Json& ArrayOf(const Json& o, const char* name) {
  // The empty array is static because a reference is returned; a local one would be gone by the
  // time the caller loops over it. A present value of the wrong type is an error, unlike a missing
  // or null one.
  static const Json empty = Json::array();
  const Json* v = Member(o, name);
  if (!v) return empty;
  if (!v->is_array()) Fail(std::string("\"") + name + "\" is not an array");
  return *v;
}

const Json& ObjectOf(const Json& o, const char* name) {
  static const Json empty = Json::object();
  const Json* v = Member(o, name);
  if (!v) return empty;
  if (!v->is_object()) Fail(std::string("\"") + name + "\" is not an object");
  return *v;
}

// "RRGGBB" or "RRGGBBAA" (hex, no '#').
Color ParseColor(const std::string& text, Color fallback) {
  if (text.size() != 6 && text.size() != 8) return fallback;
  // Alpha starts at 1 so that six digits give an opaque colour: "FF8000" becomes 1, 128 / 255, 0,
  // 1.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size() / 2; ++i) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, v, 16);
    // from_chars stops at the first character that is no hex digit, so the end has to be checked
    // too: "1G" parses as 1 but leaves the G.
    if (ec != std::errc() || p != text.data() + 2 * i + 2) return fallback;
    ch[i] = static_cast<float>(v) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

TransformMode ParseTransformMode(const std::string& s) {
  if (s == "onlyTranslation") return TransformMode::OnlyTranslation;
  if (s == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
  if (s == "noScale") return TransformMode::NoScale;
  if (s == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
  return TransformMode::Normal;
}

BlendMode ParseBlendMode(const std::string& s) {
  if (s == "additive") return BlendMode::Additive;
  if (s == "multiply") return BlendMode::Multiply;
  if (s == "screen") return BlendMode::Screen;
  return BlendMode::Normal;
}

// Holds the state of a single read: the result under construction, the linked meshes still waiting
// for their parent, and the raw texture coordinates they will need. ReadSkeletonJson makes a new
// one for each document.
class Reader {
 public:
  Reader(std::shared_ptr<Atlas> atlas, float scale) : atlas_(std::move(atlas)), scale_(scale) {}

  std::shared_ptr<SkeletonData> Read(const Json& root) {
    data_ = std::make_shared<SkeletonData>();
    const Json& skeleton = ObjectOf(root, "skeleton");
    data_->version = Str(skeleton, "spine");
    if (data_->version.empty()) Fail("the skeleton names no Spine version (\"skeleton\".\"spine\")");
    if (!IsSupportedVersion(data_->version))
      Fail("Spine skeleton version " + data_->version + " is not supported (4.0 to 4.2 are)");
    data_->hash = Str(skeleton, "hash");
    data_->x = Num(skeleton, "x", 0);
    data_->y = Num(skeleton, "y", 0);
    data_->width = Num(skeleton, "width", 0);
    data_->height = Num(skeleton, "height", 0);
    if (atlas_) data_->atlases.push_back(atlas_);
    // This order is required: slots name bones, skins name slots, and weighted vertices are
    // checked against the full bone count. Animations come last since their pose value numbers
    // depend on the final numbers of bones and slots.
    ReadBones(ArrayOf(root, "bones"));
    ReadSlots(ArrayOf(root, "slots"));
    ReadSkins(root);
    ResolveLinkedMeshes();
    const Json& animations = ObjectOf(root, "animations");
    for (auto it = animations.begin(); it != animations.end(); ++it) ReadAnimation(it.key(), it.value());
    return data_;
  }

 private:
  void ReadBones(const Json& bones) {
    if (bones.size() > kMaxBones) Fail("more than " + std::to_string(kMaxBones) + " bones");
    for (const Json& b : bones) {
      if (!b.is_object()) Fail("a bone is not an object");
      BoneData d;
      d.name = Str(b, "name");
      if (d.name.empty()) Fail("a bone has no name");
      if (data_->FindBone(d.name) >= 0) Fail("bone \"" + d.name + "\" is defined twice");
      d.index = static_cast<int>(data_->bones.size());
      std::string parent = Str(b, "parent");
      if (!parent.empty()) {
        // Only bones already stored can be found, so a parent's index is below its child's and a
        // single pass in index order meets parents first. This also rules out cycles and a bone
        // that names itself.
        d.parent = data_->FindBone(parent);
        if (d.parent < 0) Fail("bone \"" + d.name + "\": parent \"" + parent + "\" is not defined before it");
      } else if (d.index > 0) {
        Fail("bone \"" + d.name + "\" has no parent (only the first bone may be the root)");
      }
      // Lengths and positions take the load scale; angles, shear and scale factors are not
      // distances and stay as they are.
      d.length = Num(b, "length", 0) * scale_;
      d.x = Num(b, "x", 0) * scale_;
      d.y = Num(b, "y", 0) * scale_;
      d.rotation = Num(b, "rotation", 0);
      d.scaleX = Num(b, "scaleX", 1);
      d.scaleY = Num(b, "scaleY", 1);
      d.shearX = Num(b, "shearX", 0);
      d.shearY = Num(b, "shearY", 0);
      std::string mode = Str(b, "transform");
      if (mode.empty()) mode = Str(b, "inherit");
      d.transformMode = ParseTransformMode(mode);
      data_->bones.push_back(std::move(d));
    }
  }

  void ReadSlots(const Json& slots) {
    if (slots.size() > kMaxSlots) Fail("more than " + std::to_string(kMaxSlots) + " slots");
    for (const Json& s : slots) {
      if (!s.is_object()) Fail("a slot is not an object");
      SlotData d;
      d.name = Str(s, "name");
      if (d.name.empty()) Fail("a slot has no name");
      if (data_->FindSlot(d.name) >= 0) Fail("slot \"" + d.name + "\" is defined twice");
      d.index = static_cast<int>(data_->slots.size());
      std::string bone = Str(s, "bone");
      d.bone = data_->FindBone(bone);
      if (d.bone < 0) Fail("slot \"" + d.name + "\": bone \"" + bone + "\" not found");
      d.color = ParseColor(Str(s, "color"), Color::White());
      d.attachmentName = Str(s, "attachment");
      d.blendMode = ParseBlendMode(Str(s, "blend"));
      data_->slots.push_back(std::move(d));
    }
  }

  void ReadSkins(const Json& root) {
    const Json* skins = Member(root, "skins");
    if (!skins) return;
    if (!skins->is_array()) Fail("\"skins\" is not an array");
    for (const Json& s : *skins) {
      if (!s.is_object()) Fail("a skin is not an object");
      std::string name = Str(s, "name");
      if (name.empty()) Fail("a skin has no name");
      if (data_->FindSkin(name)) Fail("skin \"" + name + "\" is defined twice");
      auto skin = std::make_unique<Skin>(name);
      const Json& slots = ObjectOf(s, "attachments");
      for (auto si = slots.begin(); si != slots.end(); ++si) {
        int slot = data_->FindSlot(si.key());
        if (slot < 0) Fail("skin \"" + name + "\": slot \"" + si.key() + "\" not found");
        if (!si.value().is_object()) Fail("skin \"" + name + "\": attachments of slot \"" + si.key() + "\" are not an object");
        for (auto ai = si.value().begin(); ai != si.value().end(); ++ai) {
          auto attachment = ReadAttachment(ai.value(), ai.key(), slot, name);
          if (attachment) skin->Add(slot, ai.key(), std::move(attachment));
        }
      }
      // The plain pointer stays good after the move, because moving a unique_ptr leaves the skin
      // itself where it is.
      if (name == "default") data_->defaultSkin = skin.get();
      data_->skins.push_back(std::move(skin));
    }
  }

  // The region for an attachment; none without an atlas.
  const AtlasRegion* FindRegion(const std::string& path, const std::string& what) {
    // Without an atlas the read can still succeed, and the callers fall back to untrimmed texture
    // coordinates and page -1. With one, an unknown region stops the whole read.
    if (!atlas_) return nullptr;
    const AtlasRegion* r = atlas_->FindRegion(path);
    if (!r) Fail("region \"" + path + "\" not found in the atlas (" + what + ")");
    return r;
  }

  std::shared_ptr<Attachment> ReadAttachment(const Json& j, const std::string& key, int slot, const std::string& skin) {
    if (!j.is_object()) Fail("attachment \"" + key + "\" is not an object");
    std::string type = Str(j, "type", "region");
    auto a = std::make_shared<Attachment>();
    // Names fall back in a chain: the key names the attachment, and the attachment's name gives
    // the region path. A key "arm" with only a "path" of "arm-red" is still found as "arm" but
    // drawn from "arm-red".
    a->name = Str(j, "name", key);
    a->path = Str(j, "path", a->name);
    a->color = ParseColor(Str(j, "color"), Color::White());
    const std::string what = "attachment \"" + a->name + "\" of skin \"" + skin + "\"";
    if (type == "region") {
      a->type = AttachmentType::Region;
      const AtlasRegion* region = FindRegion(a->path, what);
      float x = Num(j, "x", 0) * scale_, y = Num(j, "y", 0) * scale_;
      float sx = Num(j, "scaleX", 1), sy = Num(j, "scaleY", 1), rot = Num(j, "rotation", 0);
      float w = Num(j, "width", 32) * scale_, h = Num(j, "height", 32) * scale_;
      SetRegionCorners(*a, region, x, y, rot, sx, sy, w, h);
      return a;
    }
    if (type == "mesh" || type == "linkedmesh") {
      a->type = AttachmentType::Mesh;
      // The parent may sit in a skin that has not been read yet, so just the link is stored here.
      // The skin and the link share the same object, and ResolveLinkedMeshes fills it in place
      // later.
      if (type == "linkedmesh") {
        LinkedMesh link;
        link.attachment = a;
        link.slot = slot;
        link.parent = Str(j, "parent");
        link.skin = Str(j, "skin", "default");
        link.what = what;
        if (link.parent.empty()) Fail(what + ": a linked mesh names no parent");
        linked_.push_back(std::move(link));
        return a;
      }
      const Json& uvs = ArrayOf(j, "uvs");
      const Json& triangles = ArrayOf(j, "triangles");
      const Json& vertices = ArrayOf(j, "vertices");
      if (uvs.size() % 2 != 0) Fail(what + ": odd number of texture coordinates");
      if (uvs.size() / 2 > static_cast<size_t>(kMaxMeshVertices))
        Fail(what + ": more than " + std::to_string(kMaxMeshVertices) + " vertices");
      // The vertex count comes from the texture coordinates, since the length of the vertices
      // array depends on the weighting. It must be set before the triangle check and
      // ReadMeshVertices use it.
      a->vertexCount = static_cast<int>(uvs.size() / 2);
      std::vector<float> raw(uvs.size());
      for (size_t i = 0; i < uvs.size(); ++i) raw[i] = NumberAt(uvs, i);
      if (triangles.size() % 3 != 0) Fail(what + ": triangle indices are not a multiple of 3");
      a->triangles.reserve(triangles.size());
      for (size_t i = 0; i < triangles.size(); ++i) {
        const Json& t = triangles[i];
        if (!t.is_number_integer()) Fail(what + ": a triangle index is not an integer");
        long long v = t.get<long long>();
        // Checked before narrowing to 16 bits, where 65536 would turn into 0 and pass for a valid
        // index.
        if (v < 0 || v >= a->vertexCount) Fail(what + ": triangle index " + std::to_string(v) + " out of range");
        a->triangles.push_back(static_cast<uint16_t>(v));
      }
      ReadMeshVertices(*a, vertices, what);
      a->hullLength = static_cast<int>(Num(j, "hull", 0));
      const AtlasRegion* region = FindRegion(a->path, what);
      SetMeshUVs(*a, region, raw);
      // Kept in image coordinates for linked meshes, which may map them into a different region.
      // The move comes last, as SetMeshUVs still reads raw.
      rawUVs_[a.get()] = std::move(raw);
      return a;
    }
    // Bounding boxes, paths, points and clipping are not drawn.
    return nullptr;
  }

  void ReadMeshVertices(Attachment& a, const Json& vertices, const std::string& what) {
    const size_t n = static_cast<size_t>(a.vertexCount);
    // The length tells the two layouts apart. A weighted vertex takes at least 5 numbers (count,
    // bone, x, y, weight), so a list of exactly 2 per vertex cannot be weighted.
    if (vertices.size() == n * 2) {
      a.vertices.resize(n * 2);
      for (size_t i = 0; i < n * 2; ++i) a.vertices[i] = NumberAt(vertices, i) * scale_;
      return;
    }
    // Weighted: per vertex the bone count, then bone, x, y, weight for each.
    size_t i = 0;
    const size_t boneCount = data_->bones.size();
    for (size_t v = 0; v < n; ++v) {
      if (i >= vertices.size()) Fail(what + ": weighted vertices end early");
      float countValue = NumberAt(vertices, i++);
      if (countValue < 1 || countValue > static_cast<float>(boneCount) || countValue != std::floor(countValue))
        Fail(what + ": bad bone count " + std::to_string(countValue) + " for a vertex");
      const size_t count = static_cast<size_t>(countValue);
      // i is at most the size here, so the subtraction cannot wrap, and the four reads per
      // influence below stay inside the array.
      if (vertices.size() - i < count * 4) Fail(what + ": weighted vertices end early");
      // The input 2, 0, 10, 0, 0.5, 3, -4, 0, 0.5 at scale 1 adds 2, 0, 3 to bones and 10, 0, 0.5,
      // -4, 0, 0.5 to vertices. The weight is a share, not a distance, so it is not scaled.
      a.bones.push_back(static_cast<int>(count));
      for (size_t k = 0; k < count; ++k) {
        float bone = NumberAt(vertices, i++);
        if (bone < 0 || bone >= static_cast<float>(boneCount) || bone != std::floor(bone))
          Fail(what + ": bone index out of range");
        a.bones.push_back(static_cast<int>(bone));
        a.vertices.push_back(NumberAt(vertices, i++) * scale_);
        a.vertices.push_back(NumberAt(vertices, i++) * scale_);
        a.vertices.push_back(NumberAt(vertices, i++));
      }
    }
    if (i != vertices.size()) Fail(what + ": vertices do not match the texture coordinates");
  }

  void SetRegionCorners(Attachment& a, const AtlasRegion* region, float x, float y, float rotation, float sx,
                        float sy, float w, float h) {
    // The packed part of the original image, in the attachment's frame before scale and rotation.
    float left = -w / 2, bottom = -h / 2, right = w / 2, top = h / 2;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
      // Packing may cut off borders of the image, so the corners cover just the kept part. With w
      // = 100, an original width of 200, offsetX 20 and width 160, kx is 0.5, left is -50 + 10 =
      // -40 and right is -40 + 80 = 40.
      const float kx = w / static_cast<float>(region->originalWidth);
      const float ky = h / static_cast<float>(region->originalHeight);
      left = -w / 2 + static_cast<float>(region->offsetX) * kx;
      bottom = -h / 2 + static_cast<float>(region->offsetY) * ky;
      right = left + static_cast<float>(region->width) * kx;
      top = bottom + static_cast<float>(region->height) * ky;
    }
    const float r = rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
      // Scale comes first, then rotation, then the move to x, y; rotating first would stretch
      // along the bone's axes rather than the attachment's. At 90 degrees a scaled corner (10, 0)
      // lands at (x, y + 10).
      const float px = corners[i][0] * sx, py = corners[i][1] * sy;
      a.offsets[2 * i] = x + px * cs - py * sn;
      a.offsets[2 * i + 1] = y + px * sn + py * cs;
    }
    a.page = region ? region->page : -1;
    const float st[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
      // st follows the order of the corners above, with t running down from the top. Without a
      // region t is flipped, so the bottom left corner gets (0, 0).
      if (region)
        region->PageUV(st[i][0], st[i][1], atlas_->PageWidth(region->page), atlas_->PageHeight(region->page),
                       a.regionUVs[2 * i], a.regionUVs[2 * i + 1]);
      else
        a.regionUVs[2 * i] = st[i][0], a.regionUVs[2 * i + 1] = 1.0f - st[i][1];
    }
  }

  // Mesh texture coordinates are given over the original (untrimmed) image, top left = (0, 0).
  void SetMeshUVs(Attachment& a, const AtlasRegion* region, const std::vector<float>& raw) {
    a.page = region ? region->page : -1;
    a.uvs.resize(raw.size());
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      float s = raw[i], t = raw[i + 1];
      if (!region) {
        a.uvs[i] = s, a.uvs[i + 1] = 1.0f - t;
        continue;
      }
      // At least 1, so that a region with a zero size cannot cause a division by zero below.
      const float ow = static_cast<float>(std::max(1, region->originalWidth));
      const float oh = static_cast<float>(std::max(1, region->originalHeight));
      const float pw = static_cast<float>(std::max(1, region->width));
      const float ph = static_cast<float>(std::max(1, region->height));
      const float top = oh - static_cast<float>(region->offsetY) - ph;  // packed top, from the original's top
      const float ps = (s * ow - static_cast<float>(region->offsetX)) / pw;
      // With an original height of 100, offsetY 10 and a packed height of 60, top is 30, so t =
      // 0.3 gives pt = 0 and t = 0.9 gives pt = 1. A vertex over the trimmed border falls outside
      // 0 to 1.
      const float pt = (t * oh - top) / ph;
      region->PageUV(ps, pt, atlas_->PageWidth(region->page), atlas_->PageHeight(region->page), a.uvs[i], a.uvs[i + 1]);
    }
  }

  void ResolveLinkedMeshes() {
    // Runs once all skins are in, so a link may point to a later skin.
    for (auto& link : linked_) {
      const Skin* skin = data_->FindSkin(link.skin);
      if (!skin) Fail(link.what + ": skin \"" + link.skin + "\" of its parent not found");
      const Attachment* parent = skin->Find(link.slot, link.parent);
      // rawUVs_ has entries just for meshes that carry their own geometry, so a link to another
      // linked mesh is refused. The result therefore does not depend on the order of the links.
      if (!parent || parent->type != AttachmentType::Mesh || !rawUVs_.count(parent))
        Fail(link.what + ": parent mesh \"" + link.parent + "\" not found");
      Attachment& a = *link.attachment;
      a.vertexCount = parent->vertexCount;
      a.triangles = parent->triangles;
      a.bones = parent->bones;
      a.vertices = parent->vertices;
      a.hullLength = parent->hullLength;
      // The geometry is copied, but the region comes from the linked mesh's own path, so the
      // parent's original texture coordinates are mapped again for it. Copying the parent's
      // finished uvs would show the parent's image.
      const AtlasRegion* region = FindRegion(a.path, link.what);
      SetMeshUVs(a, region, rawUVs_[parent]);
    }
  }

  // Frames of one curve timeline: `names` are the value keys of each channel with their default.
  void ReadCurve(const Json& keys, CurveFrames& f, std::initializer_list<std::pair<const char*, float>> names,
                 float valueScale, const std::string& what) {
    f.channels = static_cast<int>(names.size());
    const size_t n = keys.size();
    f.times.reserve(n);
    f.values.reserve(n * names.size());
    for (size_t i = 0; i < n; ++i) {
      const Json& k = keys[i];
      if (!k.is_object()) Fail(what + ": a key is not an object");
      float t = std::max(0.0f, Num(k, "time", 0));
      // Times must not go back, since Evaluate finds frames by binary search. A key earlier than
      // the one before takes that one's time: 0.5, 0.2, 0.8 becomes 0.5, 0.5, 0.8.
      if (!f.times.empty()) t = std::max(t, f.times.back());
      f.times.push_back(t);
      for (auto [name, fallback] : names) f.values.push_back(Num(k, name, fallback) * valueScale);
    }
    // Comes after the loop, because a bezier needs the time and values of the following frame.
    ReadCurveShapes(keys, f, valueScale);
  }

  void ReadColorCurve(const Json& keys, CurveFrames& f, int channels, const std::string& what) {
    f.channels = channels;
    for (size_t i = 0; i < keys.size(); ++i) {
      const Json& k = keys[i];
      if (!k.is_object()) Fail(what + ": a key is not an object");
      float t = std::max(0.0f, Num(k, "time", 0));
      if (!f.times.empty()) t = std::max(t, f.times.back());
      f.times.push_back(t);
      // Alpha timelines store a plain number under "value", the others a hex string. For three
      // channels the parsed alpha is dropped, and a missing or malformed colour counts as white.
      if (channels == 1) {
        f.values.push_back(Num(k, "value", 1));
      } else {
        Color c = ParseColor(Str(k, "color"), Color::White());
        const float ch[4] = {c.r, c.g, c.b, c.a};
        for (int i2 = 0; i2 < channels; ++i2) f.values.push_back(ch[i2]);
      }
    }
    ReadCurveShapes(keys, f, 1);
  }

  void ReadCurveShapes(const Json& keys, CurveFrames& f, float valueScale) {
    const size_t n = f.times.size();
    f.curves.assign(n, CurveType::Linear);
    f.bezierStart.assign(n, 0);
    // Stops before the last frame, which has no segment after it; AddBezier would also have no
    // next frame to read.
    for (size_t i = 0; i + 1 < n; ++i) {
      const Json* curve = Member(keys[i], "curve");
      if (!curve) continue;
      if (curve->is_string()) {
        if (curve->get<std::string>() == "stepped") f.curves[i] = CurveType::Stepped;
        continue;
      }
      // An array too short for all channels leaves its segment Linear instead of failing, though a
      // bad number in a long enough array does fail.
      if (!curve->is_array() || curve->size() < 4 * static_cast<size_t>(f.channels)) continue;
      float control[16];
      for (size_t c = 0; c < 4 * static_cast<size_t>(f.channels); ++c) {
        control[c] = NumberAt(*curve, c);
        // Even places hold times and odd ones values, and the values need the same scale as the
        // keys. At 0.5, the numbers 0.1, 40, 0.2, 80 become 0.1, 20, 0.2, 40.
        if (c % 2 == 1) control[c] *= valueScale;
      }
      f.curves[i] = CurveType::Bezier;
      f.AddBezier(i, control);
    }
  }

  void ReadAnimation(const std::string& name, const Json& j) {
    if (!j.is_object()) Fail("animation \"" + name + "\" is not an object");
    Animation anim;
    anim.name = name;
    // Slot colours are numbered after all bone values. With 2 bones of 7 values each, slot 1
    // starts at 14 + 4 = 18 and its alpha is 21.
    const int boneValues = static_cast<int>(data_->bones.size()) * kBoneValues;
    const Json& bones = ObjectOf(j, "bones");
    for (auto bi = bones.begin(); bi != bones.end(); ++bi) {
      int bone = data_->FindBone(bi.key());
      const std::string what = "animation \"" + name + "\", bone \"" + bi.key() + "\"";
      if (bone < 0) Fail(what + " not found");
      if (!bi.value().is_object()) Fail(what + ": timelines are not an object");
      for (auto ti = bi.value().begin(); ti != bi.value().end(); ++ti) {
        if (!ti.value().is_array()) Fail(what + ": timeline \"" + ti.key() + "\" is not an array");
        // An empty timeline would leave times empty, and back() below needs at least one frame.
        if (ti.value().empty()) continue;
        const std::string& tn = ti.key();
        Timeline t;
        t.target = bone;
        const int base = bone * kBoneValues;
        auto props = [&](std::initializer_list<int> values) {
          // The order of properties matches the channels in the frames. For bone 2, base is 14, so
          // translate writes values 14 and 15 from channels 0 and 1.
          for (int v : values) t.properties[t.propertyCount++] = base + v;
        };
        // The fallbacks are neutral for the way a value is applied: 0 where it is added to the
        // setup pose, 1 where it multiplies. Of the bone timelines, just the translate ones pass
        // scale_, as the others hold no distances.
        if (tn == "rotate") {
          t.kind = TimelineKind::Rotate, props({kBoneRotation});
          ReadCurve(ti.value(), t.frames, {{"value", 0.0f}}, 1, what);
        } else if (tn == "translate") {
          t.kind = TimelineKind::Translate, props({kBoneX, kBoneY});
          ReadCurve(ti.value(), t.frames, {{"x", 0.0f}, {"y", 0.0f}}, scale_, what);
        } else if (tn == "translatex") {
          t.kind = TimelineKind::TranslateX, props({kBoneX});
          ReadCurve(ti.value(), t.frames, {{"value", 0.0f}}, scale_, what);
        } else if (tn == "translatey") {
          t.kind = TimelineKind::TranslateY, props({kBoneY});
          ReadCurve(ti.value(), t.frames, {{"value", 0.0f}}, scale_, what);
        } else if (tn == "scale") {
          t.kind = TimelineKind::Scale, props({kBoneScaleX, kBoneScaleY});
          ReadCurve(ti.value(), t.frames, {{"x", 1.0f}, {"y", 1.0f}}, 1, what);
        } else if (tn == "scalex") {
          t.kind = TimelineKind::ScaleX, props({kBoneScaleX});
          ReadCurve(ti.value(), t.frames, {{"value", 1.0f}}, 1, what);
        } else if (tn == "scaley") {
          t.kind = TimelineKind::ScaleY, props({kBoneScaleY});
          ReadCurve(ti.value(), t.frames, {{"value", 1.0f}}, 1, what);
        } else if (tn == "shear") {
          t.kind = TimelineKind::Shear, props({kBoneShearX, kBoneShearY});
          ReadCurve(ti.value(), t.frames, {{"x", 0.0f}, {"y", 0.0f}}, 1, what);
        } else if (tn == "shearx") {
          t.kind = TimelineKind::ShearX, props({kBoneShearX});
          ReadCurve(ti.value(), t.frames, {{"value", 0.0f}}, 1, what);
        } else if (tn == "sheary") {
          t.kind = TimelineKind::ShearY, props({kBoneShearY});
          ReadCurve(ti.value(), t.frames, {{"value", 0.0f}}, 1, what);
        } else {
          continue;  // inherit and other bone timelines are not read
        }
        const bool scale = t.kind == TimelineKind::Scale || t.kind == TimelineKind::ScaleX || t.kind == TimelineKind::ScaleY;
        t.valueMode = scale ? Timeline::ValueMode::TimesSetup : Timeline::ValueMode::AddSetup;
        anim.duration = std::max(anim.duration, t.frames.times.back());
        anim.timelines.push_back(std::move(t));
      }
    }
    const Json& slots = ObjectOf(j, "slots");
    for (auto si = slots.begin(); si != slots.end(); ++si) {
      int slot = data_->FindSlot(si.key());
      const std::string what = "animation \"" + name + "\", slot \"" + si.key() + "\"";
      if (slot < 0) Fail(what + " not found");
      if (!si.value().is_object()) Fail(what + ": timelines are not an object");
      const int base = boneValues + slot * 4;
      for (auto ti = si.value().begin(); ti != si.value().end(); ++ti) {
        if (!ti.value().is_array()) Fail(what + ": timeline \"" + ti.key() + "\" is not an array");
        if (ti.value().empty()) continue;
        const std::string& tn = ti.key();
        Timeline t;
        t.target = slot;
        // Names are not numbers, so these keys skip the curve code and fill times and names side
        // by side. propertyCount stays 0, which keeps the timeline out of the tables built below.
        if (tn == "attachment") {
          t.kind = TimelineKind::Attachment;
          for (const Json& k : ti.value()) {
            if (!k.is_object()) Fail(what + ": a key is not an object");
            float time = std::max(0.0f, Num(k, "time", 0));
            if (!t.times.empty()) time = std::max(time, t.times.back());
            t.times.push_back(time);
            t.names.push_back(Str(k, "name"));
          }
          anim.duration = std::max(anim.duration, t.times.back());
          anim.timelines.push_back(std::move(t));
          continue;
        }
        if (tn == "rgba" || tn == "color") {
          t.kind = TimelineKind::RGBA;
          for (int c = 0; c < 4; ++c) t.properties[t.propertyCount++] = base + c;
          ReadColorCurve(ti.value(), t.frames, 4, what);
        } else if (tn == "rgb") {
          t.kind = TimelineKind::RGB;
          for (int c = 0; c < 3; ++c) t.properties[t.propertyCount++] = base + c;
          ReadColorCurve(ti.value(), t.frames, 3, what);
        } else if (tn == "alpha") {
          t.kind = TimelineKind::Alpha;
          t.properties[t.propertyCount++] = base + 3;
          ReadColorCurve(ti.value(), t.frames, 1, what);
        } else {
          continue;  // dark colours (rgba2, rgb2) and sequences are not read
        }
        anim.duration = std::max(anim.duration, t.frames.times.back());
        anim.timelines.push_back(std::move(t));
      }
    }
    const Json* order = Member(j, "drawOrder");
    if (!order) order = Member(j, "draworder");
    if (order) {
      if (!order->is_array()) Fail("animation \"" + name + "\": \"drawOrder\" is not an array");
      if (!order->empty()) ReadDrawOrder(*order, anim, "animation \"" + name + "\", draw order");
    }
    // Two timelines can write the same value, such as translate and translatex on one bone. The
    // list is sorted before unique, which removes repeats only when they are neighbours.
    for (const auto& t : anim.timelines)
      for (int p = 0; p < t.propertyCount; ++p) anim.properties.push_back(t.properties[p]);
    std::sort(anim.properties.begin(), anim.properties.end());
    anim.properties.erase(std::unique(anim.properties.begin(), anim.properties.end()), anim.properties.end());
    // Sized by the full pose, so each property indexes inside it; bones and slots must already be
    // complete.
    anim.writes.assign(static_cast<size_t>(data_->PoseValueCount()), 0);
    for (int p : anim.properties) anim.writes[static_cast<size_t>(p)] = 1;
    data_->animations.push_back(std::move(anim));
  }

  void ReadDrawOrder(const Json& keys, Animation& anim, const std::string& what) {
    Timeline t;
    t.kind = TimelineKind::DrawOrder;
    const int n = static_cast<int>(data_->slots.size());
    for (const Json& k : keys) {
      if (!k.is_object()) Fail(what + ": a key is not an object");
      float time = std::max(0.0f, Num(k, "time", 0));
      if (!t.times.empty()) time = std::max(time, t.times.back());
      t.times.push_back(time);
      const Json& offsets = ArrayOf(k, "offsets");
      if (offsets.empty()) {
        // An empty order still has to be added, so that orders stays level with times.
        t.orders.emplace_back();
        continue;
      }
      // Each listed slot moves by its offset; the others keep their order in the places left.
      std::vector<int> order(static_cast<size_t>(n), -1);
      std::vector<bool> moved(static_cast<size_t>(n), false);
      for (const Json& o : offsets) {
        int slot = data_->FindSlot(Str(o, "slot"));
        if (slot < 0) Fail(what + ": slot \"" + Str(o, "slot") + "\" not found");
        float offset = Num(o, "offset", 0);
        // Bounding the offset first keeps the cast and the sum below within int. A fraction is cut
        // off, so 1.5 moves by 1.
        if (std::fabs(offset) > static_cast<float>(n)) Fail(what + ": offset out of range");
        const int target = slot + static_cast<int>(offset);
        if (target < 0 || target >= n || order[static_cast<size_t>(target)] != -1 || moved[static_cast<size_t>(slot)])
          Fail(what + ": offsets do not give an order");
        order[static_cast<size_t>(target)] = slot;
        moved[static_cast<size_t>(slot)] = true;
      }
      int next = 0;
      // As many places are free as slots are unmoved, so next stays below n whenever a slot is
      // needed. With 4 slots and slot 0 moved by 2, order goes from -1, -1, 0, -1 to 1, 2, 0, 3.
      for (auto& place : order) {
        if (place != -1) continue;
        while (moved[static_cast<size_t>(next)]) ++next;
        place = next++;
      }
      t.orders.push_back(std::move(order));
    }
    anim.duration = std::max(anim.duration, t.times.back());
    anim.timelines.push_back(std::move(t));
  }

  // A mesh that still lacks its geometry. slot is the one the linked mesh sits in, and the parent
  // is searched in that same slot; what is the text that opens error messages.
  struct LinkedMesh {
    std::shared_ptr<Attachment> attachment;
    int slot = 0;
    std::string parent, skin, what;
  };

  std::shared_ptr<Atlas> atlas_;
  float scale_;
  std::shared_ptr<SkeletonData> data_;
  std::vector<LinkedMesh> linked_;
  // Keyed by address, which works because the skins keep the attachments alive while the reader
  // runs.
  std::map<const Attachment*, std::vector<float>> rawUVs_;
};

}  // namespace

bool IsSupportedVersion(std::string_view version) {
  int major = -1, minor = -1;
  auto dot = version.find('.');
  if (dot == std::string_view::npos) return false;
  auto [p1, e1] = std::from_chars(version.data(), version.data() + dot, major);
  if (e1 != std::errc() || p1 != version.data() + dot) return false;
  auto rest = version.substr(dot + 1);
  // The minor number may be followed by other text: "4.1.24" leaves ".24" unread and passes, while
  // "4.10" reads as 10 and is refused.
  auto [p2, e2] = std::from_chars(rest.data(), rest.data() + rest.size(), minor);
  if (e2 != std::errc() || p2 == rest.data()) return false;
  return major == 4 && minor >= 0 && minor <= 2;
}

std::shared_ptr<SkeletonData> ReadSkeletonJson(std::string_view json, const std::shared_ptr<Atlas>& atlas, float scale,
                                               std::string* error) {
  auto fail = [&](std::string message) -> std::shared_ptr<SkeletonData> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  // Size and nesting are checked on the raw text, before the parser spends memory on it.
  if (json.size() > kMaxSkeletonJsonBytes)
    return fail("skeleton file is larger than " + std::to_string(kMaxSkeletonJsonBytes) + " bytes");
  if (Runtime::JsonNestingDepth(json, kMaxSkeletonJsonDepth) > kMaxSkeletonJsonDepth)
    return fail("skeleton file nests deeper than " + std::to_string(kMaxSkeletonJsonDepth) + " levels");
  if (!std::isfinite(scale) || scale <= 0) return fail("skeleton scale must be positive");
  Json doc = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("skeleton file is not valid JSON");
  if (!doc.is_object()) return fail("skeleton file is not a JSON object");
  try {
    Reader reader(atlas, scale);
    return reader.Read(doc);
  } catch (const ReadError& e) {
    return fail(e.what());
  } catch (const Json::exception& e) {
    // An error thrown by the JSON library while reading ends the same way as a ReadError, so
    // neither leaves this function. Half-built data is released with the reader.
    return fail(std::string("skeleton file: ") + e.what());
  }
}

}  // namespace Scenara::Runtime::Spine
