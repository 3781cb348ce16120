/*
 * Pins down how a timeline turns seconds into whole milliseconds and decides which entries run, in
 * what order and with what value. Tests add named entries to segments, move the position with
 * TimelineUpdate or JumpImpl, and compare what the callbacks recorded. An update covers a window
 * that leaves out its old position and includes its new one, and it stops at the segment's end; a
 * jump replays entries on the way to its target. An event's callback receives its lateness in
 * seconds, a lerp's its progress. The expected numbers build on the conversion checked first,
 * where 1 s gives 999 ms.
 */
#include "player/engine/TimelineAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player {
namespace {

using Log = std::vector<std::string>;

// The log is held by reference, so it must outlive every call of the callback, while the name is
// copied into it. Four significant digits keep float noise out of the comparisons: 0.099f is
// logged as 0.099.
TimelineCallback Record(Log& log, std::string name) {
  return [&log, name](float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s:%.4g", name.c_str(), static_cast<double>(v));
    log.push_back(buf);
  };
}

TEST(TimelineAnimatorTest, SecondsToMsTable) {
  struct Case {
    float seconds;
    int32_t ms;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The conversion is not plain rounding: 1.0 s becomes 999 while 0.3 s becomes 300, and negative
  // times mirror positive ones. Values beyond int32_t stop at its limits and NaN gives 0, because
  // casting such floats directly is undefined in C++.
  const Case cases[] = {
      {1.0f, 999},   {0.5f, 499},       {2.5f, 2499},      {0.3f, 300},         {0.001f, 1},
      {1.0f / 60, 16}, {2.0f, 1999},    {0.0005f, 0},      {0.0f, 0},           {-0.5f, -499},
      {NAN, 0},      {inf, INT32_MAX},  {-inf, INT32_MIN}, {1e20f, INT32_MAX},  {-1e20f, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TimelineAnimator::SecondsToMs(c.seconds), c.ms) << c.seconds;
}

TEST(TimelineAnimatorTest, EventsRunOnceWhenCrossedInInsertionOrder) {
  auto t = std::make_shared<TimelineAnimator>();
  Log log;
  t->AddEvent("b", 0.5f, Record(log, "b1"));
  t->AddEvent(std::nullopt, 0.0f, Record(log, "start"));
  t->AddEvent("b2", 0.5f, Record(log, "b2"));
  t->AddEvent("c", 1.0f, Record(log, "c"));
  // The segment ends at its latest entry, here "c" at 1.0 s.
  EXPECT_EQ(t->Segments()[0]->end, 999);

  t->TimelineUpdate(0.1f);  // first update: window (-1, 99]
  EXPECT_EQ(log, (Log{"start:0.099"}));
  t->TimelineUpdate(0.5f);  // (99, 598]: both events at 499, in order of addition
  EXPECT_EQ(log, (Log{"start:0.099", "b1:0.099", "b2:0.099"}));
  t->TimelineUpdate(0.0f);  // a zero-length advance runs no event
  EXPECT_EQ(log.size(), 3u);
  // From 598 the full step would reach 1597. Lateness is measured from the capped position, 999,
  // so "c" is told 0 and not 0.598.
  t->TimelineUpdate(1.0f);  // stops at the segment end (999), event told 0 s late
  EXPECT_EQ(log.back(), "c:0");
  EXPECT_EQ(t->Time(), 999);
  // The position already stands on the end, so "c" is not crossed a second time.
  t->TimelineUpdate(1.0f);
  EXPECT_EQ(log.size(), 4u);
}

TEST(TimelineAnimatorTest, LateEventIsToldHowLate) {
  TimelineAnimator t;
  Log log;
  t.AddEvent("a", 0.1f, Record(log, "a"));
  // This event stretches the segment to 999 ms. Without it the update would stop at 99 ms and "a"
  // would be told 0.
  t.AddEvent("z", 1.0f, nullptr);
  t.TimelineUpdate(0.5f);  // event at 99 ms, position 499
  EXPECT_EQ(log, (Log{"a:0.4"}));
}

TEST(TimelineAnimatorTest, SixtyFramesAdvanceNineHundredSixtyMs) {
  TimelineAnimator t;
  t.AddEvent("end", 10.0f, nullptr);
  t.TimelineUpdate(0.0f);
  // A frame of 1/60 s adds 16 whole milliseconds and its fraction is not carried over, so 60
  // frames give 60 * 16 = 960 and not 1000. The event at 10 s keeps the segment end out of the
  // way.
  for (int i = 0; i < 60; ++i) t.TimelineUpdate(1.0f / 60);
  EXPECT_EQ(t.Time(), 960);
}

TEST(TimelineAnimatorTest, LerpProgressAndHoldAtSegmentEnd) {
  TimelineAnimator t;
  std::vector<float> values;
  t.AddLerp("l", 1.0f, 1.0f, [&](float v) { values.push_back(v); });
  EXPECT_EQ(t.Segments()[0]->end, 1998);
  t.TimelineUpdate(0.0f);  // (-1, 0]: lerp at 999 not reached
  EXPECT_TRUE(values.empty());
  t.TimelineUpdate(1.5f);  // to 1498
  ASSERT_EQ(values.size(), 1u);
  EXPECT_FLOAT_EQ(values[0], 500 * 0.001f);
  t.TimelineUpdate(5.0f);  // clamps at 1998
  // At the held position the lerp is 1998 - 999 = 999 ms into a duration of 1 s, so the last value
  // is 0.999. A callback for a lerp of this length cannot count on receiving exactly 1.
  EXPECT_FLOAT_EQ(values.back(), 0.999f);
  t.TimelineUpdate(0.0f);  // zero-length advance re-delivers
  EXPECT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(values.back(), 0.999f);
}

TEST(TimelineAnimatorTest, TinyLerpIsAnEventDeliveringOne) {
  TimelineAnimator t;
  std::vector<float> values;
  // A duration of 0.0005 s converts to 0 ms, which leaves nothing to interpolate over. The entry
  // becomes an event that hands over 1, the finished progress, in place of its lateness, and the
  // order of 5 brings no second call.
  t.AddLerp("l", 0.2f, 0.0005f, [&](float v) { values.push_back(v); }, 5);
  ASSERT_EQ(t.Segments()[0]->entries.size(), 1u);
  EXPECT_EQ(t.Segments()[0]->entries[0]->AsLerp(), nullptr);
  t.TimelineUpdate(1.0f);
  EXPECT_EQ(values, (std::vector<float>{1.0f}));
}

TEST(TimelineAnimatorTest, EasedLerpDeliversCurve) {
  TimelineAnimator t;
  std::vector<float> values;
  t.AddLerp("l", 0.0f, 1.0f, EaseType::EaseInQuad, [&](float v) { values.push_back(v); });
  // The value 23 delivers the progress unchanged, 0.499, whereas EaseInQuad squares it to about
  // 0.249.
  t.AddLerp("m", 0.0f, 1.0f, static_cast<EaseType>(23), [&](float v) { values.push_back(v); });
  t.TimelineUpdate(0.5f);  // 499 ms of 1 s
  ASSERT_EQ(values.size(), 2u);
  EXPECT_FLOAT_EQ(values[0], 0.499f * 0.499f);
  EXPECT_FLOAT_EQ(values[1], 0.499f);
}

TEST(TimelineAnimatorTest, OrderedLerpRunsLastAndTwice) {
  TimelineAnimator t;
  Log log;
  t.AddLerp("hi", 0.0f, 2.0f, Record(log, "o2"), 2);
  t.AddLerp("lo", 0.0f, 2.0f, Record(log, "o0"), 0);
  t.AddLerp("mid", 0.0f, 2.0f, Record(log, "o1"), 1);
  t.TimelineUpdate(0.0f);
  // The first pass runs the lerps in order of addition; the second repeats those with a nonzero
  // order, lowest first. When several lerps write the same property, the highest order therefore
  // has the last word.
  EXPECT_EQ(log, (Log{"o2:0", "o0:0", "o1:0", "o1:0", "o2:0"}));
}

TEST(TimelineAnimatorTest, EventBeforeLastSegmentStartIsDroppedWithALogLine) {
  TimelineAnimator t;
  t.AddEvent("a", 1.0f, nullptr);
  t.AddSegment();
  // A new segment starts where the one before it ends.
  EXPECT_EQ(t.Segments()[1]->start, 999);
  Runtime::CapturingLogSink sink;
  t.AddEvent("early", 0.5f, nullptr);
  EXPECT_TRUE(sink.Contains(Runtime::LogLevel::Warning, "'early' at 499 ms lies before its segment, which starts at 999 ms"));
  t.AddLerp("lerp", 0.5f, 1.0f, nullptr);  // lerps are not compared with the start
  EXPECT_FALSE(t.HasEvent("early"));
  EXPECT_TRUE(t.HasEvent("lerp"));
  // The lerp keeps its own start although it lies before the segment: 499 + 999 = 1498.
  EXPECT_EQ(t.Segments()[1]->end, 1498);
}

// Segments: [0] a@0.1 b@0.5 w@1.0 | [1] c@1.5 d@2.0 w2@2.0 | [2] e@2.5 f@3.0
struct ThreeSegments {
  std::shared_ptr<TimelineAnimator> t = std::make_shared<TimelineAnimator>();
  // The recorders refer to this member, so a copy of the struct would share the animator and still
  // write to the first object's log.
  Log log;
  ThreeSegments() {
    t->AddEvent("a", 0.1f, Record(log, "a"));
    t->AddEvent("b", 0.5f, Record(log, "b"));
    t->AddEvent("w", 1.0f, Record(log, "w"));
    t->AddSegment();
    t->AddEvent("c", 1.5f, Record(log, "c"));
    t->AddEvent("d", 2.0f, Record(log, "d"));
    // Shares 1999 ms with "d" but follows it in the list, which lets a jump to "d" show where a
    // replay stops.
    t->AddEvent("w2", 2.0f, Record(log, "w2"));
    t->AddSegment();
    t->AddEvent("e", 2.5f, Record(log, "e"));
    t->AddEvent("f", 3.0f, Record(log, "f"));
  }
};

TEST(TimelineAnimatorTest, JumpInsideCurrentSegmentWhilePlayingDoesNotMove) {
  ThreeSegments s;
  s.t->TimelineUpdate(0.2f);
  s.log.clear();
  s.t->JumpImpl("b", true);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.t->Time(), 199);
  // An id that no entry carries leaves the position alone and runs nothing.
  s.t->JumpImpl("unknown", false);
  EXPECT_EQ(s.t->Time(), 199);
  EXPECT_TRUE(s.log.empty());
}

TEST(TimelineAnimatorTest, JumpNotPlayingReplaysFromStartLeavingOutLaterSameTimeEntries) {
  ThreeSegments s;
  s.t->JumpImpl("c", true);  // forward to segment 1
  s.log.clear();
  // "d" lies ahead in the current segment, yet a jump with false begins again at the first
  // segment. Lateness is measured from the target: "a" at 99 ms is 1999 - 99 = 1900 ms late.
  s.t->JumpImpl("d", false);
  // Segment 0 replayed whole, segment 1 up to d but not w2 (same time, later in the list).
  EXPECT_EQ(s.log, (Log{"a:1.9", "b:1.5", "w:1", "c:0.5", "d:0"}));
  EXPECT_EQ(s.t->CurrentSegment(), 1);
  EXPECT_EQ(s.t->Time(), 1999);
}

TEST(TimelineAnimatorTest, ForwardJumpFinishesSegmentThenReplaysBetween) {
  ThreeSegments s;
  s.t->TimelineUpdate(0.0f);
  s.t->TimelineUpdate(0.2f);
  s.log.clear();
  // Two reference points apply here. The rest of the current segment is measured from that
  // segment's end, so "b" is 999 - 499 = 500 ms late; the segment in between is measured from the
  // target, so "c" is 2499 - 1499 = 1000 ms late.
  s.t->JumpImpl("e", true);
  // Rest of segment 0 (b, w), segment 1 in full, then segment 2 up to e (playing: all of it is
  // offered, but f lies after the target time).
  EXPECT_EQ(s.log, (Log{"b:0.5", "w:0", "c:1", "d:0.5", "w2:0.5", "e:0"}));
  EXPECT_EQ(s.t->CurrentSegment(), 2);
  EXPECT_EQ(s.t->Time(), 2499);
  s.log.clear();
  s.t->TimelineUpdate(1.0f);
  EXPECT_EQ(s.log, (Log{"f:0"}));
}

TEST(TimelineAnimatorTest, NestedJumpRunsAfterAndSameIdIsDropped) {
  auto t = std::make_shared<TimelineAnimator>();
  Log log;
  int jumpsFromC = 0;
  t->AddEvent("a", 0.0f, Record(log, "a"));
  t->AddSegment();
  // The animator is captured by reference. A shared_ptr copy stored in its own event would form a
  // cycle and keep it alive for good.
  t->AddEvent("c", 1.0f, [&](float) {
    log.push_back("c");
    ++jumpsFromC;
    t->JumpImpl("c", true);  // same id as the running jump: dropped
    t->JumpImpl("e", true);  // runs when the jump to c has ended
  });
  t->AddSegment();
  t->AddEvent("e", 2.0f, Record(log, "e"));
  t->JumpImpl("c", true);
  EXPECT_EQ(jumpsFromC, 1);
  EXPECT_EQ(t->CurrentSegment(), 2);
  EXPECT_EQ(t->Time(), 1999);
  EXPECT_FALSE(t->InJump());
  EXPECT_EQ(log, (Log{"a:0", "c", "e:0"}));
}

TEST(TimelineAnimatorTest, JumpToStartRunsFirstEntryOrWholeFirstSegment) {
  Log log;
  TimelineAnimator t;
  t.AddEvent(std::nullopt, 0.0f, Record(log, "start"));
  t.AddEvent("x", 0.0f, Record(log, "x"));
  // With false the replay ends at the first entry, so "x" is left out although it shares the time
  // 0. With true the whole first segment runs.
  t.JumpImpl(std::nullopt, false);
  EXPECT_EQ(log, (Log{"start:0"}));
  log.clear();
  t.JumpImpl(std::nullopt, true);
  EXPECT_EQ(log, (Log{"start:0", "x:0"}));
  // Jumping to the start does not use up the first update, which is still to come.
  EXPECT_TRUE(t.FirstUpdate());
}

TEST(TimelineAnimatorTest, LoopingSpanWrapsAndReplays) {
  TimelineAnimator t;
  Log log;
  t.AddEvent("a", 0.5f, Record(log, "a"));
  t.AddEvent("b", 1.5f, Record(log, "b"));
  t.AddEvent("c", 3.0f, Record(log, "c"));
  // The length is converted from the difference, 1.0 s to 999 ms, and added to the start. The span
  // thus ends at 1998, although 2.0 s converted directly gives 1999.
  t.SetSpan(1.0f, 2.0f, true);
  EXPECT_EQ(t.SpanStart(), 999);
  EXPECT_EQ(t.SpanLength(), 999);
  EXPECT_EQ(t.GetSpanEnd(), 1998);
  EXPECT_EQ(t.Time(), 999);
  t.TimelineUpdate(0.0f);  // first update
  log.clear();
  t.TimelineUpdate(1.0f);  // 999 + 999 = 1998 <= end
  EXPECT_EQ(log, (Log{"b:0.499"}));
  log.clear();
  t.TimelineUpdate(0.0125f);  // 12 ms: target 2010 wraps to 999 + (1011 % 999) = 1011, replayed from -1
  EXPECT_EQ(t.Time(), 1011);
  // The replay after wrapping also covers entries before the span, so "a" at 499 runs, 1011 - 499
  // = 512 ms late. "b" at 1499 is not reached yet.
  EXPECT_EQ(log, (Log{"a:0.512"}));
}

TEST(TimelineAnimatorTest, ZeroLengthLoopStaysAtSpanStart) {
  TimelineAnimator t;
  t.AddEvent("a", 3.0f, nullptr);
  // The wrap takes a remainder by the span length, which has no result for 0, so this case needs
  // its own answer: the position stays at the start.
  t.SetSpan(1.0f, 0.5f, true);  // negative length becomes 0
  EXPECT_EQ(t.SpanLength(), 0);
  t.TimelineUpdate(0.0f);
  t.TimelineUpdate(0.5f);
  t.TimelineUpdate(0.5f);
  EXPECT_EQ(t.Time(), 999);
}

TEST(TimelineAnimatorTest, RemainingTimeAndSkipToEnd) {
  TimelineAnimator t;
  int fired = 0;
  t.AddEvent("a", 2.0f, [&](float) { ++fired; });
  EXPECT_FLOAT_EQ(t.GetRemainingTime(), 1.999f);
  EXPECT_FLOAT_EQ(t.GetEndTime(), 1.999f);
  // The result tells whether there was anything left to skip; a second call finds the position at
  // the end and does not run the event again.
  EXPECT_TRUE(t.SkipToEnd());
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(t.SkipToEnd());
  EXPECT_FLOAT_EQ(t.GetRemainingTime(), 0.0f);
}

TEST(TimelineAnimatorTest, RunToEndPlaysEverySegment) {
  ThreeSegments s;
  s.t->RunToEnd();
  EXPECT_EQ(s.log.size(), 8u);
  EXPECT_EQ(s.t->Time(), 2999);
  EXPECT_EQ(s.t->CurrentSegment(), 2);
}

TEST(TimelineAnimatorTest, ResetAndDropFromInsideOwnCallback) {
  auto holder = std::make_shared<TimelineAnimator>();
  std::weak_ptr<TimelineAnimator> weak = holder;
  Log log;
  holder->AddEvent("a", 0.0f, [&](float) {
    log.push_back("a");
    weak.lock()->Reset();
    holder.reset();  // the last outside owner lets go inside the callback
  });
  holder->AddEvent("b", 0.0f, Record(log, "b"));  // still runs: the old segment finishes
  std::shared_ptr<TimelineAnimator> running = holder;
  TimelineAnimator* raw = running.get();
  // From here the holder is the sole owner, and the callback lets it go during the update. The
  // update must keep the animator alive until "b" has run, then release it, as the expired weak
  // pointer confirms.
  running.reset();
  raw->TimelineUpdate(0.1f);
  EXPECT_EQ(log, (Log{"a", "b:0"}));  // the span end was 0
  EXPECT_TRUE(weak.expired());
}

TEST(TimelineAnimatorTest, AddingToThePlayingSegmentIsAnError) {
  TimelineAnimator t;
  t.AddEvent("a", 0.0f, [&](float) { t.AddEvent("late", 0.0f, nullptr); });
  // This error passes through to the caller of TimelineUpdate, unlike the std::runtime_error in
  // the next test, which is held back so that later entries still run.
  EXPECT_THROW(t.TimelineUpdate(0.0f), Scenara::Runtime::Error);
}

TEST(TimelineAnimatorTest, ThrowingCallbackDoesNotStopTheAdvance) {
  TimelineAnimator t;
  int after = 0;
  t.AddEvent("a", 0.0f, [](float) { throw std::runtime_error("boom"); });
  t.AddEvent("b", 0.0f, [&](float) { ++after; });
  t.TimelineUpdate(0.0f);
  EXPECT_EQ(after, 1);
}

TEST(TimelineAnimatorTest, ConditionalEventAsksTheEvaluatorWhenItFires) {
  Runtime::World world;  // holds the evaluator
  bool open = false;
  TimelineAnimator::SetConditionEvaluator([&](const std::string& c) { return c == "door" && open; });
  TimelineAnimator t;
  int fired = 0;
  t.AddEvent("a", std::string("door"), 0.1f, [&](float) { ++fired; });
  // The evaluator returns false for anything but "door", so the single call counted after the
  // update comes from this event, whose condition is empty.
  t.AddEvent("b", std::string(), 0.1f, [&](float) { ++fired; });
  t.AddEvent("end", 1.0f, nullptr);
  t.TimelineUpdate(0.2f);
  EXPECT_EQ(fired, 1);
  open = true;
  t.JumpImpl("a", false);  // replays up to a only: b shares its time but comes later
  EXPECT_EQ(fired, 2);
  // The evaluator is static and refers to a local variable, so it has to be removed before the
  // test returns.
  TimelineAnimator::SetConditionEvaluator(nullptr);
}

TEST(TimelineAnimatorTest, HugeTimesSaturate) {
  TimelineAnimator t;
  std::vector<float> values;
  t.AddLerp("l", 1e30f, 1e30f, [&](float v) { values.push_back(v); });
  t.AddEvent("e", std::numeric_limits<float>::infinity(), nullptr);
  // Start and duration both saturate, and their sum must stop at INT32_MAX instead of overflowing
  // to a negative end.
  EXPECT_EQ(t.Segments()[0]->end, INT32_MAX);
  t.TimelineUpdate(std::numeric_limits<float>::infinity());
  // Advancing from a position already at INT32_MAX must not wrap either.
  t.TimelineUpdate(1e30f);
  EXPECT_EQ(t.Time(), INT32_MAX);
}

}  // namespace
}  // namespace Scenara::Player
