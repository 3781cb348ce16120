/*
 * Builds the class an emitter's particles share and carries particles from append to removal.
 * Append adds a zeroed entry, Setup draws its random values, and updates then work from those
 * stored values. UpdateAll takes classes with spawns or children one particle at a time through
 * UpdateOne, because a spawn can append and move the columns; the rest go through UpdateRun in
 * blocks. Both paths keep the same formulas and step order, so a change to one needs the same
 * change in the other. Death just sets a flag: indices hold until RemoveDead compacts the columns.
 */
#include "media/particles/ParticleStore.h"

#include <algorithm>
#include <cmath>

#include "media/particles/ParticleEffect.h"
#include "runtime/core/Random.h"

namespace Scenara::Player::Particles {
namespace {

constexpr float kPi = 3.14159265358979f;

EaseFunction EaseOr(const std::string& name, const char* fallback) {
  return ParticleEasing::Lookup(name.empty() ? std::string_view(fallback) : std::string_view(name));
}

// An ease call with the common linear case done inline.
inline float Ease(EaseFunction f, float t, float b, float c, float d) {
  // Looked up once, on the first call. A duration of zero or less gives the end value b + c, which
  // avoids a division by zero; other eases get the duration as it is.
  static const EaseFunction linear = ParticleEasing::Linear();
  if (f == linear) return d > 0.0f ? c * t / d + b : b + c;
  return f(t, b, c, d);
}

}  // namespace

ParticleClass MakeParticleClass(const Emitter& e, std::shared_ptr<const ParticleSprite> sprite) {
  const Settings& s = e.particleSettings;
  ParticleClass c;
  // A plain pointer into the emitter's settings, not a copy: the emitter data must outlive the
  // class and the particles that use it.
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
  // The updates test for a floor above zero, so -1 switches the bounce off.
  c.floor = e.useFloor ? e.floorY : -1.0f;
  c.blend = s.blendMode == 0 ? 1.0f : 0.0f;
  c.fadeInFac = s.fadeInDurationFac;
  // Zero without scaleIn makes the grow time zero, so UpdateOne can use one formula for both
  // cases: t - 0 over life - 0.
  c.scaleInFac = s.scaleIn ? s.scaleInDurationFac : 0.0f;
  c.distanceEase = ParticleEasing::Lookup(s.distanceEase);
  c.tintEase = ParticleEasing::Lookup(s.tintEase);
  // Without an alpha ease the value follows age / lifetime linearly.
  c.alphaEase = ParticleEasing::Lookup(s.alphaEase);
  c.fadeInEase = EaseOr(s.fadeInEase, "easeInSine");
  if (s.uniformScale) {
    // One ease serves both axes here; the updates then evaluate X and copy the result to Y.
    c.scaleXEase = c.scaleYEase = ParticleEasing::Lookup(s.scaleEase);
  } else {
    c.scaleXEase = ParticleEasing::Lookup(s.scaleXEase);
    c.scaleYEase = ParticleEasing::Lookup(s.scaleYEase);
  }
  c.scaleInEase = EaseOr(s.scaleInEase, "easeInSine");
  // The array forms are found from the functions chosen above, so these lines must stay after the
  // ease lookups.
  c.distanceMany = ParticleEasing::Many(c.distanceEase);
  c.tintMany = ParticleEasing::Many(c.tintEase);
  c.alphaMany = ParticleEasing::Many(c.alphaEase);
  c.scaleXMany = ParticleEasing::Many(c.scaleXEase);
  c.scaleYMany = ParticleEasing::Many(c.scaleYEase);
  return c;
}

uint32_t ParticleStore::AddClass(ParticleClass c) {
  // The first reference belongs to the caller. Append adds one per particle, so the slot lives on
  // after the emitter lets go, until its last particle is removed.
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

// Each call must pair with one AddClass or RetainClass; the count is unsigned and would wrap below
// zero. At zero the entry is reset, which drops its hold on the sprite, but the slot stays in the
// table so that the indices of other classes do not shift.
void ParticleStore::ReleaseClass(uint32_t index) {
  if (--classes_[index].refs == 0) {
    classes_[index] = ParticleClass{};
    freeClasses_.push_back(index);
  }
}

// Append, RemoveDead and Clear change the columns through this list. A new column must be added
// here too, or its length will drift from that of age, which Size() reports. The callable has to
// be generic, since the element types differ.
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
  // Growing may reallocate the columns, so pointers and references into them do not survive an
  // Append. An index does.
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
  // The size after the append is the new list's index plus one. The first list gets slot 1 and
  // lives at childLists_[0], which leaves 0 free to mean no list. The free list holds the same
  // one-based numbers.
  return static_cast<uint32_t>(childLists_.size());
}

// Expects a particle fresh from Append: fields of features that are switched off are not written
// and rely on being zero. Spawns and children come last, when position, rotation and scale are
// final.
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
    // Stored as the share of horizontal speed kept at a bounce: friction 0.1 gives 0.9, so vx 10
    // becomes 9.
    frictionKeep[i] = 1.0f - rng.Range(s.frictionMin, s.frictionMax);
    // With gravity but no motion the velocity stays at the zeros from Append, and the particle
    // falls from rest.
    if (flags & F::kMotion) {
      float speed = rng.Range(s.moveSpeedMin, s.moveSpeedMax);
      vx[i] = std::cos(rotation[i]) * speed;
      vy[i] = std::sin(rotation[i]) * speed;
    }
  } else if (flags & F::kMotion) {
    float distance = rng.Range(s.distanceMin, s.distanceMax);
    // Without gravity, vx and vy hold the whole displacement at an ease value of 1, not a speed.
    // The updates set the position to start + v * ease and do not add it up.
    vx[i] = std::cos(rotation[i]) * distance * 0.64f;
    vy[i] = std::sin(rotation[i]) * distance * 0.64f;
  }
  if (flags & F::kTint) {
    // Takes one byte of an 0xRRGGBB colour to the range 0 to 1: for 0xFF8000, shift 16 gives 255 /
    // 255 = 1 and shift 8 gives 128 / 255, about 0.5.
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
    // The eases take a start and a change, so the end value is stored as a difference: from 1 to
    // 0.25 it is -0.75.
    alphaChange[i] = rng.Range(s.alphaEndMin, s.alphaEndMax) - alphaStart[i];
  }
  if (flags & F::kRotation) {
    // Must come after the velocity above, which uses the launch angle in rotation; this draw
    // replaces the visible angle without changing the direction of travel.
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
      // Growth starts from nothing, so the size shown before the first update is zero as well.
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
      // The host may answer with no effect, for which there is nothing to place or keep.
      if (!effect) continue;
      effect->position = {x[i], y[i]};
      if (entry.adoptRotation) effect->rotation += rotation[i];
      // The spawn may have grown the list of child lists: index it afresh.
      childLists_[slot - 1].push_back(std::move(effect));
    }
  }
}

