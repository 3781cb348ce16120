// Live description update: in-place changes, rebuilds after the new resources load, and the one
// completion call in every case.
#include <gtest/gtest.h>

#include "content/ResourceSet.h"
#include "player/engine/Engine.h"
#include "player/engine/StoryEngine.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneTestNodes.h"
#include "scene2d/nodes/AnchorNode.h"
#include "scene2d/nodes/VariantsNode.h"
#include "support/CaseName.h"
#include "support/LoadRecorder.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;
using Scene2DNodes::AnchorNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::VariantsNode;
using Testing::EmptyContext;
using Testing::LeafDescription;
using Testing::LeafFactory;

using Scenara::Testing::HeldResource;
using Scenara::Testing::RecordedLoads;

// The id is fixed to "g", which the fixture uses to find the object's description; a caller that
// needs another id sets it on the result.
std::shared_ptr<TransformNode::Description> Group(float x, std::vector<std::shared_ptr<NodeDescription>> children) {
  auto g = std::make_shared<TransformNode::Description>();
  g->id = "g";
  g->x = x;
  for (auto& c : children) g->AddChild(c);
  return g;
}

// Builds one object, "obj", from the description "g" and then lets each test replace the
// descriptions. Resource loads are held back by RecordedLoads until AnswerHeld, so a test can look
// at the object while a rebuild is still waiting.
class LiveUpdate : public ::testing::Test {
 protected:
  // The description the object is built from (its id is "g").
  virtual std::shared_ptr<NodeDescription> Initial() { return Group(0, {std::make_shared<LeafDescription>("a", "L")}); }
  void SetUp() override {
    RegisterNodeKinds();
    // The record is shared between tests, so loads left from an earlier one would make the checks
    // on held loads wrong.
    RecordedLoads().Clear();
    // The resource name comes from the leaf's layer, so a leaf on "L2" asks for "leaf/L2". The
    // load stays held, which makes the wait for a rebuild visible.
    leaves->collect = [](IResourceCollector& c, const NodeDescription& d) {
      c.Add<HeldResource>("leaf/" + dynamic_cast<const LeafDescription&>(d).layer);
    };
    Scene2D::RegisterHandler<LeafDescription>(leaves);
    module = Scenara::Testing::CreateScene(100, 100, {Scenara::Testing::Layer("L")});
    // Initial is virtual and is called here rather than in the constructor, where an override in a
    // derived fixture would not be reached yet.
    Scene2D::SetNodeDescriptions({Initial()});
    auto add = std::make_shared<Cmd::AddObject>();
    add->objectID = "obj";
    add->descriptionID = "g";
    // The object is created through a timeline command; its description, variables and node tree
    // are then filled in by hand below.
    module->OnTimelineStart(timeline, {add}, context);
    object = module->FindObject("obj");
    object->description = module->FindDescription("g");
    // Both variables hold "red", so variants driven by either name choose the same branch.
    object->variables["outfit"] = "red";
    object->variables["mood"] = "red";
    // The state's variable command, whose choices a rebuild loads.
    auto vars = std::make_shared<Cmd::SetObjectVars>();
    (*vars->variables)["mood"] = "red";
    object->varCommands.push_back(vars);
    // The variables must be set before this call, since it gets them for building the nodes below
    // the object's root.
    Scene2D::BuildNode(context, object->description.get(), object->node.get(), object->variables);
    object->SetVisible(true);
    module->buildResources = resources;
  }
  void TearDown() override {
    // The registration is static and outlasts the test, so the handler is taken out before its
    // factory goes away.
    Scene2D::UnregisterHandler<LeafDescription>(leaves.get());
  }
  // Tests compare this pointer before and after an update: the same node means that the tree was
  // kept.
  Node* Leaf() { return Path({"g", "a"}); }

 public:
  // The node at that path of ids below the object's root; none when a step is missing.
  Node* Path(const std::vector<const char*>& path) {
    // A missing step, or a node that is not a group, gives null, and null then carries through the
    // remaining ids, so no step needs its own check.
    Node* node = object->node.get();
    for (const char* id : path) {
      auto* group = node ? node->AsGroup() : nullptr;
      node = group ? group->FindChild(std::string(id)) : nullptr;
    }
    return node;
  }

