// The data tool's JSON view of a large chapter container (about 640 KB of zlib container that
// shows as about 30 MB of JSON): written out as it is read, beside the same text made through a
// value tree and a JSON tree (the way that held the whole text in memory). peak_mib is the growth
// of the process's peak resident memory during the first run of each (the streamed one runs first).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "player/data/Commands.h"
#include "player/data/StoryDataTypes.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"

using namespace Scenara::Player;

namespace {

const std::vector<uint8_t>& BigContainer() {
  static const std::vector<uint8_t> bytes = [] {
    RegisterStoryDataTypes();
    auto chapter = std::make_shared<Chapter>();
    chapter->id = "chapter-big";
    chapter->states.emplace();
    std::shared_ptr<CommandState> state;
    for (int i = 0; i < 120000; ++i) {
      if (i % 40 == 0) {
        state = std::make_shared<CommandState>();
        state->id = "state-" + std::to_string(i / 40);
        state->commands.emplace();
        chapter->states->push_back(state);
      }
      std::shared_ptr<Command> c;
      if (i % 3 == 0) {
        auto m = std::make_shared<Commands::Scene2D::MoveObjectXY>();
        m->objectID = "object" + std::to_string(i % 11);
        m->x = 0.1f * static_cast<float>(i % 10);
        m->time = 1.5f;
        c = m;
      } else if (i % 3 == 1) {
        auto t = std::make_shared<Commands::UI::Text>();
        t->speaker = "Speaker " + std::to_string(i % 7);
        t->text = "Line " + std::to_string(i % 500) + " of the chapter, long enough to be a real line.";
        c = t;
      } else {
        auto w = std::make_shared<Commands::UI::WaitInput>();
        w->nextID = state->id;
        c = w;
      }
      c->id = "c" + std::to_string(i);
      c->startTime = 0.25f * static_cast<float>(i % 4);
      state->commands->push_back(c);
    }
    return *BinarySerializer::Serialize(*chapter);
  }();
  return bytes;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_DumpStreamed(benchmark::State& state) {
  const auto& bytes = BigContainer();
  size_t written = 0;
  const double before = PeakMiB();
  for (auto _ : state) {
    written = 0;
    if (!WriteContainerJson(bytes, {}, [&](std::string_view text) { written += text.size(); })) {
      state.SkipWithError("dump failed");
    }
  }
  state.counters["peak_mib"] = PeakMiB() - before;
  state.counters["json_mib"] = static_cast<double>(written) / (1024.0 * 1024.0);
  state.counters["container_kib"] = static_cast<double>(bytes.size()) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_DumpStreamed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DumpThroughTree(benchmark::State& state) {
  const auto& bytes = BigContainer();
  size_t written = 0;
  const double before = PeakMiB();
  for (auto _ : state) {
    auto root = BinarySerializer::Deserialize(bytes);
    std::string text = ValueToJson(*root).dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    written = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["peak_mib"] = PeakMiB() - before;
  state.counters["json_mib"] = static_cast<double>(written) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_DumpThroughTree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