void ParticleStore::SpawnEvent(size_t i, const std::vector<Spawn>& list, SpawnHost& host) {
  // Death calls this for every class, so the test for spawns sits here and not at the callers.
  if (!(classes_[cls[i]].flags & ParticleClass::kSpawns)) return;
  for (const Spawn& entry : list) {
    EffectPtr effect = host.SpawnEffect(entry);
    if (!effect) continue;
    // Position and rotation are read by index after SpawnEffect returns, because that call may
    // have appended particles and reallocated the columns.
    effect->position = {x[i], y[i]};
    if (entry.adoptRotation) effect->rotation += rotation[i];
  }
}

// Fires the completion spawns, then marks the particle dead and its children finished. The entry,
// its child list and its class reference are held until RemoveDead.
void ParticleStore::Death(size_t i, SpawnHost& host) {
  SpawnEvent(i, classes_[cls[i]].settings->spawn.onComplete, host);
  dead[i] = 1;
  if (uint32_t slot = childSlot[i]) {
    for (auto& child : childLists_[slot - 1]) child->finished = true;
  }
}

void ParticleStore::Update(size_t i, float dt, SpawnHost& host) { UpdateOne(i, dt, host, classes_[cls[i]]); }

void ParticleStore::UpdateAll(float dt, SpawnHost& host) {
  // Fixed before the loop, so particles appended by spawns during this pass get their first update
  // in the next one.
  const size_t n = Size();
  size_t i = 0;
  while (i < n) {
    // One run of particles of the same class (an emitter's particles are appended together).
    const uint32_t current = cls[i];
    // Runs are of neighbours, not of the whole class: classes 0, 0, 1, 0 make three runs.
    size_t end = i + 1;
    while (end < n && cls[end] == current) ++end;
    const ParticleClass& c = classes_[current];  // a deque: stays valid while spawns add classes
    if (c.flags & (ParticleClass::kSpawns | ParticleClass::kChilds)) {
      // Spawns may append particles (and move the columns): one particle at a time.
      for (size_t j = i; j < end; ++j)
        if (!dead[j]) UpdateOne(j, dt, host, c);
    } else {
      UpdateRun(i, end, dt, c);
    }
    i = end;
  }
}

