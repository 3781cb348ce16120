/*
 * Steps emitters and sequences and places new particles. An emitter catches up on the bursts due
 * since its last step; for each burst it prepares its core, asks the core for a place per
 * particle, then appends, sets up and ages that particle in the store. A sequence waits for the
 * time of its current item and asks the host to start an emitter. Records are held by reference
 * and the store by pointer, so both have to outlive the effects.
 */
#include "media/particles/ParticleEffect.h"

#include <cmath>

#include "runtime/core/Random.h"

namespace Scenara::Player::Particles {
namespace {

constexpr float kPi = 3.14159265358979f;

// Turns the vector (dx, dy) by angle in radians: (1, 0) turned by pi / 2 becomes (0, 1).
void Turn(float dx, float dy, float angle, float& outX, float& outY) {
  const float c = std::cos(angle), s = std::sin(angle);
  outX = dx * c - dy * s;
  outY = dx * s + dy * c;
}

}  // namespace

void BoxEmitterCore::Place(const ParticleEffect& emitter, float& x, float& y, float& rotation,
                           Runtime::Random& rng) {
  const float w = rng.Range(-params_.width, params_.width) * 0.5f;
  const float h = rng.Range(-params_.height, params_.height) * 0.5f;
  const float theta = emitter.rotation;
  float dx, dy;
  Turn(w, h, theta, dx, dy);
  x = emitter.position.x + dx;
  y = emitter.position.y + dy;
  // The offset angle is taken before turning, so theta has to be added to make the particle point
  // away from the centre: w = 1, h = 1 gives theta + pi / 4.
  rotation = params_.radial ? theta + std::atan2(h, w) : theta;
}

void CircleEmitterCore::Place(const ParticleEffect& emitter, float& x, float& y, float& rotation,
                              Runtime::Random& rng) {
  // An angle of practically 0 means the whole circle; otherwise it is the full opening, spread
  // half to each side of the emitter's rotation.
  const float offset = std::fabs(params_.angle) < 0.001f ? rng.Range(-kPi, kPi)
                                                         : rng.Range(-params_.angle, params_.angle) * 0.5f;
  const float phi = emitter.rotation + offset;
  x = emitter.position.x;
  y = emitter.position.y;
  if (params_.radius > 0.001f) {
    const float distance = rng.Range(0.0f, params_.radius);
    x += std::cos(phi) * distance;
    y += std::sin(phi) * distance;
  }
  rotation = params_.radial ? phi : emitter.rotation;
}

void RingEmitterCore::Prepare(int count) {
  const float angle = params_.angle;
  // From about 6.18 radians up the ring counts as closed and is divided by count, because a
  // particle at both ends would land twice on one spot. An open arc is divided by count - 1 so
  // that both ends are filled: pi with 3 particles gives -pi / 2, 0 and pi / 2.
  if (6.2831855f - angle < 0.1f) {
    nextAngle = angle;
    angleStep = count > 0 ? angle / static_cast<float>(count) : 0.0f;
  } else {
    nextAngle = -angle / 2.0f;
    // A single particle of an arc sits at its start; the step is never used then.
    angleStep = count > 1 ? angle / static_cast<float>(count - 1) : 0.0f;
  }
}

void RingEmitterCore::Place(const ParticleEffect& emitter, float& x, float& y, float& rotation,
                            Runtime::Random& rng) {
  float offset;
  if (params_.uniform) {
    offset = nextAngle;
    // Each uniform placement moves the angle on, so Prepare has to run before every burst to set
    // it back.
    nextAngle += angleStep;
  } else {
    offset = rng.Range(-params_.angle, params_.angle) * 0.5f;
  }
  const float phi = emitter.rotation + offset;
  x = emitter.position.x + std::cos(phi) * params_.radius;
  y = emitter.position.y + std::sin(phi) * params_.radius;
  rotation = params_.radial ? phi : emitter.rotation;
}

std::unique_ptr<EmitterCore> MakeEmitterCore(const Core& core) {
  if (core.type == "box") return std::make_unique<BoxEmitterCore>(core.params);
  if (core.type == "circle") return std::make_unique<CircleEmitterCore>(core.params);
  if (core.type == "ring") return std::make_unique<RingEmitterCore>(core.params);
  return nullptr;
}

ParticleEmitter::ParticleEmitter(const Emitter& record, ParticleStore& store, int classIndex)
    : record_(record), core_(MakeEmitterCore(record.core)), store_(&store), classIndex_(classIndex) {
  rotation = record.rotation;
}

ParticleEmitter::~ParticleEmitter() {
  if (classIndex_ >= 0) store_->ReleaseClass(static_cast<uint32_t>(classIndex_));
}

// The host returns null when it starts nothing, and that child is skipped. Later moves of this
// emitter reach the children through MoveChildren.
void ParticleEmitter::Begin(SpawnHost& host) {
  for (const Spawn& entry : record_.childs) {
    EffectPtr effect = host.SpawnEffect(entry);
    if (!effect) continue;
    effect->position = position;
    if (entry.adoptRotation) effect->rotation += rotation;
    children_.push_back(std::move(effect));
  }
}

void ParticleEmitter::MoveChildren() {
  for (auto& child : children_) {
    child->position = position;
    // Recomputed from baseRotation each time; adding to the current rotation would pile up the
    // parent's angle step after step.
    if (child->followRotation) child->rotation = child->baseRotation + rotation;
  }
}

void ParticleEmitter::Step(float dt, ParticleStore& particles, SpawnHost& host) {
  elapsed += dt;
  if (!record_.infinite) {
    // So short a duration is normally over before the loop below gets a turn, so its burst is
    // emitted ahead of the expiry check.
    if (record_.duration < 0.001f && !finished) Emit(0.0f, particles, host);
    if (elapsed > record_.duration) {
      finished = true;
      return;
    }
  }
  // The factor 60 makes autoRotation an amount per sixtieth of a second, whatever the frame rate.
  rotation += dt * 60.0f * record_.autoRotation;
  // Makes up every burst missed since the last step, each with its own age. With elapsed = 0.5,
  // nextEmission = 0 and a fixed interval of 0.2, the ages are 0.5, 0.3 and 0.1, and the next
  // burst is due at 0.6.
  while (nextEmission < elapsed) {
    Emit(elapsed - nextEmission, particles, host);
    float interval = host.Rng().Range(record_.spawnFrequencyMin, record_.spawnFrequencyMax);
    // Written as a negated comparison so that a NaN interval is replaced too.
    if (!(interval >= kMinBurstInterval)) interval = kMinBurstInterval;
    nextEmission += interval;
  }
  MoveChildren();
}

void ParticleEmitter::Emit(float dt, ParticleStore& particles, SpawnHost& host) {
  if (classIndex_ < 0) return;
  Runtime::Random& rng = host.Rng();
  const int drawn = rng.Range(record_.spawnCountMin, record_.spawnCountMax);
  // Only a positive count goes to the budget, which converts it to an unsigned size; zero or less
  // just skips the loop. Prepare gets the reduced count, so a ring spaces the particles really
  // made.
  const int n = drawn > 0 ? host.AllowParticles(drawn) : drawn;
  if (core_) core_->Prepare(n);
  for (int k = 0; k < n; ++k) {
    float x = position.x, y = position.y, rot = rotation;
    if (core_) core_->Place(*this, x, y, rot, rng);
    const size_t i = particles.Append(static_cast<uint32_t>(classIndex_), x, y, rot);
    particles.Setup(i, host);
    particles.Update(i, dt, host);
  }
}

void ParticleSequence::Begin(SpawnHost&) {
  itemIndex = -1;
  Advance();
}

void ParticleSequence::Advance() {
  ++itemIndex;
  // Times count from the start of the sequence, not from the previous item: a sequence delay of 1
  // with item delays 0.5 and 2 starts them at 1.5 and 3. An empty list finishes at once.
  if (itemIndex < static_cast<int>(record_.effects.size()))
    nextTime = record_.delay + record_.effects[static_cast<size_t>(itemIndex)].delay;
  else
    finished = true;
}

namespace {

// A whole decimal integer in int range ("12", "-3"); none otherwise.
bool ParseId(const std::string& text, int& out) {
  // Eleven characters hold a sign and ten digits. The limit also keeps the sum below far inside
  // int64_t, so the range check at the end sees the true value.
  if (text.empty() || text.size() > 11) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
    if (text.size() == 1) return false;
  }
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

void ParticleSequence::Step(float dt, ParticleStore&, SpawnHost& host) {
  if (finished) return;
  elapsed += dt;
  // At most one item starts per step, so items due together start in successive steps.
  if (elapsed < nextTime) return;
  const EffectSettings& item = record_.effects[static_cast<size_t>(itemIndex)];
  int id = 0;
  if (item.componentType == 2 && ParseId(item.componentId, id)) {
    Runtime::Random& rng = host.Rng();
    Spawn entry;
    entry.type = 0;
    entry.id = id;
    entry.scale = rng.Range(item.scaleMin, item.scaleMax);
    if (EffectPtr effect = host.SpawnEffect(entry)) {
      effect->position = position;
      effect->rotation = rotation + rng.Range(item.rotationMin, item.rotationMax);
    }
  }
  // Moves on even when the item was not an emitter, had an unreadable id or was refused by the
  // host; otherwise the sequence would be stuck on it.
  Advance();
}

}  // namespace Scenara::Player::Particles
