#pragma once
// Time sources. The Application reads a monotonic clock for frame pacing and real time, and a UTC
// clock for wall time; tests inject a SteppedClock and advance it by hand, and a headless run
// steps one by the frame time. The app has one clock for everything: frame time, wall time in
// Unix seconds and the monotonic time of its timers; a local game server in the same process
// reads it from its own threads, so reading is thread-safe (advancing is the main thread's).
#include <atomic>
#include <cmath>
#include <cstdint>

namespace Scenara::Runtime {

class IClock {
 public:
  virtual ~IClock() = default;
  // Monotonic seconds since an arbitrary start.
  virtual double MonotonicSeconds() const = 0;
  // Seconds since 1970-01-01 UTC.
  virtual double UtcSeconds() const = 0;
  // Whether time moves only when the program steps it (headless runs): what follows a clock of
  // its own (a video decoder) then follows the steps instead.
  virtual bool IsStepped() const { return false; }
  // Whole seconds since 1970-01-01 UTC, in 64 bits (past 2038).
  int64_t UnixSeconds() const { return static_cast<int64_t>(std::floor(UtcSeconds())); }
};

class SystemClock : public IClock {
 public:
  double MonotonicSeconds() const override;
  double UtcSeconds() const override;
};

// A clock that moves only when told: Advance(seconds) moves both the monotonic and the UTC time.
// Reads from any thread; Advance and SetUtcSeconds from one.
class SteppedClock : public IClock {
 public:
  explicit SteppedClock(double utcStart = 1767225600.0 /* 2026-01-01T00:00:00Z */) : utc_(utcStart) {}
  double MonotonicSeconds() const override { return monotonic_.load(std::memory_order_relaxed); }
  double UtcSeconds() const override { return utc_.load(std::memory_order_relaxed); }
  void Advance(double seconds) {
    monotonic_.store(monotonic_.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
    utc_.store(utc_.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
  }
  void SetUtcSeconds(double utc) { utc_.store(utc, std::memory_order_relaxed); }
  bool IsStepped() const override { return true; }

 private:
  std::atomic<double> monotonic_{0.0};
  std::atomic<double> utc_;
};

}  // namespace Scenara::Runtime