namespace {

// Sizes the scratch arrays on the stack in UpdateRun. A run of 600 particles is done as 256, 256
// and 88.
constexpr size_t kBlock = 256;

// Constant start and change arrays for the array eases, which read these per element. With start 0
// and change 1 the result is the eased fraction of the lifetime.
struct Constants {
  float zero[kBlock];
  float one[kBlock];
  Constants() {
    for (size_t i = 0; i < kBlock; ++i) {
      zero[i] = 0.0f;
      one[i] = 1.0f;
    }
  }
};
const Constants& Fixed() {
  static const Constants constants;
  return constants;
}

// Dead particles stop ageing, and the flag is or-ed so that it cannot be cleared again. With a
// lifetime of 1, an age of 0.99 plus a dt of 0.02 gives 1.01 and sets it. The restrict pointers
// here and below require arrays that do not overlap, which separate columns satisfy.
void Age(float* __restrict t, const float* __restrict life, uint8_t* __restrict gone, float dt, size_t n) {
  for (size_t j = 0; j < n; ++j) {
    t[j] += gone[j] ? 0.0f : dt;
    gone[j] |= static_cast<uint8_t>(t[j] > life[j]);
  }
}

// Moves with the old velocity before gravity changes it, as UpdateOne does. With vy 2, k 1 and gk
// 0.5, y gains 2 and vy becomes 2.5.
void StepBallistic(float* __restrict x, float* __restrict y, float* __restrict vx, float* __restrict vy, float k,
                   float gk, size_t n) {
  for (size_t j = 0; j < n; ++j) {
    x[j] += vx[j] * k;
    y[j] += vy[j] * k;
    vy[j] += gk;
  }
}

// Returns whether any particle reached the floor.
bool Bounce(float* __restrict y, float* __restrict vx, float* __restrict vy, const float* __restrict keep,
            const float* __restrict bounce, uint8_t* __restrict hit, float floor, size_t n) {
  // Y grows downwards, so past the floor means a larger y. The loop selects values and does not
  // branch: with a bounce of 0.5, a hit at vy 4 leaves at -2, while a miss writes its old values
  // back.
  uint8_t any = 0;
  for (size_t j = 0; j < n; ++j) {
    const bool h = y[j] > floor;
    y[j] = h ? floor : y[j];
    vx[j] = h ? vx[j] * keep[j] : vx[j];
    vy[j] = h ? -(vy[j] * bounce[j]) : vy[j];
    hit[j] = h;
    any |= static_cast<uint8_t>(h);
  }
  return any != 0;
}

void Displace(float* __restrict out, const float* __restrict start, const float* __restrict v,
              const float* __restrict e, size_t n) {
  for (size_t j = 0; j < n; ++j) out[j] = start[j] + v[j] * e[j];
}

void Tint(float* __restrict out, const float* __restrict start, const float* __restrict change,
          const float* __restrict f, size_t n) {
  for (size_t j = 0; j < n; ++j) out[j] = start[j] + change[j] * f[j];
}

void Spin(float* __restrict rotation, const float* __restrict speed, float k, size_t n) {
  for (size_t j = 0; j < n; ++j) rotation[j] += speed[j] * k;
}

}  // namespace

