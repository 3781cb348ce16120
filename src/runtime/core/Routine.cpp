/*
 * Runs coroutines in steps: Start takes over a routine's frame and runs it to its first wait, and
 * the update, arrival and end-of-frame phases resume it when that wait is met. An awaitable
 * registers through Suspend, which finds the running entry in tCurrent and stores the condition
 * and the handle to resume. After each step Resume either leaves the entry waiting or ends it
 * through Finish. BeginFrame must set the frame and clocks before the update phase, because waits
 * are measured against them.
 */
#include "runtime/core/Routine.h"

#include <algorithm>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Log.h"

namespace Scenara::Runtime {

namespace RoutineDetail {
// Handles hold this weakly: once the scheduler drops the entry, lock() fails and the handle reads
// as not running.
struct RoutineState {
  bool running = true;
  bool stopRequested = false;
};
}  // namespace RoutineDetail

// root is the outermost frame, which the entry owns; resumePoint is the innermost suspended one,
// so a nested routine continues where it waited. Entries live behind unique_ptr, so references to
// them hold when a Start inside a step grows the vector.
struct RoutineScheduler::Entry {
  RoutineScheduler* scheduler = nullptr;
  Routine::CoroutineHandle root;
  std::coroutine_handle<> resumePoint;
  std::shared_ptr<RoutineDetail::RoutineState> state;
  Component* owner = nullptr;
  RoutineDetail::WaitKind kind = RoutineDetail::WaitKind::NextFrame;
  double target = 0;
  std::function<bool()> predicate;
  int64_t awaitFrame = 0;
  int64_t awaitEndPhase = 0;
  bool waiting = false;
  bool executing = false;
  bool finished = false;
};

namespace {
thread_local RoutineScheduler::Entry* tCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// --- Routine ---

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Hands control straight to the routine that awaited this one. A root has no continuation, so the
// no-op handle returns control to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoroutineHandle h) noexcept {
  std::coroutine_handle<> next = h.promise().continuation;
  return next ? next : std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
  handle_.promise().continuation = awaiting;
  return handle_;
}

void Routine::await_resume() {
  // Rethrowing here carries a nested failure into the awaiting routine, which may catch it;
  // uncaught, it climbs to the root, where Resume logs it.
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

// --- awaitables ---

bool RoutineDetail::Suspend(WaitKind kind, double seconds, std::function<bool()> predicate, std::coroutine_handle<> h) {
  RoutineScheduler::Entry* e = tCurrent;
  if (!e) {
    Log::Error("a routine wait was awaited outside a started routine; continuing at once");
    return false;
  }
  RoutineScheduler* s = e->scheduler;
  e->kind = kind;
  e->resumePoint = h;
  e->awaitFrame = s->frame_;
  e->awaitEndPhase = s->endPhases_;
  // WaitSeconds(0.5) awaited at time_ 2.0 stores 2.5; the kinds without a duration store 0.
  e->target = kind == WaitKind::Seconds ? s->time_ + seconds : (kind == WaitKind::SecondsRealtime ? s->realtime_ + seconds : 0);
  e->predicate = std::move(predicate);
  e->waiting = true;
  return true;
}

// --- handle ---

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && s->running;
}

void RoutineHandle::Stop() {
  auto s = state_.lock();
  if (!s || !s->running) return;
  s->running = false;
  s->stopRequested = true;  // the scheduler releases the frame at its next safe point
}

// --- scheduler ---

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  // Owners are gone by now (the World destroys its objects first): only the frames are released.
  for (auto& e : entries_) {
    e->finished = true;
    e->state->running = false;
    if (e->root) std::exchange(e->root, nullptr).destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::CoroutineHandle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<Entry>();
  entry->scheduler = this;
  entry->root = h;
  entry->resumePoint = h;
  entry->state = std::make_shared<RoutineDetail::RoutineState>();
  entry->owner = owner;
  // Counted before the first step, since that step may already end the routine and Finish then
  // takes one off.
  if (owner) ++owner->routineCount_;
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  RoutineHandle handle(raw->state);
  Resume(*raw);
  return handle;
}

// Ends a routine once; later calls return early, so the owner's count drops a single time. A frame
// that is executing cannot be destroyed under itself and stays for Compact.
void RoutineScheduler::Finish(Entry& e) {
  if (e.finished) return;
  e.finished = true;
  e.waiting = false;
  e.state->running = false;
  if (e.owner) --e.owner->routineCount_;
  e.owner = nullptr;
  e.predicate = nullptr;
  if (e.root && !e.executing) {
    auto root = std::exchange(e.root, nullptr);
    root.destroy();
  }
}

void RoutineScheduler::Resume(Entry& e) {
  if (e.finished || e.executing) return;
  if (e.state->stopRequested) {
    Finish(e);
    return;
  }
  Entry* previous = tCurrent;
  // A step may Start another routine, which then runs inside this one; restoring the previous
  // entry afterwards lets the outer step's later waits register with the right routine.
  tCurrent = &e;
  e.waiting = false;
  e.executing = true;
  ++running_;
  e.resumePoint.resume();
  --running_;
  e.executing = false;
  tCurrent = previous;
  if (e.root.done()) {
    if (auto ex = e.root.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& err) {
        Log::Error(std::string("a routine ended with an exception: ") + err.what());
      } catch (...) {
        Log::Error("a routine ended with an unknown exception");
      }
    }
    Finish(e);
  } else if (e.state->stopRequested) {
    Finish(e);
  } else if (!e.waiting) {
    // waiting was cleared before the step and only Suspend sets it again; still false means no
    // phase would resume this routine.
    Log::Error("a routine suspended on something other than a routine wait; it was stopped");
    Finish(e);
  }
}

