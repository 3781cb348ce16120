// Write and read throughput of the tagged binary container for a chapter of 5,000 commands,
// uncompressed and zlib, beside zlib's own inflate of the same payload (the reader's cost over
// plain decompression shows as the ratio of their times) and, for the uncompressed read, a copy
// and a CRC-32 of the payload (what any reader of the bytes pays at least; the container's CRC
// is part of every read). Throughput is in payload bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>

#include "player/data/Commands.h"
#include "player/serialization/BinarySerializer.h"

using namespace Scenara::Player;

namespace {

// The content depends only on the index, so each run measures the same data. A new state starts
// every 50 commands and the five kinds take turns: 5,000 commands give 100 states, each with ten
// commands of each kind.
std::shared_ptr<Chapter> MakeChapter(int commands) {
  auto chapter = std::make_shared<Chapter>();
  chapter->states.emplace();
  std::shared_ptr<CommandState> state;
  for (int i = 0; i < commands; ++i) {
    // True at index 0, so state is set before the cases below read its id or its command list. The
    // state joins the chapter while still empty; the shared pointer lets the later pushes reach
    // it.
    if (i % 50 == 0) {
      state = std::make_shared<CommandState>();
      state->commands.emplace();
      chapter->states->push_back(state);
    }
    std::shared_ptr<Command> c;
    switch (i % 5) {
      case 0: {
        auto t = std::make_shared<Commands::UI::Text>();
        t->speaker = "Speaker " + std::to_string(i % 7);
        t->text = "Line number " + std::to_string(i) + " of the chapter, long enough to be a real line.";
        c = t;
        break;
      }
      case 1: {
        auto w = std::make_shared<Commands::UI::WaitInput>();
        w->nextID = state->id;
        c = w;
        break;
      }
      case 2: {
        auto m = std::make_shared<Commands::Scene2D::MoveObjectXY>();
        m->objectID = "object" + std::to_string(i % 11);
        // Only indices that leave 2 on division by 5 come here, so i % 10 is 2 or 7 and x is about
        // 0.2 or 0.7.
        m->x = 0.1f * static_cast<float>(i % 10);
        m->time = 1.5f;
        m->easing = EaseType::EaseInOutQuad;
        c = m;
        break;
      }
      case 3: {
        auto p = std::make_shared<Commands::Audio::PlaySFX>();
        p->name = "sfx/sound" + std::to_string(i % 13);
        c = p;
        break;
      }
      default: {
        auto ch = std::make_shared<Commands::UI::Choice>();
        ch->text = "Choice " + std::to_string(i);
        ch->nextID = state->id;
        c = ch;
        break;
      }
    }
    // The default case sets c as well, so it is never null here. Start times cycle through 0,
    // 0.25, 0.5 and 0.75; index 7 gets 0.75.
    c->startTime = 0.25f * static_cast<float>(i % 4);
    state->commands->push_back(c);
  }
  return chapter;
}

// Built on the first call and shared from then on, so every benchmark works on the same object and
// must leave it unchanged.
const Chapter& TheChapter() {
  static auto chapter = MakeChapter(5000);
  return *chapter;
}

// The first call serializes both forms, whichever one is asked for. The benchmarks make that call
// before or after their timed loops, which keeps this work out of the measurements.
const std::vector<uint8_t>& Container(SerializerCompression compression) {
  static std::vector<uint8_t> none = *BinarySerializer::Serialize(TheChapter(), {false, SerializerCompression::CompressionNone});
  static std::vector<uint8_t> zlib = *BinarySerializer::Serialize(TheChapter(), {false, SerializerCompression::CompressionZlib});
  return compression == SerializerCompression::CompressionNone ? none : zlib;
}

// The payload starts 14 bytes into the container, so 1,014 bytes would hold a payload of 1,000.
// The inflate, copy and CRC code below skip the same 14 bytes, so a change to that length has to
// reach all of them.
size_t PayloadSize() { return Container(SerializerCompression::CompressionNone).size() - 14; }

void BM_Write(benchmark::State& state, SerializerCompression compression) {
  const Chapter& chapter = TheChapter();
  for (auto _ : state) {
    auto bytes = BinarySerializer::Serialize(chapter, {false, compression});
    benchmark::DoNotOptimize(bytes);
  }
  // Counts uncompressed bytes for the zlib case too, so the rates of both cases compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PayloadSize()));
}

void BM_Read(benchmark::State& state, SerializerCompression compression) {
  const auto& bytes = Container(compression);
  for (auto _ : state) {
    auto chapter = BinarySerializer::Deserialize<Chapter>(bytes);
    if (!chapter) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(chapter);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PayloadSize()));
}