void ParticleStore::UpdateRun(size_t begin, size_t end, float dt, const ParticleClass& c) {
  using F = ParticleClass::Flag;
  const uint32_t flags = c.flags;
  // Velocities, gravity and spin are per step of about 1/60 s: a dt of 1/30 gives k near 2 and
  // twice the movement.
  const float k = dt / kFrameStep;
  const Constants& fixed = Fixed();
  float e[kBlock];
  uint8_t hit[kBlock];
  for (size_t base = begin; base < end; base += kBlock) {
    const size_t n = std::min(kBlock, end - base);
    float* const t = age.data() + base;
    const float* const life = lifetime.data() + base;
    uint8_t* const gone = dead.data() + base;
    // Age and death. A particle that dies here keeps being computed below (its values are never
    // read again: it is removed before anything draws).
    Age(t, life, gone, dt, n);
    if (flags & F::kGravity) {
      StepBallistic(x.data() + base, y.data() + base, vx.data() + base, vy.data() + base, k, c.gravity * k, n);
      if (flags & F::kAlign) {
        // Uses the velocity after gravity but before the bounce below, so a particle that bounces
        // turns to its new direction in the next update.
        for (size_t j = base; j < base + n; ++j) rotation[j] = std::atan2(vy[j], vx[j]);
      }
      // Bounce has to stand before the flag test: it moves the particles as well as reporting
      // hits, and must run for classes that do not stop on a bounce. It also fills hit before the
      // loop below reads it.
      if (c.floor > 0.0f && Bounce(y.data() + base, vx.data() + base, vy.data() + base, frictionKeep.data() + base,
                                   bounce.data() + base, hit, c.floor, n) &&
          (flags & F::kStopOnBounce)) {
        for (size_t j = 0; j < n; ++j) gone[j] = static_cast<uint8_t>(gone[j] | hit[j]);
      }
    } else if (flags & F::kMotion) {
      c.distanceMany(t, fixed.zero, fixed.one, life, e, n);
      Displace(x.data() + base, startX.data() + base, vx.data() + base, e, n);
      Displace(y.data() + base, startY.data() + base, vy.data() + base, e, n);
    }
    if (flags & F::kTint) {
      c.tintMany(t, fixed.zero, fixed.one, life, e, n);
      // Eases may overshoot 0 to 1; clamping keeps each channel between its start and end colour.
      for (size_t j = 0; j < n; ++j) e[j] = e[j] < 0.0f ? 0.0f : (e[j] > 1.0f ? 1.0f : e[j]);
      Tint(r.data() + base, tintR.data() + base, tintDR.data() + base, e, n);
      Tint(g.data() + base, tintG.data() + base, tintDG.data() + base, e, n);
      Tint(b.data() + base, tintB.data() + base, tintDB.data() + base, e, n);
      // Tint resets alpha to opaque, so the alpha step must follow it.
      std::fill_n(a.data() + base, n, 1.0f);
    }
    if (flags & F::kAlpha) {
      if (flags & F::kFadeIn) {
        for (size_t j = base; j < base + n; ++j) {
          const float ti = age[j], li = lifetime[j];
          const float fade = li * c.fadeInFac;
          // With a lifetime of 2 and a factor of 0.25 the fade lasts 0.5. Up to there alpha rises
          // from 0 to alphaStart; from there the alpha ease starts at time 0 over the remaining
          // 1.5, so the two parts meet at alphaStart.
          if (ti < fade) a[j] = Ease(c.fadeInEase, ti, 0.0f, alphaStart[j], fade);
          else a[j] = Ease(c.alphaEase, ti - fade, alphaStart[j], alphaChange[j], li * (1.0f - c.fadeInFac));
        }
      } else {
        c.alphaMany(t, alphaStart.data() + base, alphaChange.data() + base, life, a.data() + base, n);
      }
    }
    if (flags & F::kRotation) Spin(rotation.data() + base, rotationSpeed.data() + base, k, n);
    if (flags & F::kScale) {
      if (flags & F::kScaleIn) {
        for (size_t j = base; j < base + n; ++j) {
          const float ti = age[j], li = lifetime[j];
          const float grow = li * c.scaleInFac;
          // Split like the fade: sizes rise from 0 to the start scale during grow, then the scale
          // eases run over the rest of the lifetime.
          if (ti < grow) {
            scaleX[j] = Ease(c.scaleInEase, ti, 0.0f, scaleStartX[j], grow);
            scaleY[j] = (flags & F::kUniformScale) ? scaleX[j] : Ease(c.scaleInEase, ti, 0.0f, scaleStartY[j], grow);
          } else {
            scaleX[j] = Ease(c.scaleXEase, ti - grow, scaleStartX[j], scaleChangeX[j], li - grow);
            scaleY[j] = (flags & F::kUniformScale)
                            ? scaleX[j]
                            : Ease(c.scaleYEase, ti - grow, scaleStartY[j], scaleChangeY[j], li - grow);
          }
        }
      } else {
        c.scaleXMany(t, scaleStartX.data() + base, scaleChangeX.data() + base, life, scaleX.data() + base, n);
        if (flags & F::kUniformScale) {
          std::copy_n(scaleX.data() + base, n, scaleY.data() + base);
        } else {
          c.scaleYMany(t, scaleStartY.data() + base, scaleChangeY.data() + base, life, scaleY.data() + base, n);
        }
      }
    }
  }
}

