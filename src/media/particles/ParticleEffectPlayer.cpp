/*
 * Runs one playing effect: it starts emitters and sequences from a bundle, steps them, then
 * updates the particles and passes them to a renderer. It is also the host its effects call back
 * into, so a Step or Begin can add to the effect list while that list is being walked. Live
 * effects, live particles and the depth of spawn chains are limited here. ParticleBundle owns the
 * parsed data and shares it with each player, which keeps the records its effects refer to alive.
 */
#include "media/particles/ParticleEffectPlayer.h"

#include <algorithm>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Transform.h"
#include "runtime/core/World.h"

namespace Scenara::Player::Particles {

ParticleEffectPlayer::ParticleEffectPlayer(int emitterId, std::shared_ptr<const BundleData> bundle,
                                           std::shared_ptr<const AtlasData> atlas,
                                           std::shared_ptr<Runtime::BaseTexture> texture,
                                           Runtime::Transform* parent, Runtime::Random* rng, ParticleBudget budget)
    : bundle_(std::move(bundle)),
      atlas_(std::move(atlas)),
      texture_(std::move(texture)),
      rng_(rng ? rng : &Runtime::Random::Shared()),
      budget_(budget) {
  if (const Emitter* root = bundle_ ? bundle_->FindEmitter(emitterId) : nullptr) rootName_ = root->name;
  // Without a parent the object goes into the current world. With no world at all there is no
  // object or renderer, yet the effect still simulates; the setters below check for that.
  Runtime::World* world = parent ? parent->GetObject().GetWorld() : Runtime::World::Current();
  if (world) {
    object_ = world->CreateObject("particles");
    if (parent) {
      object_->SetLayer(parent->GetObject().Layer());
      object_->SetParent(&parent->GetObject(), /*worldPositionStays=*/true);
    }
    renderer_ = object_->AddComponent<ShaderUniformRenderer>();
    if (renderer_) renderer_->Init(texture_);
  }
  // Goes straight to SpawnEmitter, so the root is not checked against the effect budget. An
  // unknown id leaves the player without effects.
  if (EffectPtr root = SpawnEmitter(emitterId)) {
    root->followRotation = false;
    root->baseRotation = root->rotation;
  }
}

ParticleEffectPlayer::~ParticleEffectPlayer() {
  // Effects release their particle classes; particles go first.
  particles_.Clear();
  // Cleared here, while particles_ still exists, because the destructor of an emitter calls into
  // that store.
  effects_.clear();
}

EffectPtr ParticleEffectPlayer::SpawnEffect(const Spawn& entry) {
  // Ends chains that would recurse without limit, such as an emitter that lists itself as a child.
  if (spawnDepth_ > kMaxSpawnDepth) return nullptr;
  // Emitters still inside Begin are not in effects_ yet, so they are added; otherwise nested
  // children could pass the limit.
  if (effects_.size() + beginning_ >= budget_.effects) {
    if (!warnedEffects_) {
      warnedEffects_ = true;
      Runtime::Log::Warning("ParticleEffectPlayer: \"" + rootName_ + "\" reached its budget of " +
                            std::to_string(budget_.effects) + " live effects; further effects are not started");
    }
    return nullptr;
  }
  EffectPtr effect;
  if (entry.type == 1) effect = SpawnSequence(entry.id);
  else if (entry.type == 0) effect = SpawnEmitter(entry.id);
  if (!effect) return nullptr;
  effect->followRotation = entry.adoptRotation;
  // Taken before the caller adds its own rotation, so it holds only the child's share, which
  // MoveChildren needs.
  effect->baseRotation = effect->rotation;
  return effect;
}

EffectPtr ParticleEffectPlayer::SpawnEmitter(int id) {
  const Emitter* record = bundle_ ? bundle_->FindEmitter(id) : nullptr;
  if (!record) return nullptr;
  const Settings& s = record->particleSettings;
  float clipSpeed = 0.0f;
  // Drawn once per emitter, so its particles share one clip speed.
  if (s.componentType == 1) clipSpeed = rng_->Range(s.componentParams.animationSpeedMin, s.componentParams.animationSpeedMax);
  std::shared_ptr<const ParticleSprite> sprite = atlas_ ? MakeParticleSprite(s, *atlas_, clipSpeed) : nullptr;
  int classIndex = -1;
  // Without a sprite the index stays -1 and the emitter emits nothing, but it still runs its
  // schedule and children.
  if (sprite) classIndex = static_cast<int>(particles_.AddClass(MakeParticleClass(*record, std::move(sprite))));
  auto emitter = std::make_shared<ParticleEmitter>(*record, particles_, classIndex);
  emitter->spawnDepth = spawnDepth_;
  // Begin may come back here through SpawnEffect for each child, so the depth is raised for them
  // and put back afterwards. Siblings thus get the same depth instead of counting upwards.
  const int outer = spawnDepth_;
  spawnDepth_ = emitter->spawnDepth + 1;
  ++beginning_;  // counts against the budget while its children start
  emitter->Begin(*this);
  --beginning_;
  spawnDepth_ = outer;
  effects_.push_back(emitter);
  return emitter;
}

EffectPtr ParticleEffectPlayer::SpawnSequence(int id) {
  const Sequence* record = bundle_ ? bundle_->FindSequence(id) : nullptr;
  if (!record) return nullptr;
  auto sequence = std::make_shared<ParticleSequence>(*record);
  sequence->spawnDepth = spawnDepth_;
  // Begin of a sequence only sets its first time and spawns nothing, so it needs none of the depth
  // and budget bookkeeping of an emitter.
  sequence->Begin(*this);
  effects_.push_back(sequence);
  return sequence;
}

int ParticleEffectPlayer::AllowParticles(int wanted) {
  const size_t live = particles_.Size();
  // The comparison comes first because the unsigned subtraction would wrap once live exceeds the
  // budget. With a budget of 100 and 95 live, a wish for 10 gets 5.
  const size_t room = live < budget_.particles ? budget_.particles - live : 0;
  if (static_cast<size_t>(wanted) <= room) return wanted;
  if (!warnedParticles_) {
    warnedParticles_ = true;
    Runtime::Log::Warning("ParticleEffectPlayer: \"" + rootName_ + "\" reached its budget of " +
                          std::to_string(budget_.particles) + " live particles; further particles are not emitted");
  }
  // Fits an int, since room is smaller than wanted at this point.
  return static_cast<int>(room);
}

void ParticleEffectPlayer::Update(float dt) {
  if (!active) return;
  // The spawn depth counts within one pass: a chain that goes on from frame to frame (a sequence
  // that starts the next emitter a while later) starts again from 0 in every pass.
  for (auto& effect : effects_) effect->spawnDepth = 0;
  // Effects pass: effects appended on the way are stepped in this pass too.
  for (size_t i = 0; i < effects_.size(); ++i) {
    EffectPtr effect = effects_[i];  // the list may grow (and move) while it steps
    // Whatever this effect starts is one level deeper than itself, so a chain of effects started
    // and stepped within this pass reaches the limit and ends.
    spawnDepth_ = effect->spawnDepth + 1;
    effect->Step(dt, particles_, *this);
  }
  // Particles pass: effects spawned here start a new chain and are first stepped next frame.
  spawnDepth_ = 0;
  particles_.UpdateAll(dt, *this);
  // Finished effects are removed only after both passes, so no index shifts during the walk. One
  // that its parent still lists as a child stays alive, and keeps its particle class, until the
  // parent goes too.
  effects_.erase(std::remove_if(effects_.begin(), effects_.end(), [](const EffectPtr& e) { return e->finished; }),
                 effects_.end());
  particles_.RemoveDead();
  // The renderer can be destroyed from outside while this player still holds it, hence the second
  // check.
  if (renderer_ && !renderer_->IsDestroyed()) renderer_->UpdateParticles(particles_);
}

void ParticleEffectPlayer::ApplyPosition() {
  // Moves the whole object; the positions of effects and particles stay as they are. All three
  // axes are sent, so each setter keeps the other two.
  if (object_) object_->GetTransform().SetLocalPosition(localPosition_);
}

void ParticleEffectPlayer::SetPositionX(float x) {
  localPosition_.x = x;
  ApplyPosition();
}
void ParticleEffectPlayer::SetPositionY(float y) {
  localPosition_.y = y;
  ApplyPosition();
}
void ParticleEffectPlayer::SetPositionZ(float z) {
  localPosition_.z = z;
  ApplyPosition();
}

void ParticleEffectPlayer::SetScale(float s) {
  if (object_) object_->GetTransform().SetLocalScale({s, s, 1.0f});
}

void ParticleEffectPlayer::SetRotation(float radians) {
  // The transform takes degrees: pi / 2 becomes 90.
  if (object_) object_->GetTransform().SetLocalRotationZ(radians * 180.0f / 3.14159265358979f);
}

void ParticleEffectPlayer::SetName(std::string name) {
  if (object_) object_->SetName(std::move(name));
}

void ParticleEffectPlayer::SetColor(const Runtime::Color& color, float saturation) {
  if (renderer_) renderer_->SetColor(color, saturation);
}

void ParticleEffectPlayer::Destroy() {
  if (renderer_) renderer_->Destroy();
  if (object_) object_->Destroy();
  // Dropping the pointers turns the setters above into no-ops and makes a second Destroy harmless.
  // Update would still simulate, but draws nothing.
  renderer_.reset();
  object_.reset();
}

// The data moves into shared const objects, so players can outlive the bundle that spawned them.
ParticleBundle::ParticleBundle(BundleData bundle, AtlasData atlas, std::shared_ptr<Runtime::BaseTexture> texture)
    : bundle_(std::make_shared<const BundleData>(std::move(bundle))),
      atlas_(std::make_shared<const AtlasData>(std::move(atlas))),
      texture_(std::move(texture)) {}

std::shared_ptr<ParticleBundle> ParticleBundle::FromDocuments(std::string_view bundleJson, std::string_view atlasJson,
                                                              std::shared_ptr<Runtime::BaseTexture> texture,
                                                              std::string* error) {
  // Stops at the first document that fails: the atlas is not read after a bad bundle, and error
  // comes from the reader that failed.
  auto bundle = ReadBundle(bundleJson, error);
  if (!bundle) return nullptr;
  auto atlas = ReadAtlas(atlasJson, error);
  if (!atlas) return nullptr;
  return std::make_shared<ParticleBundle>(std::move(*bundle), std::move(*atlas), std::move(texture));
}

std::unique_ptr<ParticleEffectPlayer> ParticleBundle::Spawn(std::string_view emitterName, Runtime::Transform* parent,
                                                            Runtime::Random* rng, ParticleBudget budget) const {
  const Emitter* e = bundle_->FindEmitterByName(emitterName);
  if (!e) return nullptr;
  // The name only selects the record; the player looks the emitter up again by its id.
  return std::make_unique<ParticleEffectPlayer>(e->id, bundle_, atlas_, texture_, parent, rng, budget);
}

// Gives up only the bundle's own reference. Players already spawned keep theirs, while later ones
// are given a null texture.
void ParticleBundle::Release() { texture_.reset(); }

}  // namespace Scenara::Player::Particles
