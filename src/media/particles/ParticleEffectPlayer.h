#pragma once
// One playing instance of a bundle's emitter, and the loaded bundle that starts them.
//
// A ParticleEffectPlayer owns a scene object named "particles" (under the transform it is given,
// on that object's layer) carrying a ShaderUniformRenderer, a flat list of every live effect (the
// root emitter, its children, everything spawned) and the live particles. Update(dt) steps the
// effects (including ones appended during the pass), then the particles, drops finished effects
// and dead particles, and draws. Spawns that lead to further spawns within one pass (an emitter
// whose children start itself, a particle that starts the emitter that emits it) stop at
// kMaxSpawnDepth; a chain that goes on from frame to frame (a sequence starting the next emitter)
// starts each pass at depth 0. Chains that fan out can still grow from frame to frame, so each
// player also has a budget of live particles and live effects (ParticleBudget): past it no
// further particle is emitted and no effect started, with one warning per kind. Without a World
// (simulation only: benches, tools) there is no scene object and nothing is drawn. Main thread
// only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/particles/BundleData.h"
#include "media/particles/ParticleEffect.h"
#include "media/particles/ParticleRenderer.h"
#include "media/particles/ParticleStore.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Random.h"
#include "runtime/core/Vector3.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime {
class Transform;
}

namespace Scenara::Player::Particles {

// The most live particles and live effects one player keeps. The defaults are far above what
// authored effects reach (a full-screen fountain holds a few thousand particles); they bound a
// bundle whose effects start themselves with a fan-out.
struct ParticleBudget {
  size_t particles = 100000;
  size_t effects = 10000;
};

class ParticleEffectPlayer final : public SpawnHost {
 public:
  static constexpr int kMaxSpawnDepth = 4;

  // rng: the random source of the whole effect (default: the shared one); it must outlive the
  // player.
  ParticleEffectPlayer(int emitterId, std::shared_ptr<const BundleData> bundle, std::shared_ptr<const AtlasData> atlas,
                       std::shared_ptr<Runtime::BaseTexture> texture, Runtime::Transform* parent,
                       Runtime::Random* rng = nullptr, ParticleBudget budget = {});
  ~ParticleEffectPlayer() override;
  ParticleEffectPlayer(const ParticleEffectPlayer&) = delete;
  ParticleEffectPlayer& operator=(const ParticleEffectPlayer&) = delete;

  void Update(float dt);

  void SetPositionX(float x);
  void SetPositionY(float y);
  void SetPositionZ(float z);
  void SetScale(float s);
  // Radians, about the view axis.
  void SetRotation(float radians);
  void SetName(std::string name);
  void SetColor(const Runtime::Color& color, float saturation);
  // Destroys the renderer and the scene object; the player then only simulates.
  void Destroy();

  // While false, Update does nothing (no time passes, nothing is drawn).
  bool active = true;

  EffectPtr SpawnEffect(const Spawn& entry) override;
  Runtime::Random& Rng() override { return *rng_; }
  int AllowParticles(int wanted) override;
  const ParticleBudget& Budget() const { return budget_; }

  const std::vector<EffectPtr>& Effects() const { return effects_; }
  const ParticleStore& Particles() const { return particles_; }
  Runtime::Object* SceneObject() const { return object_.get(); }
  ShaderUniformRenderer* Renderer() const { return renderer_.get(); }
  const Runtime::Vector3& LocalPosition() const { return localPosition_; }

 private:
  EffectPtr SpawnEmitter(int id);
  EffectPtr SpawnSequence(int id);
  void ApplyPosition();

  Runtime::Vector3 localPosition_{};
  Runtime::ObjectPtr object_;
  std::shared_ptr<ShaderUniformRenderer> renderer_;
  ParticleStore particles_;  // before the effects: emitters release their classes into it
  std::vector<EffectPtr> effects_;
  std::shared_ptr<const BundleData> bundle_;
  std::shared_ptr<const AtlasData> atlas_;
  std::shared_ptr<Runtime::BaseTexture> texture_;  // shared with the bundle: outlives its release
  Runtime::Random* rng_;
  int spawnDepth_ = 0;  // depth given to effects spawned now
  size_t beginning_ = 0;  // emitters made but not yet listed (their children are starting)
  ParticleBudget budget_;
  std::string rootName_;  // the root emitter's name, for the budget warnings
  bool warnedParticles_ = false;
  bool warnedEffects_ = false;
};

class ParticleBundle {
 public:
  ParticleBundle(BundleData bundle, AtlasData atlas, std::shared_ptr<Runtime::BaseTexture> texture);
  // Both documents read (see ReadBundle, ReadAtlas); none with the reason in *error.
  static std::shared_ptr<ParticleBundle> FromDocuments(std::string_view bundleJson, std::string_view atlasJson,
                                                       std::shared_ptr<Runtime::BaseTexture> texture,
                                                       std::string* error = nullptr);

  // A new player of the first emitter with exactly that name under parent; none when no emitter
  // has it.
  std::unique_ptr<ParticleEffectPlayer> Spawn(std::string_view emitterName, Runtime::Transform* parent,
                                              Runtime::Random* rng = nullptr, ParticleBudget budget = {}) const;
  // Lets go of the texture. Players started earlier keep their share and still draw safely.
  void Release();

  const BundleData& Bundle() const { return *bundle_; }
  const AtlasData& Atlas() const { return *atlas_; }
  const std::shared_ptr<Runtime::BaseTexture>& Texture() const { return texture_; }

 private:
  std::shared_ptr<const BundleData> bundle_;
  std::shared_ptr<const AtlasData> atlas_;
  std::shared_ptr<Runtime::BaseTexture> texture_;
};

}  // namespace Scenara::Player::Particles