 protected:

  Runtime::World world;
  std::shared_ptr<LeafFactory> leaves = std::make_shared<LeafFactory>();
  std::shared_ptr<Scene2D> module;
  std::shared_ptr<ResourceSet> resources = std::make_shared<ResourceSet>();
  TimelineAnimator timeline;
  EmptyContext context;
  // A plain pointer from FindObject; the fixture does not own the object.
  SceneObject* object = nullptr;
};

// Only x differs, 0 against 42, so the running group takes the new value. The finish callback has
// already run when SetNodeDescriptions returns, and no load is requested.
TEST_F(LiveUpdate, AMovedGroupIsUpdatedInPlaceAndFinishesAtOnce) {
  Node* leaf = Leaf();
  int finished = 0;
  Scene2D::SetNodeDescriptions({Group(42, {std::make_shared<LeafDescription>("a", "L")})}, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Leaf(), leaf);
  EXPECT_FLOAT_EQ(object->node->FindChild("g")->AsGroup()->GetX(), 42);
  // Even without a rebuild the object has to point to the new description, since later updates
  // start from it.
  EXPECT_EQ(object->description, module->FindDescription("g"));
  EXPECT_TRUE(RecordedLoads().held.empty());
}

struct RebuildCase {
  const char* name;
  std::function<std::shared_ptr<NodeDescription>()> changed;
  // Lets the test framework print a failing case by its name.
  friend void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }
};

class LiveRebuild : public LiveUpdate, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(LiveRebuild, WaitsForTheResourcesThenRebuildsTheObject) {
  // A weak pointer does not keep the old leaf alive, so its expiry shows that the old tree was
  // really destroyed.
  std::weak_ptr<Node> oldLeaf = object->node->FindChild("g")->AsGroup()->FindChildShared("a");
  // The position and the click target belong to the object, not to its description; the rebuild
  // has to carry them over.
  object->node->SetPosition(5, 6);
  object->clickTarget = "t";
  int finished = 0;
  Scene2D::SetNodeDescriptions({GetParam().changed()}, [&] { ++finished; });
  EXPECT_EQ(finished, 0);
  ASSERT_FALSE(RecordedLoads().held.empty());
  EXPECT_FALSE(oldLeaf.expired());  // the old tree shows until the rebuild
  // The held loads are answered inside this call, and the rebuild and the finish callback run
  // before it returns.
  RecordedLoads().AnswerHeld();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(oldLeaf.expired());
  EXPECT_NE(Leaf(), nullptr);
  EXPECT_TRUE(object->IsVisible());
  EXPECT_EQ(object->node->GetPosition(), (Runtime::Vector2{5, 6}));
  EXPECT_EQ(object->clickTarget, "t");
  EXPECT_EQ(object->description, module->FindDescription("g"));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LiveRebuild,
    ::testing::Values(
        RebuildCase{"LeafFieldChanged",
                    [] { return Group(0, {std::make_shared<LeafDescription>("a", "L2")}); }},
        RebuildCase{"ChildAdded",
                    [] {
                      // The second leaf uses the layer of the first, so this case differs from the
                      // initial tree only in the number of children.
                      return Group(0, {std::make_shared<LeafDescription>("a", "L"), std::make_shared<LeafDescription>("b", "L")});
                    }}),
    Scenara::Testing::CaseName());

TEST_F(LiveUpdate, WithoutAResourceSetTheObjectKeepsItsTreeAndFinishStillRuns) {
  // A changed layer cannot be applied in place, and with no resource set no rebuild can start. The
  // caller still gets its one finish call and is not left waiting.
  module->buildResources.reset();
  Node* leaf = Leaf();
  int finished = 0;
  Scene2D::SetNodeDescriptions({Group(0, {std::make_shared<LeafDescription>("a", "other")})}, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Leaf(), leaf);
}

