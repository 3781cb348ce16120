/*
 * Plays callbacks placed on a millisecond timeline that is split into segments. Adding inserts an
 * entry, sorted by time, into the last segment; AdvanceImpl then walks the current segment and
 * each entry decides whether the step from one time to another touches it. Updates, seeks and
 * skips differ mainly in the step they pass, where a from of -1 replays the segment from its
 * beginning. Updates stay inside the current segment; jumps and RunToEnd move to others. Callbacks
 * may re-enter, so playback methods pin the timeline, walks hold their segment, and a jump
 * requested during a jump is queued.
 */
#include "player/engine/TimelineAnimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"
#include "player/engine/detail/Easing.h"

namespace Scenara::Player {

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Callers add in 64 bits and saturate here, so a time near the int32 limit sticks to it instead of
// wrapping to the other sign.
int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp(value, kIntMin, kIntMax)); }

// Loops are reported a limited number of times in each world.
constexpr Runtime::WorldValue<int, "TimelineAnimator loops reported"> loopsReported{};

void LogLoop(const char* message) {
  if (loopsReported < 20) {
    loopsReported = loopsReported + 1;
    Runtime::Log::Warning(message);
  }
}

// Dropped events likewise: a state with one misplaced command drops it each time it is prepared.
constexpr Runtime::WorldValue<int, "TimelineAnimator drops reported"> dropsReported{};

// The current world's condition evaluator (SetConditionEvaluator).
constexpr Runtime::WorldValue<TimelineAnimator::ConditionEvaluator, "TimelineAnimator condition evaluator"> conditionHook{};

// Walks a segment's entries by index while callbacks run. The segment and each entry are pinned by
// the caller's shared_ptr; an entry added to the walked segment by a callback ends the walk with an
// error (the list would shift under the walk).
template <typename Fn>
void WalkEntries(const std::shared_ptr<TimelineSegment>& segment, size_t count, Fn&& fn) {
  for (size_t i = 0; i < count && i < segment->entries.size(); ++i) {
    std::shared_ptr<TimelineEvent> entry = segment->entries[i];
    // Insert raises this counter, so comparing it after each callback detects an addition. A Reset
    // inside the callback swaps the segment list but leaves this segment untouched, so the walk
    // carries on over the old entries.
    const uint64_t before = segment->modifications;
    fn(entry);
    if (segment->modifications != before) {
      throw Runtime::Error("timeline: an entry was added to the segment that is being played");
    }
  }
}

}  // namespace

// ---- entries ------------------------------------------------------------------------------------

TimelineEvent::TimelineEvent(TimelineId id_, int32_t time_, TimelineCallback callback_)
    : id(std::move(id_)), time(time_), callback(std::move(callback_)) {}

// An exception ends only this callback: it is logged at debug level and the walk goes on with the
// next entry.
void TimelineEvent::Invoke(float value) {
  if (!callback) return;
  // Keep the callable alive even if the callback replaces or clears this entry's callback.
  TimelineCallback keep = callback;
  try {
    keep(value);
  } catch (const std::exception& e) {
    Runtime::Log::Debug(std::string("timeline callback failed: ") + e.what());
  } catch (...) {
    Runtime::Log::Debug("timeline callback failed");
  }
}

void TimelineEvent::Process(int32_t from, int32_t to) {
  // The lower bound is exclusive and the upper inclusive, so consecutive steps fire an event once:
  // at 100, the step 90 to 100 fires it and 100 to 120 does not. An event at 0 needs a from of -1.
  // The callback receives how late it is called, e.g. 20 ms in seconds for the step 90 to 120.
  if (from < time && time <= to) {
    Invoke(static_cast<float>(static_cast<int64_t>(to) - time) * TimelineAnimator::MsToSeconds);
  }
}

TimelineLerp::TimelineLerp(TimelineId id_, int32_t time_, int32_t end_, float invDuration_,
                           TimelineCallback callback_, int order_)
    : TimelineEvent(std::move(id_), time_, std::move(callback_)), end(end_), invDuration(invDuration_), order(order_) {}

void TimelineLerp::Process(int32_t from, int32_t to) {
  // Any overlap with the step counts, both ends included. A step that passes the end therefore
  // still delivers the clamped final value. With time 1000 and a duration of 2 s (invDuration
  // 0.0005), a step to 1500 gives 0.25.
  if (time <= to && end >= from) {
    float p = static_cast<float>(static_cast<int64_t>(to) - time) * invDuration;
    if (!(p >= 0.0f)) p = 0.0f;  // also NaN
    if (p > 1.0f) p = 1.0f;
    Invoke(p);
  }
}

