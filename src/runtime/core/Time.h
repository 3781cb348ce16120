#pragma once
// Frame time of World::Current(): Time::DeltaTime() inside an Update is the scaled time of this
// frame. With no world every value is 0 (UtcNow falls back to the system clock). Main thread.
#include <cstdint>

namespace Scenara::Runtime {

// Per-world frame timing, advanced by World::BeginFrame.
struct FrameTime {
  double deltaTime = 0.0;          // scaled, clamped to maximumDeltaTime
  double unscaledDeltaTime = 0.0;  // clamped to maximumDeltaTime
  double time = 0.0;               // scaled game time since the world started
  double unscaledTime = 0.0;
  int64_t frameCount = 0;          // 1 during the first frame
  double timeScale = 1.0;
  double maximumDeltaTime = 1.0 / 3.0;
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static double GameTime();  // scaled seconds since the world started; stops while timeScale is 0
  static double UnscaledTime();
  // Real seconds since the world was made (from its clock, not frame-quantised).
  static double RealtimeSinceStartup();
  static int64_t FrameCount();
  static double TimeScale();
  static void SetTimeScale(double scale);
  // Wall clock (the world's clock, so tests can set it).
  static double UtcNowSeconds();
  // The same in whole Unix seconds, 64 bits.
  static int64_t UnixNowSeconds();
  // Target frame rate and vsync of the running Application, which owns them; with none running
  // the setters do nothing and the getters give the defaults (30, 0).
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();
  static void SetVSyncCount(int count);
  static int VSyncCount();
};

}  // namespace Scenara::Runtime
