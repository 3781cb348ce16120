#pragma once
// Routines: C++20 coroutines resumed once per frame on the main thread.
//
//   Routine Blink(Object* o) {
//     for (;;) { o->SetActive(!o->ActiveSelf()); co_await WaitSeconds(0.5); }
//   }
//   RoutineHandle h = component->StartRoutine(Blink(obj));   // the first step runs at once
//   ...; h.Stop();
//
// Awaitables: NextFrame (after the next frame's updates), EndOfFrame (after this frame was
// drawn), WaitSeconds (game time, scaled), WaitSecondsRealtime (unscaled), WaitUntil/WaitWhile
// (a predicate checked once per frame from the next frame on), WaitUntilArrived (the same, and
// also checked between frames each time work from outside the frame loop has arrived: a reply,
// a posted load), and another Routine (runs nested, its first step at once; the caller
// continues when it finishes). An exception escaping a routine
// is logged as an error and ends that routine only.
// A Routine object is lazy: nothing runs until a RoutineScheduler starts it. Main thread only.
// Process-wide (tCurrent): the routine running on this thread right now, which awaitables register with.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Scenara::Runtime {

class Component;

class Routine {
 public:
  struct promise_type;
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(CoroutineHandle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;  // the awaiting routine when nested
    std::exception_ptr exception;
    Routine get_return_object() { return Routine(CoroutineHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool IsValid() const { return static_cast<bool>(handle_); }
  bool IsDone() const { return !handle_ || handle_.done(); }
  // Gives up ownership of the coroutine frame (the scheduler takes it).
  CoroutineHandle Release() { return std::exchange(handle_, nullptr); }

  // Awaiting a routine from inside another runs it nested.
  bool await_ready() const noexcept { return IsDone(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
  void await_resume();

 private:
  explicit Routine(CoroutineHandle h) : handle_(h) {}
  CoroutineHandle handle_;
};

namespace RoutineDetail {
enum class WaitKind { NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, Arrival };
// Registers what the running routine waits for; false (do not suspend) when no routine runs.
bool Suspend(WaitKind kind, double seconds, std::function<bool()> predicate, std::coroutine_handle<> h);
struct RoutineState;
}  // namespace RoutineDetail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::NextFrame, 0, nullptr, h);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::EndOfFrame, 0, nullptr, h);
  }
  void await_resume() const noexcept {}
};

// Resumes at the first frame whose game time reaches now + seconds (never in the same frame).
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::Seconds, seconds, nullptr, h);
  }
  void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
  double seconds;
  explicit WaitSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::SecondsRealtime, seconds, nullptr, h);
  }
  void await_resume() const noexcept {}
};

// Pass a named predicate when it captures anything with a destructor (a std::string, a
// shared_ptr, ...): GCC 12 destroys a lambda that is a temporary inside a co_await expression
// twice, which frees those captures twice. `auto ready = [=] {...}; co_await WaitUntil(ready);`
// is safe everywhere; so is a lambda whose captures are only references, pointers or numbers.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::Until, 0, std::move(predicate), h);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    auto p = std::move(predicate);
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::Until, 0, [p] { return !p(); }, h);
  }
  void await_resume() const noexcept {}
};

// A wait on something that arrives from outside the frame loop (an HTTP reply, work posted from
// another thread): checked once per frame like WaitUntil, and besides between frames, after the
// Application has taken what arrived (RoutineScheduler::RunArrivalPhase), so that a routine
// waiting for a reply goes on as soon as it is in, not at the next frame; a chain of requests
// then takes no frame per link. The predicate may poll what it waits for. (See WaitUntil on
// naming the predicate.)
struct WaitUntilArrived {
  std::function<bool()> predicate;
  explicit WaitUntilArrived(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return RoutineDetail::Suspend(RoutineDetail::WaitKind::Arrival, 0, std::move(predicate), h);
  }
  void await_resume() const noexcept {}
};

// Watches a started routine. Empty handles and finished or stopped routines are not running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  // Stops the routine; it never resumes again. Safe from inside the routine itself.
  void Stop();
  explicit operator bool() const { return IsRunning(); }

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<RoutineDetail::RoutineState> s) : state_(std::move(s)) {}
  std::weak_ptr<RoutineDetail::RoutineState> state_;
};

// Runs routines. The World owns one and drives it; tests may drive their own with a fake frame
// pump: BeginFrame(frame, time, realtime), RunUpdatePhase(), RunEndOfFramePhase().
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();  // destroys every routine frame without resuming it
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first step at once. owner may be null (an unowned routine).
  RoutineHandle Start(Routine routine, Component* owner = nullptr);
  void Stop(RoutineHandle& handle);
  void StopOwnedBy(const Component* owner);
  void StopAll();
  // Routines not yet finished or stopped.
  size_t Count() const;

  void BeginFrame(int64_t frame, double time, double realtime);
  void RunUpdatePhase();
  void RunEndOfFramePhase();
  // Between frames: resumes the routines waiting in WaitUntilArrived whose predicate now holds
  // (also ones that began to wait during the last frame); returns how many it resumed. Nothing
  // happens while a routine is running (a routine's own call).
  size_t RunArrivalPhase();
  // Routines waiting in WaitUntilArrived.
  size_t ArrivalWaits() const;

  struct Entry;  // opaque bookkeeping of one routine

 private:
  void Resume(Entry& entry);
  // Asks a waiting entry's predicate: 1 ready, 0 not yet, -1 it threw or stopped the routine.
  int CheckPredicate(Entry& entry);
  void Compact();
  void Finish(Entry& entry);

  friend bool RoutineDetail::Suspend(RoutineDetail::WaitKind, double, std::function<bool()>, std::coroutine_handle<>);
  std::vector<std::unique_ptr<Entry>> entries_;
  int64_t frame_ = 0;
  double time_ = 0;
  double realtime_ = 0;
  int64_t endPhases_ = 0;
  int running_ = 0;  // nesting depth of Resume
};

}  // namespace Scenara::Runtime
