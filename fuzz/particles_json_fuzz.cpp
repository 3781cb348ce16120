// Fuzzes the particle bundle and atlas readers, and plays what they accept: no crash, no hang,
// no NaN in the particles. The input is a bundle document, optionally followed by a NUL byte and
// an atlas document; both are also read on their own.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"

namespace {

using namespace Scenara::Player::Particles;

// A budget well below the player's default keeps each run short; the budget is what bounds
// bundles whose effects start themselves (the seeds "budget_*" grow without end otherwise).
constexpr ParticleBudget kBudget{5000, 256};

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
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto split = input.find('\0');
  std::string_view bundleText = input.substr(0, split);
  std::string_view atlasText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  auto bundle = ReadBundle(bundleText);
  auto atlas = ReadAtlas(split == std::string_view::npos ? input : atlasText);
  if (!bundle || !atlas || bundle->emitters.empty()) return 0;
  auto shared = std::make_shared<ParticleBundle>(std::move(*bundle), std::move(*atlas), nullptr);
  Scenara::Runtime::Random rng(7);
  // No World: the player only simulates.
  auto player = shared->Spawn(shared->Bundle().emitters.front().name, nullptr, &rng, kBudget);
  if (!player) return 0;
  const float steps[] = {1.0f / 60, 1.0f / 30, 0.0f, 1.0f / 30};
  for (int frame = 0; frame < 40; ++frame) {
    player->Update(steps[frame % 4]);
    if (player->Particles().Size() > kBudget.particles || player->Effects().size() > kBudget.effects) std::abort();
    Check(player->Particles());
  }
  return 0;
}
