#pragma once
// JackpotParticles: a particle effect of the slot machine's screen (the coins and the stars of a
// win) as a component on a UI object: shown and hidden with its object, started and stopped
// (stopping ends the emission and lets the particles in the air finish their flight), stepped
// every frame while its object is active. The effect is drawn in the object's plane, one atlas
// pixel per canvas unit, centred on the object.
//
// Owned by its object; shares the bundle with whoever loaded it. The random source (the game's)
// must outlive it. Main thread only.
#include <memory>
#include <string>

#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Component.h"
#include "runtime/core/Random.h"

namespace Scenara::Player::DramaApp {

class JackpotParticles : public Runtime::Component {
 public:
  // The emitter of bundle to play (none: nothing is ever emitted); rng none: the world's source.
  void Setup(std::shared_ptr<const Particles::ParticleBundle> bundle, std::string emitter,
             Runtime::Random* rng = nullptr);

  void SetVisible(bool visible);
  bool IsVisible() const;
  // A fresh effect from the start of its emitter (a running one is dropped).
  void StartEmission();
  // No more particles are made; those alive fly on.
  void StopEmission();
  bool IsEmitting() const;
  size_t LiveParticles() const;
  // The draws the effect makes go through its renderer; benches and tests look at it.
  const Particles::ParticleEffectPlayer* Player() const { return player_.get(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const Particles::ParticleBundle> bundle_;
  std::string emitter_;
  Runtime::Random* rng_ = nullptr;
  std::unique_ptr<Particles::ParticleEffectPlayer> player_;
};

}  // namespace Scenara::Player::DramaApp
