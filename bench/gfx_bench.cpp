// Drawing on the headless device: 1080p frames with 1, 4 and 8 full-screen textured, blended
// layers next to a plain clear-and-blit of the same target; and glyph-atlas text layout.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "runtime/core/Utf8.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/TextGenerator.h"

namespace {

using namespace Scenara::Runtime;

constexpr int kWidth = 1920, kHeight = 1080;

struct Fixture {
  std::unique_ptr<GraphicsDevice> device;
  std::string whyNot;
  std::shared_ptr<RenderTexture> target;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Mesh> quad;
  std::unique_ptr<Material> material;

  Fixture() {
    device = GraphicsDevice::CreateHeadless(kWidth, kHeight, &whyNot);
    if (!device) return;
    target = RenderTexture::Create(kWidth, kHeight);
    texture = Texture::Create(1024, 1024, TextureFormat::RGBA32, true);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x)
        texture->SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 200});
    texture->Apply();
    quad = std::make_shared<Mesh>();
    quad->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    quad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
    quad->SetTriangles(idx);
    material = std::make_unique<Material>(Shader::Find("Sprites/Default"));
    material->SetMainTexture(texture);
  }
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
};

// Reference: clear the 1080p target and blit a full-screen texture into it.
void BM_ClearAndBlit1080p(benchmark::State& state) {
  auto& f = Fixture::Get();
  if (!f.device) {
    state.SkipWithError(("no headless device: " + f.whyNot).c_str());
    return;
  }
  for (auto _ : state) {
    f.device->SetRenderTarget(f.target.get());
    f.device->Clear(Color::Black());
    f.device->Blit(f.texture, f.target.get());
    f.device->Finish();
  }
  state.counters["s_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClearAndBlit1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1080p frame of N full-screen textured layers, alpha blended over each other.
void BM_TexturedLayers1080p(benchmark::State& state) {
  auto& f = Fixture::Get();
  if (!f.device) {
    state.SkipWithError(("no headless device: " + f.whyNot).c_str());
    return;
  }
  const int layers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    f.device->SetRenderTarget(f.target.get());
    f.device->Clear(Color::Black());
    f.device->SetViewProjection(Matrix4x4::Identity());
    for (int i = 0; i < layers; ++i) f.device->Draw(*f.quad, 0, Matrix4x4::Identity(), *f.material);
    f.device->Finish();
  }
  state.counters["s_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TexturedLayers1080p)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Layout of 1,000 characters of mixed Latin, Cyrillic and CJK text with rich-text tags, wrapped
// in a box, glyphs already in the atlas (the steady state of a dialogue box).
void BM_TextLayoutPer1000Chars(benchmark::State& state) {
  std::string text;
  const std::string words[] = {"Hello ", "<b>world</b> ", "Привет ", "<color=#ff8000>мир</color> ", "日本語の文章 ",
                               "<i>story</i> ", "中文 "};
  size_t visible = 0;
  for (int i = 0; visible < 1000; ++i) {
    const std::string& w = words[i % 7];
    text += w;
    visible = Utf8::ToUtf32(TextGenerator::StripTags(text)).size();
  }
  TextGenerationSettings settings;
  settings.fontSize = 28;
  settings.generationExtents = {900, 4000};
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  TextGenerator generator;
  if (!generator.Populate(text, settings)) {
    state.SkipWithError("no font");
    return;
  }
  const double chars = generator.CharacterCountVisible();
  for (auto _ : state) {
    generator.Populate(text, settings);
    benchmark::DoNotOptimize(generator.Vertices().data());
  }
  // Seconds per 1,000 characters (printed with an SI prefix, e.g. 250u).
  state.counters["s_per_1000_chars"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * chars / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * chars));
}
BENCHMARK(BM_TextLayoutPer1000Chars)->Unit(benchmark::kMicrosecond);

}  // namespace
