// Particle simulation and batch filling. Frame: one ParticleEffectPlayer::Update of 100,000 live
// ballistic particles (gravity, floor and bounce, spin, eased alpha and scale), simulation only
// (no World, nothing drawn); its anchor is the bare position/velocity step over the same count.
// Fill: the uniform arrays of all batches for the live particles (what the renderer does on the
// processor each frame), with draws dropped; its anchor copies the same bytes with memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Random.h"

namespace {

using namespace Scenara::Player::Particles;

const char* kAtlas = R"({"frames": {"dot": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8},
                         "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}}}})";

std::shared_ptr<ParticleBundle> Fountain(int count) {
  std::string bundle = R"({"emitters": [{"id": 1, "name": "main", "duration": 0, "spawnCountMin": )" +
                       std::to_string(count) + R"(, "spawnCountMax": )" + std::to_string(count + 1) +
                       R"(, "useGravity": true, "gravity": 0.3, "useFloor": true,
      "floorY": 200, "rotation": -1.57, "core": {"type": "circle", "params": {"radius": 4, "angle": 1.2, "radial": true}},
      "particleSettings": {"componentID": "dot", "durationMin": 100000, "durationMax": 100000,
        "useMotion": true, "moveSpeedMin": 4, "moveSpeedMax": 6, "bounceFacMin": 0.4, "bounceFacMax": 0.6,
        "frictionMin": 0.1, "frictionMax": 0.2, "useRotation": true, "rotationSpeedMin": -0.1, "rotationSpeedMax": 0.1,
        "useAlpha": true, "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0.2,
        "alphaEase": "easeInQuad", "useScale": true, "uniformScale": true, "scaleStartMin": 1, "scaleStartMax": 1.2,
        "scaleEndMin": 0.4, "scaleEndMax": 0.5}}]})";
  return ParticleBundle::FromDocuments(bundle, kAtlas, nullptr);
}

void BM_ParticleUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto bundle = Fountain(count);
  Scenara::Runtime::Random rng(1);
  auto player = bundle->Spawn("main", nullptr, &rng);
  player->Update(1.0f / 60);  // the one burst; the emitter ends in this step
  if (player->Particles().Size() != static_cast<size_t>(count) || !player->Effects().empty())
    state.SkipWithError("burst size");
  for (auto _ : state) {
    player->Update(1.0f / 60);
    benchmark::DoNotOptimize(player->Particles().y.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParticleUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Anchor: x += vx k, y += vy k, vy += g k over plain arrays.
void BM_AnchorBareBallisticStep(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  std::vector<float> x(count, 1), y(count, 2), vx(count, 0.5f), vy(count, -3);
  const float k = (1.0f / 60) / kFrameStep, g = 0.3f;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      x[i] += vx[i] * k;
      y[i] += vy[i] * k;
      vy[i] += g * k;
    }
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_AnchorBareBallisticStep)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_UniformArrayFill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto bundle = Fountain(count);
  Scenara::Runtime::Random rng(1);
  auto player = bundle->Spawn("main", nullptr, &rng);
  player->Update(0.5f);
  const ParticleStore& particles = player->Particles();
  UniformBuffers buffers(ShaderUniformRenderer::kCapacity);
  for (auto _ : state) {
    const size_t count = particles.Size();
    for (size_t first = 0; first < count; first += ShaderUniformRenderer::kCapacity) {
      ShaderUniformRenderer::FillRange(particles, first,
                                      std::min<size_t>(ShaderUniformRenderer::kCapacity, count - first), 0, buffers);
      buffers.Apply();
    }
    benchmark::DoNotOptimize(buffers.block.Size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UniformArrayFill)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Anchor: the bytes of the three arrays of every batch, copied with memcpy (twice: filled, then
// applied to the block).
void BM_AnchorMemcpyBatchBytes(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  std::vector<float> source(count * 12, 1.0f), dest(count * 12), block(170 * 12);
  for (auto _ : state) {
    std::memcpy(dest.data(), source.data(), source.size() * sizeof(float));
    for (size_t b = 0; b < count; b += 170)
      std::memcpy(block.data(), dest.data() + b * 12, std::min<size_t>(170, count - b) * 12 * sizeof(float));
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_AnchorMemcpyBatchBytes)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
