#pragma once
// The one way for other threads (decoders, the audio and video callbacks, HTTP) to hand work to the
// main thread: Post(fn) queues fn, and every World drains the queue once per frame at the start of
// its input phase, running what was queued before the drain began, in posting order. Work posted
// during a drain runs at the next one, so a handler that posts again cannot spin inside a frame.
// An exception escaping a posted function is logged and the others still run. Between frames the
// Application drains it too, as work arrives (BetweenFrames): WaitForWork blocks until something
// is posted, and the waker, when set, is called at each Post, so that a wait on something else
// (the HTTP client's sockets) ends when work is posted.
//
// Global on purpose: there is one main thread per process, and a posting thread knows no World
// or Application. The queue lives until the process ends (threads may post during exit).
// Post: any thread. Drain: main thread.
// Process-wide (queue): one main thread per process, and a posting thread knows no World.
#include <cstddef>
#include <functional>

namespace Scenara::Runtime {

class MainThread {
 public:
  static void Post(std::function<void()> fn);
  // Runs the functions queued before this call; returns how many ran.
  static size_t Drain();
  static size_t PendingCount();
  // Blocks until work is queued or seconds pass; true when work is queued. Main thread.
  static bool WaitForWork(double seconds);
  // Called at every Post (from the posting thread, under the queue's lock: keep it short and
  // non-blocking), until replaced or cleared. Main thread.
  static void SetWaker(std::function<void()> waker);
};

}  // namespace Scenara::Runtime
