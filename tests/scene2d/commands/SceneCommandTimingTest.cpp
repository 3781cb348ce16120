// The scheduling shapes of the scene commands on a real timeline: instant against timed forms,
// lerp orders, end events, and the transitions' value direction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/commands/Scene2DCommands.h"
#include "player/engine/TimelineAnimator.h"
#include "scene2d/commands/SceneCommandMath.h"
#include "runtime/core/World.h"
#include "scene2d/commands/SceneCommandScheduling.h"

namespace Scenara::Player::SceneCommands {
namespace {

struct EntryShape {
  bool lerp;
  bool hasId;
  int32_t time;
  int32_t end;  // lerps only
  int order;    // lerps only
};

std::vector<EntryShape> Shapes(const TimelineAnimator& timeline) {
  std::vector<EntryShape> out;
  for (const auto& e : timeline.Segments().back()->entries) {
    const TimelineLerp* l = e->AsLerp();
    out.push_back({l != nullptr, e->id.has_value(), e->time, l ? l->end : 0, l ? l->order : 0});
  }
  return out;
}

Commands::Scene2D::MoveObjectXY MoveAt(float start, float time) {
  Commands::Scene2D::MoveObjectXY m;
  m.id = "cmd";
  m.startTime = start;
  m.time = time;
  return m;
}

TEST(SceneCommandTimingTest, ChangeIsInstantUpToOneMillisecond) {
  struct Case {
    float time;
    bool instant;
    size_t entries;
  } cases[] = {{0.0f, true, 1}, {-1.0f, true, 1}, {0.0005f, true, 1}, {0.001f, true, 1}, {0.0011f, false, 2},
               {1.0f, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(IsInstant(c.time), c.instant);
    TimelineAnimator timeline;
    auto cmd = MoveAt(0.5f, c.time);
    ScheduleChange(timeline, cmd, cmd.time, EaseType::Linear, kObjectOrder, [] {}, [](float) {}, [] {});
    auto shapes = Shapes(timeline);
    ASSERT_EQ(shapes.size(), c.entries);
    if (c.instant) {
      EXPECT_FALSE(shapes[0].lerp);
      EXPECT_TRUE(shapes[0].hasId);
      EXPECT_EQ(shapes[0].time, 499);
    } else {
      EXPECT_TRUE(shapes[0].lerp);
      EXPECT_TRUE(shapes[0].hasId);
      EXPECT_EQ(shapes[0].time, 499);
      EXPECT_EQ(shapes[0].end, 499 + TimelineAnimator::SecondsToMs(c.time));
      EXPECT_FALSE(shapes[1].lerp);
      EXPECT_FALSE(shapes[1].hasId) << "the end event carries no id";
      EXPECT_EQ(shapes[1].time, TimelineAnimator::SecondsToMs(0.5f + c.time));
    }
  }
}

TEST(SceneCommandTimingTest, TransitionIsInstantOnlyBelowOneMillisecond) {
  struct Case {
    float time;
    bool instant;
  } cases[] = {{0.0f, true}, {0.0009f, true}, {0.001f, false}, {1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(IsInstantTransition(c.time), c.instant);
    for (bool withEnd : {false, true}) {
      TimelineAnimator timeline;
      auto cmd = MoveAt(0.0f, c.time);
      ScheduleTransition(timeline, cmd, c.time, false, [] {}, [] {}, [](float) {}, withEnd ? Action([] {}) : Action());
      auto shapes = Shapes(timeline);
      if (c.instant) {
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_FALSE(shapes[0].lerp);
        continue;
      }
      // start event and lerp at the start (insertion order), then the end event, all under the id
      ASSERT_EQ(shapes.size(), withEnd ? 3u : 2u);
      EXPECT_FALSE(shapes[0].lerp);
      EXPECT_TRUE(shapes[1].lerp);
      EXPECT_EQ(shapes[1].order, 0);
      for (const auto& s : shapes) EXPECT_TRUE(s.hasId);
      if (withEnd) {
        EXPECT_EQ(shapes[2].time, TimelineAnimator::SecondsToMs(c.time));
      }
    }
  }
}

// Runs a timeline frame by frame and records what the callbacks saw.
TEST(SceneCommandTimingTest, TimedChangeStepsThenCommits) {
  auto timeline = std::make_shared<TimelineAnimator>();
  auto cmd = MoveAt(0.0f, 1.0f);
  std::vector<float> steps;
  int commits = 0;
  int instants = 0;
  ScheduleChange(*timeline, cmd, cmd.time, std::nullopt, kObjectOrder, [&] { ++instants; },
                 [&](float t) { steps.push_back(t); }, [&] { ++commits; });
  timeline->TimelineUpdate(0.0f);   // window (-1, 0]
  timeline->TimelineUpdate(0.25f);  // to 249 ms
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_FLOAT_EQ(steps[0], 0.0f);
  EXPECT_NEAR(steps[1], 0.25f, 0.002f);
  EXPECT_EQ(commits, 0);
  timeline->TimelineUpdate(1.0f);  // past the end (held at the segment end, 999 ms)
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(instants, 0);
}

TEST(SceneCommandTimingTest, EasedChangeGetsTheCurve) {
  auto timeline = std::make_shared<TimelineAnimator>();
  auto cmd = MoveAt(0.0f, 1.0f);
  float last = -1;
  ScheduleChange(*timeline, cmd, cmd.time, EaseType::EaseInQuad, kObjectOrder, {}, [&](float t) { last = t; }, {});
  timeline->TimelineUpdate(0.0f);
  timeline->TimelineUpdate(0.5f);  // 499 ms: linear 0.499, squared about 0.249
  EXPECT_NEAR(last, 0.499f * 0.499f, 0.002f);
  EXPECT_EQ(Shapes(*timeline).size(), 1u) << "no end event without a commit";
}

// A lerp of a higher order runs again after the frame's lower-order entries, so it decides the
// frame's value: a follow (order 1) beats a move (order 0), a camera follow (16) beats both, and the
// shake (17) comes last.
TEST(SceneCommandTimingTest, HigherOrderLerpsRunLastInEachFrame) {
  auto timeline = std::make_shared<TimelineAnimator>();
  std::vector<int> calls;
  auto cmd = MoveAt(0.0f, 1.0f);
  // added in the opposite order to the one they must end in
  ScheduleLerp(*timeline, cmd, 1.0f, kShakeOrder, [&](float) { calls.push_back(kShakeOrder); });
  ScheduleLerp(*timeline, cmd, 1.0f, kCameraTargetOrder, [&](float) { calls.push_back(kCameraTargetOrder); });
  ScheduleLerp(*timeline, cmd, 1.0f, kFollowObjectOrder, [&](float) { calls.push_back(kFollowObjectOrder); });
  ScheduleChange(*timeline, cmd, 1.0f, EaseType::Linear, kObjectOrder, {}, [&](float) { calls.push_back(0); }, {});
  timeline->TimelineUpdate(0.0f);
  calls.clear();
  timeline->TimelineUpdate(0.1f);
  // first pass in time and insertion order, then the ordered lerps by ascending order
  const std::vector<int> expected{17, 16, 1, 0, 1, 16, 17};
  EXPECT_EQ(calls, expected);
}

TEST(SceneCommandTimingTest, LerpUnderOneMillisecondRunsOnceWithOne) {
  auto timeline = std::make_shared<TimelineAnimator>();
  auto cmd = MoveAt(0.0f, 0.0005f);
  std::vector<float> steps;
  ScheduleLerp(*timeline, cmd, 0.0005f, kFollowObjectOrder, [&](float t) { steps.push_back(t); });
  timeline->TimelineUpdate(0.0f);
  timeline->TimelineUpdate(0.1f);
  EXPECT_EQ(steps, std::vector<float>{1.0f});
}

TEST(SceneCommandTimingTest, TransitionValueRunsBackwardsWhenOut) {
  for (bool out : {false, true}) {
    SCOPED_TRACE(out);
    auto timeline = std::make_shared<TimelineAnimator>();
    auto cmd = MoveAt(0.0f, 1.0f);
    std::vector<std::string> log;
    float v = -1;
    ScheduleTransition(*timeline, cmd, 1.0f, out, [&] { log.push_back("instant"); }, [&] { log.push_back("start"); },
                       [&](float value) { v = value; }, [&] { log.push_back("end"); });
    timeline->TimelineUpdate(0.0f);
    EXPECT_FLOAT_EQ(v, out ? 1.0f : 0.0f);
    timeline->TimelineUpdate(0.25f);
    EXPECT_NEAR(v, out ? 0.751f : 0.249f, 0.002f);
    timeline->TimelineUpdate(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
  }
}

TEST(SceneCommandTimingTest, ConditionalEventAsksAtItsTime) {
  Runtime::World world;  // holds the evaluator
  bool holds = false;
  TimelineAnimator::SetConditionEvaluator([&](const std::string& c) { return c == "x" && holds; });
  struct Case {
    std::optional<std::string> condition;
    bool holds;
    int runs;
  } cases[] = {{std::nullopt, false, 1}, {std::string(), false, 1}, {std::string("x"), false, 0},
               {std::string("x"), true, 1}};
  for (const auto& c : cases) {
    auto timeline = std::make_shared<TimelineAnimator>();
    auto cmd = MoveAt(0.0f, 0.0f);
    int runs = 0;
    holds = c.holds;
    ScheduleConditionalEvent(*timeline, cmd, c.condition, [&] { ++runs; });
    timeline->TimelineUpdate(0.0f);
    EXPECT_EQ(runs, c.runs);
  }
}

}  // namespace
}  // namespace Scenara::Player::SceneCommands
