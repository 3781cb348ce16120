/*
 * Plays one emitter of a particle bundle at the centre of its object. Setup stores what
 * StartEmission later needs to spawn a player; Update steps that player by the frame's time.
 * StopEmission marks its effects finished but keeps the player, so that particles still alive go
 * on moving.
 */
#include "app/minigame/JackpotParticles.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"

namespace Scenara::Player::DramaApp {

void JackpotParticles::Setup(std::shared_ptr<const Particles::ParticleBundle> bundle, std::string emitter,
                             Runtime::Random* rng) {
  bundle_ = std::move(bundle);
  emitter_ = std::move(emitter);
  rng_ = rng;
}

void JackpotParticles::SetVisible(bool visible) {
  if (GetObject()) GetObject()->SetActive(visible);
}

bool JackpotParticles::IsVisible() const { return GetObject() && GetObject()->ActiveSelf(); }

void JackpotParticles::StartEmission() {
  if (player_) player_->Destroy();
  player_.reset();
  // The old player is already gone here, so a start without a bundle or an object also ends the
  // running effect.
  if (!bundle_ || !GetObject()) return;
  player_ = bundle_->Spawn(emitter_, GetTransform(), rng_);
  if (!player_) {
    Runtime::Log::Warning("Jackpot: the particle bundle has no emitter named " + emitter_);
    return;
  }
  // Its object came under ours keeping its world place; it belongs at our centre.
  player_->SetPositionX(0.0f);
  player_->SetPositionY(0.0f);
  player_->SetPositionZ(0.0f);
  player_->SetScale(1.0f);
}

void JackpotParticles::StopEmission() {
  if (!player_) return;
  for (const auto& effect : player_->Effects()) effect->finished = true;
}

// One unfinished effect is enough. False does not mean that nothing is in the air: LiveParticles
// may still be above zero.
bool JackpotParticles::IsEmitting() const {
  if (!player_) return false;
  for (const auto& effect : player_->Effects())
    if (!effect->finished) return true;
  return false;
}

size_t JackpotParticles::LiveParticles() const { return player_ ? player_->Particles().Size() : 0; }

void JackpotParticles::Update() {
  if (player_) player_->Update(Runtime::Time::DeltaTime());
}

void JackpotParticles::OnDestroy() {
  if (player_) player_->Destroy();
  player_.reset();
}

}  // namespace Scenara::Player::DramaApp
