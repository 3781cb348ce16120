// The scene module: set-up from scene data, the first-module statics, per-state object life
// cycle, draw and z order, colours, the camera, taps, the drag mode and the module state.
#include <gtest/gtest.h>

#include <cmath>

#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneTestNodes.h"
#include "support/CaseName.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;
using Scene2DNodes::TransformNode;
using Testing::EmptyContext;
using Testing::LeafDescription;
using Testing::LeafFactory;
using Testing::RecordingLeaf;
using Scenara::Testing::CreateScene;
using Scenara::Testing::Layer;

// Builds the command that puts an object into a state. Preparing a state reads these commands and
// does not run them.
std::shared_ptr<Command> Add(const std::string& object, const std::string& description) {
  auto c = std::make_shared<Cmd::AddObject>();
  c->objectID = object;
  c->descriptionID = description;
  return c;
}

// Variables count only when they come after the object's last Add in the list, so the position of
// this command matters.
std::shared_ptr<Command> Vars(const std::string& object, std::map<std::string, std::optional<std::string>> vars) {
  auto c = std::make_shared<Cmd::SetObjectVars>();
  c->objectID = object;
  c->variables = std::move(vars);
  return c;
}

// A module in its own world with layers "back" and "front" (scene 1000 x 600) and a few
// descriptions: "group" (a group with leaves g1 on back and g2 on front), "leafA" and "leafB".
class SceneModule : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNodeKinds();
    Scene2D::RegisterHandler<LeafDescription>(leaves);
    module = CreateScene(1000, 600, {Layer("back"), Layer("front")});
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "group";
    group->AddChild(std::make_shared<LeafDescription>("g1", "back"));
    group->AddChild(std::make_shared<LeafDescription>("g2", "front"));
    // The setter is static and works on the current module, so the scene has to be created first.
    Scene2D::SetNodeDescriptions({group, std::make_shared<LeafDescription>("leafA", "back"),
                                  std::make_shared<LeafDescription>("leafB", "front")});
  }
  void TearDown() override {
    Scene2D::UnregisterHandler<LeafDescription>(leaves.get());
  }
  // Tests write Start(state = {...}) so that `state` keeps the same commands for a later Build.
  void Start(const CommandList& commands) { module->OnTimelineStart(timeline, commands, context); }
  // Builds an object's tree as an AddObject event would.
  void Build(const std::string& id) {
    // `state` must hold an Add for this id and the timeline must have been started with it. Both
    // lookups are used without a null check.
    auto* o = module->FindObject(id);
    auto prepared = module->PrepareObjects(state, nullptr);
    auto* p = prepared->Find(id);
    o->description = p->description;
    // The start creates objects hidden and with no nodes of their own, so the tree is built and
    // shown here.
    Scene2D::BuildNode(context, o->description.get(), o->node.get(), o->variables);
    o->SetVisible(true);
  }

  // The world comes before the module, so it is destroyed after it.
  Runtime::World world;
  std::shared_ptr<LeafFactory> leaves = std::make_shared<LeafFactory>();
  std::shared_ptr<Scene2D> module;
  TimelineAnimator timeline;
  EmptyContext context;
  CommandList state;
};

TEST(Scene2DInstance, IsClearedWhenTheModuleGoesAndStaticsThenDoNothing) {
  Runtime::World world;
  {
    auto module = Scene2D::CreateInWorld();
    EXPECT_EQ(Scene2D::instance, module.get());
    // A copy must not take over `instance`, or the static calls would go to the copy while the
    // scene on screen stays as it was.
    auto copy = module->CreateInstance(nullptr);
    EXPECT_EQ(Scene2D::instance, module.get());
    module->GetObject()->DestroyImmediate();
  }
  EXPECT_EQ(Scene2D::instance, nullptr);
  bool done = false;
  Scene2D::SetScreenSize(100, 50);
  Scene2D::SetLayerDescriptions(nullptr);
  Scene2D::SetNodeDescriptions(nullptr, [&] { done = true; });
  // The callback runs even when there is no module to take the descriptions. Whoever waits for it
  // would otherwise be stuck.
  EXPECT_TRUE(done);
  // A module made while none is `instance` becomes it.
  auto later = Scene2D::CreateInWorld();
  EXPECT_EQ(Scene2D::instance, later.get());
}

TEST_F(SceneModule, ACopyHasTheSameLayersAndNoObjects) {
  Start(state = {Add("a", "leafA")});
  auto copy = std::dynamic_pointer_cast<Scene2D>(module->CreateInstance(nullptr));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->layers.size(), 2u);
  EXPECT_EQ(copy->layers[1]->Name, "front");
  // The copy has no object map at all, which is different from an empty one: it means that no
  // state has been started.
  EXPECT_FALSE(copy->objects.has_value());
  EXPECT_EQ(module->layers.size(), 2u);
  EXPECT_EQ(module->objects->Size(), 1u);
}