TEST_F(LiveUpdate, EqualityNeedsTheSameClassAndEveryField) {
  // The fields are the same as in LeafDescription, so only the class can make the comparison fail.
  struct OtherLeaf : LeafDescription {
    using LeafDescription::LeafDescription;
  };
  LeafDescription a("x", "L"), b("x", "L");
  OtherLeaf c("x", "L");
  EXPECT_TRUE(Scene2D::IsEqual(a, b));
  EXPECT_FALSE(Scene2D::IsEqual(a, c));
  b.x1 = 2;
  EXPECT_FALSE(Scene2D::IsEqual(a, b));
  auto g1 = Group(0, {std::make_shared<LeafDescription>("a", "L")});
  auto g2 = Group(0, {std::make_shared<LeafDescription>("a", "M")});
  EXPECT_FALSE(Scene2D::IsEqual(*g1, *g2));  // a difference deep inside
  // With no node given, the result alone is checked: false when a leaf deep inside changed its
  // layer, true when only the group's x did.
  EXPECT_FALSE(Scene2D::PartialUpdate(nullptr, g1.get(), g2.get()));
  EXPECT_TRUE(Scene2D::PartialUpdate(nullptr, g1.get(), Group(3, {std::make_shared<LeafDescription>("a", "L")}).get()));
}

// The resource set drops the load the rebuild waits for: the update still ends, once, as failed
// (the object keeps its old tree, a warning says so), and a story it paused plays again.
struct DropCase {
  const char* name;
  // Takes the pointer by reference, so that a case can reset the fixture's own pointer to the set
  // and not just a copy.
  std::function<void(std::shared_ptr<ResourceSet>&)> drop;
  friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class LiveDroppedLoad : public LiveUpdate, public ::testing::WithParamInterface<DropCase> {};

TEST_P(LiveDroppedLoad, EndsTheUpdateOnceAndUndoesItsPause) {
  StoryEngine engine;
  // The story must be running first, or the pause made by the update, and its end, could not be
  // told from the state before.
  Engine::SetPaused(false);
  ASSERT_TRUE(Engine::IsRunning());
  Runtime::CapturingLogSink log;
  Node* leaf = Leaf();
  int finished = 0;
  Scene2D::SetNodeDescriptions({Group(0, {std::make_shared<LeafDescription>("a", "L2")})}, [&] { ++finished; });
  ASSERT_FALSE(RecordedLoads().held.empty());
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(Engine::IsPaused());
  // Dropping the load ends the update within this call: finish runs, the pause is lifted and the
  // old leaf stays.
  GetParam().drop(resources);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Engine::IsPaused());
  EXPECT_EQ(Leaf(), leaf);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "live update of 1 object(s) failed"));
  RecordedLoads().AnswerHeld();  // late reports change nothing
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Leaf(), leaf);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, LiveDroppedLoad,
    ::testing::Values(DropCase{"Cancelled", [](std::shared_ptr<ResourceSet>& set) { set->Cancel(); }},
                      DropCase{"Unloaded", [](std::shared_ptr<ResourceSet>& set) { set->UnloadAll(); }},
                      DropCase{"Destroyed", [](std::shared_ptr<ResourceSet>& set) { set.reset(); }}),
    Scenara::Testing::CaseName());

// Anchor and variants descriptions: which changes are applied to the running nodes (with or
// without a resource set to rebuild from) and which wait for a rebuild.
std::shared_ptr<AnchorNode::Description> Anchor(const char* layer, float x, float scale) {
  // The fixed id "p" lets a path such as {"g", "p"} find the anchor's node.
  auto a = std::make_shared<AnchorNode::Description>();
  a->id = "p";
  a->layer = layer;
  a->x = x;
  a->scale = scale;
  return a;
}

// Two branches keyed by the values "red" and "blue" of the variable called name. chosenX goes to
// the red branch only, which is the one the fixture's variables choose; its leaf is at {"g", "r",
// "a"}.
std::shared_ptr<VariantsNode::Description> Variants(const char* name, float chosenX) {
  auto v = std::make_shared<VariantsNode::Description>();
  v->id = "g";
  v->name = name;
  auto red = Group(chosenX, {std::make_shared<LeafDescription>("a", "L")});
  // Group sets the id "g", so each branch gets its own, which tells the two apart in a path.
  red->id = "r";
  auto blue = Group(0, {std::make_shared<LeafDescription>("b", "L")});
  blue->id = "b";
  (*v->values)["red"] = red;
  (*v->values)["blue"] = blue;
  return v;
}

