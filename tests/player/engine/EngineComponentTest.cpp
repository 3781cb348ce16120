/*
 * Runs the engine through a world object's component instead of calling it directly. World::Step
 * must deliver the step's delta and the input snapshot's tap to a registered module, and
 * destroying the object must clear Engine::Instance. The registry is reset at both ends because it
 * is static and shared between tests.
 */
#include "player/engine/EngineComponent.h"

#include <gtest/gtest.h>

#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "player/engine/EngineTestSupport.h"

namespace Scenara::Player {
namespace {

using namespace Testing;

TEST(EngineComponentTest, RunsTheEngineInTheWorldFrameAndRoutesTheFramesTap) {
  Engine::ResetRegistry();
  ::Scenara::Runtime::World world;
  auto object = world.CreateObject("StoryEngine");
  auto component = object->AddComponent<EngineComponent>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(Engine::Instance(), component->GetEngine());

  Trace trace;
  auto m = std::make_shared<FakeModuleN<1>>("m", &trace);
  m->takeCommands = false;
  Engine::RegisterModule(m);

  ::Scenara::Runtime::InputSnapshot input;
  input.screenWidth = 640;
  input.screenHeight = 480;
  input.pointerPressed = true;
  input.pointerPosition = {12.5f, 30.0f};
  world.SetInput(input);
  world.Step(0.05);
  EXPECT_EQ(trace, (Trace{"m:input:12,30"}));
  ASSERT_EQ(m->dts.size(), 1u);
  EXPECT_FLOAT_EQ(m->dts[0], 0.05f);

  // The press is still set in the snapshot, so only this flag keeps the trace at one entry.
  input.overUi = true;  // no UI hook: the snapshot's flag answers
  world.SetInput(input);
  world.Step(0.05);
  EXPECT_EQ(trace.size(), 1u);

  Engine::SetEnabled(false);
  world.Step(0.05);
  // Still 2, because the step taken while disabled reached no module.
  EXPECT_EQ(m->dts.size(), 2u);
  Engine::SetEnabled(true);
  world.Step(0.05);
  EXPECT_EQ(m->dts.size(), 3u);

  object->DestroyImmediate();
  EXPECT_EQ(Engine::Instance(), nullptr);
  Engine::ResetRegistry();
}

}  // namespace
}  // namespace Scenara::Player