// uncompress needs the room for its output up front, and the uncompressed container supplies that
// size. This relies on both containers holding the same payload: a longer one would not fit, and
// the result would be false, as it is for damaged data.
bool InflateOnly(const std::vector<uint8_t>& container, std::vector<uint8_t>& out) {
  out.resize(PayloadSize());
  uLongf length = static_cast<uLongf>(out.size());
  return uncompress(out.data(), &length, container.data() + 14, static_cast<uLong>(container.size() - 14)) == Z_OK;
}

void BM_ZlibInflateOnly(benchmark::State& state) {
  const auto& bytes = Container(SerializerCompression::CompressionZlib);
  // Kept outside the loop so that only the first inflate allocates; later resizes to the same size
  // do nothing.
  std::vector<uint8_t> out;
  for (auto _ : state) {
    if (!InflateOnly(bytes, out)) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PayloadSize()));
}

// Anchors of the uncompressed read: a copy of the payload, and zlib's CRC-32 over it.
void BM_AnchorCopyPayload(benchmark::State& state) {
  const auto& bytes = Container(SerializerCompression::CompressionNone);
  std::vector<uint8_t> out(PayloadSize());
  for (auto _ : state) {
    std::memcpy(out.data(), bytes.data() + 14, out.size());
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PayloadSize()));
}

void BM_AnchorCrc32(benchmark::State& state) {
  const auto& bytes = Container(SerializerCompression::CompressionNone);
  for (auto _ : state) {
    uLong crc = crc32(0L, bytes.data() + 14, static_cast<uInt>(PayloadSize()));
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PayloadSize()));
}

// Times the typed zlib read and the bare inflate in the same iteration and reports their ratio.
void BM_ReadOverInflateRatio(benchmark::State& state) {
  const auto& bytes = Container(SerializerCompression::CompressionZlib);
  std::vector<uint8_t> out;
  double readSeconds = 0;
  double inflateSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto chapter = BinarySerializer::Deserialize<Chapter>(bytes);
    auto t1 = std::chrono::steady_clock::now();
    InflateOnly(bytes, out);
    auto t2 = std::chrono::steady_clock::now();
    // Stands after the last clock reading, and the chapter is freed later still, at the end of the
    // iteration. The ratio therefore leaves out the cost of freeing it, which the time of BM_Read
    // includes.
    benchmark::DoNotOptimize(chapter);
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // Divides the summed times, so long iterations weigh more than short ones: 30 ms of reading over
  // 20 ms of inflating gives 1.5. Without any measured inflate time it reports 0 instead of
  // dividing by zero.
  state.counters["read_over_inflate"] = inflateSeconds > 0 ? readSeconds / inflateSeconds : 0;
  state.counters["payload_bytes"] = static_cast<double>(PayloadSize());
  state.counters["zlib_bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

// The second argument becomes the suffix of the reported name, as in BM_Write/none, and the third
// is passed on as the compression.
BENCHMARK_CAPTURE(BM_Write, none, SerializerCompression::CompressionNone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, zlib, SerializerCompression::CompressionZlib)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, none, SerializerCompression::CompressionNone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, zlib, SerializerCompression::CompressionZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorCopyPayload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOverInflateRatio)->Unit(benchmark::kMillisecond);
