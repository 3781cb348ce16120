/*
 * Simulates particles stored as parallel columns, where one index names one particle.
 * MakeParticleClass condenses an emitter into flags and looked-up eases, which AddClass stores and
 * particles share by reference count. Append makes the row, Setup then draws its random start
 * values, and UpdateAll advances the live rows until Death marks them. RemoveDead closes the gaps,
 * so an index holds only until then. Effects are started through SpawnHost, and such a call may
 * add classes or child lists midway.
 */
#include "media/particles/Particle.h"

#include <cmath>

#include "media/particles/ParticleEffect.h"
#include "runtime/core/Random.h"

namespace Scenara::Player::Particles {
namespace {

constexpr float kPi = 3.14159265358979f;

// The fallback replaces only an empty name; any other name goes to Lookup as it is.
EaseFunction EaseOr(const std::string& name, const char* fallback) {
  return ParticleEasing::Lookup(name.empty() ? std::string_view(fallback) : std::string_view(name));
}

// An ease call with the common linear case done inline.
inline float Ease(EaseFunction f, float t, float b, float c, float d) {
  static const EaseFunction linear = ParticleEasing::Linear();
  // Here `b` is the start, `c` the change and `d` the duration: t = 1, b = 2, c = 4, d = 2 gives
  // 4. A duration of 0 gives the end value instead of dividing by zero.
  if (f == linear) return d > 0.0f ? c * t / d + b : b + c;
  return f(t, b, c, d);
}

}  // namespace

ParticleClass MakeParticleClass(const Emitter& e, std::shared_ptr<const ParticleSprite> sprite) {
  const Settings& s = e.particleSettings;
  ParticleClass c;
  // Points into the emitter, which must therefore outlive the class and the particles that use it.
  c.settings = &s;
  c.sprite = std::move(sprite);
  using F = ParticleClass::Flag;
  auto set = [&](bool on, uint32_t flag) {
    if (on) c.flags |= flag;
  };
  set(e.useGravity, F::kGravity);
  set(s.useMotion, F::kMotion);
  set(s.useTint, F::kTint);
  set(s.useAlpha, F::kAlpha);
  set(s.fadeIn, F::kFadeIn);
  set(!s.alphaEase.empty(), F::kAlphaEase);
  set(s.useRotation, F::kRotation);
  set(s.useScale, F::kScale);
  set(s.scaleIn, F::kScaleIn);
  set(s.uniformScale, F::kUniformScale);
  set(s.useChilds, F::kChilds);
  set(s.useSpawns, F::kSpawns);
  set(s.align, F::kAlign);
  set(s.stopOnBounce, F::kStopOnBounce);
  set(s.useSpawns && !s.spawn.onHalfway.empty(), F::kHalfwayList);
  c.gravity = e.gravity;
  // -1 stands for no floor, since UpdateOne tests only floors above 0.
  c.floor = e.useFloor ? e.floorY : -1.0f;
  c.blend = s.blendMode == 0 ? 1.0f : 0.0f;
  c.fadeInFac = s.fadeInDurationFac;
  // Zero without scale-in makes the grow phase in UpdateOne empty, so the main scale ease covers
  // the whole lifetime.
  c.scaleInFac = s.scaleIn ? s.scaleInDurationFac : 0.0f;
  c.distanceEase = ParticleEasing::Lookup(s.distanceEase);
  c.tintEase = ParticleEasing::Lookup(s.tintEase);
  // Without an alpha ease the value follows age / lifetime linearly.
  c.alphaEase = ParticleEasing::Lookup(s.alphaEase);
  c.fadeInEase = EaseOr(s.fadeInEase, "easeInSine");
  if (s.uniformScale) {
    c.scaleXEase = c.scaleYEase = ParticleEasing::Lookup(s.scaleEase);
  } else {
    c.scaleXEase = ParticleEasing::Lookup(s.scaleXEase);
    c.scaleYEase = ParticleEasing::Lookup(s.scaleYEase);
  }
  c.scaleInEase = EaseOr(s.scaleInEase, "easeInSine");
  return c;
}

// The count starts at 1 for the caller, who gives that reference back through ReleaseClass. Slots
// of released classes are reused before the store grows.
uint32_t ParticleStore::AddClass(ParticleClass c) {
  c.refs = 1;
  if (!freeClasses_.empty()) {
    uint32_t index = freeClasses_.back();
    freeClasses_.pop_back();
    classes_[index] = std::move(c);
    return index;
  }
  classes_.push_back(std::move(c));
  return static_cast<uint32_t>(classes_.size() - 1);
}

void ParticleStore::ReleaseClass(uint32_t index) {
  if (--classes_[index].refs == 0) {
    // Overwriting the entry drops its sprite reference at once, rather than when the slot is next
    // used.
    classes_[index] = ParticleClass{};
    freeClasses_.push_back(index);
  }
}

// Each per-particle column has to be listed here, because Append, RemoveDead and Clear resize
// through this function; a column left out would fall out of step with the indices. The braced
// list needs a single pointer type, so the id and flag columns follow one by one.
template <class F>
void ParticleStore::ForEachColumn(F&& f) {
  for (auto* column : {&x, &y, &scaleX, &scaleY, &rotation, &r, &g, &b, &a, &age, &lifetime, &vx, &vy, &startX,
                       &startY, &tintR, &tintG, &tintB, &tintDR, &tintDG, &tintDB, &alphaStart, &alphaChange,
                       &rotationSpeed, &scaleStartX, &scaleStartY, &scaleChangeX, &scaleChangeY, &bounce,
                       &frictionKeep})
    f(*column);
  f(cls);
  f(childSlot);
  f(dead);
  f(halfwayPending);
}

size_t ParticleStore::Append(uint32_t classIndex, float px, float py, float rot) {
  // New elements are zero, and Setup relies on that: it writes only the columns its flags call
  // for, and a childSlot of 0 means no child list.
  ForEachColumn([](auto& column) { column.emplace_back(); });
  const size_t i = Size() - 1;
  x[i] = px;
  y[i] = py;
  rotation[i] = rot;
  cls[i] = classIndex;
  RetainClass(classIndex);
  return i;
}

uint32_t ParticleStore::NewChildList() {
  if (!freeChildLists_.empty()) {
    uint32_t slot = freeChildLists_.back();
    freeChildLists_.pop_back();
    return slot;
  }
  childLists_.emplace_back();
  // Slots count from 1, so the first list, at index 0, is slot 1. The free list holds the same
  // 1-based numbers.
  return static_cast<uint32_t>(childLists_.size());
}

// Needs the position and rotation that Append stored. The order of the random draws matters:
// moving one changes the values that all later draws get from the same generator state.
void ParticleStore::Setup(size_t i, SpawnHost& host) {
  const ParticleClass& c = classes_[cls[i]];
  const Settings& s = *c.settings;
  Runtime::Random& rng = host.Rng();
  using F = ParticleClass::Flag;
  const uint32_t flags = c.flags;

  lifetime[i] = rng.Range(s.durationMin, s.durationMax);
  startX[i] = x[i];
  startY[i] = y[i];
  if (flags & F::kGravity) {
    bounce[i] = rng.Range(s.bounceFacMin, s.bounceFacMax);
    // Stored as the share of speed that is kept: a friction of 0.2 gives 0.8, the factor applied
    // to vx at a bounce.
    frictionKeep[i] = 1.0f - rng.Range(s.frictionMin, s.frictionMax);
    if (flags & F::kMotion) {
      float speed = rng.Range(s.moveSpeedMin, s.moveSpeedMax);
      vx[i] = std::cos(rotation[i]) * speed;
      vy[i] = std::sin(rotation[i]) * speed;
    }
  } else if (flags & F::kMotion) {
    float distance = rng.Range(s.distanceMin, s.distanceMax);
    // Without gravity, vx and vy hold the whole displacement, not a speed. A distance of 100 at
    // rotation 0 gives vx = 64, and UpdateOne places the particle at startX + 32 when the ease
    // returns 0.5.
    vx[i] = std::cos(rotation[i]) * distance * 0.64f;
    vy[i] = std::sin(rotation[i]) * distance * 0.64f;
  }
  if (flags & F::kTint) {
    // For 0xFF8000 the channels are 1.0, 128 / 255 (about 0.502) and 0.
    auto channel = [](uint32_t rgb, int shift) { return static_cast<float>((rgb >> shift) & 0xFFu) / 255.0f; };
    tintR[i] = channel(s.tintStart, 16);
    tintG[i] = channel(s.tintStart, 8);
    tintB[i] = channel(s.tintStart, 0);
    tintDR[i] = channel(s.tintEnd, 16) - tintR[i];
    tintDG[i] = channel(s.tintEnd, 8) - tintG[i];
    tintDB[i] = channel(s.tintEnd, 0) - tintB[i];
    r[i] = tintR[i];
    g[i] = tintG[i];
    b[i] = tintB[i];
  } else {
    r[i] = g[i] = b[i] = 1.0f;
  }
  a[i] = 1.0f;
  if (flags & F::kAlpha) {
    alphaStart[i] = rng.Range(s.alphaStartMin, s.alphaStartMax);
    alphaChange[i] = rng.Range(s.alphaEndMin, s.alphaEndMax) - alphaStart[i];
  }
  if (flags & F::kRotation) {
    // Must come after vx and vy are set: those use the rotation the particle was launched with,
    // and this one only turns the sprite.
    if (s.randomStartRotation && !s.align) rotation[i] = rng.Range(-kPi, kPi);
    rotationSpeed[i] = rng.Range(s.rotationSpeedMin, s.rotationSpeedMax);
    if (s.randomRotationDirection && rng.Range(-1.0f, 1.0f) > 0.0f) rotationSpeed[i] = -rotationSpeed[i];
  }
  if (flags & F::kScale) {
    if (flags & F::kUniformScale) {
      float start = rng.Range(s.scaleStartMin, s.scaleStartMax);
      float end = rng.Range(s.scaleEndMin, s.scaleEndMax);
      scaleStartX[i] = scaleStartY[i] = start;
      scaleChangeX[i] = scaleChangeY[i] = end - start;
    } else {
      scaleStartX[i] = rng.Range(s.scaleXStartMin, s.scaleXStartMax);
      scaleStartY[i] = rng.Range(s.scaleYStartMin, s.scaleYStartMax);
      scaleChangeX[i] = rng.Range(s.scaleXEndMin, s.scaleXEndMax) - scaleStartX[i];
      scaleChangeY[i] = rng.Range(s.scaleYEndMin, s.scaleYEndMax) - scaleStartY[i];
    }
    if (flags & F::kScaleIn) {
      // Starts at zero size so that the particle does not show at full size before its first
      // update.
      scaleX[i] = scaleY[i] = 0.0f;
    } else {
      scaleX[i] = scaleStartX[i];
      scaleY[i] = scaleStartY[i];
    }
  } else {
    scaleX[i] = scaleY[i] = 1.0f;
  }
  if (flags & F::kSpawns) {
    SpawnEvent(i, s.spawn.onStart, host);
    halfwayPending[i] = (flags & F::kHalfwayList) ? 1 : 0;
  }
  if (flags & F::kChilds) {
    uint32_t slot = NewChildList();
    childSlot[i] = slot;
    for (const Spawn& entry : s.childs) {
      EffectPtr effect = host.SpawnEffect(entry);
      if (!effect) continue;
      effect->position = {x[i], y[i]};
      if (entry.adoptRotation) effect->rotation += rotation[i];
      // The spawn may have grown the list of child lists: index it afresh.
      childLists_[slot - 1].push_back(std::move(effect));
    }
  }
}

void ParticleStore::SpawnEvent(size_t i, const std::vector<Spawn>& list, SpawnHost& host) {
  // Callers such as Death do not test the flag themselves. Unlike the child effects of Setup,
  // effects started here are not stored, so they stay where they were placed.
  if (!(classes_[cls[i]].flags & ParticleClass::kSpawns)) return;
  for (const Spawn& entry : list) {
    EffectPtr effect = host.SpawnEffect(entry);
    if (!effect) continue;
    effect->position = {x[i], y[i]};
    if (entry.adoptRotation) effect->rotation += rotation[i];
  }
}

void ParticleStore::Death(size_t i, SpawnHost& host) {
  // Runs while the row still holds its final position and rotation. The row, its class reference
  // and its child list are kept until RemoveDead.
  SpawnEvent(i, classes_[cls[i]].settings->spawn.onComplete, host);
  dead[i] = 1;
  if (uint32_t slot = childSlot[i]) {
    for (auto& child : childLists_[slot - 1]) child->finished = true;
  }
}

void ParticleStore::Update(size_t i, float dt, SpawnHost& host) { UpdateOne(i, dt, host, classes_[cls[i]]); }

void ParticleStore::UpdateAll(float dt, SpawnHost& host) {
  // The count is fixed up front, so particles appended during the pass get their first update in
  // the next one.
  const size_t n = Size();
  uint32_t current = UINT32_MAX;
  const ParticleClass* c = nullptr;
  for (size_t i = 0; i < n; ++i) {
    if (dead[i]) continue;
    // Neighbours often share a class, so the lookup is repeated only when the index changes. The
    // start value UINT32_MAX matches no real index and forces the first lookup.
    if (cls[i] != current) {
      current = cls[i];
      c = &classes_[current];  // a deque: stays valid while spawns add classes
    }
    UpdateOne(i, dt, host, *c);
  }
}

void ParticleStore::UpdateOne(size_t i, float dt, SpawnHost& host, const ParticleClass& c) {
  using F = ParticleClass::Flag;
  const uint32_t flags = c.flags;
  const float t = age[i] += dt;
  const float life = lifetime[i];
  // A particle whose age equals its lifetime still gets this update; it dies on the next one that
  // makes it older.
  if (t > life) {
    Death(i, host);
    return;
  }
  // Velocities, gravity and rotation speed are per frame step: a `dt` of twice kFrameStep gives k
  // = 2.
  const float k = dt / kFrameStep;
  if (flags & F::kGravity) {
    x[i] += vx[i] * k;
    y[i] += vy[i] * k;
    vy[i] += c.gravity * k;
    if (flags & F::kAlign) rotation[i] = std::atan2(vy[i], vx[i]);
    if (c.floor > 0.0f && y[i] > c.floor) {
      y[i] = c.floor;
      vx[i] *= frictionKeep[i];
      // With a bounce of 0.5, a fall at vy = 10 returns at -5. The particle is put on the floor
      // first, so effects of the bounce, and of a death on bounce, start there.
      vy[i] = -(vy[i] * bounce[i]);
      SpawnEvent(i, c.settings->spawn.onBounce, host);
      if (flags & F::kStopOnBounce) {
        Death(i, host);
        return;
      }
    }
  } else if (flags & F::kMotion) {
    const float e = Ease(c.distanceEase, t, 0.0f, 1.0f, life);
    x[i] = startX[i] + vx[i] * e;
    y[i] = startY[i] + vy[i] * e;
  }
  if (flags & F::kTint) {
    float f = Ease(c.tintEase, t, 0.0f, 1.0f, life);
    // Eases may overshoot; without the clamp the colour would leave the range between its start
    // and end tints.
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    r[i] = tintR[i] + tintDR[i] * f;
    g[i] = tintG[i] + tintDG[i] * f;
    b[i] = tintB[i] + tintDB[i] * f;
    // Has to stay ahead of the alpha step, which overwrites it when alpha is animated.
    a[i] = 1.0f;
  }
  if (flags & F::kAlpha) {
    if (flags & F::kFadeIn) {
      // With a life of 2 and a factor of 0.25 the fade takes 0.5 s and the main ease the other 1.5
      // s. The fade aims at alphaStart, where the main ease begins.
      const float fade = life * c.fadeInFac;
      if (t < fade) a[i] = Ease(c.fadeInEase, t, 0.0f, alphaStart[i], fade);
      else a[i] = Ease(c.alphaEase, t - fade, alphaStart[i], alphaChange[i], life * (1.0f - c.fadeInFac));
    } else {
      a[i] = Ease(c.alphaEase, t, alphaStart[i], alphaChange[i], life);
    }
  }
  if (flags & F::kRotation) rotation[i] += rotationSpeed[i] * k;
  if (flags & F::kScale) {
    // Scale splits its time like alpha: growth from 0 to the start scale, then the main ease over
    // the rest.
    const float grow = life * c.scaleInFac;
    if ((flags & F::kScaleIn) && t < grow) {
      scaleX[i] = Ease(c.scaleInEase, t, 0.0f, scaleStartX[i], grow);
      scaleY[i] = (flags & F::kUniformScale) ? scaleX[i] : Ease(c.scaleInEase, t, 0.0f, scaleStartY[i], grow);
    } else {
      scaleX[i] = Ease(c.scaleXEase, t - grow, scaleStartX[i], scaleChangeX[i], life - grow);
      scaleY[i] = (flags & F::kUniformScale)
                      ? scaleX[i]
                      : Ease(c.scaleYEase, t - grow, scaleStartY[i], scaleChangeY[i], life - grow);
    }
  }
  if (halfwayPending[i] && t > 0.5f) {
    // Cleared before spawning, so the list fires once, on the first update with an age above 0.5
    // seconds.
    halfwayPending[i] = 0;
    SpawnEvent(i, c.settings->spawn.onHalfway, host);
  }
  // Comes last so that children get the position and rotation of this step.
  if (uint32_t slot = childSlot[i]) {
    for (auto& child : childLists_[slot - 1]) {
      child->position = {x[i], y[i]};
      if (child->followRotation) child->rotation = rotation[i];
    }
  }
}

void ParticleStore::RemoveDead() {
  const size_t n = Size();
  size_t first = 0;
  while (first < n && !dead[first]) ++first;
  if (first == n) return;
  // Release what the dead particles hold, then compact every column.
  for (size_t i = first; i < n; ++i) {
    if (!dead[i]) continue;
    if (uint32_t slot = childSlot[i]) {
      childLists_[slot - 1].clear();
      freeChildLists_.push_back(slot);
    }
    ReleaseClass(cls[i]);
  }
  // Despite its name, a non-zero entry in `keep` marks a dead particle. With dead = {0, 1, 0, 1,
  // 0}, `first` is 1, elements 2 and 4 move to 1 and 2, and each column shrinks to 3, with the
  // order of the living unchanged.
  keep_.assign(dead.begin(), dead.end());  // copied: `dead` is compacted too
  const std::vector<uint8_t>& keep = keep_;
  ForEachColumn([&](auto& column) {
    size_t out = first;
    for (size_t i = first; i < n; ++i)
      if (!keep[i]) column[out++] = column[i];
    column.resize(out);
  });
}

// Gives back the class references held by the particles; the one AddClass gave its caller remains.
void ParticleStore::Clear() {
  for (size_t i = 0; i < Size(); ++i) {
    if (uint32_t slot = childSlot[i]) {
      childLists_[slot - 1].clear();
      freeChildLists_.push_back(slot);
    }
    ReleaseClass(cls[i]);
  }
  ForEachColumn([](auto& column) { column.clear(); });
}

}  // namespace Scenara::Player::Particles
