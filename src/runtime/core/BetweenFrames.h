#pragma once
// What happens between two frames: the Application takes the work that arrives from outside the
// frame loop as it comes (work posted to the main thread, deliveries of sources such as the HTTP
// client's replies) and resumes the routines it wakes (WaitUntilArrived), instead of leaving it all
// to the next frame. A chain of requests, each started by the reply to the one before, thus runs
// in one frame gap instead of one frame per link.
//
//   RunUntil(deadline)  a paced loop (a window): until the next frame is due, waiting on the
//                       main-thread queue and the sources in between;
//   RunUntilIdle()      a stepped clock (headless, tests): until nothing is queued or in flight,
//                       so the next frame sees the same replies however long they took, and a run
//                       repeats exactly.
// A world service (one per World); sources sign in and out, the HTTP client and the task pool of
// the Application among them. Main thread.
#include <cstddef>
#include <functional>
#include <vector>

namespace Scenara::Runtime {

class World;

struct BetweenFramesSource {
  // Delivers what has arrived; returns how many completions it ran (none: nothing to deliver).
  std::function<size_t()> poll;
  // Whether work is in flight that will arrive later (a request on its way).
  std::function<bool()> busy;
  // Blocks until something may have arrived, at most seconds; a Post to the main thread must end
  // it (MainThread::SetWaker). None: the main-thread queue's own wait serves.
  std::function<void(double seconds)> wait;
};

class BetweenFrames {
 public:
  static BetweenFrames& Of(World& world);

  int AddSource(BetweenFramesSource source);
  void RemoveSource(int id);

  // One pass: posted work, the sources' deliveries, the routines they woke. Returns how much ran.
  size_t RunOnce(World& world);
  // Takes work as it comes until the world clock's monotonic time reaches deadline, or stop()
  // holds (checked after each pass).
  void RunUntil(World& world, double deadline, const std::function<bool()>& stop = {});
  // Takes work until nothing is queued or in flight, or stop() holds; false (with a warning)
  // when maxRealSeconds of real time pass first.
  bool RunUntilIdle(World& world, double maxRealSeconds, const std::function<bool()>& stop = {});
  // Whether work is queued or in flight.
  bool Busy() const;

 private:
  void Wait(double seconds);
  struct Entry {
    int id;
    BetweenFramesSource source;
  };
  std::vector<Entry> sources_;
  int nextId_ = 1;
};

}  // namespace Scenara::Runtime