void RoutineScheduler::Stop(RoutineHandle& handle) { handle.Stop(); }

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  // Unowned routines have a null owner too, so a null argument would otherwise match and stop
  // them.
  if (!owner) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.owner != owner) continue;
    e.state->running = false;
    e.state->stopRequested = true;
    // The owner count drops now so the component can be freed; the frame goes at once unless it
    // is the one running.
    Finish(e);
  }
}

void RoutineScheduler::StopAll() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished) continue;
    e.state->stopRequested = true;
    Finish(e);
  }
  if (running_ == 0) Compact();
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
    return !e->finished && e->state->running;
  }));
}

void RoutineScheduler::BeginFrame(int64_t frame, double time, double realtime) {
  frame_ = frame;
  time_ = time;
  realtime_ = realtime;
}

void RoutineScheduler::Compact() {
  // Frames still executing (finished from inside themselves) are released here, once unwound.
  for (auto& e : entries_)
    if (e->finished && e->root && !e->executing) std::exchange(e->root, nullptr).destroy();
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const auto& e) { return e->finished && !e->root && !e->executing; }),
                 entries_.end());
}

void RoutineScheduler::RunUpdatePhase() {
  // Routines started during this pass lie beyond count; their first step has already run in Start.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.executing) continue;
    if (e.state->stopRequested) {
      Finish(e);
      continue;
    }
    // A wait registered in frame 7 is first looked at in frame 8, so even WaitSeconds(0) gives up
    // the rest of its frame.
    if (!e.waiting || e.awaitFrame >= frame_) continue;
    bool ready = false;
    switch (e.kind) {
      case RoutineDetail::WaitKind::NextFrame: ready = true; break;
      case RoutineDetail::WaitKind::Seconds: ready = time_ + kTimeEpsilon >= e.target; break;
      case RoutineDetail::WaitKind::SecondsRealtime: ready = realtime_ + kTimeEpsilon >= e.target; break;
      case RoutineDetail::WaitKind::Until:
      case RoutineDetail::WaitKind::Arrival: {
        const int r = CheckPredicate(e);
        if (r < 0) continue;
        ready = r > 0;
        break;
      }
      case RoutineDetail::WaitKind::EndOfFrame: break;
    }
    // A predicate that calls Stop() on its own routine's handle leaves finished false; Resume then
    // sees stopRequested and ends the routine without running it.
    if (ready && !e.finished) Resume(e);
  }
  if (running_ == 0) Compact();
}

int RoutineScheduler::CheckPredicate(Entry& e) {
  // The condition may stop this routine or every routine (it deactivates the owner, or a
  // completion it polls does): its closure and the routine's frame must outlive the call, and no
  // entry may be compacted away under the caller's loop.
  std::function<bool()> predicate = std::move(e.predicate);
  std::string failure;
  bool ready = false;
  e.executing = true;
  ++running_;
  try {
    ready = !predicate || predicate();
  } catch (const std::exception& err) {
    failure = std::string("a routine's wait condition threw: ") + err.what();
  } catch (...) {
    failure = "a routine's wait condition threw an unknown exception";
  }
  --running_;
  e.executing = false;
  if (!failure.empty()) {
    Log::Error(failure);
    Finish(e);
    return -1;
  }
  if (e.finished) return -1;
  e.predicate = std::move(predicate);
  return ready ? 1 : 0;
}

size_t RoutineScheduler::RunArrivalPhase() {
  if (running_ > 0) return 0;
  size_t resumed = 0;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    // There is no awaitFrame test here, so a wait begun in the current frame can already be met.
    // An entry is visited once per call, even if it waits again.
    if (e.finished || e.executing || !e.waiting || e.kind != RoutineDetail::WaitKind::Arrival) continue;
    if (e.state->stopRequested) {
      Finish(e);
      continue;
    }
    if (CheckPredicate(e) > 0 && !e.finished) {
      Resume(e);
      ++resumed;
    }
  }
  if (running_ == 0) Compact();
  return resumed;
}

size_t RoutineScheduler::ArrivalWaits() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
    return !e->finished && e->waiting && e->kind == RoutineDetail::WaitKind::Arrival && e->state->running;
  }));
}

void RoutineScheduler::RunEndOfFramePhase() {
  // Raised before the loop: a wait stored at phase count 3 is due when the count becomes 4, while
  // one awaited during this phase stores 4 and stays for the next.
  ++endPhases_;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.executing) continue;
    if (e.state->stopRequested) {
      Finish(e);
      continue;
    }
    if (e.waiting && e.kind == RoutineDetail::WaitKind::EndOfFrame && e.awaitEndPhase < endPhases_) Resume(e);
  }
  if (running_ == 0) Compact();
}

}  // namespace Scenara::Runtime
