#pragma once
// The effects of a playing particle effect: emitters, which make particles in timed bursts at
// points of a shape (box, circle, ring), and sequences, which start emitters on a schedule. The
// effect player keeps them in one flat list and steps them every frame; an effect started by
// another one can follow its parent's position and rotation.
#include <memory>
#include <vector>

#include "media/particles/BundleData.h"
#include "media/particles/ParticleStore.h"

namespace Scenara::Player::Particles {

class ParticleEffect {
 public:
  virtual ~ParticleEffect() = default;
  virtual void Begin(SpawnHost& host) = 0;
  virtual void Step(float dt, ParticleStore& particles, SpawnHost& host) = 0;

  Vector2 position;
  float rotation = 0.0f;
  float baseRotation = 0.0f;
  bool finished = false;
  bool followRotation = false;
  // How many spawns within the current pass led to this effect (the player stops chains that go
  // deeper); effects that existed before the pass count 0.
  int spawnDepth = 0;
};

// Shortest interval between two bursts: a frequency range reaching 0 or below would otherwise
// never end the emission loop.
inline constexpr float kMinBurstInterval = 0.001f;

class EmitterCore {
 public:
  explicit EmitterCore(const Params& params) : params_(params) {}
  virtual ~EmitterCore() = default;
  virtual void Prepare(int /*count*/) {}
  // Sets the new particle's position and rotation from the emitter.
  virtual void Place(const ParticleEffect& emitter, float& x, float& y, float& rotation, Runtime::Random& rng) = 0;

 protected:
  Params params_;
};

class BoxEmitterCore final : public EmitterCore {
 public:
  using EmitterCore::EmitterCore;
  void Place(const ParticleEffect& emitter, float& x, float& y, float& rotation, Runtime::Random& rng) override;
};

class CircleEmitterCore final : public EmitterCore {
 public:
  using EmitterCore::EmitterCore;
  void Place(const ParticleEffect& emitter, float& x, float& y, float& rotation, Runtime::Random& rng) override;
};

class RingEmitterCore final : public EmitterCore {
 public:
  using EmitterCore::EmitterCore;
  void Prepare(int count) override;
  void Place(const ParticleEffect& emitter, float& x, float& y, float& rotation, Runtime::Random& rng) override;

  float nextAngle = 0.0f;
  float angleStep = 0.0f;
};

// "box", "circle", "ring"; none for any other type.
std::unique_ptr<EmitterCore> MakeEmitterCore(const Core& core);

class ParticleEmitter final : public ParticleEffect {
 public:
  // classIndex: the class of its particles in `store` (retained here, released when it goes), or
  // none (-1) when it has no sprite: it then emits nothing but keeps its schedule and children.
  ParticleEmitter(const Emitter& record, ParticleStore& store, int classIndex);
  ~ParticleEmitter() override;
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  void Begin(SpawnHost& host) override;
  void Step(float dt, ParticleStore& particles, SpawnHost& host) override;
  // One burst; the new particles are advanced by dt.
  void Emit(float dt, ParticleStore& particles, SpawnHost& host);

  const Emitter& Record() const { return record_; }
  const EmitterCore* Core() const { return core_.get(); }
  const std::vector<EffectPtr>& Children() const { return children_; }
  float elapsed = 0.0f;
  float nextEmission = 0.0f;

 private:
  void MoveChildren();

  const Emitter& record_;
  std::unique_ptr<EmitterCore> core_;
  ParticleStore* store_;
  int classIndex_;
  std::vector<EffectPtr> children_;
};

class ParticleSequence final : public ParticleEffect {
 public:
  explicit ParticleSequence(const Sequence& record) : record_(record) {}
  void Begin(SpawnHost& host) override;
  void Step(float dt, ParticleStore& particles, SpawnHost& host) override;
  void Advance();

  float elapsed = 0.0f;
  float nextTime = 0.0f;
  int itemIndex = -1;

 private:
  const Sequence& record_;
};

}  // namespace Scenara::Player::Particles
