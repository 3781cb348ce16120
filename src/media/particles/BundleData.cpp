/*
 * Turns the text of a particle bundle or a sprite atlas into plain records. ReadBundle and
 * ReadAtlas first pass the text through ParseDocument, the one place where a document can be
 * refused; after that the Read overloads copy single members and the record readers nest them.
 * Everything below the top level is lenient: a missing or mistyped member leaves the record's
 * default in place and reports no error. The lookups return pointers into the bundle's own
 * vectors.
 */
#include "media/particles/BundleData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/core/JsonNesting.h"

namespace Scenara::Player::Particles {
namespace {

using Json = nlohmann::json;

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// The size test comes first, then a scan of the text, then the parse, and the first failure writes
// its reason and ends the read. On success *error is left as it was, so callers must go by the
// returned optional.
std::optional<Json> ParseDocument(std::string_view text, const char* what, std::string* error) {
  if (text.size() > kMaxDocumentBytes) {
    SetError(error, std::string(what) + " is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
    return std::nullopt;
  }
  // Measured on the raw text, before any tree is built: 32 levels pass, 33 are refused.
  if (Runtime::JsonNestingDepth(text, kMaxDocumentDepth) > kMaxDocumentDepth) {
    SetError(error, std::string(what) + " nests deeper than " + std::to_string(kMaxDocumentDepth) + " levels");
    return std::nullopt;
  }
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before the document is used.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    SetError(error, std::string(what) + " is not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    SetError(error, std::string(what) + " is not a JSON object");
    return std::nullopt;
  }
  return doc;
}

// Also null when `o` is not an object, so the readers may descend into a value of any JSON type
// without testing it first. The pointer goes into the parsed document and lives no longer than
// that.
const Json* Member(const Json& o, const char* name) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(name);
  return it == o.end() ? nullptr : &*it;
}

// Integers are accepted too. The limits are applied in double, before the narrowing, because a
// value such as 1e300 does not fit a float; it ends as 1e6, and -5e6 as -1e6.
void Read(const Json& o, const char* name, float& out) {
  const Json* v = Member(o, name);
  if (!v || !v->is_number()) return;
  double d = v->get<double>();
  if (!std::isfinite(d)) return;
  // Magnitudes below kMinMagnitude read as 0: no denormal durations reach the eases.
  if (std::fabs(d) < double{kMinMagnitude}) d = 0.0;
  out = static_cast<float>(std::clamp(d, -double{kMaxMagnitude}, double{kMaxMagnitude}));
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
void Read(const Json& o, const char* name, int& out) {
  const Json* v = Member(o, name);
  if (!v || !v->is_number()) return;
  // Integers are clamped in their own 64-bit type. Signed and unsigned are kept apart because a
  // value above the int64_t range would turn negative if it were read as signed.
  if (v->is_number_integer()) {
    if (v->is_number_unsigned()) {
      out = static_cast<int>(std::min<uint64_t>(v->get<uint64_t>(), std::numeric_limits<int>::max()));
    } else {
      out = static_cast<int>(std::clamp<int64_t>(v->get<int64_t>(), std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
    }
    return;
  }
  double d = v->get<double>();
  if (!std::isfinite(d)) return;
  // Fractions are cut towards zero, 2.7 to 2 and -2.7 to -2. The clamp must come before the cast,
  // since converting an out-of-range double to int is undefined.
  out = static_cast<int>(std::clamp(std::trunc(d), double{std::numeric_limits<int>::min()},
                                    double{std::numeric_limits<int>::max()}));
}

// Colours: the low 24 bits matter; negative numbers are taken as their two's complement.
void Read(const Json& o, const char* name, uint32_t& out) {
  // For example -65536 becomes 0xFFFF0000, whose low 24 bits are the colour 0xFF0000.
  const Json* v = Member(o, name);
  if (!v || !v->is_number()) return;
  if (v->is_number_unsigned()) out = static_cast<uint32_t>(v->get<uint64_t>());
  else if (v->is_number_integer()) out = static_cast<uint32_t>(v->get<int64_t>());
  else {
    double d = v->get<double>();
    // The bound lies just below 2^63 (about 9.22e18), which keeps the cast to int64_t defined;
    // larger values leave `out` unchanged. The step through int64_t lets negative fractions wrap
    // just as negative integers do.
    if (std::isfinite(d) && std::fabs(d) < 9.0e18) out = static_cast<uint32_t>(static_cast<int64_t>(d));
  }
}

// Numbers are not taken as truth values: a member written as 1 leaves the default.
void Read(const Json& o, const char* name, bool& out) {
  const Json* v = Member(o, name);
  if (v && v->is_boolean()) out = v->get<bool>();
}

void Read(const Json& o, const char* name, std::string& out) {
  const Json* v = Member(o, name);
  if (v && v->is_string()) out = v->get<std::string>();
}

// Each array element gives one record, even an element that is not an object: that one becomes a
// record of defaults, so count and order match the document. Records are appended, so `out` should
// start empty.
template <class T, class F>
void ReadList(const Json& o, const char* name, std::vector<T>& out, F&& readOne) {
  const Json* v = Member(o, name);
  if (!v || !v->is_array()) return;
  out.reserve(v->size());
  for (const Json& item : *v) {
    T record;
    readOne(item, record);
    out.push_back(std::move(record));
  }
}

void ReadSpawn(const Json& o, Spawn& s) {
  Read(o, "type", s.type);
  Read(o, "id", s.id);
  Read(o, "scale", s.scale);
  Read(o, "containerId", s.containerId);
  Read(o, "adoptRotation", s.adoptRotation);
}

void ReadComponentParams(const Json& o, ComponentParams& p) {
  Read(o, "animationSpeedMin", p.animationSpeedMin);
  Read(o, "animationSpeedMax", p.animationSpeedMax);
  Read(o, "anchorX", p.anchorX);
  Read(o, "anchorY", p.anchorY);
  Read(o, "loop", p.loop);
}

// The `use...` switches gate nothing here: the ranges behind them are read even when a switch is
// off. MakeParticleClass later turns the switches into flags.
void ReadSettings(const Json& o, Settings& s) {
  Read(o, "componentType", s.componentType);
  Read(o, "componentID", s.componentID);
  if (const Json* p = Member(o, "componentParams")) ReadComponentParams(*p, s.componentParams);
  Read(o, "durationMin", s.durationMin);
  Read(o, "durationMax", s.durationMax);
  Read(o, "distanceMin", s.distanceMin);
  Read(o, "distanceMax", s.distanceMax);
  Read(o, "distanceEase", s.distanceEase);
  Read(o, "moveSpeedMin", s.moveSpeedMin);
  Read(o, "moveSpeedMax", s.moveSpeedMax);
  Read(o, "bounceFacMin", s.bounceFacMin);
  Read(o, "bounceFacMax", s.bounceFacMax);
  Read(o, "frictionMin", s.frictionMin);
  Read(o, "frictionMax", s.frictionMax);
  Read(o, "useMotion", s.useMotion);
  Read(o, "useRotation", s.useRotation);
  Read(o, "useAlpha", s.useAlpha);
  Read(o, "useScale", s.useScale);
  Read(o, "useTint", s.useTint);
  Read(o, "useChilds", s.useChilds);
  Read(o, "useSpawns", s.useSpawns);
  Read(o, "stopOnBounce", s.stopOnBounce);
  Read(o, "align", s.align);
  Read(o, "blendMode", s.blendMode);
  Read(o, "addOnTop", s.addOnTop);
  Read(o, "rotationSpeedMin", s.rotationSpeedMin);
  Read(o, "rotationSpeedMax", s.rotationSpeedMax);
  Read(o, "randomRotationDirection", s.randomRotationDirection);
  Read(o, "randomStartRotation", s.randomStartRotation);
  Read(o, "fadeIn", s.fadeIn);
  Read(o, "fadeInDurationFac", s.fadeInDurationFac);
  Read(o, "fadeInEase", s.fadeInEase);
  Read(o, "alphaStartMin", s.alphaStartMin);
  Read(o, "alphaStartMax", s.alphaStartMax);
  Read(o, "alphaEndMin", s.alphaEndMin);
  Read(o, "alphaEndMax", s.alphaEndMax);
  Read(o, "alphaEase", s.alphaEase);
  Read(o, "tintStart", s.tintStart);
  Read(o, "tintEnd", s.tintEnd);
  Read(o, "tintEase", s.tintEase);
  Read(o, "scaleIn", s.scaleIn);
  Read(o, "scaleInDurationFac", s.scaleInDurationFac);
  Read(o, "scaleInEase", s.scaleInEase);
  Read(o, "uniformScale", s.uniformScale);
  Read(o, "scaleXStartMin", s.scaleXStartMin);
  Read(o, "scaleXStartMax", s.scaleXStartMax);
  Read(o, "scaleXEndMin", s.scaleXEndMin);
  Read(o, "scaleXEndMax", s.scaleXEndMax);
  Read(o, "scaleXEase", s.scaleXEase);
  Read(o, "scaleYStartMin", s.scaleYStartMin);
  Read(o, "scaleYStartMax", s.scaleYStartMax);
  Read(o, "scaleYEndMin", s.scaleYEndMin);
  Read(o, "scaleYEndMax", s.scaleYEndMax);
  Read(o, "scaleYEase", s.scaleYEase);
  Read(o, "scaleStartMin", s.scaleStartMin);
  Read(o, "scaleStartMax", s.scaleStartMax);
  Read(o, "scaleEndMin", s.scaleEndMin);
  Read(o, "scaleEndMax", s.scaleEndMax);
  Read(o, "scaleEase", s.scaleEase);
  ReadList(o, "childs", s.childs, ReadSpawn);
  // `spawn` is an object with one list per event, while `childs` above is a plain array of the
  // same records.
  if (const Json* sp = Member(o, "spawn")) {
    ReadList(*sp, "onStart", s.spawn.onStart, ReadSpawn);
    ReadList(*sp, "onHalfway", s.spawn.onHalfway, ReadSpawn);
    ReadList(*sp, "onBounce", s.spawn.onBounce, ReadSpawn);
    ReadList(*sp, "onComplete", s.spawn.onComplete, ReadSpawn);
  }
}

// Takes the common base by reference, so ReadEmitter and ReadSequence fill these fields in place
// in their own records.
void ReadBase(const Json& o, BaseEffect& e) {
  Read(o, "id", e.id);
  Read(o, "name", e.name);
  Read(o, "type", e.type);
  Read(o, "containerId", e.containerId);
}

// `core` and its `params` may each be missing; the levels below a missing one then keep their
// defaults.
void ReadEmitter(const Json& o, Emitter& e) {
  ReadBase(o, e);
  if (const Json* core = Member(o, "core")) {
    Read(*core, "type", e.core.type);
    if (const Json* p = Member(*core, "params")) {
      Read(*p, "radius", e.core.params.radius);
      Read(*p, "radial", e.core.params.radial);
      Read(*p, "angle", e.core.params.angle);
      Read(*p, "uniform", e.core.params.uniform);
      Read(*p, "width", e.core.params.width);
      Read(*p, "height", e.core.params.height);
    }
  }
  Read(o, "spawnFrequencyMin", e.spawnFrequencyMin);
  Read(o, "spawnFrequencyMax", e.spawnFrequencyMax);
  Read(o, "maxParticles", e.maxParticles);
  Read(o, "spawnCountMin", e.spawnCountMin);
  Read(o, "spawnCountMax", e.spawnCountMax);
  Read(o, "duration", e.duration);
  Read(o, "infinite", e.infinite);
  Read(o, "useGravity", e.useGravity);
  Read(o, "gravity", e.gravity);
  Read(o, "useFloor", e.useFloor);
  Read(o, "floorY", e.floorY);
  Read(o, "rotation", e.rotation);
  Read(o, "autoRotation", e.autoRotation);
  if (const Json* s = Member(o, "particleSettings")) ReadSettings(*s, e.particleSettings);
  ReadList(o, "childs", e.childs, ReadSpawn);
}

// `componentId` is text here, unlike the numeric `id` of an emitter: "7" is kept, while a bare 7
// is skipped and leaves the string empty.
void ReadEffectSettings(const Json& o, EffectSettings& e) {
  Read(o, "componentId", e.componentId);
  Read(o, "componentType", e.componentType);
  Read(o, "delay", e.delay);
  if (const Json* p = Member(o, "componentParams")) ReadComponentParams(*p, e.componentParams);
  Read(o, "scaleMin", e.scaleMin);
  Read(o, "scaleMax", e.scaleMax);
  Read(o, "alphaMin", e.alphaMin);
  Read(o, "alphaMax", e.alphaMax);
  Read(o, "rotationMin", e.rotationMin);
  Read(o, "rotationMax", e.rotationMax);
  Read(o, "blendMode", e.blendMode);
  Read(o, "tint", e.tint);
  Read(o, "duration", e.duration);
  Read(o, "containerId", e.containerId);
  Read(o, "triggerValue", e.triggerValue);
}

void ReadSequence(const Json& o, Sequence& s) {
  ReadBase(o, s);
  Read(o, "delay", s.delay);
  Read(o, "scaleMin", s.scaleMin);
  Read(o, "scaleMax", s.scaleMax);
  ReadList(o, "effects", s.effects, ReadEffectSettings);
}

// The four numbers are independent: {"x": 4} sets x and leaves y, w and h as they were.
void ReadPosSize(const Json& o, const char* name, PosSize& out) {
  if (const Json* v = Member(o, name)) {
    Read(*v, "x", out.x);
    Read(*v, "y", out.y);
    Read(*v, "w", out.w);
    Read(*v, "h", out.h);
  }
}

}  // namespace

// A record without an `id` keeps 0, so a search for 0 can find it. The pointer goes into
// `emitters` and is invalidated when that vector reallocates or the bundle is destroyed.
const Emitter* BundleData::FindEmitter(int id) const {
  for (const auto& e : emitters)
    if (e.id == id) return &e;
  return nullptr;
}

const Emitter* BundleData::FindEmitterByName(std::string_view wanted) const {
  for (const auto& e : emitters)
    if (e.name == wanted) return &e;
  return nullptr;
}

// Emitters and sequences are searched apart, so the same id may name one of each; the caller has
// to know which kind it wants.
const Sequence* BundleData::FindSequence(int id) const {
  for (const auto& s : sequences)
    if (s.id == id) return &s;
  return nullptr;
}

// Fails only when ParseDocument does: the document {} gives a bundle without emitters or
// sequences.
std::optional<BundleData> ReadBundle(std::string_view json, std::string* error) {
  auto doc = ParseDocument(json, "particle bundle", error);
  if (!doc) return std::nullopt;
  BundleData b;
  Read(*doc, "name", b.name);
  Read(*doc, "spritesheetFilter", b.spritesheetFilter);
  Read(*doc, "maxParticles", b.maxParticles);
  Read(*doc, "useBlendModes", b.useBlendModes);
  ReadList(*doc, "emitters", b.emitters, ReadEmitter);
  ReadList(*doc, "sequences", b.sequences, ReadSequence);
  return b;
}

std::optional<AtlasData> ReadAtlas(std::string_view json, std::string* error) {
  auto doc = ParseDocument(json, "sprite atlas", error);
  if (!doc) return std::nullopt;
  AtlasData a;
  // Only the object layout is read. If `frames` is an array, the atlas is still returned, but
  // without frames.
  if (const Json* frames = Member(*doc, "frames"); frames && frames->is_object()) {
    for (const auto& [key, value] : frames->items()) {
      Frame f;
      ReadPosSize(value, "frame", f.frame);
      Read(value, "rotated", f.rotated);
      Read(value, "trimmed", f.trimmed);
      ReadPosSize(value, "spriteSourceSize", f.spriteSourceSize);
      if (const Json* s = Member(value, "sourceSize")) {
        Read(*s, "w", f.sourceSize.w);
        Read(*s, "h", f.sourceSize.h);
      }
      if (const Json* p = Member(value, "pivot")) {
        Read(*p, "x", f.pivot.x);
        Read(*p, "y", f.pivot.y);
      }
      // Keys are unique within a parsed JSON object, so emplace never meets one that is already
      // there.
      a.frames.emplace(key, f);
    }
  }
  if (const Json* meta = Member(*doc, "meta")) {
    Read(*meta, "image", a.meta.image);
    if (const Json* s = Member(*meta, "size")) {
      Read(*s, "w", a.meta.size.w);
      Read(*s, "h", a.meta.size.h);
    }
    Read(*meta, "format", a.meta.format);
    Read(*meta, "version", a.meta.version);
    // Kept as text like the two members above: "0.5" is stored, a bare 0.5 is skipped.
    Read(*meta, "scale", a.meta.scale);
  }
  return a;
}

// For example "fx/smoke.json" with the image "smoke.png" gives "fx/smoke.png". An atlas path
// without a slash gives the image name alone.
std::string AtlasImagePath(std::string_view atlasPath, const AtlasData& atlas) {
  const std::string& image = atlas.meta.image;
  if (image.empty()) return {};
  if (image.find('/') != std::string::npos) return image;
  auto slash = atlasPath.rfind('/');
  if (slash == std::string_view::npos) return image;
  return std::string(atlasPath.substr(0, slash + 1)) + image;
}

}  // namespace Scenara::Player::Particles
