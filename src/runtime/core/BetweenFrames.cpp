#include "runtime/core/BetweenFrames.h"

#include <algorithm>
#include <chrono>

#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/World.h"

namespace Scenara::Runtime {
namespace {
// The longest single wait: a signal that asks the loop to stop is seen this soon.
constexpr double kMaxWaitSeconds = 0.05;
// Passes that each ran something, after which an idle wait gives up: work that keeps making more
// work would otherwise hold the next frame back for ever.
constexpr int kMaxBusyPasses = 100000;
}  // namespace

BetweenFrames& BetweenFrames::Of(World& world) { return world.Extension<BetweenFrames>(); }

int BetweenFrames::AddSource(BetweenFramesSource source) {
  const int id = nextId_++;
  sources_.push_back({id, std::move(source)});
  return id;
}

void BetweenFrames::RemoveSource(int id) {
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [id](const Entry& e) { return e.id == id; }),
                 sources_.end());
}

size_t BetweenFrames::RunOnce(World& world) {
  if (world.InFrame()) return 0;
  size_t ran = MainThread::Drain();
  // A delivery may add or remove sources: go over a copy.
  const auto sources = sources_;
  for (const auto& e : sources)
    if (e.source.poll) ran += e.source.poll();
  ran += world.Routines().RunArrivalPhase();
  return ran;
}

bool BetweenFrames::Busy() const {
  if (MainThread::PendingCount() > 0) return true;
  for (const auto& e : sources_)
    if (e.source.busy && e.source.busy()) return true;
  return false;
}

void BetweenFrames::Wait(double seconds) {
  seconds = std::clamp(seconds, 0.0, kMaxWaitSeconds);
  for (const auto& e : sources_) {
    if (e.source.wait && e.source.busy && e.source.busy()) {
      auto wait = e.source.wait;  // the source may sign out while it waits
      wait(seconds);
      return;
    }
  }
  MainThread::WaitForWork(seconds);
}

void BetweenFrames::RunUntil(World& world, double deadline, const std::function<bool()>& stop) {
  for (;;) {
    const size_t ran = RunOnce(world);
    if (stop && stop()) return;
    const double left = deadline - world.GetClock().MonotonicSeconds();
    if (left <= 0) return;
    if (ran == 0) Wait(left);
  }
}

bool BetweenFrames::RunUntilIdle(World& world, double maxRealSeconds, const std::function<bool()>& stop) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
  for (int passes = 0;; ++passes) {
    const size_t ran = RunOnce(world);
    if (stop && stop()) return true;
    if (ran > 0 && passes >= kMaxBusyPasses) {
      Log::Warning("work between two frames keeps making more work; the next frame goes on");
      return false;
    }
    if (ran > 0) continue;
    if (!Busy()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) {
      Log::Warning("work still in flight after " + std::to_string(maxRealSeconds) +
                   " s between two frames; the next frame goes on without it");
      return false;
    }
    Wait(std::chrono::duration<double>(until - now).count());
  }
}

}  // namespace Scenara::Runtime