// ---- timeline -----------------------------------------------------------------------------------

int32_t TimelineAnimator::SecondsToMs(float seconds) {
  // The factor just below 1000 and the truncating cast turn 1.0 s into 999 ms. Times, durations
  // and frame deltas share this conversion, so compare them in its milliseconds.
  const float ms = seconds * 999.99994f;
  // NaN and out-of-range values are handled before the cast, which would be undefined behaviour
  // for them.
  if (std::isnan(ms)) return 0;
  if (ms >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (ms <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(ms);
}

void TimelineAnimator::SetConditionEvaluator(ConditionEvaluator evaluator) { conditionHook = std::move(evaluator); }

TimelineAnimator::TimelineAnimator() { Reset(); }

// Gives null when no shared_ptr owns the object. Otherwise the caller's copy keeps the timeline
// alive if a callback drops the last outside reference.
std::shared_ptr<TimelineAnimator> TimelineAnimator::Pin() { return weak_from_this().lock(); }

void TimelineAnimator::Reset() {
  pendingJumpId.reset();
  inJump = false;
  loop = false;
  firstUpdate = true;
  time = 0;
  spanStart = 0;
  spanLength = NoSpan;
  // A running advance keeps its own reference to the old segment and finishes over it.
  segments.clear();
  // There must be at least one segment at any time: adding uses segments.back() and
  // CurrentSegmentPtr clamps its index to size - 1.
  segments.push_back(std::make_shared<TimelineSegment>());
  currentSegment = 0;
}

void TimelineAnimator::Insert(TimelineSegment& segment, std::shared_ptr<TimelineEvent> entry) {
  const int32_t t = entry->time;
  // upper_bound puts a new entry behind those of equal time, so entries scheduled for the same
  // moment run in the order they were added.
  auto pos = std::upper_bound(segment.entries.begin(), segment.entries.end(), t,
                              [](int32_t value, const std::shared_ptr<TimelineEvent>& e) { return value < e->time; });
  segment.entries.insert(pos, std::move(entry));
  ++segment.modifications;
}

void TimelineAnimator::AddEvent(const TimelineId& id, float seconds, TimelineCallback callback) {
  TimelineSegment& segment = *segments.back();
  const int32_t t = SecondsToMs(seconds);
  if (t < segment.start) {
    // The event never runs: a script command timed before the wait that precedes it.
    if (dropsReported >= 20) return;
    dropsReported = dropsReported + 1;
    Runtime::Log::Warning("timeline: the event '" + id.value_or("") + "' at " + std::to_string(t) +
                          " ms lies before its segment, which starts at " + std::to_string(segment.start) +
                          " ms; it is dropped");
    return;
  }
  // The segment grows to cover its latest entry; without a span, this end is where updates stop.
  if (t > segment.end) segment.end = t;
  Insert(segment, std::make_shared<TimelineEvent>(id, t, std::move(callback)));
}

void TimelineAnimator::AddEvent(const TimelineId& id, const std::optional<std::string>& condition, float seconds,
                                TimelineCallback callback) {
  if (!condition || condition->empty()) {
    AddEvent(id, seconds, std::move(callback));
    return;
  }
  std::string text = *condition;
  // The condition is tested when the event fires, not when it is added, so it sees the state of
  // that moment. Without an evaluator the callback does not run. The local copy of the hook stays
  // valid if evaluating replaces the registered one.
  AddEvent(id, seconds, [text, callback = std::move(callback)](float late) {
    const ConditionEvaluator hook = conditionHook;
    if (hook && hook(text) && callback) callback(late);
  });
}

void TimelineAnimator::AddLerp(const TimelineId& id, float startSeconds, float durationSeconds,
                               TimelineCallback callback, int order) {
  const int32_t d = SecondsToMs(durationSeconds);
  // A duration that truncates to 0 ms, is negative or is NaN becomes a single event called with 1,
  // the final value. This also keeps the division below away from zero. The order is not used in
  // this case.
  if (d < 1) {
    AddEvent(id, startSeconds, [callback = std::move(callback)](float) {
      if (callback) callback(1.0f);
    });
    return;
  }
  TimelineSegment& segment = *segments.back();
  const int32_t s = SecondsToMs(startSeconds);
  const int32_t e = Saturate(static_cast<int64_t>(s) + d);
  if (e > segment.end) segment.end = e;
  const float invDuration = 0.001f / durationSeconds;
  Insert(segment, std::make_shared<TimelineLerp>(id, s, e, invDuration, std::move(callback), order));
}

// The curve is applied to the clamped 0 to 1 progress just before the callback; an ease that is no
// curve passes the progress on unchanged.
void TimelineAnimator::AddLerp(const TimelineId& id, float startSeconds, float durationSeconds, EaseType ease,
                               TimelineCallback callback, int order) {
  if (!Easing::IsCurve(ease)) {
    AddLerp(id, startSeconds, durationSeconds, std::move(callback), order);
    return;
  }
  AddLerp(
      id, startSeconds, durationSeconds,
      [ease, callback = std::move(callback)](float v) {
        if (callback) callback(Easing::Apply(ease, v));
      },
      order);
}

void TimelineAnimator::AddSegment() {
  auto segment = std::make_shared<TimelineSegment>();
  // The new segment begins where the previous one ends. If that is 3000, events added from now on
  // with a time below 3000 are dropped. The end stays 0 until an entry raises it.
  segment->start = segments.back()->end;
  segment->end = 0;
  segments.push_back(std::move(segment));
}

bool TimelineAnimator::HasEvent(const std::string& id) const {
  for (const auto& segment : segments) {
    for (const auto& entry : segment->entries) {
      if (entry->id && *entry->id == id) return true;
    }
  }
  return false;
}

size_t TimelineAnimator::EntryCount() const {
  size_t n = 0;
  for (const auto& segment : segments) n += segment->entries.size();
  return n;
}

std::shared_ptr<TimelineSegment> TimelineAnimator::CurrentSegmentPtr() const {
  // The index can be stale after a callback has reset the timeline, hence the clamp. Returning a
  // shared_ptr lets a walk outlive such a reset.
  const int index = std::clamp(currentSegment, 0, static_cast<int>(segments.size()) - 1);
  return segments[static_cast<size_t>(index)];
}

int32_t TimelineAnimator::GetSpanEnd() const {
  // A negative length means that no span is set; a length of 0 is a real span that ends where it
  // starts.
  if (spanLength < 0) return CurrentSegmentPtr()->end;
  return Saturate(static_cast<int64_t>(spanStart) + spanLength);
}

int32_t TimelineAnimator::ClampToSpan(int32_t t) const {
  if (t < spanStart) return spanStart;
  const int32_t e = GetSpanEnd();
  if (t > e) return e;
  return t;
}

void TimelineAnimator::Advance(int32_t from, int32_t to) {
  auto self = Pin();
  AdvanceImpl(from, to);
}

// Does not pin the timeline itself, so callers must hold a Pin() across the call.
void TimelineAnimator::AdvanceImpl(int32_t from, int32_t to) {
  // A callback may advance the timeline that is calling it. Past the limit the nested advance is
  // skipped and the time stays as it was.
  if (advanceDepth >= kMaxAdvanceNesting) {
    LogLoop("timeline: an advance nested too deeply inside its own callbacks was dropped");
    return;
  }
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(advanceDepth);
  std::shared_ptr<TimelineSegment> segment = CurrentSegmentPtr();
  WalkEntries(segment, segment->entries.size(), [&](const std::shared_ptr<TimelineEvent>& entry) {
    entry->Process(from, to);
    // Lerps with an order of 1 or more run in the walk like the others and are also collected, to
    // be applied again below.
    if (const TimelineLerp* lerp = entry->AsLerp(); lerp && lerp->order >= 1) {
      activeLerps.push_back(std::static_pointer_cast<TimelineLerp>(entry));
    }
  });
  if (!activeLerps.empty()) {
    // Taken out first: a callback below may advance this timeline again (which uses the list).
    std::vector<std::shared_ptr<TimelineLerp>> ordered;
    ordered.swap(activeLerps);
    if (ordered.size() >= 2) {
      // The second pass runs by ascending order, so among lerps that write the same target the
      // highest order has the last word. Stable sorting keeps timeline order for equal values.
      // Process(to, to) skips those that have not started or ended before this time.
      std::stable_sort(ordered.begin(), ordered.end(),
                       [](const auto& a, const auto& b) { return a->order < b->order; });
    }
    for (const auto& lerp : ordered) lerp->Process(to, to);
    ordered.clear();
    if (activeLerps.empty()) activeLerps.swap(ordered);  // keep the storage for the next advance
  }
  // Set after the callbacks, which during the walk still see the time that stood before.
  time = to;
}

void TimelineAnimator::TimelineUpdate(float dt) {
  auto self = Pin();
  const int32_t delta = SecondsToMs(dt);
  const int32_t e = GetSpanEnd();
  if (firstUpdate) {
    const int32_t target = ClampToSpan(Saturate(static_cast<int64_t>(time) + delta));
    // The first step starts at -1 because the exclusive lower bound would otherwise leave out
    // events at time 0.
    AdvanceImpl(-1, target);
    firstUpdate = false;
    return;
  }
  const int64_t target = static_cast<int64_t>(time) + delta;
  if (target <= e) {
    AdvanceImpl(time, static_cast<int32_t>(target));
    return;
  }
  if (!loop) {
    // Without looping, playback stops at the end; once there, further updates call nothing.
    if (time < e) AdvanceImpl(time, e);
    return;
  }
  const int64_t length = static_cast<int64_t>(e) - spanStart;
  // A looping span without length cannot be wrapped (the modulo would divide by zero), so the time
  // is moved to its start once and held there.
  if (length < 1) {
    if (time != spanStart) AdvanceImpl(-1, spanStart);
    return;
  }
  // With a span from 1000 to 3000, time 2900 and a delta of 300, the target 3200 wraps to 1000 +
  // 2200 % 2000 = 1200. The step from -1 then calls the segment's events up to 1200 again.
  const int64_t wrapped = spanStart + ((target - spanStart) % length);
  AdvanceImpl(-1, Saturate(wrapped));
}

void TimelineAnimator::JumpImpl(const TimelineId& commandID, bool isPlaying) {
  auto self = Pin();
  // A callback run by a jump may ask for another one. Only the latest id is kept, and JumpBody
  // follows it once the current jump is finished.
  if (inJump) {
    pendingJumpId = commandID;
    return;
  }
  try {
    JumpBody(commandID, isPlaying);
  } catch (const std::exception& e) {
    Runtime::Log::Debug(std::string("timeline jump failed: ") + e.what());
    // The flag must be cleared on failure too, or later jumps would only be queued and never run.
    inJump = false;
  } catch (...) {
    inJump = false;
  }
}

void TimelineAnimator::JumpBody(const TimelineId& commandID, bool isPlaying) {
  pendingJumpId.reset();
  inJump = true;
  if (!commandID) {
    currentSegment = 0;
    std::shared_ptr<TimelineSegment> first = segments.front();
    // When not playing, at most the first entry is offered the step; an empty segment is fine,
    // since the walk also stops at the list's size.
    WalkEntries(first, isPlaying ? first->entries.size() : 1,
                [](const std::shared_ptr<TimelineEvent>& entry) { entry->Process(-1, 0); });
  } else {
    int foundSegment = -1;
    size_t foundIndex = 0;
    int32_t target = 0;
    for (size_t s = 0; s < segments.size() && foundSegment < 0; ++s) {
      const auto& entries = segments[s]->entries;
      for (size_t i = 0; i < entries.size(); ++i) {
        // With duplicate ids the first match wins, by segment and then by time.
        if (entries[i]->id && *entries[i]->id == *commandID) {
          foundSegment = static_cast<int>(s);
          foundIndex = i;
          target = entries[i]->time;
          break;
        }
      }
    }
    // An unknown id leaves segment and time as they were.
    if (foundSegment < 0) {
      inJump = false;
      return;
    }
    // A playing jump to an entry of the current segment changes neither position nor time.
    // Anything else replays entries to rebuild the state at the target.
    if (!(foundSegment == currentSegment && isPlaying)) {
      int firstReplayed = 0;
      if (currentSegment < foundSegment) {
        // Going forward, the rest of the current segment is played first so that its effects are
        // not lost, and the replay begins with the next segment. Going back, or to an entry of the
        // same segment while paused, replays from the first segment.
        const int32_t e = GetSpanEnd();
        if (firstUpdate) {
          AdvanceImpl(-1, e);
          firstUpdate = false;
        } else if (time < e) {
          AdvanceImpl(time, e);
        }
        firstReplayed = currentSegment + 1;
      } else {
        currentSegment = 0;
      }
      // Callbacks above may have reset the timeline: replay only segments that still exist.
      const std::vector<std::shared_ptr<TimelineSegment>> replay = segments;
      const int last = std::min(foundSegment, static_cast<int>(replay.size()) - 1);
      for (int k = firstReplayed; k <= last; ++k) {
        const std::shared_ptr<TimelineSegment>& segment = replay[static_cast<size_t>(k)];
        // A paused jump stops right behind the target entry, even if later entries share its time.
        // A playing jump walks the whole segment, and the upper bound filters out events after the
        // target.
        const size_t n = (k == foundSegment && !isPlaying) ? foundIndex + 1 : segment->entries.size();
        // One below the start, so that events exactly at the start pass the exclusive bound: a
        // segment starting at 3000 is replayed from 2999.
        const int32_t from = Saturate(static_cast<int64_t>(segment->start) - 1);
        WalkEntries(segment, n, [&](const std::shared_ptr<TimelineEvent>& entry) { entry->Process(from, target); });
      }
      if (foundSegment < static_cast<int>(segments.size())) currentSegment = foundSegment;
      time = target;
    }
  }
  inJump = false;
  // A queued jump to the id just reached is discarded, since following it would repeat this jump.
  // The flag is already cleared, so the next jump runs instead of being queued again. It takes
  // over isPlaying, as only the id was stored.
  if (pendingJumpId && (!commandID || *pendingJumpId != *commandID)) {
    TimelineId next = std::move(pendingJumpId);
    pendingJumpId.reset();
    if (jumpChain >= kMaxJumpChain) {
      LogLoop("timeline: jumps keep requesting jumps (a loop in the script?); the chain was stopped");
      return;
    }
    ++jumpChain;
    try {
      JumpImpl(next, isPlaying);
    } catch (...) {
      --jumpChain;
      throw;
    }
    --jumpChain;
  }
}

void TimelineAnimator::SetSpan(float startSeconds, float endSeconds, bool loop_) {
  auto self = Pin();
  loop = loop_;
  spanStart = SecondsToMs(startSeconds);
  const int32_t length = SecondsToMs(endSeconds - startSeconds);
  // An end before the start gives an empty span, because a negative length would mean no span.
  spanLength = length < 0 ? 0 : length;
  // Clamping needs the new span, so it comes after both fields are set. The step from -1 then
  // calls the events up to the clamped time again.
  time = ClampToSpan(time);
  AdvanceImpl(-1, time);
}

void TimelineAnimator::SetTime(float seconds) {
  auto self = Pin();
  const int32_t t = ClampToSpan(SecondsToMs(seconds));
  // Set before the advance so that callbacks already see the new time.
  time = t;
  AdvanceImpl(-1, t);
}

bool TimelineAnimator::SkipToEnd() {
  auto self = Pin();
  const int32_t e = GetSpanEnd();
  const int32_t old = time;
  // Before any update the step runs even if the time is already at the end, so that events at 0
  // are not missed.
  if (firstUpdate) {
    AdvanceImpl(-1, e);
    firstUpdate = false;
  } else if (e != time) {
    AdvanceImpl(time, e);
  }
  // True only if the time moved forward; a time beyond the end is brought back to it and gives
  // false.
  return time > old;
}

void TimelineAnimator::RunToEnd() {
  auto self = Pin();
  const int32_t last = segments.back()->end;
  for (size_t i = 0; i < segments.size(); ++i) {
    // AdvanceImpl plays whatever segment this index names, so it is set first. Span and loop are
    // ignored here, and the size is read again each round because callbacks may reset the list.
    currentSegment = static_cast<int>(i);
    AdvanceImpl(Saturate(static_cast<int64_t>(segments[i]->start) - 1), last);
  }
  time = last;
  currentSegment = static_cast<int>(segments.size()) - 1;
}

float TimelineAnimator::GetEndTime() const { return static_cast<float>(GetSpanEnd()) * MsToSeconds; }

float TimelineAnimator::GetRemainingTime() const {
  const float now = time <= 0 ? 0.0f : static_cast<float>(time) * MsToSeconds;
  // The distance is never negative: with the end at 3000 and the time at 3500 it is 500 ms. A time
  // below 0 counts as 0.
  return std::fabs(static_cast<float>(GetSpanEnd()) * MsToSeconds - now);
}

}  // namespace Scenara::Player
