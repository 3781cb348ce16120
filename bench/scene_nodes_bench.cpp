// Pixel hit tests of scene images: the alpha of the texel under a point read from the texture's
// CPU copy (pixel formats and ETC2 alpha blocks), beside the one-pixel GPU read-back that would
// answer the same question (a 1 x 1 render-texture copy and a pixel read) and a plain memcpy of
// the same 4 bytes as the anchor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/nodes/ImageTexelAlpha.h"

namespace {

using namespace Scenara::Runtime;
using Scenara::Player::Scene2DNodes::TexelAlpha;

constexpr int kSize = 1024;

std::shared_ptr<Texture> RandomTexture(TextureFormat format) {
  auto t = Texture::Create(kSize, kSize, format);
  std::vector<uint8_t> bytes(t->DataSize());
  std::mt19937 random(7);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  t->LoadRawTextureData(bytes);
  t->Apply(false, false);
  return t;
}

void CpuTexelAlpha(benchmark::State& state, TextureFormat format) {
  auto texture = RandomTexture(format);
  std::mt19937 random(3);
  int hits = 0;
  for (auto _ : state) {
    const int x = int(random() % kSize), y = int(random() % kSize);
    hits += TexelAlpha(*texture, x, y).value_or(0) > 0 ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK_CAPTURE(CpuTexelAlpha, RGBA32, TextureFormat::RGBA32);
BENCHMARK_CAPTURE(CpuTexelAlpha, ETC2_RGBA8, TextureFormat::ETC2_RGBA8);
BENCHMARK_CAPTURE(CpuTexelAlpha, DXT5, TextureFormat::DXT5);

// The anchor underneath: copying the 4 bytes of one texel.
void MemcpyOneTexel(benchmark::State& state) {
  auto texture = RandomTexture(TextureFormat::RGBA32);
  const auto data = texture->RawTextureData();
  std::mt19937 random(3);
  uint8_t out[4];
  for (auto _ : state) {
    const size_t i = size_t(random() % (kSize * kSize)) * 4;
    std::memcpy(out, data.data() + i, 4);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(MemcpyOneTexel);

// The read-back way: copy the texel into a 1 x 1 render texture and read that pixel.
void GpuOnePixelReadBack(benchmark::State& state) {
  std::string whyNot;
  auto device = GraphicsDevice::CreateHeadless(64, 64, &whyNot);
  if (!device) {
    state.SkipWithError(("no headless device: " + whyNot).c_str());
    return;
  }
  auto texture = RandomTexture(TextureFormat::RGBA32);
  auto target = RenderTexture::Create(1, 1, 0, RenderTextureFormat::ARGB32);
  std::mt19937 random(3);
  int hits = 0;
  for (auto _ : state) {
    const float u = float(random() % kSize) / kSize, v = float(random() % kSize) / kSize;
    device->Blit(texture, target.get(), nullptr, {1.0f / kSize, 1.0f / kSize}, {u, v});
    device->SetRenderTarget(target.get());
    hits += device->ReadPixel(0, 0).a > 0 ? 1 : 0;
    device->SetRenderTarget(nullptr);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(GpuOnePixelReadBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
