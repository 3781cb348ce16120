// A frame of the 2D scene on the headless device: 2,000 moving sprites cut from one atlas at
// 540 x 960 (main-thread CPU of walk, sort, batch and submit, the same without GL, and the whole
// frame until the GPU is done), next to a plain clear-and-blit of the same pixels; re-upload of a
// changed 1080p texture next to a memcpy of its bytes; setting a material property by name and by id.
// The sprite frames count the heap allocations of a steady frame (allocs_per_frame): every malloc
// of the program while the frames run, the GL driver's and its threads' included, through a
// counting malloc that this program puts in front of the C library's (release builds; a sanitizer
// build has its own). The frame with GL also counts the main thread's page faults
// (faults_per_frame), which a heap that shrinks and grows every frame shows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/RecordingDevice.h"
#include "runtime/gfx/SpriteRenderer.h"

// ---- counting allocator ----
#if defined(__SANITIZE_ADDRESS__)
#define SCENARA_BENCH_COUNT_ALLOCS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCENARA_BENCH_COUNT_ALLOCS 0
#endif
#endif
#ifndef SCENARA_BENCH_COUNT_ALLOCS
#define SCENARA_BENCH_COUNT_ALLOCS 1
#endif

namespace {
std::atomic<bool> gCountAllocs{false};
std::atomic<uint64_t> gAllocs{0};
inline void CountAlloc() {
  if (gCountAllocs.load(std::memory_order_relaxed)) gAllocs.fetch_add(1, std::memory_order_relaxed);
}
// Allocations made while f runs (0 when the program cannot count them).
template <class F>
uint64_t AllocationsDuring(F&& f) {
  gAllocs = 0;
  gCountAllocs = true;
  f();
  gCountAllocs = false;
  return gAllocs.load();
}
// Page faults of the calling thread so far.
long MainThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}
}  // namespace

