// Fuzzes the particle bundle and atlas readers, and plays what they accept: no crash, no hang,
// no NaN in the particles. The input is a bundle document, optionally followed by a NUL byte and
// an atlas document; both are also read on their own.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Random.h"

namespace {

using namespace Scenara::Player::Particles;

// Plays only bundles whose bursts and spawn lists stay small, so that the run's memory follows
// the input (the player itself applies no particle limit, by design).
bool SmallEnough(const BundleData& b) {
  size_t entries = 0;
  bool fastBursts = false;
  for (const auto& e : b.emitters) {
    if (e.spawnCountMax > 3) return false;
    fastBursts = fastBursts || e.spawnFrequencyMin < 0.01f;
    const Settings& s = e.particleSettings;
    entries += e.childs.size() + s.childs.size() + s.spawn.onStart.size() + s.spawn.onHalfway.size() +
               s.spawn.onBounce.size() + s.spawn.onComplete.size();
  }
  for (const auto& s : b.sequences) entries += s.effects.size();
  // Fast bursts whose particles start effects multiply at every level of a chain.
  return entries <= (fastBursts ? 1u : 3u) && b.emitters.size() <= 8;
}

void Check(const ParticleStore& p) {
  for (size_t i = 0; i < p.Size(); ++i) {
    if (!std::isfinite(p.x[i]) || !std::isfinite(p.y[i]) || !std::isfinite(p.scaleX[i]) ||
        !std::isfinite(p.scaleY[i]) || !std::isfinite(p.rotation[i]) || !std::isfinite(p.a[i]) ||
        !std::isfinite(p.r[i]))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto split = input.find('\0');
  std::string_view bundleText = input.substr(0, split);
  std::string_view atlasText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  auto bundle = ReadBundle(bundleText);
  auto atlas = ReadAtlas(split == std::string_view::npos ? input : atlasText);
  if (!bundle || !atlas || bundle->emitters.empty() || !SmallEnough(*bundle)) return 0;
  auto shared = std::make_shared<ParticleBundle>(std::move(*bundle), std::move(*atlas), nullptr);
  Scenara::Runtime::Random rng(7);
  // No World: the player only simulates.
  auto player = shared->Spawn(shared->Bundle().emitters.front().name, nullptr, &rng);
  if (!player) return 0;
  // Effects that start effects when their particles die grow from frame to frame (by design):
  // the run stops once the effect is large.
  const float steps[] = {1.0f / 60, 1.0f / 30, 0.0f, 1.0f / 30};
  for (int frame = 0; frame < 40 && player->Particles().Size() < 5000 && player->Effects().size() < 64; ++frame) {
    player->Update(steps[frame % 4]);
    Check(player->Particles());
  }
  return 0;
}