TEST_F(SceneModule, LayersAreRootsUnderTheSceneRootFittedToTheCamera) {
  ASSERT_EQ(module->layers.size(), 2u);
  auto* root = module->layers[0]->Root();
  EXPECT_EQ(root->Name(), "layer<back>");
  EXPECT_EQ(root->ParentRaw(), module->_root.get());
  // The visible height is twice the orthographic size, 10 units for 1920 pixels, so one pixel is
  // 10 / 1920. The layer's origin goes to the bottom left corner: -540 and -960 pixels, or -2.8125
  // and -5 units.
  Scene2D::SetScreenSize(1080, 1920);  // orthographic size 5
  const float u = 10.0f / 1920.0f;
  auto& t = root->GetTransform();
  EXPECT_FLOAT_EQ(t.LocalScale().x, u);
  EXPECT_FLOAT_EQ(t.LocalScale().y, u);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, -2.8125f);
  EXPECT_FLOAT_EQ(t.LocalPosition().y, -5.0f);
}

TEST_F(SceneModule, OnlyInfluencesAwayFromOneGiveCameraEntries) {
  // An influence close enough to 1 counts as 1. 1.005 gets no entry and 1.02 does, so "b" is the
  // only layer the camera has to treat on its own.
  Scene2D::SetLayerDescriptions({Layer("a", 1.005f), Layer("b", 1.02f), Layer(""), Layer("c")});
  ASSERT_EQ(module->layers.size(), 3u);  // the unnamed layer is skipped
  ASSERT_TRUE(module->camera->influences);
  EXPECT_EQ(module->camera->influences->size(), 1u);
  EXPECT_EQ(module->camera->influences->count("b"), 1u);
  ASSERT_TRUE(module->camera->influencedLayers);
  EXPECT_EQ(module->camera->influencedLayers->size(), 1u);
}

