// The frame's phases: what runs in which phase, systems ordered within a phase around its own
// work, routines in their places, and systems added or removed while a phase runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Component.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Object.h"
#include "runtime/core/Routine.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

std::vector<std::string>* gTrace = nullptr;

struct Traced : Component {
  void Start() override { gTrace->push_back("start"); }
  void Update() override { gTrace->push_back("update"); }
  void LateUpdate() override { gTrace->push_back("late"); }
};

// Never returns: it goes round once per frame, resuming first in the update phase and then at the
// end of the frame. It writes nothing before the first NextFrame, so starting it leaves no mark in
// the trace.
Routine Waiter() {
  for (;;) {
    co_await NextFrame();
    gTrace->push_back("routine next frame");
    co_await EndOfFrame();
    gTrace->push_back("routine end of frame");
  }
}

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }
  void Mark(World& w, FramePhase phase, int order, std::string name) {
    // The name is copied into the closure because the parameter is gone by the time the system
    // runs; the fixture is captured by pointer and outlives the worlds the tests create.
    w.AddSystem(phase, order, [this, name] { trace.push_back(name); });
  }
  std::vector<std::string> trace;
};

TEST_F(FrameOrderTest, PhasesRunInTheirDocumentedOrderWithSystemsAroundTheirOwnWork) {
  World world;
  // Registered out of order on purpose: the order argument decides.
  Mark(world, FramePhase::EndOfFrame, 5, "end-of-frame +5");
  Mark(world, FramePhase::Layout, 0, "layout 0");
  Mark(world, FramePhase::Update, 10, "update +10");
  Mark(world, FramePhase::Update, -10, "update -10");
  Mark(world, FramePhase::Update, 3, "update +3");
  Mark(world, FramePhase::Update, 3, "update +3 (added later)");
  Mark(world, FramePhase::Input, -1, "input -1");
  Mark(world, FramePhase::Input, 1, "input +1");
  Mark(world, FramePhase::Render, 0, "render 0");
  Mark(world, FramePhase::LateUpdate, -1, "late -1");
  Mark(world, FramePhase::EarlyUpdate, 0, "early 0");
  world.AddUpdateHook([this] { trace.push_back("update hook"); });
  auto object = Object::Create("o");
  object->AddComponent<Traced>()->StartRoutine(Waiter());
  MainThread::Post([this] { trace.push_back("posted"); });
  world.Step(1.0 / 30);
  // A phase's own work comes after its negative orders and before its positive ones, and equal
  // orders run as they were added. For the update phase that gives -10, the component's Update,
  // the waiting routine, 3, the later 3, then 10. The posted call runs as part of input, and Start
  // comes before the early phase.
  const std::vector<std::string> expected = {
      "input -1",        "posted",          "input +1",
      "update hook",     "start",           "early 0",
      "update -10",      "update",          "routine next frame", "update +3", "update +3 (added later)", "update +10",
      "late -1",         "late",
      "layout 0",
      "render 0",
      "routine end of frame", "end-of-frame +5",
  };
  EXPECT_EQ(trace, expected);
}

TEST_F(FrameOrderTest, SystemsAddedOrRemovedWhileTheirPhaseRuns) {
  World world;
  int second = 0;
  int selfRemoving = 0;
  int added = 0;
  second = world.AddSystem(FramePhase::Update, 2, [this] { trace.push_back("second"); });
  world.AddSystem(FramePhase::Update, 1, [&, this] {
    trace.push_back("first");
    // In the first frame this takes out a system that is due next in the same phase, and it does
    // not run. In the second frame the id is already gone, and the call leaves no mark in the
    // trace.
    world.RemoveSystem(second);
    // Order 3 is still ahead when this runs at order 1, yet the newcomer waits for the next frame.
    // So frame two shows one joiner, although two have been added by then.
    world.AddSystem(FramePhase::Update, 3, [this] { trace.push_back("late joiner"); });
    ++added;
  });
  // The id is captured by reference, since it is known only once AddSystem has returned.
  selfRemoving = world.AddSystem(FramePhase::Layout, 0, [&, this] {
    trace.push_back("once");
    world.RemoveSystem(selfRemoving);
  });
  world.Step(1.0 / 30);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "once"}));
  trace.clear();
  world.Step(1.0 / 30);
  // Each frame's "first" adds another joiner; last frame's joined this frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "late joiner"}));
  EXPECT_EQ(added, 2);
}

TEST_F(FrameOrderTest, TheApplicationRunsTheRenderPhaseBeforeItsRendererDraws) {
  struct Renderer : IFrameRenderer {
    std::vector<std::string>* trace;
    void Render(World&) override { trace->push_back("renderer"); }
  } renderer;
  renderer.trace = &trace;
  Application app(std::make_unique<HeadlessHost>());
  app.SetFrameRenderer(&renderer);
  Mark(app.GetWorld(), FramePhase::Render, -1, "render systems");
  Mark(app.GetWorld(), FramePhase::LateUpdate, 0, "late update");
  Mark(app.GetWorld(), FramePhase::EndOfFrame, 0, "end of frame");
  app.RunFrames(1);
  app.SetFrameRenderer(nullptr);
  // Drawing falls inside the frame: after the systems of the render phase and before those of the
  // end of frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"late update", "render systems", "renderer", "end of frame"}));
}

}  // namespace
