#pragma once
// The two JSON documents of a particle effect: the bundle (emitters, their particle settings and
// sequences of emitters) and the sprite atlas (named frames of one texture, in the "hash" layout
// of sprite-sheet packers). Members are matched by exact name; an absent member (or one of the
// wrong JSON type) keeps the zero value. Times are seconds, angles radians, lengths atlas pixels
// of the effect's plane, whose y axis points down. Bundles are server data: the readers bound the
// document's size and nesting before parsing, and clamp numbers to finite ranges.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Player::Particles {

// Effects a particle or emitter starts: type 0 an emitter, 1 a sequence, by id.
struct Spawn {
  int type = 0;
  int id = 0;
  float scale = 0.0f;
  std::string containerId;
  bool adoptRotation = false;
};

struct Spawns {
  std::vector<Spawn> onStart;
  std::vector<Spawn> onHalfway;
  std::vector<Spawn> onBounce;
  std::vector<Spawn> onComplete;
};

struct ComponentParams {
  float animationSpeedMin = 0.0f, animationSpeedMax = 0.0f;  // seconds per clip frame
  float anchorX = 0.0f, anchorY = 0.0f;
  bool loop = false;
};

struct Params {
  float radius = 0.0f;
  bool radial = false;
  float angle = 0.0f;
  bool uniform = false;
  float width = 0.0f, height = 0.0f;
};

struct Core {
  std::string type;  // "box", "circle" or "ring"
  Params params;
};

struct Settings {
  int componentType = 0;  // 0 one atlas frame, 1 a clip of "mc_<id>_..." frames
  std::string componentID;
  ComponentParams componentParams;
  float durationMin = 0.0f, durationMax = 0.0f;
  float distanceMin = 0.0f, distanceMax = 0.0f;
  std::string distanceEase;
  float moveSpeedMin = 0.0f, moveSpeedMax = 0.0f;
  float bounceFacMin = 0.0f, bounceFacMax = 0.0f;
  float frictionMin = 0.0f, frictionMax = 0.0f;
  bool useMotion = false, useRotation = false, useAlpha = false, useScale = false, useTint = false;
  bool useChilds = false, useSpawns = false;
  bool stopOnBounce = false, align = false;
  int blendMode = 0;
  bool addOnTop = false;
  float rotationSpeedMin = 0.0f, rotationSpeedMax = 0.0f;
  bool randomRotationDirection = false, randomStartRotation = false;
  bool fadeIn = false;
  float fadeInDurationFac = 0.0f;
  std::string fadeInEase;
  float alphaStartMin = 0.0f, alphaStartMax = 0.0f, alphaEndMin = 0.0f, alphaEndMax = 0.0f;
  std::string alphaEase;
  uint32_t tintStart = 0, tintEnd = 0;  // 0xRRGGBB, top byte ignored
  std::string tintEase;
  bool scaleIn = false;
  float scaleInDurationFac = 0.0f;
  std::string scaleInEase;
  bool uniformScale = false;
  float scaleXStartMin = 0.0f, scaleXStartMax = 0.0f, scaleXEndMin = 0.0f, scaleXEndMax = 0.0f;
  std::string scaleXEase;
  float scaleYStartMin = 0.0f, scaleYStartMax = 0.0f, scaleYEndMin = 0.0f, scaleYEndMax = 0.0f;
  std::string scaleYEase;
  float scaleStartMin = 0.0f, scaleStartMax = 0.0f, scaleEndMin = 0.0f, scaleEndMax = 0.0f;
  std::string scaleEase;
  std::vector<Spawn> childs;
  Spawns spawn;
};

// Fields shared by emitters and sequences.
struct BaseEffect {
  int id = 0;
  std::string name;
  int type = 0;
  std::string containerId;
};

struct Emitter : BaseEffect {
  Core core;
  float spawnFrequencyMin = 0.0f, spawnFrequencyMax = 0.0f;
  int maxParticles = 0;  // not applied
  int spawnCountMin = 0, spawnCountMax = 0;  // min inclusive, max exclusive
  float duration = 0.0f;
  bool infinite = false;
  bool useGravity = false;
  float gravity = 0.0f;
  bool useFloor = false;
  float floorY = 0.0f;
  float rotation = 0.0f;
  float autoRotation = 0.0f;
  Settings particleSettings;
  std::vector<Spawn> childs;
};

struct EffectSettings {
  std::string componentId;  // decimal emitter id for componentType 2
  int componentType = 0;
  float delay = 0.0f;
  ComponentParams componentParams;
  float scaleMin = 0.0f, scaleMax = 0.0f;
  float alphaMin = 0.0f, alphaMax = 0.0f;
  float rotationMin = 0.0f, rotationMax = 0.0f;
  int blendMode = 0, tint = 0;
  float duration = 0.0f;
  std::string containerId, triggerValue;
};

struct Sequence : BaseEffect {
  float delay = 0.0f;
  float scaleMin = 0.0f, scaleMax = 0.0f;
  std::vector<EffectSettings> effects;
};

struct BundleData {
  std::string name;
  std::string spritesheetFilter;
  int maxParticles = 0;  // not applied
  bool useBlendModes = false;
  std::vector<Emitter> emitters;
  std::vector<Sequence> sequences;

  // First emitter with that id / exact name, first sequence with that id; null when none.
  const Emitter* FindEmitter(int id) const;
  const Emitter* FindEmitterByName(std::string_view name) const;
  const Sequence* FindSequence(int id) const;
};

struct Pos {
  float x = 0.0f, y = 0.0f;
};
struct Size {
  float w = 0.0f, h = 0.0f;
};
struct PosSize {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct Frame {
  PosSize frame;  // pixels from the texture's top left
  bool rotated = false;
  bool trimmed = false;
  PosSize spriteSourceSize;  // w, h: the particle's quad size
  Size sourceSize;
  Pos pivot;
};

struct Meta {
  std::string image;
  Size size;
  std::string format, version, scale;
};

struct AtlasData {
  std::map<std::string, Frame> frames;  // by key, in ascending key order
  Meta meta;
};

// Limits on a document before it is parsed.
inline constexpr size_t kMaxDocumentBytes = size_t{16} << 20;
inline constexpr int kMaxDocumentDepth = 32;
// Float members are clamped to this magnitude so that the simulation stays finite; smaller
// magnitudes than kMinMagnitude read as 0.
inline constexpr float kMaxMagnitude = 1.0e6f;
inline constexpr float kMinMagnitude = 1.0e-20f;

// The records of a document, or none with the reason in *error.
std::optional<BundleData> ReadBundle(std::string_view json, std::string* error = nullptr);
std::optional<AtlasData> ReadAtlas(std::string_view json, std::string* error = nullptr);

// The texture path of an atlas: an image name without "/" lies in the atlas file's folder; one
// with "/" is used as it stands. Empty when the atlas names no image.
std::string AtlasImagePath(std::string_view atlasPath, const AtlasData& atlas);

}  // namespace Scenara::Player::Particles
