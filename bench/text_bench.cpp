// The UTF-8 decoder that every text reader uses, per byte of a story line mixing Latin, Cyrillic,
// CJK and emoji (and, for the sanitizing copy, the same line with damaged bytes). Anchor: memcpy
// of the same bytes, the least any reader of the text pays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/Utf8.h"

namespace {

namespace Utf8 = Scenara::Runtime::Utf8;

std::string Line(bool damaged) {
  std::string text;
  const char* words[] = {"Hello ", "Привет ", "日本語の文章 ", "\xF0\x9F\x98\x80 ", "story "};
  for (int i = 0; text.size() < 64 * 1024; ++i) {
    text += words[i % 5];
    if (damaged && i % 7 == 0) text += "\xE2\x82\xC0\xAF";  // a cut form and an overlong one
  }
  return text;
}

void SetBytes(benchmark::State& state, size_t size) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_AnchorMemcpy(benchmark::State& state) {
  const std::string text = Line(false);
  std::vector<char> out(text.size());
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, text.size());
}
BENCHMARK(BM_AnchorMemcpy);

void BM_Utf8ToUtf32(benchmark::State& state) {
  const std::string text = Line(false);
  for (auto _ : state) benchmark::DoNotOptimize(Utf8::ToUtf32(text));
  SetBytes(state, text.size());
}
BENCHMARK(BM_Utf8ToUtf32);

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string text = Line(false);
  for (auto _ : state) benchmark::DoNotOptimize(Utf8::ToUtf16(text));
  SetBytes(state, text.size());
}
BENCHMARK(BM_Utf8ToUtf16);

void BM_Utf8SanitizeDamaged(benchmark::State& state) {
  const std::string text = Line(true);
  for (auto _ : state) benchmark::DoNotOptimize(Utf8::Sanitize(text));
  SetBytes(state, text.size());
}
BENCHMARK(BM_Utf8SanitizeDamaged);

}  // namespace
