// Story engine costs: timeline advance per entry (10,000 events and lerps in one state), the
// expression language per call, the preparation of a 500-command state, and playing through a
// chain of states that jump on to each other (the cost per state must not grow with the chain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "content/IResourceCollector.h"
#include "content/ResourceProvider.h"
#include "player/data/Chapter.h"
#include "player/data/commands/FlowCommands.h"
#include "player/data/commands/UICommands.h"
#include "player/engine/Engine.h"
#include "player/engine/ExpressionEvaluator.h"
#include "player/engine/TimelineAnimator.h"

namespace {

using namespace Scenara::Player;

constexpr int kEntries = 10000;

std::shared_ptr<TimelineAnimator> BigTimeline(float* sink) {
  auto t = std::make_shared<TimelineAnimator>();
  for (int i = 0; i < kEntries / 2; ++i) {
    const float at = static_cast<float>(i) * 0.02f;  // spread over 100 s
    t->AddEvent("e" + std::to_string(i), at, [sink](float late) { *sink += late; });
    t->AddLerp("l" + std::to_string(i), at, 0.5f, EaseType::EaseInOutQuad, [sink](float v) { *sink += v; },
               i % 16 == 0 ? 1 : 0);
  }
  return t;
}

// One frame at 60 fps over a state of 10,000 entries; items = entries walked.
void BM_TimelineAdvance10k(benchmark::State& state) {
  float sink = 0;
  auto t = BigTimeline(&sink);
  t->TimelineUpdate(0.0f);
  for (auto _ : state) {
    t->TimelineUpdate(1.0f / 60.0f);
    if (t->Time() >= t->GetSpanEnd()) {
      state.PauseTiming();
      t->JumpImpl(std::nullopt, false);
      t->SetTime(0.0f);
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.counters["ns_per_entry"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEntries,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimelineAdvance10k);

// Building the 10,000-entry state (sorted insertion).
void BM_TimelineBuild10k(benchmark::State& state) {
  float sink = 0;
  for (auto _ : state) benchmark::DoNotOptimize(BigTimeline(&sink));
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_TimelineBuild10k);

ExpressionEvaluator& Evaluator() {
  static ExpressionEvaluator ev = [] {
    ExpressionEvaluator e;
    e.Variables()["affection"] = "4";
    e.Variables()["met"] = "1";
    e.Variables()["hp"] = "3";
    e.Variables()["name"] = "Ann";
    e.Variables()["score"] = "12";
    return e;
  }();
  return ev;
}

void BM_CompareEquality(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Evaluator().Compare("met == 1 && name == \"Ann\""));
}
BENCHMARK(BM_CompareEquality);

void BM_CompareArithmetic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Evaluator().Compare("(affection > 3) && (hp + 1) > 2"));
}
BENCHMARK(BM_CompareArithmetic);

void BM_EvalConcat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Evaluator().Eval("\"Hello, \"..name..\"!\""));
}
BENCHMARK(BM_EvalConcat);

void BM_EvalInt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Evaluator().EvalInt("score * 2 + affection % 3 - 1"));
}
BENCHMARK(BM_EvalInt);

// A module that takes every Text command as one event.
class TextModule : public IEngineModule {
 public:
  void SetActive(bool) override {}
  void CollectResources(const CommandList&, IResourceCollector&) override {}
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) override {
    if (!dynamic_cast<Commands::UI::Text*>(command.get())) return false;
    timeline.AddEvent(command->id, command->startTime, [this](float) { ++shown; });
    return true;
  }
  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override {}
  void UpdateModule(TimelineAnimator&, float) override {}
  int shown = 0;
};