// The path for classes that may call the host. Fields are addressed by index throughout, since any
// spawn can move the columns; c stays valid because the class table is a deque.
void ParticleStore::UpdateOne(size_t i, float dt, SpawnHost& host, const ParticleClass& c) {
  using F = ParticleClass::Flag;
  const uint32_t flags = c.flags;
  const float t = age[i] += dt;
  const float life = lifetime[i];
  if (t > life) {
    // Returns before anything else changes, so the completion spawns appear at the position of the
    // previous update.
    Death(i, host);
    return;
  }
  const float k = dt / kFrameStep;
  if (flags & F::kGravity) {
    x[i] += vx[i] * k;
    y[i] += vy[i] * k;
    vy[i] += c.gravity * k;
    if (flags & F::kAlign) rotation[i] = std::atan2(vy[i], vx[i]);
    if (c.floor > 0.0f && y[i] > c.floor) {
      // Put back on the floor before the bounce spawns fire, so that they start at the floor and
      // not below it.
      y[i] = c.floor;
      vx[i] *= frictionKeep[i];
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
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    r[i] = tintR[i] + tintDR[i] * f;
    g[i] = tintG[i] + tintDG[i] * f;
    b[i] = tintB[i] + tintDB[i] * f;
    a[i] = 1.0f;
  }
  if (flags & F::kAlpha) {
    if (flags & F::kFadeIn) {
      const float fade = life * c.fadeInFac;
      if (t < fade) a[i] = Ease(c.fadeInEase, t, 0.0f, alphaStart[i], fade);
      else a[i] = Ease(c.alphaEase, t - fade, alphaStart[i], alphaChange[i], life * (1.0f - c.fadeInFac));
    } else {
      a[i] = Ease(c.alphaEase, t, alphaStart[i], alphaChange[i], life);
    }
  }
  if (flags & F::kRotation) rotation[i] += rotationSpeed[i] * k;
  if (flags & F::kScale) {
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
    halfwayPending[i] = 0;
    SpawnEvent(i, c.settings->spawn.onHalfway, host);
  }
  // Done last, so children get this update's final position and rotation. A child that follows
  // rotation has its own replaced, not added to.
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
  // Without deaths nothing is copied. Otherwise the entries before the first dead one are already
  // in place and are skipped below.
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
  keep_.assign(dead.begin(), dead.end());  // copied: `dead` is compacted too
  const std::vector<uint8_t>& keep = keep_;
  ForEachColumn([&](auto& column) {
    // With dead flags 0, 1, 0, 1 the work starts at index 1: entry 2 moves to 1 and the column
    // shrinks to two. Later particles change index, so an index kept from before this call is no
    // longer valid.
    size_t out = first;
    for (size_t i = first; i < n; ++i)
      if (!keep[i]) column[out++] = column[i];
    column.resize(out);
  });
}

void ParticleStore::Clear() {
  for (size_t i = 0; i < Size(); ++i) {
    if (uint32_t slot = childSlot[i]) {
      childLists_[slot - 1].clear();
      freeChildLists_.push_back(slot);
    }
    // Gives back the particles' references; a class that an emitter still holds stays in the
    // table.
    ReleaseClass(cls[i]);
  }
  ForEachColumn([](auto& column) { column.clear(); });
}

}  // namespace Scenara::Player::Particles
