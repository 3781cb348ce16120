// Speed of the content layer's hot paths: wrapping and unwrapping user data files, decoding
// resource text, and loading and carrying over a state's resource set.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "content/TypedResource.h"
#include "content/UserDataFiles.h"

namespace {

using namespace Scenara::Player;

// Repeats one 25-character phrase up to the asked size. The modulus equals the phrase length, so
// the literal's closing NUL is never copied: index 24 gives the last space and index 25 starts
// again at "v".
Bytes SampleBytes(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>("variables love=3 route=b "[i % 25]);
  return bytes;
}

void BM_UserDataWrap(benchmark::State& state) {
  // The payload is built before the loop, so the timing covers the wrapping alone.
  const Bytes payload = SampleBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UserDataFiles::Wrap(payload));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UserDataWrap)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_UserDataUnwrap(benchmark::State& state) {
  // Wrapped once outside the loop. The rate below counts payload bytes, not the size of the
  // wrapped file, so it compares directly with the wrapping figure.
  const Bytes file = UserDataFiles::Wrap(SampleBytes(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(UserDataFiles::Unwrap(file));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UserDataUnwrap)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_DecodeText(benchmark::State& state) {
  Bytes bytes = SampleBytes(static_cast<size_t>(state.range(0)));
  bytes.insert(bytes.end(), 64, 0);  // zero padding of deciphered cache files
  // The length passed includes the padding: for the 4 KiB argument it is 4096 + 64 = 4160, while
  // the throughput counts only the 4096 bytes of text.
  for (auto _ : state) benchmark::DoNotOptimize(ResourceProvider::DecodeText(&bytes, bytes.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeText)->Arg(4 << 10)->Arg(1 << 20);

// A resource that costs almost nothing to load, which leaves the bookkeeping of the set as the
// thing measured. It calls onComplete before Load returns, so no frame loop is needed to finish a
// load.
class InstantResource : public TypedResource<int> {
 public:
  void Load(const std::vector<std::string>&, std::function<void()> onComplete) override {
    Value = std::make_shared<int>(1);
    onComplete();
  }
  void Unload() override { Value.reset(); }
};

// One state of N resources, fetched, then carried into the next state's set.
void BM_ResourceSetStateChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("img/frame_" + std::to_string(i) + ".png");
  for (auto _ : state) {
    ResourceSet first;
    first.SetRecentCapacity<InstantResource>(3);
    for (const auto& name : names) first.Add<InstantResource>(name);
    first.Load([] {});
    for (const auto& name : names) benchmark::DoNotOptimize(first.Get<InstantResource>(name));
    ResourceSet second;
    // Takes every second name, all of them already in the first set: with 16 names these are
    // indices 0, 2, ... 14, so 8 are shared and 8 are not. The entries are moved before the second
    // Load, so that it runs with them already handed over.
    for (int i = 0; i < count; i += 2) second.Add<InstantResource>(names[static_cast<size_t>(i)]);
    second.MoveEntriesFrom(&first, true);
    second.Load([] {});
    first.UnloadAll();
    second.UnloadAll();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_ResourceSetStateChange)->Arg(16)->Arg(256);

}  // namespace
