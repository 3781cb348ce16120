/*
 * Checks when coroutine routines resume, how they nest and what ends them, on a clock advanced by
 * hand. A Host component starts the routines, the World's Step moves them on, and a Recorder notes
 * each stage with the frame number it ran in. A routine runs at once up to its first wait;
 * afterwards it resumes either after the updates or at the end of a frame. The last test drives a
 * RoutineScheduler directly, without a World.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Routine.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

// Steps are recorded as "label@frame".
struct Recorder {
  // Read at each mark for the current frame number, so the world must outlive the recorder's use.
  World* world;
  std::vector<std::string> log;
  void Mark(const std::string& label) { log.push_back(label + "@" + std::to_string(world->GetTime().frameCount)); }
};

class Host : public Component {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

// The coroutine keeps a reference to the recorder, not a copy, so the recorder must live until the
// routine has ended.
Routine Waits(Recorder& r) {
  r.Mark("begin");
  co_await NextFrame();
  r.Mark("next");
  co_await WaitSeconds(0.3);
  r.Mark("0.3s");
  co_await EndOfFrame();
  r.Mark("end");
  co_await WaitSeconds(0);
  r.Mark("0s");
}

class RoutineTest : public ::testing::Test {
 protected:
  // Declared first because members are initialized in this order: creating the object below needs
  // an existing world, and the host needs the object.
  World world;
  Recorder rec{&world, {}};
  ObjectPtr object = Object::Create("host");
  std::shared_ptr<Host> host = object->AddComponent<Host>();
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.1);
  }
};

TEST_F(RoutineTest, TimingOverASteppedClock) {
  world.Step(0.1);  // frame 1: game time 0.1
  RoutineHandle h = host->StartRoutine(Waits(rec));
  // The first step ran at once, before any further frame.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"begin@1"}));
  // Still suspended at its first wait, although StartRoutine has returned.
  EXPECT_TRUE(h.IsRunning());
  Steps(6);
  // NextFrame → frame 2 (time 0.2); 0.3 s later is time 0.5 → frame 5; its end of frame is frame 5;
  // a zero wait still yields to the next frame.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"begin@1", "next@2", "0.3s@5", "end@5", "0s@6"}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
  host->onUpdate = [&] { rec.Mark("update"); };
  host->onLateUpdate = [&] { rec.Mark("late"); };
  world.Step(0.1);
  // State is passed as parameters, not captured: the lambda is a temporary that is gone after this
  // statement, while parameters live in the coroutine itself.
  host->StartRoutine([](Recorder& r) -> Routine {
    for (int i = 0; i < 2; ++i) {
      co_await NextFrame();
      r.Mark("routine");
      co_await EndOfFrame();
      r.Mark("eof");
    }
  }(rec));
  // Drops the marks of frame 1, so the comparison starts with frame 2.
  rec.log.clear();
  Steps(2);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"update@2", "routine@2", "late@2", "eof@2", "update@3", "routine@3",
                                               "late@3", "eof@3"}));
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrameAndNestedRoutinesRunInline) {
  bool ready = true;  // already true: still waits one frame
  auto inner = [](Recorder& r) -> Routine {
    r.Mark("inner");
    co_await NextFrame();
    r.Mark("inner-done");
  };
  world.Step(0.1);
  // Taking inner by value keeps a copy in the coroutine, while ready is a reference, so the test
  // can change the flag the routine is waiting on.
  host->StartRoutine([](Recorder& r, bool& ready, decltype(inner) inner) -> Routine {
    co_await WaitUntil([&] { return ready; });
    r.Mark("until");
    co_await inner(r);
    r.Mark("after-inner");
    ready = false;
    co_await WaitWhile([&] { return !ready; });
    r.Mark("while");
  }(rec, ready, inner));
  EXPECT_TRUE(rec.log.empty());
  Steps(4);
  // Awaiting inner costs no frame of its own: it begins in frame 2, right after "until", and the
  // outer routine goes on in frame 3, where inner ends. Frames 4 and 5 pass with the second
  // condition unmet.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"until@2", "inner@2", "inner-done@3", "after-inner@3"}));
  ready = true;
  Steps(1);
  EXPECT_EQ(rec.log.back(), "while@6");
}

TEST_F(RoutineTest, StoppedWhenTheObjectDeactivatesOrByHandle) {
  int ticks = 0;
  auto ticker = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  };
  RoutineHandle a = host->StartRoutine(ticker(ticks));
  Steps(2);
  // One tick from the start itself and one from each of the two steps.
  EXPECT_EQ(ticks, 3);
  object->SetActive(false);
  EXPECT_FALSE(a.IsRunning());
  Steps(2);
  EXPECT_EQ(ticks, 3);
  // Starting on an inactive object is refused.
  ScopedConsoleLog quiet(false);
  // The body must not run at all. The count stays 3, then starting b makes it 4 and one step makes
  // it 5; a tick from this call would give 6 there.
  EXPECT_FALSE(host->StartRoutine(ticker(ticks)).IsRunning());
  object->SetActive(true);
  RoutineHandle b = host->StartRoutine(ticker(ticks));
  Steps(1);
  EXPECT_EQ(ticks, 5);
  b.Stop();
  Steps(2);
  EXPECT_EQ(ticks, 5);
  // Disabling the component alone does not stop its routines.
  RoutineHandle c = host->StartRoutine(ticker(ticks));
  host->SetEnabled(false);
  Steps(1);
  EXPECT_TRUE(c.IsRunning());
  // Starting c made it 6, and the step with the component disabled made it 7.
  EXPECT_EQ(ticks, 7);
  object->Destroy();
  Steps(1);
  EXPECT_FALSE(c.IsRunning());
}

TEST_F(RoutineTest, StopFromInsideAndExceptionsEndOnlyThatRoutine) {
  RoutineHandle self;
  int after = 0;
  // The handle goes in by reference because it is assigned only after StartRoutine returns. The
  // first wait puts its use into a later frame, when it is set.
  self = host->StartRoutine([](RoutineHandle& me, int& after) -> Routine {
    co_await NextFrame();
    me.Stop();
    co_await NextFrame();
    // Never reached: once stopped, the routine is not resumed from the wait above.
    ++after;
  }(self, after));
  CapturingLogSink log;
  ScopedConsoleLog quiet(false);
  int survivor = 0;
  host->StartRoutine([]() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("boom in routine");
  }());
  RoutineHandle other = host->StartRoutine([](int& n) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++n;
    }
  }(survivor));
  Steps(3);
  EXPECT_FALSE(self.IsRunning());
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in routine"));
  EXPECT_TRUE(other.IsRunning());
  // Starting adds nothing, since the wait comes before the increment. Each of the three steps adds
  // one, including the frame in which the neighbouring routine threw.
  EXPECT_EQ(survivor, 3);
}

// A wait condition with side effects (it polls something whose completion closes the owner, say)
// may stop its own routine, or every routine, while it runs; it keeps using its closure and the
// routine's locals afterwards.
TEST_F(RoutineTest, WaitConditionThatStopsItsOwnRoutine) {
  enum class Effect { DeactivateOwner, DestroyOwnerAtOnce, StopEveryRoutine };
  for (Effect effect : {Effect::DeactivateOwner, Effect::DestroyOwnerAtOnce, Effect::StopEveryRoutine}) {
    // Created while the fixture's world exists, so it becomes the current one and the owner is
    // made in it.
    World w;
    ObjectPtr owner = Object::Create("owner");
    std::shared_ptr<Host> c = owner->AddComponent<Host>();
    int otherTicks = 0;
    // A second routine on the same owner, which each of the effects must end as well.
    RoutineHandle other = c->StartRoutine([](int& n) -> Routine {
      for (;;) {
        co_await NextFrame();
        ++n;
      }
    }(otherTicks));
    bool resumed = false;
    int checks = 0;
    RoutineHandle waiting = c->StartRoutine([](Effect effect, Object* o, World* w, bool& resumed, int& checks) -> Routine {
      auto local = std::make_shared<std::string>("still here");
      // Named, not a temporary inside the co_await (see WaitUntil).
      auto condition = [=, &checks] {
        ++checks;
        switch (effect) {
          case Effect::DeactivateOwner: o->SetActive(false); break;
          case Effect::DestroyOwnerAtOnce: o->DestroyImmediate(); break;
          case Effect::StopEveryRoutine: w->Routines().StopAll(); break;
        }
        // "still here" has 10 characters, so the condition is met. The routine must stay suspended
        // all the same, because it was stopped during the check.
        return local->size() == 10;  // the closure is used after the routine was stopped
      };
      co_await WaitUntil(condition);
      resumed = true;
    }(effect, owner.get(), &w, resumed, checks));
    // With the test's references dropped, DestroyImmediate acts on an owner that nothing here
    // keeps alive. The routine holds only a raw pointer for the same reason.
    owner.reset();
    c.reset();
    w.Step(0.1);
    // A second frame would reveal a condition that is still being polled, or a late resume.
    w.Step(0.1);
    EXPECT_EQ(checks, 1) << static_cast<int>(effect);
    EXPECT_FALSE(resumed) << static_cast<int>(effect);
    EXPECT_FALSE(waiting.IsRunning()) << static_cast<int>(effect);
    EXPECT_FALSE(other.IsRunning()) << static_cast<int>(effect);
    EXPECT_EQ(w.Routines().Count(), 0u);
  }
}

TEST(RoutineSchedulerTest, FakeFramePumpWithoutAWorld) {
  RoutineScheduler s;
  std::vector<int> frames;
  int64_t frame = 0;
  auto r = [](std::vector<int>& f, int64_t& frame) -> Routine {
    f.push_back(static_cast<int>(frame));
    co_await WaitSeconds(1.0);
    f.push_back(static_cast<int>(frame));
  };
  s.Start(r(frames, frame));
  for (frame = 1; frame <= 5; ++frame) {
    // The scheduler has no clock of its own, so the caller supplies frame number and time before
    // running the phases. Steps of 0.25 are exact in binary, so frame 4 gives exactly 1.0 and the
    // wait ends there without rounding trouble.
    s.BeginFrame(frame, 0.25 * static_cast<double>(frame), 0.25 * static_cast<double>(frame));
    s.RunUpdatePhase();
    s.RunEndOfFramePhase();
  }
  // Started at time 0: resumes at the frame whose time reaches 1.0 (frame 4).
  EXPECT_EQ(frames, (std::vector<int>{0, 4}));
}

}  // namespace
