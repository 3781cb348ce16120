// DragonBones pose and vertex update: one AdvanceTime of a 60-bone armature (every bone animated
// by translate, rotate and scale timelines with tweens and a curve; one weighted 4-vertex mesh per
// bone), reported per bone per frame. Anchor: the bare arithmetic underneath for the same counts
// (60 matrix products down the bone tree plus the skinning of 60 meshes), without timelines.
//
// The same file and animation under the JavaScript DragonBones runtime (node):
//   cd tests/oracle/dragonbones && npm install && node bench.mjs
// prints its time per bone per frame for the same work (advanceTime, then the mesh vertices):
// about 675 ns on the development machine, against about 145 ns (CPU) here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/skeleton/dragonbones/Factory.h"
#include "support/FixtureFiles.h"

namespace {

using namespace Scenara::Runtime::DragonBones;

std::unique_ptr<Factory> Bench60() {
  using Scenara::Testing::ReadFixtureText;
  auto factory = std::make_unique<Factory>();
  factory->ParseDragonBonesData(nlohmann::json::parse(ReadFixtureText("dragonbones/bench60_ske.json"), nullptr, false),
                                "bench60");
  factory->ParseTextureAtlasData(nlohmann::json::parse(ReadFixtureText("dragonbones/bench60_tex.json"), nullptr, false),
                                 "bench60");
  return factory;
}

void BM_DragonBonesPoseAndVertices(benchmark::State& state) {
  auto factory = Bench60();
  auto armature = factory->BuildArmature("bench60", "bench60");
  if (!armature || armature->Bones().size() != 60) {
    state.SkipWithError("bench60 fixture did not load");
    return;
  }
  armature->GetAnimation().Play("idle", 0);
  for (auto _ : state) {
    armature->AdvanceTime(1.0f / 60);
    benchmark::DoNotOptimize(armature->Slots().back()->WorldVertices().data());
  }
  state.SetItemsProcessed(state.iterations() * 60);
  state.counters["ns_per_bone"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 60), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragonBonesPoseAndVertices);

// Anchor: 60 affine products (parent * local, each local from cos/sin of a changing angle) and
// the skinning of 60 meshes of 4 vertices with two weights each.
void BM_AnchorMatrixTreeAndSkinning(benchmark::State& state) {
  struct M {
    float a, b, c, d, tx, ty;
  };
  std::vector<M> global(60);
  std::vector<float> out(60 * 8);
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    for (int i = 0; i < 60; ++i) {
      float r = angle + i * 0.1f;
      M l{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 20, 1};
      if (i == 0) {
        global[0] = l;
        continue;
      }
      const M& p = global[(i - 1) / 2];
      global[i] = {p.a * l.a + p.c * l.b, p.b * l.a + p.d * l.b, p.a * l.c + p.c * l.d, p.b * l.c + p.d * l.d,
                   p.a * l.tx + p.c * l.ty + p.tx, p.b * l.tx + p.d * l.ty + p.ty};
    }
    for (int i = 0; i < 60; ++i) {
      const M& m = global[i];
      const M& p = global[i == 0 ? 0 : (i - 1) / 2];
      for (int v = 0; v < 4; ++v) {
        float x = v == 1 || v == 2 ? 20.0f : 0.0f, y = v < 2 ? -4.0f : 4.0f;
        out[i * 8 + v * 2] = 0.5f * (m.a * x + m.c * y + m.tx) + 0.5f * (p.a * x + p.c * y + p.tx);
        out[i * 8 + v * 2 + 1] = 0.5f * (m.b * x + m.d * y + m.ty) + 0.5f * (p.b * x + p.d * y + p.ty);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 60);
  state.counters["ns_per_bone"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 60), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnchorMatrixTreeAndSkinning);

}  // namespace