#if SCENARA_BENCH_COUNT_ALLOCS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
void* malloc(size_t n) noexcept {
  CountAlloc();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  CountAlloc();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  CountAlloc();
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* aligned_alloc(size_t alignment, size_t n) noexcept {
  CountAlloc();
  return __libc_memalign(alignment, n);
}
void* memalign(size_t alignment, size_t n) noexcept {
  CountAlloc();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept {
  CountAlloc();
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif

namespace {

using namespace Scenara::Runtime;

constexpr int kScreenW = 540, kScreenH = 960, kSprites = 2000;

GraphicsDevice* Device(std::string* whyNot) {
  static std::string reason;
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::CreateHeadless(kScreenW, kScreenH, &reason);
  if (whyNot) *whyNot = reason;
  return device.get();
}

// 2,000 sprites of 24 x 24 pixels from a 256 x 256 atlas of 10 x 10 cells, spread over the screen
// (one world unit is one pixel), each moving a little every frame.
struct SpriteScene {
  World world;
  std::shared_ptr<Camera> camera;
  std::vector<ObjectPtr> sprites;
  std::shared_ptr<Texture> atlas;
  std::shared_ptr<Texture> screenImage;
  int frame = 0;

  SpriteScene() {
    auto cam = world.CreateObject("Camera");
    cam->GetTransform().SetLocalPosition({kScreenW / 2.0f, kScreenH / 2.0f, -10});
    camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(kScreenH / 2.0f);
    camera->SetBackgroundColor(Color::Black());
    atlas = Texture::Create(256, 256, TextureFormat::RGBA32);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        atlas->SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(255 - x), 220});
    atlas->Apply();
    std::vector<std::shared_ptr<Sprite>> cells;
    for (int cy = 0; cy < 10; ++cy)
      for (int cx = 0; cx < 10; ++cx)
        cells.push_back(Sprite::Create(atlas, Rect{cx * 25.0f, cy * 25.0f, 24, 24}, {0.5f, 0.5f}, 1.0f));
    auto layer = world.CreateObject("Sprites");
    for (int i = 0; i < kSprites; ++i) {
      auto o = world.CreateObject("Sprite", layer.get());
      o->GetTransform().SetLocalPosition({static_cast<float>((i * 37) % kScreenW), static_cast<float>((i * 91) % kScreenH), 0});
      auto r = o->AddComponent<SpriteRenderer>();
      r->SetSprite(cells[static_cast<size_t>(i) % cells.size()]);
      sprites.push_back(o);
    }
    screenImage = Texture::Create(kScreenW, kScreenH, TextureFormat::RGBA32);
    screenImage->Fill({90, 120, 200, 255});
    screenImage->Apply();
  }
  void Move() {
    ++frame;
    for (size_t i = 0; i < sprites.size(); ++i) {
      auto& t = sprites[i]->GetTransform();
      Vector3 p = t.LocalPosition();
      p.x = static_cast<float>((static_cast<int>(i) * 37 + frame) % kScreenW);
      t.SetLocalPosition(p);
    }
  }
  static SpriteScene& Get() {
    static SpriteScene s;
    return s;
  }
};

// Main-thread CPU of one frame: move, walk, sort, batch and submit (the "CPU" column; the GPU works
// on other threads and is waited for before the next frame without counting as CPU time).
void BM_Sprites2000Frame(benchmark::State& state) {
  std::string why;
  auto* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  auto& s = SpriteScene::Get();
  device->SetRenderTarget(nullptr);
  s.camera->Render();
  device->Finish();
  const uint64_t calls0 = device->Stats().drawCalls;
  uint64_t allocs = 0;
  const long faults0 = MainThreadPageFaults();
  for (auto _ : state) {
    allocs += AllocationsDuring([&] {
      s.Move();
      s.camera->Render();
      device->Finish();
    });
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["draw_calls"] = static_cast<double>(device->Stats().drawCalls - calls0) / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  state.counters["faults_per_frame"] = static_cast<double>(MainThreadPageFaults() - faults0) / frames;
}
BENCHMARK(BM_Sprites2000Frame)->Unit(benchmark::kMillisecond);

// The same frame's walk, sort and batch without any GL: what is left of the main-thread cost once
// the driver is taken away (the recording device only counts calls).
void BM_Sprites2000FrameNoGl(benchmark::State& state) {
  std::string why;
  Device(&why);  // the scene's screen size comes from the device when there is one
  auto& s = SpriteScene::Get();
  RecordingDevice recorder(kScreenW, kScreenH);
  size_t calls = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    allocs += AllocationsDuring([&] {
      s.Move();
      recorder.Reset();
      calls = s.camera->Render(recorder);
    });
  }
  state.counters["draw_calls"] = static_cast<double>(calls);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Sprites2000FrameNoGl)->Unit(benchmark::kMillisecond);

// Reference for the frame above: clear the same 540 x 960 screen and blit one texture over it.
void BM_Sprites2000FrameBlitAnchor(benchmark::State& state) {
  std::string why;
  auto* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  auto& s = SpriteScene::Get();
  for (auto _ : state) {
    device->SetRenderTarget(nullptr);
    device->Clear(Color::Black());
    device->Blit(s.screenImage, nullptr);
    device->Finish();
  }
}
BENCHMARK(BM_Sprites2000FrameBlitAnchor)->Unit(benchmark::kMillisecond);

// A changed 1920 x 1080 texture uploaded again (every pixel rewritten), in RGBA32 and BGRA32.
void BM_ReuploadChanged1080p(benchmark::State& state) {
  std::string why;
  auto* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  const auto format = state.range(0) == 0 ? TextureFormat::RGBA32 : TextureFormat::BGRA32;
  auto texture = Texture::Create(1920, 1080, format);
  texture->Fill({10, 20, 30, 255});
  texture->Apply();
  device->BindableTexture(*texture);
  device->Finish();
  uint8_t value = 0;
  for (auto _ : state) {
    auto bytes = texture->MutableRawTextureData();
    bytes[0] = ++value;  // a change the device must carry over
    texture->Apply(false);
    device->BindableTexture(*texture);
    device->Finish();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_ReuploadChanged1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: copying the same 1080p pixels once in memory.
void BM_Memcpy1080p(benchmark::State& state) {
  std::vector<uint8_t> a(1920 * 1080 * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.size()));
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMillisecond);

// Setting a material property by its name.
void BM_MaterialSetFloatByName(benchmark::State& state) {
  Material material(nullptr);
  material.SetFloat("_Saturation", 0.0f);
  material.SetColor("_Color", Color::White());
  float v = 0.0f;
  for (auto _ : state) {
    material.SetFloat("_Saturation", v);
    v += 1.0f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MaterialSetFloatByName);

// Setting a material property by an id made once.
void BM_MaterialSetFloatById(benchmark::State& state) {
  Material material(nullptr);
  const PropertyId saturation("_Saturation"), colour("_Color");
  material.SetColor(colour, Color::White());
  material.SetFloat(saturation, 0.0f);
  float v = 0.0f;
  for (auto _ : state) {
    material.SetFloat(saturation, v);
    v += 1.0f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MaterialSetFloatById);

}  // namespace
