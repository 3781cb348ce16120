/*
 * Drives a World by hand and checks the order in which component callbacks arrive and the moment
 * destruction takes effect. Tracer components append "name:event" strings to the vector that
 * gTrace points at; the fixture sets that pointer before a test and clears it afterwards. Tests
 * alternate world.Step with Take, which hands over the trace and empties it, so an expectation
 * covers just the events since the previous Take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

using namespace Scenara::Engine;

namespace {

std::vector<std::string>* gTrace = nullptr;

// Records every engine callback as "name:event".
class Tracer : public ClonableComponent<Tracer> {
 public:
  explicit Tracer(std::string name = "t") : name_(std::move(name)) {}
  std::function<void(Tracer&)> onUpdate;
  std::function<void(Tracer&)> onStart;
  int updates = 0;

 protected:
  void Awake() override { Log("awake"); }
  void OnEnable() override { Log("enable"); }
  void Start() override {
    Log("start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    // Counted and logged before the hook runs, so "k:update" precedes anything the hook causes.
    ++updates;
    Log("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }

 private:
  void Log(const char* what) {
    if (gTrace) gTrace->push_back(name_ + ":" + what);
  }
  std::string name_;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  std::vector<std::string> trace;
};

TEST_F(ObjectTest, CallbacksRunInOrderAndUpdatesFollowAddOrder) {
  World world;
  auto a = Object::Create("a");
  auto b = Object::Create("b");
  b->AddComponent<Tracer>("b1");
  a->AddComponent<Tracer>("a1");
  // Awake and enable ran inside AddComponent, as no Step has happened yet. The order follows the
  // adding of components, not the creation of a before b.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1:awake", "b1:enable", "a1:awake", "a1:enable"}));
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1:start", "a1:start", "b1:update", "a1:update"}));
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1:update", "a1:update"}));
}

TEST_F(ObjectTest, DestroyInsideAnotherUpdateTakesEffectAtFrameEnd) {
  World world;
  auto victim = Object::Create("victim");
  auto child = Object::Create("child", victim.get());
  auto killer = Object::Create("killer");
  auto k = killer->AddComponent<Tracer>("k");
  victim->AddComponent<Tracer>("v");
  ObjectHandle victimHandle = victim->GetHandle();
  ObjectHandle childHandle = child->GetHandle();
  // Uses up the start events and first updates, so the trace compared below holds a single frame.
  world.Step(0.1);
  Take();
  k->onUpdate = [&](Tracer&) {
    victim->Destroy();
    EXPECT_TRUE(victimHandle.IsAlive());  // still there until the frame ends
  };
  world.Step(0.1);
  // The victim comes after the killer in update order: once doomed it no longer updates, and at
  // the end of the frame it is disabled and destroyed.
  EXPECT_EQ(Take(), (std::vector<std::string>{"k:update", "v:disable", "v:destroy"}));
  EXPECT_FALSE(victimHandle.IsAlive());
  EXPECT_FALSE(childHandle.IsAlive());
  EXPECT_TRUE(victim->IsDestroyed());
  EXPECT_EQ(world.FindObject("victim"), nullptr);
  // The child was never a root, so with the victim gone the killer is the one root left.
  EXPECT_EQ(world.ActiveScene().RootObjects().size(), 1u);
}

}  // namespace
