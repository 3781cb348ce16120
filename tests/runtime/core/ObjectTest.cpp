/*
 * Pins down the life cycle of objects, components and scenes by comparing the exact sequence of
 * engine callbacks. Tracer components append "name:event" strings to a vector reached through a
 * global pointer, which the fixture sets before each test and clears afterwards. A test builds
 * objects in a local World, advances it with Step, and uses Take to read and empty the trace, so
 * each comparison covers only what happened since the previous Take. Changes made inside
 * callbacks, such as destroying, reparenting or adding, are driven through the tracers' hooks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

// Points at the running fixture's trace, and is null outside a test, when tracers record nothing.
// It is global because the tracers are built by the engine and have no link to the fixture.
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
    ++updates;
    Log("update");
    // Runs after the count and the trace entry, so both are in place even when the hook destroys
    // this component's object or tries to step the world.
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }

 private:
  // Inside this class the name Log means this method and hides the engine's Log class.
  void Log(const char* what) {
    if (gTrace) gTrace->push_back(name_ + ":" + what);
  }
  std::string name_;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  // Runs after the test body, so a World local to the test is already gone and its last callbacks
  // still found a valid vector. Clearing the pointer keeps later tracers from writing to a
  // destroyed one.
  void TearDown() override { gTrace = nullptr; }
  // Hands over the entries and leaves the vector empty, so a call with its result ignored discards
  // the setup callbacks.
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  std::vector<std::string> trace;
};

TEST_F(ObjectTest, CallbacksRunInOrderAndUpdatesFollowAddOrder) {
  World world;
  auto a = Object::Create("a");
  auto b = Object::Create("b");
  // Added to b first although a was created first: the expected order follows the adding of
  // components, not the creation of objects.
  b->AddComponent<Tracer>("b1");
  a->AddComponent<Tracer>("a1");
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1:awake", "b1:enable", "a1:awake", "a1:enable"}));
  world.Step(0.1);
  // Both starts come before either update: starting is a pass of its own, not a step just ahead of
  // each component's first update.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1:start", "a1:start", "b1:update", "a1:update"}));
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1:update", "a1:update"}));
}

TEST_F(ObjectTest, DestroyInsideAnotherUpdateTakesEffectAtFrameEnd) {
  World world;
  auto victim = Object::Create("victim");
  auto child = Object::Create("child", victim.get());
  auto killer = Object::Create("killer");
  // The killer was created last, but its tracer is added before the victim's, so it updates first
  // and dooms the victim before the victim's turn.
  auto k = killer->AddComponent<Tracer>("k");
  victim->AddComponent<Tracer>("v");
  ObjectHandle victimHandle = victim->GetHandle();
  ObjectHandle childHandle = child->GetHandle();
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
  // The test's own shared pointer keeps the memory valid, so the destroyed object can still be
  // asked for its state, while the handles already report it as gone.
  EXPECT_TRUE(victim->IsDestroyed());
  EXPECT_EQ(world.FindObject("victim"), nullptr);
  // Only the killer is left as a root object.
  EXPECT_EQ(world.ActiveScene().RootObjects().size(), 1u);
}

TEST_F(ObjectTest, EnableAndActivationRules) {
  World world;
  // A disabled component still wakes, but neither enables nor starts.
  auto a = Object::Create("a");
  auto t = a->AddComponent<Tracer>("a");
  Take();
  auto d = std::make_shared<Tracer>("d");
  // Must be set before attaching, since an enabled component would be enabled right away as part
  // of being attached.
  d->SetEnabled(false);
  a->AttachComponent(d);
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"d:awake", "a:start", "a:update"}));
  d->SetEnabled(true);
  // Enabling takes effect inside the call, but the first start waits for the next step, as the
  // following expectation shows.
  EXPECT_EQ(Take(), (std::vector<std::string>{"d:enable"}));
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"d:start", "a:update", "d:update"}));

  // A component on an inactive object waits for activation to wake.
  auto hidden = Object::Create("hidden");
  hidden->SetActive(false);
  auto child = Object::Create("child", hidden.get());
  child->AddComponent<Tracer>("c");
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag is untouched; it is inactive only through its parent.
  EXPECT_TRUE(child->ActiveSelf());
  hidden->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:awake", "c:enable"}));

  // Deactivating a parent disables the subtree; reactivating enables without a second wake or start.
  world.Step(0.1);
  Take();
  hidden->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:disable"}));
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:update", "d:update"}));
  hidden->SetActive(true);
  world.Step(0.1);
  // The enable entry comes from SetActive itself, ahead of the step. There is no second c:awake or
  // c:start, and c still updates last, in its old place.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:enable", "a:update", "d:update", "c:update"}));
  // An inactive child under an active parent stays inactive.
  child->SetActive(false);
  hidden->SetActive(false);
  hidden->SetActive(true);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The single disable comes from deactivating the child itself; switching the parent off and on
  // adds nothing for it.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c:disable"}));
}

TEST_F(ObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
  World world;
  auto o = Object::Create("o");
  auto spawner = o->AddComponent<Tracer>("s");
  std::shared_ptr<Tracer> late;
  spawner->onUpdate = [&](Tracer&) {
    // The guard limits this to one addition; without it each update would add another component.
    if (!late) late = o->AddComponent<Tracer>("late");
  };
  world.Step(0.1);
  // Awake and enable run inside AddComponent, in the middle of the frame. The starts of that frame
  // have already run, so the late component neither starts nor updates until the next one.
  EXPECT_EQ(Take(), (std::vector<std::string>{"s:awake", "s:enable", "s:start", "s:update", "late:awake", "late:enable"}));
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"late:start", "s:update", "late:update"}));
  EXPECT_EQ(o->GetComponents<Tracer>().size(), 2u);
}

TEST_F(ObjectTest, DestroyImmediateOfOwnObjectDuringUpdateIsSafe) {
  World world;
  auto o = Object::Create("o");
  auto child = Object::Create("c", o.get());
  auto t = o->AddComponent<Tracer>("t");
  child->AddComponent<Tracer>("child");
  ObjectHandle h = o->GetHandle();
  ComponentHandle ch = t->GetHandle();
  world.Step(0.1);
  Take();
  t->onUpdate = [](Tracer& self) { self.GetObject()->DestroyImmediate(); };
  // Drops the test's own references, so that nothing here keeps the object or its component alive
  // while the component's update destroys them. Only the handles taken above remain for checking.
  o.reset();
  child.reset();
  t.reset();
  world.Step(0.1);  // under ASan this fails if the component ran on freed memory
  EXPECT_FALSE(h.IsAlive());
  EXPECT_FALSE(ch.IsAlive());
  auto log = Take();
  // Only the first entry is compared, so the order of the disable and destroy entries that follow
  // is left open.
  EXPECT_EQ(log.front(), "t:update");
  EXPECT_EQ(world.ComponentCount(), 0u);
}

// Destroy() dooms the children with their parent, but a child moved out before the frame ends
// is no longer part of that subtree: it lives on, updates, starts and can be destroyed later; an
// object moved under a doomed parent goes with it.
TEST_F(ObjectTest, ChildMovedOutOfADestroyedParentSurvives) {
  // The rescue must work for both kinds of new parent: none at all, and another living object.
  enum class Rescue { ToRoot, ToOtherParent };
  for (Rescue rescue : {Rescue::ToRoot, Rescue::ToOtherParent}) {
    World world;
    auto doomed = Object::Create("doomed");
    auto keeper = Object::Create("keeper");
    auto child = Object::Create("child", doomed.get());
    auto grandchild = Object::Create("grandchild", child.get());
    auto incomer = Object::Create("incomer");
    auto t = child->AddComponent<Tracer>("child");
    auto k = keeper->AddComponent<Tracer>("keeper");
    world.Step(0.1);
    std::shared_ptr<Tracer> fresh;
    // Before the frame's starts: the parent is doomed and the child gets a component to start ...
    int hook = world.AddUpdateHook([&] {
      doomed->Destroy();
      grandchild->Destroy();  // asked for itself: goes even though its parent is saved
      fresh = child->AddComponent<Tracer>("fresh");
    });
    // ... and after them, in another object's update, the child is moved out.
    k->onUpdate = [&](Tracer&) {
      child->SetParent(rescue == Rescue::ToRoot ? nullptr : keeper.get());
      incomer->SetParent(doomed.get());
      // The child was doomed only through its parent, so moving it out lifts that. The grandchild
      // was doomed by its own call and stays so, while the incomer takes on the state of its new
      // parent.
      EXPECT_FALSE(child->IsDestroyPending());
      EXPECT_TRUE(grandchild->IsDestroyPending());
      EXPECT_TRUE(incomer->IsDestroyPending());
      k->onUpdate = nullptr;
    };
    Take();
    world.Step(0.1);
    // Otherwise the hook would run again in the later steps, dooming the grandchild anew and
    // adding another component.
    world.RemoveUpdateHook(hook);
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_TRUE(incomer->IsDestroyed());
    EXPECT_TRUE(grandchild->IsDestroyed());
    ASSERT_FALSE(child->IsDestroyed());
    EXPECT_EQ(world.FindObject("child"), child);
    Take();
    world.Step(0.1);
    // The start of "fresh" comes one frame late: the child was still doomed when the previous
    // frame ran its starts. The start was postponed, not lost, and the updates keep the order in
    // which the components were added.
    EXPECT_EQ(Take(), (std::vector<std::string>{"fresh:start", "child:update", "keeper:update", "fresh:update"}));
    // A rescued child must accept a new Destroy, so no trace of the lifted one may block it.
    child->Destroy();
    world.Step(0.1);
    EXPECT_TRUE(child->IsDestroyed()) << static_cast<int>(rescue);
    EXPECT_FALSE(t->GetHandle().IsAlive());
  }
}

TEST_F(ObjectTest, ComponentDestroyAndHandles) {
  World world;
  auto o = Object::Create("o");
  auto t = o->AddComponent<Tracer>("t");
  ComponentHandle h = t->GetHandle();
  Handle<Tracer> typed(t);
  world.Step(0.1);
  Take();
  t->Destroy();
  // Destroy only marks the component: the handle stays alive until the frame ends, though lookups
  // already skip it.
  EXPECT_TRUE(h.IsAlive());
  EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);  // pending ones are no longer found
  world.Step(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"t:disable", "t:destroy"}));
  EXPECT_FALSE(h.IsAlive());
  EXPECT_FALSE(typed);
  // The test still holds the component, which has lost its link to the object.
  EXPECT_EQ(t->GetObject(), nullptr);
  EXPECT_TRUE(o->Components().empty());
}

TEST_F(ObjectTest, HierarchyQueriesAndSiblingOrder) {
  World world;
  auto root = Object::Create("root");
  auto a = Object::Create("a", root.get());
  auto b = Object::Create("b", root.get());
  auto deep = Object::Create("deep", b.get());
  EXPECT_EQ(root->FindChild("b"), b);
  EXPECT_EQ(root->FindChild("b/deep"), deep);
  EXPECT_EQ(root->FindChild("deep"), nullptr);  // direct children only
  EXPECT_EQ(root->FindChild("b/none"), nullptr);
  EXPECT_TRUE(deep->IsChildOf(*root));
  b->SetAsFirstSibling();
  EXPECT_EQ(root->Child(0), b);
  // The children were a, b; moving b to the front gives b, a, so a now has index 1.
  EXPECT_EQ(a->SiblingIndex(), 1);
  // Cycles are refused.
  root->SetParent(deep.get());
  // Making root a child of its own descendant would close a loop, so the call leaves root without
  // a parent.
  EXPECT_EQ(root->Parent(), nullptr);
  deep->SetParent(nullptr);
  EXPECT_EQ(deep->Parent(), nullptr);
  // Detached, deep became a root object beside root; a and b are still below root and do not
  // count.
  EXPECT_EQ(world.ActiveScene().RootObjects().size(), 2u);
  root->SetLayerRecursively(5);
  EXPECT_EQ(a->Layer(), 5);
  EXPECT_EQ(world.FindObject("a"), a);
}

TEST_F(ObjectTest, InstantiateCopiesTreeAndWakesCopy) {
  World world;
  auto tmpl = Object::Create("tmpl");
  tmpl->GetTransform().SetLocalPosition({1, 2, 3});
  tmpl->AddComponent<Tracer>("x");
  auto kid = Object::Create("kid", tmpl.get());
  // Deactivated before the tracer is added, so that tracer never wakes in the template.
  kid->SetActive(false);
  kid->AddComponent<Tracer>("k");
  Take();
  auto parent = Object::Create("parent");
  auto copy = Object::Instantiate(*tmpl, parent.get());
  EXPECT_EQ(copy->Parent(), parent);
  EXPECT_EQ(copy->GetTransform().LocalPosition(), Vector3(1, 2, 3));
  ASSERT_EQ(copy->ChildCount(), 1u);
  EXPECT_FALSE(copy->Child(0)->ActiveSelf());
  EXPECT_NE(copy->GetComponent<Tracer>(), tmpl->GetComponent<Tracer>());
  // Components on the inactive child are copied as well, though they were never awake.
  ASSERT_NE(copy->Child(0)->GetComponent<Tracer>(), nullptr);
  // Only the active part of the copy woke.
  EXPECT_EQ(Take(), (std::vector<std::string>{"x:awake", "x:enable"}));
}

TEST_F(ObjectTest, ScenesLoadAdditivelyAtTheNextFrame) {
  World world;
  int made = 0;
  world.Scenes().Register("menu", [&](Scene&) {
    ++made;
    Object::Create("menu-root");
  });
  world.Scenes().Register("broken", [](Scene&) { throw std::runtime_error("bad scene"); });
  // Only queues the load: the registered function runs in the next step, so the count stays 0
  // until then.
  auto op = world.Scenes().LoadAdditive("menu");
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(made, 0);
  world.Step(0.1);
  ASSERT_TRUE(op->IsDone());
  ASSERT_NE(op->GetScene(), nullptr);
  EXPECT_EQ(op->GetScene()->Name(), "menu");
  EXPECT_EQ(&world.ActiveScene(), op->GetScene());
  // The object made by the registered function landed in the new scene, not in the one that was
  // active before the load.
  EXPECT_EQ(op->GetScene()->RootObjects().size(), 1u);
  EXPECT_EQ(world.Scenes().Loaded().size(), 2u);
  {
    CapturingLogSink log;
    ScopedConsoleLog quiet(false);
    auto bad = world.Scenes().LoadAdditive("broken");
    // Only two scenes are registered, so number 7 names none.
    auto unknown = world.Scenes().LoadAdditive(7);
    world.Step(0.1);
    // A failed load still counts as done, so code waiting for IsDone does not hang; Failed tells
    // the two outcomes apart.
    EXPECT_TRUE(bad->IsDone() && bad->Failed());
    EXPECT_TRUE(unknown->IsDone() && unknown->Failed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad scene"));
  }
  ObjectHandle menuRoot = op->GetScene()->RootObjects()[0];
  EXPECT_TRUE(world.Scenes().Unload(*op->GetScene()));
  world.Step(0.1);
  EXPECT_FALSE(menuRoot.IsAlive());
  // The active scene was the one unloaded, so the remaining scene takes over.
  EXPECT_EQ(world.ActiveScene().Name(), "Main");
}

TEST_F(ObjectTest, NestedFramesAreRefused) {
  World world;
  auto t = Object::Create("o")->AddComponent<Tracer>("t");
  int nested = 0;
  t->onUpdate = [&](Tracer&) {
    // The guard allows one attempt only, so that a nested frame, if it did run, would end instead
    // of recursing without limit.
    if (nested++ == 0) world.Step(0.1);
  };
  CapturingLogSink log;
  ScopedConsoleLog quiet(false);
  world.Step(0.1);
  // One update and one counted frame show that the inner Step did nothing but log its error.
  EXPECT_EQ(t->updates, 1);
  EXPECT_EQ(world.GetTime().frameCount, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inside a frame"));
}

// No World is declared here, and the fixture does not provide one.
TEST_F(ObjectTest, CreatingWithoutAWorldThrows) { EXPECT_THROW(Object::Create("x"), Error); }

}  // namespace
