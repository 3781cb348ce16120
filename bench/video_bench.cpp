// Video at 1280 x 720 (a 4 s, 30 fps test clip that ffmpeg makes in the temporary folder on the
// first run).
//   FrameMainThread: the main thread's cost of one new frame while a video plays: handing the
//     frame out of libvlc's frame buffer to the texture (NativeVideoPlayer_VLC::Update, copy_ms:
//     the bytes are exchanged, not copied) and its upload to a headless GL device (upload_ms;
//     frames are 32-bit RGBA, which uploads without conversion). Anchor: memcpy of the same bytes.
//   Decode: frames per second that reach the texture when libvlc plays the clip sped up (8x, no
//     late frame dropped), through our callbacks, our one frame buffer and the main thread's
//     copies, against libvlc's own playback of the same file with callbacks that copy nothing (the
//     library underneath), in the same run. A frame that libvlc replaces before the main thread
//     has copied it is not counted for ours.
#include <benchmark/benchmark.h>
#include <vlc/vlc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/video/NativeVideoPlayer_VLC.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/Texture.h"
#include "runtime/video/VideoFrameBuffer.h"

namespace {

using namespace Scenara::Player;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrameBytesPerPixel = Scenara::Runtime::VideoFrameBuffer::kBytesPerPixel;
// Playback rate of the decode runs (SCENARA_BENCH_VIDEO_RATE, default 8: 240 frames/s asked of
// libvlc for the 30 fps clip).
float FastRate() {
  static const float rate = [] {
    const char* v = std::getenv("SCENARA_BENCH_VIDEO_RATE");
    const float r = v ? std::strtof(v, nullptr) : 8.0f;
    return r > 0 ? r : 8.0f;
  }();
  return rate;
}

// The clip, or "" (with the reason) when ffmpeg cannot make it.
std::string Clip(std::string* why) {
  static const fs::path path = fs::temp_directory_path() / "scenara-bench-720p.mp4";
  std::error_code ec;
  if (fs::file_size(path, ec) > 0 && !ec) return path.string();
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=30:d=4 -an -c:v libx264 "
      "-preset veryfast -pix_fmt yuv420p -g 30 '" +
      path.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    *why = "ffmpeg could not make the 720p clip";
    return "";
  }
  return path.string();
}

Scenara::Runtime::GraphicsDevice* Device() {
  static std::unique_ptr<Scenara::Runtime::GraphicsDevice> device =
      Scenara::Runtime::GraphicsDevice::CreateHeadless(64, 64);
  return device.get();
}

// Every frame decoded and shown, none dropped for being late (playback is sped up).
void AddDecodeEveryFrameOptions(libvlc_media_t* media) {
  libvlc_media_add_option(media, ":no-drop-late-frames");
  libvlc_media_add_option(media, ":no-skip-frames");
}

// The library's functions, with playback sped up (the play call also sets the rate).
const VlcFunctions& FastFunctions() {
  static const VlcFunctions functions = [] {
    VlcFunctions f = VlcFunctions::Library();
    f.play = [](libvlc_media_player_t* p) {
      libvlc_media_player_set_rate(p, FastRate());
      return libvlc_media_player_play(p);
    };
    f.mediaNewPath = [](libvlc_instance_t* instance, const char* path) {
      libvlc_media_t* media = libvlc_media_new_path(instance, path);
      if (media) AddDecodeEveryFrameOptions(media);
      return media;
    };
    return f;
  }();
  return functions;
}

