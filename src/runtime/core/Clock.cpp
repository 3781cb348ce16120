/*
 * Reads the two standard clocks as fractional seconds: the steady one for intervals, the system
 * one for wall time.
 */
#include "runtime/core/Clock.h"

#include <chrono>

namespace Scenara::Runtime {

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::UtcSeconds() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Scenara::Runtime
