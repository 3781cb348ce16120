#pragma once
// Time sources. The Application reads a monotonic clock for frame pacing and real time, and a UTC
// clock for wall time; tests inject a SteppedClock and advance it by hand. Main thread.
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
};

class SystemClock : public IClock {
 public:
  double MonotonicSeconds() const override;
  double UtcSeconds() const override;
};

// A clock that moves only when told: Advance(seconds) moves both the monotonic and the UTC time.
class SteppedClock : public IClock {
 public:
  explicit SteppedClock(double utcStart = 1767225600.0 /* 2026-01-01T00:00:00Z */) : utc_(utcStart) {}
  double MonotonicSeconds() const override { return monotonic_; }
  double UtcSeconds() const override { return utc_; }
  void Advance(double seconds) {
    monotonic_ += seconds;
    utc_ += seconds;
  }
  void SetUtcSeconds(double utc) { utc_ = utc; }
  bool IsStepped() const override { return true; }

 private:
  double monotonic_ = 0.0;
  double utc_;
};

}  // namespace Scenara::Runtime