void BM_FrameMainThread720p(benchmark::State& state) {
  std::string why;
  const std::string clip = Clip(&why);
  if (clip.empty()) return state.SkipWithError(why.c_str());
  auto* device = Device();
  NativeVideoPlayer_VLC player;
  if (!player.LoadLocal(clip, true)) return state.SkipWithError("libvlc refused the clip");
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!player.IsReady() && Clock::now() < deadline) {
    player.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!player.IsReady()) return state.SkipWithError("no first frame");
  player.Play();
  double copySeconds = 0, uploadSeconds = 0;
  for (auto _ : state) {
    // Wait (untimed) for the next frame, then time its copy and upload.
    for (;;) {
      const uint64_t before = player.FramesCopied();
      const auto t0 = Clock::now();
      player.Update();
      if (player.FramesCopied() != before) {
        const auto t1 = Clock::now();
        if (device) {
          device->BindableTexture(*player.GetTexture());
          device->Finish();
        }
        const auto t2 = Clock::now();
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        uploadSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  state.counters["copy_ms"] = 1000 * copySeconds / static_cast<double>(state.iterations());
  state.counters["upload_ms"] = device ? 1000 * uploadSeconds / static_cast<double>(state.iterations()) : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * kFrameBytesPerPixel);
  player.Release();
}
BENCHMARK(BM_FrameMainThread720p)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_AnchorMemcpyFrame720p(benchmark::State& state) {
  std::vector<uint8_t> a(static_cast<size_t>(kWidth) * kHeight * kFrameBytesPerPixel, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.size()));
}
BENCHMARK(BM_AnchorMemcpyFrame720p)->Unit(benchmark::kMillisecond);

// Ours: every frame through the callbacks into the buffer and copied into the texture.
void BM_Decode720pOurs(benchmark::State& state) {
  std::string why;
  const std::string clip = Clip(&why);
  if (clip.empty()) return state.SkipWithError(why.c_str());
  uint64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    NativeVideoPlayer_VLC player(FastFunctions());
    if (!player.LoadLocal(clip, false)) return state.SkipWithError("libvlc refused the clip");
    const auto start = Clock::now();
    auto last = start;
    uint64_t seen = 0;
    while (Clock::now() - last < std::chrono::milliseconds(500)) {  // ends when frames stop coming
      player.Update();
      if (player.IsReady() && player.FramesCopied() == 1 && seen == 0) player.Play();  // after the first-frame pause
      if (player.FramesCopied() != seen) {
        seen = player.FramesCopied();
        last = Clock::now();
      }
    }
    frames += seen;
    seconds += std::chrono::duration<double>(last - start).count();
    player.Release();
    if (seen == 0) return state.SkipWithError("no frames");
  }
  state.counters["fps"] = static_cast<double>(frames) / seconds;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Decode720pOurs)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library underneath: the same options and rate, callbacks that only count.
std::atomic<uint64_t> g_anchorFrames{0};
std::atomic<int64_t> g_anchorLastNs{0};
std::vector<uint8_t> g_anchorBuffer;

void BM_Decode720pLibVlcAnchor(benchmark::State& state) {
  std::string why;
  const std::string clip = Clip(&why);
  if (clip.empty()) return state.SkipWithError(why.c_str());
  g_anchorBuffer.assign(static_cast<size_t>(kWidth) * kHeight * kFrameBytesPerPixel, 0);
  uint64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto options = NativeVideoPlayer_VLC::Options(false);
    std::vector<const char*> argv;
    for (const auto& o : options) argv.push_back(o.c_str());
    libvlc_instance_t* instance = libvlc_new(static_cast<int>(argv.size()), argv.data());
    libvlc_media_t* media = instance ? libvlc_media_new_path(instance, clip.c_str()) : nullptr;
    if (!media) return state.SkipWithError("libvlc refused the clip");
    AddDecodeEveryFrameOptions(media);
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    g_anchorFrames = 0;
    libvlc_video_set_callbacks(
        player,
        [](void*, void** planes) -> void* {
          planes[0] = g_anchorBuffer.data();
          return nullptr;
        },
        [](void*, void*, void* const*) {
          ++g_anchorFrames;
          g_anchorLastNs = Clock::now().time_since_epoch().count();
        },
        nullptr, nullptr);
    libvlc_video_set_format(player, "RGBA", kWidth, kHeight, kWidth * kFrameBytesPerPixel);
    libvlc_media_player_set_rate(player, FastRate());
    const auto start = Clock::now();
    libvlc_media_player_play(player);
    uint64_t seen = 0;
    auto last = Clock::now();
    while (Clock::now() - last < std::chrono::milliseconds(500)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (g_anchorFrames != seen) {
        seen = g_anchorFrames;
        last = Clock::now();
      }
    }
    const auto end = Clock::time_point(Clock::duration(g_anchorLastNs.load()));
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    libvlc_release(instance);
    frames += seen;
    seconds += std::chrono::duration<double>(end - start).count();
  }
  state.counters["fps"] = static_cast<double>(frames) / seconds;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Decode720pLibVlcAnchor)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