TEST_F(SceneModule, AStateKeepsPrunesDropsAndCreatesHidden) {
  Start(state = {Add("A", "group"), Add("C", "leafA")});
  Build("A");
  Build("C");
  auto* a = module->FindObject("A");
  // This reference keeps the dropped object alive, so that its node can still be compared with the
  // camera's children below.
  auto c = module->objects->FindShared("C");
  ASSERT_TRUE(a && c);
  a->clickTarget = "next";
  // The next state uses A only as "leafB" (so its group subtree goes) and adds B.
  Start(state = {Add("A", "leafB"), Add("B", "leafA")});
  EXPECT_EQ(module->FindObject("C"), nullptr);
  EXPECT_EQ(module->objects->Ids(), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(a->IsVisible());
  EXPECT_EQ(a->node->FindChild("group"), nullptr);
  // A pending click target belongs to the object, not to its nodes, and is not lost in the change.
  EXPECT_EQ(a->clickTarget, "next");
  auto* b = module->FindObject("B");
  EXPECT_FALSE(b->IsVisible());
  // A new object starts without nodes; they come when its tree is built.
  EXPECT_TRUE(b->node->Children().empty());
  // The dropped object's root left the camera's list: the camera never sees it again.
  for (auto& child : module->camera->Children()) EXPECT_NE(child.get(), c->node.get());
  EXPECT_EQ(module->camera->Children().size(), 2u);
}

TEST_F(SceneModule, PreparingTakesTheLastAddAndOnlyLaterVariables) {
  // Each Add starts the object afresh. "early" comes before any Add and "dropped" is wiped out by
  // the second one, which leaves "kept" and one variable command.
  auto prepared = module->PrepareObjects(
      {Vars("x", {{"early", "1"}}), Add("x", "leafA"), Vars("x", {{"dropped", "1"}}), Add("x", "group"),
       Vars("x", {{"kept", "1"}}), Add("m", "no-such-description")},
      nullptr);
  ASSERT_TRUE(prepared);
  auto* x = prepared->Find("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->description->id, "group");
  EXPECT_EQ(x->variables, (NodeVariables{{"kept", "1"}}));
  EXPECT_EQ(x->varCommands.size(), 1u);
  // The name indices come from the last description only: those inside "group" are there and the
  // earlier "leafA" is not. This is the set that decides which nodes survive the pruning.
  EXPECT_EQ(x->nameIndices.count(Node::GetNameIndex("g2", false)), 1u);
  EXPECT_EQ(x->nameIndices.count(Node::GetNameIndex("leafA", false)), 0u);
  auto* m = prepared->Find("m");
  ASSERT_NE(m, nullptr);
  // An unknown description becomes a placeholder that carries the wanted id. The object still
  // exists, and code that reads its description needs no null check.
  EXPECT_NE(dynamic_cast<MissingNodeDescription*>(m->description.get()), nullptr);
  EXPECT_EQ(m->description->id, "no-such-description");
}

TEST_F(SceneModule, NothingIsPreparedBeforeLayersAndDescriptions) {
  Scene2D::SetNodeDescriptions(nullptr);
  // With the descriptions gone there is no result at all, and the start below does not create an
  // object map.
  EXPECT_FALSE(module->PrepareObjects({Add("x", "leafA")}, nullptr));
  Start({Add("x", "leafA")});
  EXPECT_FALSE(module->objects.has_value());
}

TEST_F(SceneModule, DrawOrderPlacesLayersBackToFrontAndObjectsByOrder) {
  Start(state = {Add("o1", "leafA"), Add("o2", "leafA"), Add("o3", "leafA")});
  module->FindObject("o1")->order = 5;
  module->FindObject("o2")->order = 1;
  module->FindObject("o3")->order = 1;
  // Orders are renumbered from 0 without gaps. o2 and o3 share order 1 and keep the order in which
  // they were added, so 5, 1, 1 becomes 2, 0, 1.
  module->UpdateDrawOrder();
  // With three objects the layers lie three apart. Object depths run from 0 to -2, so the back
  // layer covers 6 to 4 and the front layer 3 to 1, and the two do not overlap.
  EXPECT_FLOAT_EQ(module->layers[0]->Root()->GetTransform().LocalPosition().z, 6);
  EXPECT_FLOAT_EQ(module->layers[1]->Root()->GetTransform().LocalPosition().z, 3);
  EXPECT_EQ(module->FindObject("o2")->order, 0);
  EXPECT_EQ(module->FindObject("o3")->order, 1);
  EXPECT_EQ(module->FindObject("o1")->order, 2);
  EXPECT_FLOAT_EQ(module->FindObject("o2")->node->GetPositionZ(), 0);
  EXPECT_FLOAT_EQ(module->FindObject("o3")->node->GetPositionZ(), -1);
  EXPECT_FLOAT_EQ(module->FindObject("o1")->node->GetPositionZ(), -2);
}

TEST_F(SceneModule, ZOrderSpreadsLeavesWithinTheRange) {
  auto root = TransformNodeInstance::Make("z", nullptr);
  std::vector<std::shared_ptr<RecordingLeaf>> made;
  auto inner = TransformNodeInstance::Make("inner", nullptr);
  for (int i = 0; i < 4; ++i) {
    LeafDescription d("z" + std::to_string(i), "back");
    made.push_back(MakeNode<RecordingLeaf>(i < 2 ? root.get() : inner.get(), d, nullptr));
    // The inner group joins after z0 and z1, so the tree order is z0, z1, then z2 and z3 inside
    // it.
    if (i == 1) root->AddChild(inner);
  }
  // Leaves are counted through all nested groups and the range is split evenly: 1 / 4 gives steps
  // of 0.25. The last leaf stops at -0.75, short of the full range, so it does not reach the place
  // of the next object.
  Scene2D::UpdateZORder(root.get(), 1);
  EXPECT_FLOAT_EQ(made[0]->depth, 0);
  EXPECT_FLOAT_EQ(made[1]->depth, -0.25f);
  EXPECT_FLOAT_EQ(made[2]->depth, -0.5f);
  EXPECT_FLOAT_EQ(made[3]->depth, -0.75f);
  Scene2D::UpdateZORder(TransformNodeInstance::Make("empty", nullptr).get(), 1);  // no leaves: nothing
}

TEST_F(SceneModule, TimelineStartTwiceGivesTheSameSceneAsOnce) {
  state = {Add("A", "group"), Add("B", "leafB")};
  Start(state);
  Build("A");
  // The colour and the order are changed on purpose, so that the next start has something to put
  // back.
  module->layers[0]->color = {0.5f, 0.5f, 0.5f, 1};
  module->FindObject("B")->order = -3;
  Start(state);
  auto snapshot = [&] {
    std::vector<float> v;
    // Two numbers for each layer, its depth and its red channel. For each object the next line
    // adds depth, visibility and order.
    for (auto& l : module->layers) v.push_back(l->Root()->GetTransform().LocalPosition().z), v.push_back(l->color.r);
    for (auto& o : *module->objects) v.push_back(o->node->GetPositionZ()), v.push_back(o->IsVisible()), v.push_back(o->order);
    v.push_back(static_cast<float>(module->FindObject("A")->node->Children().size()));
    return v;
  };
  auto once = snapshot();
  // Starting again with the same commands must change nothing, because a state can be entered more
  // than once.
  Start(state);
  EXPECT_EQ(snapshot(), once);
  EXPECT_FLOAT_EQ(module->layers[0]->color.r, 1);
}

TEST_F(SceneModule, DescriptionsEmptyTheNameTableOnlyWithoutObjects) {
  Node::GetNameIndex("some-id", true);
  // With no objects alive nothing holds a name index, so the table can be emptied and does not
  // grow with every new set of descriptions.
  Scene2D::SetNodeDescriptions({std::make_shared<LeafDescription>("leafA", "back")});
  EXPECT_EQ(Node::GetNameIndex("some-id", false), -1);
  Start(state = {Add("A", "leafA")});
  Node::GetNameIndex("other-id", true);
  bool done = false;
  Scene2D::SetNodeDescriptions({std::make_shared<LeafDescription>("leafA", "back")}, [&] { done = true; });
  EXPECT_TRUE(done);
  // The object's nodes keep their names as indices into the table. Emptying it now would give the
  // same numbers to other ids.
  EXPECT_NE(Node::GetNameIndex("other-id", false), -1);
}

TEST_F(SceneModule, ColourIsLayerTimesObjectPerLayer) {
  Start(state = {Add("A", "group")});
  Build("A");
  auto* o = module->FindObject("A");
  o->color = {0.5f, 1, 1, 1};
  o->saturation = 0.5f;
  // layers[1] is "front", so this tint reaches g2 and not g1.
  module->layers[1]->color = {1, 0.5f, 1, 1};
  module->ApplyColor(*o);
  auto* g = o->node->FindChild("group")->AsGroup();
  auto* g1 = dynamic_cast<RecordingLeaf*>(g->FindChild("g1"));
  auto* g2 = dynamic_cast<RecordingLeaf*>(g->FindChild("g2"));
  EXPECT_FLOAT_EQ(g1->color.r, 0.5f);
  EXPECT_FLOAT_EQ(g1->color.g, 1);
  // g2 gets the layer's (1, 0.5, 1) times the object's (0.5, 1, 1), so both red and green are 0.5.
  // Saturation is handed on as it is and not worked into the colour.
  EXPECT_FLOAT_EQ(g2->color.r, 0.5f);
  EXPECT_FLOAT_EQ(g2->color.g, 0.5f);
  EXPECT_FLOAT_EQ(g2->saturation, 0.5f);
}

TEST_F(SceneModule, StateRestoresTheDescriptionMap) {
  auto state0 = module->GetState();
  Scene2D::SetNodeDescriptions(nullptr);
  EXPECT_EQ(module->FindDescription("leafA"), nullptr);
  // A null state must be accepted and must not disturb the restore that follows.
  module->SetState(nullptr);
  module->SetState(state0);
  EXPECT_NE(module->FindDescription("leafA"), nullptr);
}

// --- Camera ---

struct CameraCase {
  const char* name;
  float x, y, zoom;
  float influence;
  // Where the layer's camera transform should end up, in scene units, and its scale.
  float expectX, expectY, expectScale;
  friend void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter comes in through WithParamInterface because SceneModule is already a test class;
// TestWithParam would add a second one as base.
class SceneCameraTable : public SceneModule, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(SceneCameraTable, PlacesEachLayerByItsInfluence) {
  auto c = GetParam();
  Scene2D::SetLayerDescriptions({Layer("L", c.influence)});
  module->SetCamera({c.x, c.y}, c.zoom);
  // Asking for the transform after SetCamera shows that a transform made late still gets the
  // camera's current placement.
  auto* t = module->camera->GetOrAdd("L");
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->LocalPosition().x, c.expectX, 1e-3);
  EXPECT_NEAR(t->LocalPosition().y, c.expectY, 1e-3);
  EXPECT_NEAR(t->LocalScale().y, c.expectScale, 1e-5);
  EXPECT_EQ(t->GetObject().Name(), "camera");
  EXPECT_EQ(t->Parent(), module->layers[0]->RootTransform());
}

// At full influence the position is (1 - zoom) / 2 times the scene size, minus the point times the
// zoom: x = -500 - 200 = -700 and y = -300 - 100 = -400. The influence multiplies this position,
// so 0.5 halves it and 2 doubles it. The scale goes from 1 towards the zoom, 1.5 at half
// influence, but does not go past it: at influence 2 it is still 2.
INSTANTIATE_TEST_SUITE_P(
    Formulas, SceneCameraTable,
    ::testing::Values(CameraCase{"SceneIsLayerSpace", 0, 0, 1, 1, 0, 0, 1},
                      CameraCase{"FullInfluence", 100, 50, 2, 1, -700, -400, 2},  // W 1000, H 600
                      CameraCase{"HalfInfluence", 100, 50, 2, 0.5f, -350, -200, 1.5f},
                      CameraCase{"NoInfluenceNeverMovesNorZooms", 100, 50, 2, 0, 0, 0, 1},
                      CameraCase{"DoubleInfluenceTwiceAsFar", 100, 50, 2, 2, -1400, -800, 2}),
    Scenara::Testing::CaseName());

TEST_F(SceneModule, TheViewCentreShowsTheScenePointPlusHalfTheScene) {
  module->SetCamera({100, 50}, 2);
  // Scene point q is drawn at s (q - p) + (1 - s)(W, H)/2: the centre (500, 300) shows (600, 350).
  const float s = 2;
  auto pos = module->camera->GetPosition();
  EXPECT_FLOAT_EQ(s * 600 + pos.x, 500);
  EXPECT_FLOAT_EQ(s * 350 + pos.y, 300);
  // A zoom of zero or less is refused as a whole, so the point (1, 1) is not taken over either.
  module->SetCamera({1, 1}, 0);  // ignored
  module->SetCamera({1, 1}, -1);
  EXPECT_EQ(module->camera->GetPosition(), pos);
}

TEST_F(SceneModule, LerpCameraZoomsGeometricallyAndThePositionFollowsTheZoom) {
  // Halfway from zoom 1 to 4 is 2, the geometric mean, not 2.5. The point follows the zoom and is
  // at 200, where a plain halfway would give 150.
  module->LerpCamera({0, 0}, 1, {300, 0}, 4, 0.5f);
  EXPECT_NEAR(module->camera->GetScale(), 2, 1e-5);
  // k = (4 - 2) / 3; p = 200; position = (1 - 2)/2 x 1000 - 200 x 2.
  EXPECT_NEAR(module->camera->GetPosition().x, -500 - 400, 1e-3);
  // The formula above divides by the zoom difference, which is nearly zero here. Zoom and point
  // are therefore mixed linearly: 1.0025 and 50.
  module->LerpCamera({0, 0}, 1, {100, 0}, 1.005f, 0.5f);  // linear
  EXPECT_NEAR(module->camera->GetScale(), 1.0025f, 1e-6);
  EXPECT_NEAR(module->camera->GetPosition().x, (1 - 1.0025f) / 2 * 1000 - 50 * 1.0025f, 1e-3);
  // At both ends the zoom has to be exactly the one asked for, so that a finished move leaves no
  // rest.
  for (float t : {0.0f, 1.0f}) {
    module->LerpCamera({10, 20}, 0.5f, {30, 40}, 3, t);
    EXPECT_NEAR(module->camera->GetScale(), t == 0 ? 0.5f : 3.0f, 1e-5);
  }
  auto before = module->camera->GetPosition();
  // A geometric zoom cannot start from 0, so the call is ignored and the camera stays where it
  // was.
  module->LerpCamera({0, 0}, 0, {1, 1}, 2, 0.5f);
  EXPECT_EQ(module->camera->GetPosition(), before);
}

TEST_F(SceneModule, ASecondShakeStartsFromTheUnshakenPlacement) {
  Scene2D::SetLayerDescriptions({Layer("near"), Layer("far", 0.5f)});
  module->SetCamera({10, 0}, 1);
  auto* nearT = module->camera->GetOrAdd("near");
  auto* farT = module->camera->GetTransform("far");
  const float nearX = nearT->LocalPosition().x, farX = farT->LocalPosition().x;
  // The shake offset is multiplied by the layer's influence, and a name without layer is passed
  // over.
  module->camera->Shake({"near", "far", "missing"}, {4, 2});
  // The offset replaces the earlier one and is not added to it. "near" ends at +1 instead of +5,
  // and "far" at half of that, with nothing left of the earlier vertical shake. Otherwise repeated
  // shakes would make the layers drift.
  module->camera->Shake({"near", "far"}, {1, 0});
  EXPECT_FLOAT_EQ(nearT->LocalPosition().x, nearX + 1);
  EXPECT_FLOAT_EQ(farT->LocalPosition().x, farX + 0.5f);
  EXPECT_FLOAT_EQ(farT->LocalPosition().y, 0);
}

}  // namespace
}  // namespace Scenara::Player
