// The slot machine's frame on the main thread while its win effect plays (three reels, four
// turning glows, the bouncing chest, the coin fountain, the pulsing text): the game's step, the
// canvas brought up to date and the draw list walked, sorted and batched (without GL, and with
// the headless GL device). The anchor, in the same run, is the same canvas at the same moment
// with nothing moving: time held still, so the game steps without changing anything and the
// frame walks a cached list.
// Goal: under 0.5 ms per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/minigame/Jackpot.h"
#include "app/minigame/JackpotContent.h"
#include "app/minigame/JackpotScene.h"
#include "app/minigame/MinigameRegistry.h"
#include "runtime/core/Input.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/RecordingDevice.h"
#include "runtime/ui/Canvas.h"

namespace {

using namespace Scenara::Runtime;
using namespace Scenara::Player::DramaApp;

constexpr int kScreenW = 540, kScreenH = 960;
constexpr double kFrame = 1.0 / 30.0;

GraphicsDevice* Device(std::string* whyNot) {
  static std::string reason;
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::CreateHeadless(kScreenW, kScreenH, &reason);
  if (whyNot) *whyNot = reason;
  return device.get();
}

// The game open in a world of its own, its play won, its effect run to `from` seconds.
struct WinningGame {
  World world;
  Random random{9};
  Preferences prefs{std::filesystem::temp_directory_path() / "scenara-minigame-bench-preferences.json"};
  JackpotContent content;
  std::shared_ptr<Jackpot> game;
  double effectTime = 0;

  WinningGame() {
    InputSnapshot screen;
    screen.screenWidth = kScreenW;
    screen.screenHeight = kScreenH;
    world.SetInput(screen);
    content = JackpotContent::Load();
    JackpotSceneOptions options;
    options.game = {&random, &prefs, nullptr};
    game = JackpotScene::Build(world, content, options);
    if (!game) return;
    prefs.SetInt(Jackpot::kMutePreference, 1);  // no mixer work: the bench is about the frame
    MinigameRegistry::Shared().SetAvailable(true);
    MinigameRegistry::Shared().StartGame(
        Jackpot::kName, [](MinigameResultCallback answer) { answer(37, "seven"); }, [] {}, [] {});
    Run(0.6);
    game->OnInput();
    for (int reel = 0; reel < 3; ++reel) game->OnInput();
    while (game->Phase() != JackpotPhase::Result) world.Step(kFrame);
    effectTime = 0;
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      Frame();
      Graphics::ClearQueue(world);  // the immediate draws of a frame nobody draws
    }
  }
  void Frame() {
    world.Step(kFrame);
    effectTime += kFrame;
  }
  // The effect again from its start, run up to the coins' stream (untimed by the caller).
  void RestartAt(double seconds) {
    game->WinFX();
    effectTime = 0;
    Run(seconds);
  }
  Camera& GameCamera() { return *game->Parts().camera; }
};

// Between 5 s and 11 s everything moves at once; the loop restarts the effect there.
constexpr double kFrom = 5.2, kTo = 10.8;

template <class Draw>
void RunWinFrames(benchmark::State& state, Draw draw) {
  WinningGame g;
  if (!g.game) {
    state.SkipWithError("the slot machine could not be built from its content");
    return;
  }
  g.RestartAt(kFrom);
  for (auto _ : state) {
    if (g.effectTime > kTo) {
      state.PauseTiming();
      g.RestartAt(kFrom);
      state.ResumeTiming();
    }
    g.Frame();
    draw(g);
    Graphics::ClearQueue(g.world);  // as the renderer does after each frame
  }
  state.counters["particles"] = static_cast<double>(g.game->Parts().coins->LiveParticles());
}

template <class Draw>
void RunStillFrames(benchmark::State& state, Draw draw) {
  WinningGame g;
  if (!g.game) {
    state.SkipWithError("the slot machine could not be built from its content");
    return;
  }
  g.RestartAt(kFrom + 1.0);
  // The same screen held still: time stands, so the game and its effects step without moving
  // (the coins are still drawn where they are).
  g.world.MutableTime().timeScale = 0.0;
  g.world.Step(kFrame);
  for (auto _ : state) {
    g.world.Step(kFrame);
    draw(g);
    Graphics::ClearQueue(g.world);
  }
}

void BM_WinFrameNoGl(benchmark::State& state) {
  RecordingDevice recorder(kScreenW, kScreenH);
  size_t calls = 0;
  RunWinFrames(state, [&](WinningGame& g) {
    recorder.Reset();
    g.GameCamera().Render(recorder);
    calls = recorder.DrawCalls();
  });
  state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_WinFrameNoGl)->Unit(benchmark::kMicrosecond);

void BM_StillFrameNoGl(benchmark::State& state) {
  RecordingDevice recorder(kScreenW, kScreenH);
  size_t calls = 0;
  RunStillFrames(state, [&](WinningGame& g) {
    recorder.Reset();
    g.GameCamera().Render(recorder);
    calls = recorder.DrawCalls();
  });
  state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_StillFrameNoGl)->Unit(benchmark::kMicrosecond);

// With the headless GL device: the main thread's share of submitting the frame (the GPU is waited
// for after each frame without counting as CPU time).
void BM_WinFrameGl(benchmark::State& state) {
  std::string why;
  GraphicsDevice* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  RunWinFrames(state, [&](WinningGame& g) {
    g.GameCamera().Render();
    device->Finish();
  });
}
BENCHMARK(BM_WinFrameGl)->Unit(benchmark::kMicrosecond);

void BM_StillFrameGl(benchmark::State& state) {
  std::string why;
  GraphicsDevice* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  RunStillFrames(state, [&](WinningGame& g) {
    g.GameCamera().Render();
    device->Finish();
  });
}
BENCHMARK(BM_StillFrameGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