// Preparing (collect, load, apply, install) one state of 500 commands.
void BM_Prepare500Commands(benchmark::State& state) {
  Engine::ResetRegistry();
  auto engine = std::make_unique<StoryEngine>();
  auto module = std::make_shared<TextModule>();
  Engine::RegisterModule(module);
  auto chapter = std::make_shared<Chapter>();
  chapter->id = "bench";
  chapter->states.emplace();
  auto s = std::make_shared<CommandState>();
  s->id = "S1";
  s->commands.emplace();
  for (int i = 0; i < 500; ++i) {
    auto text = std::make_shared<Commands::UI::Text>();
    text->startTime = static_cast<float>(i) * 0.1f;
    text->text = "line " + std::to_string(i);
    s->commands->push_back(text);
  }
  chapter->states->push_back(s);
  Engine::SetChapter(chapter);
  for (auto _ : state) {
    Engine::JumpWhenIdle(std::string("S1"));
    benchmark::DoNotOptimize(Engine::CurrentAnimator());
  }
  state.SetItemsProcessed(state.iterations() * 500);
  engine.reset();
  Engine::ResetRegistry();
}
BENCHMARK(BM_Prepare500Commands);

// Plays the chain's jumps: each Jump becomes an event that jumps to its target state.
class ChainJumpModule : public IEngineModule {
 public:
  void SetActive(bool) override {}
  void CollectResources(const CommandList&, IResourceCollector&) override {}
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) override {
    auto* jump = dynamic_cast<Commands::Jump*>(command.get());
    if (!jump) return false;
    timeline.AddEvent(command->id, command->startTime, [target = jump->nextID](float) { Engine::JumpWhenIdle(target); });
    return true;
  }
  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override {}
  void UpdateModule(TimelineAnimator&, float) override {}
};

// A chapter of `copies` copies of a four-state episode (two lines each, the last state of a copy
// jumping to the next copy's first), ids as stored chapters have them (36-character GUIDs).
std::shared_ptr<Chapter> ChainChapter(int copies) {
  auto chapter = std::make_shared<Chapter>();
  chapter->states.emplace();
  std::vector<std::shared_ptr<CommandState>> states;
  for (int i = 0; i < copies * 4; ++i) {
    auto s = std::make_shared<CommandState>();
    s->commands.emplace();
    for (int line = 0; line < 2; ++line) {
      auto text = std::make_shared<Commands::UI::Text>();
      text->startTime = 0.05f * static_cast<float>(line);
      text->text = "line " + std::to_string(line);
      s->commands->push_back(text);
    }
    states.push_back(s);
  }
  for (size_t i = 0; i + 1 < states.size(); ++i) {
    auto jump = std::make_shared<Commands::Jump>();
    jump->startTime = 0.1f;
    jump->nextID = states[i + 1]->id;
    states[i]->commands->push_back(jump);
  }
  chapter->states->assign(states.begin(), states.end());
  return chapter;
}

// Seconds of one play through the chain, to its last line.
double PlayChain(int copies) {
  Engine::ResetRegistry();
  auto engine = std::make_unique<StoryEngine>();
  auto text = std::make_shared<TextModule>();
  auto jumps = std::make_shared<ChainJumpModule>();
  Engine::RegisterModule(text);
  Engine::RegisterModule(jumps);
  auto chapter = ChainChapter(copies);
  const int lines = copies * 4 * 2;
  const auto start = std::chrono::steady_clock::now();
  Engine::SetChapter(chapter);
  Engine::StartAtStateOrCommand(std::nullopt);
  for (int frame = 0; text->shown < lines && frame < lines * 8; ++frame) Engine::Frame(1.0f / 30.0f);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.reset();
  Engine::ResetRegistry();
  return text->shown == lines ? seconds : -1.0;
}

// One play through 1,000 copies (4,000 states) and through 10,000 copies (40,000 states).
void BM_ChainPlaythrough(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (PlayChain(copies) < 0) state.SkipWithError("the chain did not play to its end");
  }
  state.SetItemsProcessed(state.iterations() * copies * 4);
  state.counters["us_per_state"] = benchmark::Counter(static_cast<double>(state.iterations()) * copies * 4 / 1e6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainPlaythrough)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The 10x chain over the 1x chain in the same run: linear play gives about 10.
void BM_ChainScaling(benchmark::State& state) {
  double small = 0;
  double large = 0;
  for (auto _ : state) {
    small += PlayChain(1000);
    large += PlayChain(10000);
  }
  state.counters["ten_x_over_one_x"] = small > 0 ? large / small : 0;
}
BENCHMARK(BM_ChainScaling)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
