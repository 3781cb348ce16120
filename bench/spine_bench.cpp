// Spine skeleton pose and vertex update per frame: a 60-bone tree (three arms of 20 bones), two
// looping animations keying rotate (bezier), translate and scale on every bone, mixed into each
// other over and over (a new one every 30 frames with a 0.5 s mix: every frame blends two), and a weighted mesh of 120 vertices bound to two
// bones each plus a region per bone. Frame: AnimationState Update + Apply, world transforms, and
// the world vertices of every attachment; Mesh adds the component's full mesh rebuild. Counters
// give the time per bone ("ns_per_bone"; goal at most 200). Anchors in the same run: the bare
// parent-times-local matrix pass over 60 bones, and memcpy of the frame's vertex bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/World.h"
#include "runtime/skeleton/spine/AnimationState.h"
#include "runtime/skeleton/spine/SkeletonAnimation.h"
#include "runtime/skeleton/spine/SkeletonJson.h"

namespace {

using namespace Scenara::Runtime::Spine;

constexpr int kBones = 60;
constexpr int kMeshVertices = 120;

std::string Bone(int i) { return "b" + std::to_string(i); }

std::string SkeletonText() {
  std::string s = R"({"skeleton": {"spine": "4.1.24"}, "bones": [{"name": "b0"})";
  for (int i = 1; i < kBones; ++i) {
    const int parent = i <= 3 ? 0 : i - 3;  // three arms from the root
    s += R"(, {"name": ")" + Bone(i) + R"(", "parent": ")" + Bone(parent) + R"(", "x": 12, "rotation": )" +
         std::to_string(i % 7 * 5) + "}";
  }
  s += R"(], "slots": [{"name": "mesh", "bone": "b0", "attachment": "mesh"})";
  for (int i = 0; i < kBones; ++i) s += R"(, {"name": "s)" + std::to_string(i) + R"(", "bone": ")" + Bone(i) + R"(", "attachment": "r"})";
  s += R"(], "skins": [{"name": "default", "attachments": {"mesh": {"mesh": {"type": "mesh", "uvs": [)";
  for (int v = 0; v < kMeshVertices; ++v) s += std::string(v ? "," : "") + std::to_string(v % 10 / 10.0) + "," + std::to_string(v / 10 / 12.0);
  s += R"(], "triangles": [)";
  for (int v = 0; v + 2 < kMeshVertices; ++v) s += std::string(v ? "," : "") + std::to_string(v) + "," + std::to_string(v + 1) + "," + std::to_string(v + 2);
  s += R"(], "vertices": [)";
  for (int v = 0; v < kMeshVertices; ++v) {
    const int b1 = v % kBones, b2 = (v * 7 + 3) % kBones;
    s += std::string(v ? "," : "") + "2," + std::to_string(b1) + ",3,4,0.6," + std::to_string(b2) + ",-2,1,0.4";
  }
  s += "]}}";
  for (int i = 0; i < kBones; ++i) s += R"(, "s)" + std::to_string(i) + R"(": {"r": {"width": 10, "height": 10}})";
  s += R"(}}], "animations": {)";
  for (int a = 0; a < 2; ++a) {
    s += std::string(a ? "," : "") + "\"anim" + std::to_string(a) + "\": {\"bones\": {";
    for (int i = 0; i < kBones; ++i) {
      const std::string amp = std::to_string(10 + (i + a * 5) % 13);
      s += std::string(i ? "," : "") + "\"" + Bone(i) + R"(": {"rotate": [{"value": 0, "curve": [0.25, 0, 0.75, )" + amp +
           R"(]}, {"time": 1, "value": )" + amp + R"(, "curve": [1.25, )" + amp + R"(, 1.75, 0]}, {"time": 2, "value": 0}],
           "translate": [{"x": 0, "y": 0}, {"time": 1, "x": )" + std::to_string(a + 1) + R"(, "y": 2}, {"time": 2}],
           "scale": [{"x": 1, "y": 1}, {"time": 1, "x": 1.1, "y": 0.9}, {"time": 2}]})";
    }
    s += "}}";
  }
  s += "}}";
  return s;
}

// One page with regions "mesh" and "r", and a material without shader (nothing is drawn).
std::shared_ptr<SkeletonData> Data() {
  static std::shared_ptr<SkeletonData> data = [] {
    std::string error;
    auto atlas = Atlas::Create("page.png\nsize: 64, 64\nmesh\nbounds: 0, 0, 32, 32\nr\nbounds: 32, 0, 8, 8\n", {},
                               Scenara::Runtime::Material::Create(nullptr), &error);
    auto d = atlas ? ReadSkeletonJson(SkeletonText(), atlas, 1, &error) : nullptr;
    if (!d) std::fprintf(stderr, "bench skeleton: %s\n", error.c_str());
    return d;
  }();
  return data;
}

// Keeps two animations mixing: the next one starts as the last mix ends.
struct Player {
  Skeleton skeleton;
  AnimationState state;
  int frame = 0;
  explicit Player(std::shared_ptr<SkeletonData> data) : skeleton(data), state(data) {
    state.SetAnimation(0, "anim0", true);
    for (int i = 0; i < 40; ++i) Step();  // into the mixing
  }
  void Step() {
    if (frame++ % 30 == 0) {
      auto e = state.SetAnimation(0, frame / 30 % 2 ? "anim1" : "anim0", true);
      e->SetMixDuration(0.5f);
    }
    state.Update(1.0f / 60);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
};

void SetPerBone(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kBones);
  state.counters["ns_per_bone"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBones * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SpinePoseAndVertices(benchmark::State& state) {
  auto data = Data();
  if (!data) return state.SkipWithError("no skeleton");
  Player p(data);
  std::vector<float> vertices(2 * kMeshVertices);
  size_t mixing = 0;
  for (auto _ : state) {
    p.Step();
    for (const Slot& slot : p.skeleton.Slots()) {
      if (!slot.attachment) continue;
      p.skeleton.ComputeWorldVertices(slot, vertices);
      benchmark::DoNotOptimize(vertices.data());
    }
    mixing += p.state.GetCurrent(0)->MixingFrom() ? 1 : 0;
  }
  if (mixing * 2 < static_cast<size_t>(state.iterations())) state.SkipWithError("not mixing most frames");
  SetPerBone(state);
}
BENCHMARK(BM_SpinePoseAndVertices)->Unit(benchmark::kMicrosecond);

// The same frame plus the component's mesh rebuild (vertices, colours, texture coordinates, runs).
void BM_SpinePoseAndMesh(benchmark::State& state) {
  auto data = Data();
  if (!data) return state.SkipWithError("no skeleton");
  Scenara::Runtime::World world;
  auto animation = SkeletonAnimation::NewSkeletonAnimationObject(world, data);
  animation->GetState()->SetAnimation(0, "anim0", true);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0)
      animation->GetState()->SetAnimation(0, frame / 30 % 2 ? "anim1" : "anim0", true)->SetMixDuration(0.5f);
    animation->Advance(1.0f / 60);
    animation->RefreshMesh();
    benchmark::DoNotOptimize(animation->GetMesh()->Vertices().data());
  }
  if (animation->GetMesh()->VertexCount() != kMeshVertices + 4 * kBones) state.SkipWithError("mesh not built");
  SetPerBone(state);
}
BENCHMARK(BM_SpinePoseAndMesh)->Unit(benchmark::kMicrosecond);

// Anchor: parent x local 2 x 2 + translation over 60 bones (the world-transform arithmetic only).
void BM_AnchorBareBoneMatrices(benchmark::State& state) {
  struct M {
    float a, b, c, d, x, y;
  };
  std::vector<M> world(kBones), local(kBones);
  std::vector<int> parent(kBones);
  for (int i = 0; i < kBones; ++i) {
    const float r = 0.1f * static_cast<float>(i);
    local[i] = {std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 12, 0};
    parent[i] = i <= 3 ? 0 : i - 3;
  }
  for (auto _ : state) {
    world[0] = local[0];
    for (int i = 1; i < kBones; ++i) {
      const M& p = world[static_cast<size_t>(parent[i])];
      const M& l = local[static_cast<size_t>(i)];
      world[i] = {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d,
                  p.a * l.x + p.b * l.y + p.x, p.c * l.x + p.d * l.y + p.y};
    }
    benchmark::DoNotOptimize(world.data());
  }
  SetPerBone(state);
}
BENCHMARK(BM_AnchorBareBoneMatrices);

// Anchor: memcpy of the frame's vertex bytes (the mesh and the 60 regions, x y pairs).
void BM_AnchorMemcpyVertices(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kMeshVertices + 4 * kBones) * 2 * sizeof(float);
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
  SetPerBone(state);
}
BENCHMARK(BM_AnchorMemcpyVertices);

}  // namespace
