/*
 * Static access to the current world's frame time and the running application's frame pacing. Each
 * call looks up the current World or Application afresh and stores nothing, so results follow
 * whichever is current.
 */
#include "runtime/core/Time.h"

#include "runtime/core/Application.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {
// The world keeps the delta as a double; it is narrowed to float only here.
float Time::DeltaTime() {
  World* w = World::Current();
  return w ? static_cast<float>(w->GetTime().deltaTime) : 0.0f;
}

float Time::UnscaledDeltaTime() {
  World* w = World::Current();
  return w ? static_cast<float>(w->GetTime().unscaledDeltaTime) : 0.0f;
}

double Time::GameTime() {
  World* w = World::Current();
  return w ? w->GetTime().time : 0.0;
}

double Time::UnscaledTime() {
  World* w = World::Current();
  return w ? w->GetTime().unscaledTime : 0.0;
}

double Time::RealtimeSinceStartup() {
  World* w = World::Current();
  return w ? w->RealtimeSinceStartup() : 0.0;
}

int64_t Time::FrameCount() {
  World* w = World::Current();
  return w ? w->GetTime().frameCount : 0;
}

double Time::TimeScale() {
  World* w = World::Current();
  // With no world the scale reads 1, the same default as FrameTime, not 0.
  return w ? w->GetTime().timeScale : 1.0;
}

void Time::SetTimeScale(double scale) {
  // Negative scales are stored as 0, so scaled time can stop but not be set to run backwards.
  if (World* w = World::Current()) w->MutableTime().timeScale = scale < 0 ? 0 : scale;
}

double Time::UtcNowSeconds() {
  if (World* w = World::Current()) return w->GetClock().UtcSeconds();
  // A temporary system clock serves when no world supplies one.
  return SystemClock().UtcSeconds();
}

int64_t Time::UnixNowSeconds() {
  if (World* w = World::Current()) return w->GetClock().UnixSeconds();
  return SystemClock().UnixSeconds();
}

void Time::SetTargetFrameRate(int fps) {
  if (Application* app = Application::Current()) app->SetTargetFrameRate(fps);
}

int Time::TargetFrameRate() {
  if (Application* app = Application::Current()) return app->TargetFrameRate();
  return 30;
}

void Time::SetVSyncCount(int count) {
  if (Application* app = Application::Current()) app->SetVSyncCount(count);
}

int Time::VSyncCount() {
  if (Application* app = Application::Current()) return app->VSyncCount();
  return 0;
}

}  // namespace Scenara::Runtime
