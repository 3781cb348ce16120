#pragma once
// The live particles of one effect player, laid out as columns (one array per field), so that the
// per-frame update streams through memory and nothing is allocated per particle per frame. What
// all particles of one emitter share (settings, sprite, gravity, floor, the eases named by the
// settings) is one ParticleClass, looked up once when the emitter is made; a particle keeps its
// class's index. All random values of a particle are drawn in Setup; Update does arithmetic and
// ease calls only.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "media/particles/BundleData.h"
#include "media/particles/ParticleEasing.h"
#include "media/particles/ParticleSprite.h"

namespace Scenara::Runtime {
class Random;
}

namespace Scenara::Player::Particles {

class ParticleEffect;
using EffectPtr = std::shared_ptr<ParticleEffect>;

// What particles and effects call to start further effects (the effect player): turns a Spawn
// entry into a new emitter or sequence, or none.
class SpawnHost {
 public:
  virtual ~SpawnHost() = default;
  virtual EffectPtr SpawnEffect(const Spawn& entry) = 0;
  virtual Runtime::Random& Rng() = 0;
  // How many of `wanted` new particles may be added now (the host's budget of live particles).
  virtual int AllowParticles(int wanted) { return wanted; }
};

// Frame step in units of 1/60 s: k = dt / kFrameStep.
inline constexpr float kFrameStep = 0.0166666f;

struct ParticleClass {
  enum Flag : uint32_t {
    kGravity = 1u << 0,
    kMotion = 1u << 1,
    kTint = 1u << 2,
    kAlpha = 1u << 3,
    kFadeIn = 1u << 4,
    kAlphaEase = 1u << 5,
    kRotation = 1u << 6,
    kScale = 1u << 7,
    kScaleIn = 1u << 8,
    kUniformScale = 1u << 9,
    kChilds = 1u << 10,
    kSpawns = 1u << 11,
    kAlign = 1u << 12,
    kStopOnBounce = 1u << 13,
    kHalfwayList = 1u << 14,
  };
  const Settings* settings = nullptr;
  std::shared_ptr<const ParticleSprite> sprite;
  uint32_t flags = 0;
  float gravity = 0.0f;
  float floor = -1.0f;
  float blend = 1.0f;  // 1 normal blending, 0 any other mode
  float fadeInFac = 0.0f, scaleInFac = 0.0f;
  EaseFunction distanceEase = nullptr, tintEase = nullptr, alphaEase = nullptr, fadeInEase = nullptr;
  EaseFunction scaleXEase = nullptr, scaleYEase = nullptr, scaleInEase = nullptr;
  // The array forms of the eases above, for the update of whole runs of particles.
  EaseManyFunction distanceMany = nullptr, tintMany = nullptr, alphaMany = nullptr;
  EaseManyFunction scaleXMany = nullptr, scaleYMany = nullptr;
  uint32_t refs = 0;  // live particles plus the emitter holding it
};

// Makes the class of an emitter's particles (eases looked up here, once).
ParticleClass MakeParticleClass(const Emitter& emitter, std::shared_ptr<const ParticleSprite> sprite);

class ParticleStore {
 public:
  size_t Size() const { return age.size(); }
  bool Empty() const { return age.empty(); }

  // Class table (slots reused once no particle and no emitter holds them).
  uint32_t AddClass(ParticleClass c);
  void RetainClass(uint32_t index) { ++classes_[index].refs; }
  void ReleaseClass(uint32_t index);
  const ParticleClass& Class(uint32_t index) const { return classes_[index]; }
  size_t LiveClassCount() const { return classes_.size() - freeClasses_.size(); }

  // Appends a particle of that class at (x, y) with rotation, fields zeroed, and returns its index.
  size_t Append(uint32_t classIndex, float x, float y, float rotation);
  // Draws the particle's random values, fires its start spawns and starts its children.
  void Setup(size_t i, SpawnHost& host);
  // Advances one particle by dt seconds.
  void Update(size_t i, float dt, SpawnHost& host);
  // Update of every live particle, in order.
  void UpdateAll(float dt, SpawnHost& host);
  // Removes dead particles, keeping the order of the rest.
  void RemoveDead();
  void Clear();

  float BlendValue(size_t i) const { return classes_[cls[i]].blend; }
  const ParticleSprite* Sprite(size_t i) const { return classes_[cls[i]].sprite.get(); }
  // Effects following the particle (empty without `useChilds`).
  const std::vector<EffectPtr>* Children(size_t i) const {
    return childSlot[i] ? &childLists_[childSlot[i] - 1] : nullptr;
  }

  // Columns, one entry per particle (public for the renderers, benches and tests; written only here).
  std::vector<float> x, y, scaleX, scaleY, rotation, r, g, b, a;
  std::vector<float> age, lifetime, vx, vy, startX, startY;
  std::vector<float> tintR, tintG, tintB, tintDR, tintDG, tintDB;  // start and change
  std::vector<float> alphaStart, alphaChange, rotationSpeed;
  std::vector<float> scaleStartX, scaleStartY, scaleChangeX, scaleChangeY;
  std::vector<float> bounce, frictionKeep;
  std::vector<uint32_t> cls;
  std::vector<uint32_t> childSlot;   // 0 none, else 1 + index into the child lists
  std::vector<uint8_t> dead;
  std::vector<uint8_t> halfwayPending;

 private:
  template <class F>
  void ForEachColumn(F&& f);
  void UpdateOne(size_t i, float dt, SpawnHost& host, const ParticleClass& c);
  // Update of particles [begin, end) of one class that neither spawns nor has children (no call
  // out of the store): the same values as UpdateOne, computed a field at a time over blocks.
  void UpdateRun(size_t begin, size_t end, float dt, const ParticleClass& c);
  void Death(size_t i, SpawnHost& host);
  void SpawnEvent(size_t i, const std::vector<Spawn>& list, SpawnHost& host);
  uint32_t NewChildList();

  std::deque<ParticleClass> classes_;  // a deque: references stay valid while spawns add classes
  std::vector<uint32_t> freeClasses_;
  std::vector<std::vector<EffectPtr>> childLists_;
  std::vector<uint32_t> freeChildLists_;
  std::vector<uint8_t> keep_;  // scratch of RemoveDead, kept between frames
};

}  // namespace Scenara::Player::Particles
