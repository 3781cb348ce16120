// Frame-loop overhead of the engine core: one World frame with N components that do almost
// nothing, reported per component update; plus routine resumption and the audio mixer.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioOutput.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/core/Routine.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

class Counter : public Component {
 public:
  int value = 0;

 protected:
  void Update() override { ++value; }
};

void BM_FrameWithComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  // Ten components per object, objects in a shallow tree, as scenes are built.
  std::vector<ObjectPtr> objects;
  for (int i = 0; i < count / 10; ++i) {
    auto o = Object::Create("o", objects.empty() || i % 8 == 0 ? nullptr : objects.back().get());
    for (int c = 0; c < 10; ++c) o->AddComponent<Counter>();
    objects.push_back(o);
  }
  world.Step(1.0 / 30);
  for (auto _ : state) world.Step(1.0 / 30);
  state.SetItemsProcessed(state.iterations() * count);  // items/s = component updates per second
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

Routine Ticker() {
  for (;;) co_await NextFrame();
}

void BM_FrameWithRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < count; ++i) world.Routines().Start(Ticker());
  for (auto _ : state) world.Step(1.0 / 30);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MixOneFrameOfAudio(benchmark::State& state) {
  World world;
  auto mixer = std::make_shared<AudioMixer>(48000, 2);
  auto clip = AudioClip::FromSamples("tone", 2, 44100, std::vector<float>(44100 * 2, 0.1f));
  std::vector<std::shared_ptr<AudioSource>> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto s = Object::Create("s")->AddComponent<AudioSource>();
    s->SetMixer(mixer);
    s->SetClip(clip);
    s->SetLoop(true);
    s->Play();
    sources.push_back(s);
  }
  NullAudioOutput out(mixer);
  for (auto _ : state) out.Pump(1600);  // one 30 fps frame at 48 kHz
}
BENCHMARK(BM_MixOneFrameOfAudio)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
