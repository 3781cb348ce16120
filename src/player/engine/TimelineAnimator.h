#pragma once
// The clock of one prepared state: timed callbacks on a 32-bit integer millisecond axis, cut into
// segments. Events run once when playback crosses their time; lerps run on every advance that
// touches their interval and get their (eased) progress. Playback never leaves the current segment
// by itself; jumps move between segments and replay what lies before their target.
//
// Ownership: hold timelines in std::shared_ptr. Callbacks may drop the timeline that runs them,
// reset it or jump in it: the running operation keeps the timeline, the segment it walks and the
// entry it calls alive until it returns. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/EaseType.h"

namespace Scenara::Player {

// Callback of an event (seconds since its time was passed) or of a lerp (progress 0..1).
using TimelineCallback = std::function<void(float)>;
using TimelineId = std::optional<std::string>;

class TimelineLerp;

class TimelineEvent {
 public:
  TimelineEvent(TimelineId id, int32_t time, TimelineCallback callback);
  virtual ~TimelineEvent() = default;

  // Runs the entry for the advance window (from, to]; exceptions of the callback are dropped.
  virtual void Process(int32_t from, int32_t to);
  virtual const TimelineLerp* AsLerp() const { return nullptr; }

  TimelineId id;
  int32_t time;
  TimelineCallback callback;

 protected:
  void Invoke(float value);
};

class TimelineLerp : public TimelineEvent {
 public:
  TimelineLerp(TimelineId id, int32_t time, int32_t end, float invDuration, TimelineCallback callback, int order);

  void Process(int32_t from, int32_t to) override;
  const TimelineLerp* AsLerp() const override { return this; }

  int32_t end;
  float invDuration;
  int order;
};

struct TimelineSegment {
  std::vector<std::shared_ptr<TimelineEvent>> entries;  // ascending time; equal times keep insertion order
  int32_t start = 0;
  int32_t end = 0;
  uint64_t modifications = 0;  // bumped on every insertion (guards iteration)
};

class TimelineAnimator : public std::enable_shared_from_this<TimelineAnimator> {
 public:
  static constexpr float MsToSeconds = 0.001f;
  static constexpr int32_t NoSpan = -1;
  // Guards against scripts and callbacks that loop: advances of one timeline nested deeper than
  // this (a callback that skips or sets the time from inside an advance, again and again) are
  // dropped, and a chain of jumps requested from jumps' callbacks stops after kMaxJumpChain.
  static constexpr int kMaxAdvanceNesting = 4;
  static constexpr int kMaxJumpChain = 64;

  // Seconds to milliseconds: single-precision seconds * 999.99994, truncated toward zero
  // (1.0 s is 999 ms). NaN gives 0; values beyond the int32 range saturate.
  static int32_t SecondsToMs(float seconds);

  TimelineAnimator();
  TimelineAnimator(const TimelineAnimator&) = delete;
  TimelineAnimator& operator=(const TimelineAnimator&) = delete;

  void Reset();

  void AddEvent(const TimelineId& id, float seconds, TimelineCallback callback);
  // Conditional event: the callback runs only when the story engine's Compare(condition) holds at
  // the moment the event fires. An empty or absent condition is the plain form.
  void AddEvent(const TimelineId& id, const std::optional<std::string>& condition, float seconds,
                TimelineCallback callback);
  void AddLerp(const TimelineId& id, float startSeconds, float durationSeconds, TimelineCallback callback,
               int order = 0);
  void AddLerp(const TimelineId& id, float startSeconds, float durationSeconds, EaseType ease,
               TimelineCallback callback, int order = 0);
  void AddSegment();

  bool HasEvent(const std::string& id) const;

  // What conditional events ask when they fire; the story engine installs its evaluator's Compare
  // in its world. Without one every condition is false.
  using ConditionEvaluator = std::function<bool(const std::string&)>;
  static void SetConditionEvaluator(ConditionEvaluator evaluator);

  void TimelineUpdate(float dt);
  void Advance(int32_t from, int32_t to);
  void JumpImpl(const TimelineId& commandID, bool isPlaying);
  void SetSpan(float startSeconds, float endSeconds, bool loop);
  void SetTime(float seconds);
  bool SkipToEnd();
  void RunToEnd();

  float GetEndTime() const;
  float GetRemainingTime() const;
  int32_t GetSpanEnd() const;
  int32_t ClampToSpan(int32_t t) const;

  // Read access for the engine, modules and tests.
  int32_t Time() const { return time; }
  int CurrentSegment() const { return currentSegment; }
  const std::vector<std::shared_ptr<TimelineSegment>>& Segments() const { return segments; }
  bool FirstUpdate() const { return firstUpdate; }
  bool InJump() const { return inJump; }
  bool Loop() const { return loop; }
  int32_t SpanStart() const { return spanStart; }
  int32_t SpanLength() const { return spanLength; }
  size_t EntryCount() const;

 private:
  void Insert(TimelineSegment& segment, std::shared_ptr<TimelineEvent> entry);
  void AdvanceImpl(int32_t from, int32_t to);
  void JumpBody(const TimelineId& commandID, bool isPlaying);
  std::shared_ptr<TimelineSegment> CurrentSegmentPtr() const;
  std::shared_ptr<TimelineAnimator> Pin();

  std::vector<std::shared_ptr<TimelineSegment>> segments;
  int currentSegment = 0;
  std::vector<std::shared_ptr<TimelineLerp>> activeLerps;
  int32_t time = 0;
  int32_t spanStart = 0;
  int32_t spanLength = NoSpan;
  bool loop = false;
  bool firstUpdate = true;
  bool inJump = false;
  TimelineId pendingJumpId;
  int advanceDepth = 0;
  int jumpChain = 0;
};

}  // namespace Scenara::Player