struct KindCase {
  const char* name;
  std::function<std::shared_ptr<NodeDescription>()> initial, changed;
  // True when the change must reach the running nodes without a rebuild. Only then is check
  // called, so the other cases leave it null.
  bool inPlace;
  std::vector<const char*> leafPath;
  // Checks the running nodes after an in-place update.
  std::function<void(class LiveKinds&)> check;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

// The second parameter says whether the module keeps its resource set, so each kind of change runs
// both ways.
class LiveKinds : public LiveUpdate, public ::testing::WithParamInterface<std::tuple<KindCase, bool>> {
 protected:
  std::shared_ptr<NodeDescription> Initial() override { return std::get<0>(GetParam()).initial(); }
};

TEST_P(LiveKinds, InPlaceOrRebuilt) {
  const KindCase& c = std::get<0>(GetParam());
  const bool withSet = std::get<1>(GetParam());
  // Done after SetUp has built the first tree, so it only affects the update under test.
  if (!withSet) module->buildResources.reset();
  Node* leaf = Path(c.leafPath);
  ASSERT_NE(leaf, nullptr);
  int finished = 0;
  Scene2D::SetNodeDescriptions({c.changed()}, [&] { ++finished; });
  // This branch does not look at withSet: an in-place change must end the same way with or without
  // a set.
  if (c.inPlace) {
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(RecordedLoads().held.empty());
    EXPECT_EQ(Path(c.leafPath), leaf);
    EXPECT_EQ(object->description, module->FindDescription("g"));
    c.check(*this);
    return;
  }
  if (!withSet) {  // nothing to rebuild from: the old tree stays
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Path(c.leafPath), leaf);
    return;
  }
  // With a set, the update waits: finish must not run before the held loads are answered, and then
  // it runs once.
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(RecordedLoads().held.empty());
  RecordedLoads().AnswerHeld();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(object->description, module->FindDescription("g"));
}

const KindCase kKindCases[] = {
    {"AnchorScaleChanges", [] { return Group(0, {Anchor("L", 1, 1), std::make_shared<LeafDescription>("a", "L")}); },
     [] { return Group(0, {Anchor("L", 4, 3), std::make_shared<LeafDescription>("a", "L")}); }, true, {"g", "a"},
     [](LiveKinds& t) {
       // The layer stays "L" while x goes from 1 to 4 and the scale from 1 to 3, so both new
       // values must show on the running anchor.
       auto* anchor = dynamic_cast<AnchorNodeInstance*>(t.Path({"g", "p"}));
       ASSERT_NE(anchor, nullptr);
       EXPECT_FLOAT_EQ(anchor->GetScale(), 3);
       EXPECT_FLOAT_EQ(anchor->GetX(), 4);
     }},
    {"AnchorLayerChanges", [] { return Group(0, {Anchor("L", 1, 1), std::make_shared<LeafDescription>("a", "L")}); },
     [] { return Group(0, {Anchor("M", 1, 1), std::make_shared<LeafDescription>("a", "L")}); }, false, {"g", "a"},
     nullptr},
    {"ChosenVariantMoves", [] { return Variants("outfit", 0); }, [] { return Variants("outfit", 5); }, true,
     {"g", "r", "a"},
     [](LiveKinds& t) {
       // The variable still chooses red, so the move from 0 to 5 must show on the branch that is
       // already built.
       auto* chosen = t.Path({"g", "r"});
       ASSERT_NE(chosen, nullptr);
       EXPECT_FLOAT_EQ(chosen->AsGroup()->GetX(), 5);
     }},
    {"VariantNameChanges", [] { return Variants("outfit", 0); }, [] { return Variants("mood", 0); }, false,
     {"g", "r", "a"}, nullptr},
};

// Four cases, each with and without a resource set, give eight tests.
INSTANTIATE_TEST_SUITE_P(Kinds, LiveKinds, ::testing::Combine(::testing::ValuesIn(kKindCases), ::testing::Bool()),
                         [](const auto& info) {
                           // Joins both parameters into a unique name, for example
                           // AnchorScaleChangesWithResourceSet.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithResourceSet" : "WithoutResourceSet");
                         });

}  // namespace
}  // namespace Scenara::Player
