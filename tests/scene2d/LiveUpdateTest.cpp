// Live description update: in-place changes, rebuilds after the new resources load, and the one
// completion call in every case.
#include <gtest/gtest.h>

#include "content/ResourceSet.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneTestNodes.h"
#include "support/CaseName.h"

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;
using Scene2DNodes::TransformNode;
using Testing::EmptyContext;
using Testing::LeafDescription;
using Testing::LeafFactory;

// A resource whose load ends only when the test says so.
class HeldResource : public Resource {
 public:
  static inline std::vector<std::function<void()>> waiting;
  void Load(const std::vector<std::string>&, std::function<void()> done) override { waiting.push_back(std::move(done)); }
  void Unload() override {}
  std::type_index ValueType() const override { return typeid(int); }
  static void CompleteAll() {
    auto all = std::move(waiting);
    waiting.clear();
    for (auto& f : all) f();
  }
};

std::shared_ptr<TransformNode::Description> Group(float x, std::vector<std::shared_ptr<NodeDescription>> children) {
  auto g = std::make_shared<TransformNode::Description>();
  g->id = "g";
  g->x = x;
  for (auto& c : children) g->AddChild(c);
  return g;
}

class LiveUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNodeKinds();
    HeldResource::waiting.clear();
    leaves->collect = [](IResourceCollector& c, const NodeDescription& d) {
      c.Add<HeldResource>("leaf/" + dynamic_cast<const LeafDescription&>(d).layer);
    };
    Scene2D::RegisterHandler<LeafDescription>(leaves);
    module = Scene2D::CreateInWorld();
    Scene2D::SetScreenSize(100, 100);
    auto layer = std::make_shared<LayerDescription>();
    layer->name = "L";
    Scene2D::SetLayerDescriptions({layer});
    Scene2D::SetNodeDescriptions({Group(0, {std::make_shared<LeafDescription>("a", "L")})});
    auto add = std::make_shared<Cmd::AddObject>();
    add->objectID = "obj";
    add->descriptionID = "g";
    module->OnTimelineStart(timeline, {add}, context);
    object = module->FindObject("obj");
    object->description = module->FindDescription("g");
    Scene2D::BuildNode(context, object->description.get(), object->node.get(), object->variables);
    object->SetVisible(true);
    module->buildResources = resources;
  }
  void TearDown() override {
    Scene2D::UnregisterHandler<LeafDescription>(leaves.get());
  }
  Node* Leaf() {
    auto* g = object->node->FindChild("g");
    return g && g->AsGroup() ? g->AsGroup()->FindChild("a") : nullptr;
  }

  Runtime::World world;
  std::shared_ptr<LeafFactory> leaves = std::make_shared<LeafFactory>();
  std::shared_ptr<Scene2D> module;
  std::shared_ptr<ResourceSet> resources = std::make_shared<ResourceSet>();
  TimelineAnimator timeline;
  EmptyContext context;
  SceneObject* object = nullptr;
};

TEST_F(LiveUpdate, AMovedGroupIsUpdatedInPlaceAndFinishesAtOnce) {
  Node* leaf = Leaf();
  int finished = 0;
  Scene2D::SetNodeDescriptions({Group(42, {std::make_shared<LeafDescription>("a", "L")})}, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Leaf(), leaf);
  EXPECT_FLOAT_EQ(object->node->FindChild("g")->AsGroup()->GetX(), 42);
  EXPECT_EQ(object->description, module->FindDescription("g"));
  EXPECT_TRUE(HeldResource::waiting.empty());
}

struct RebuildCase {
  const char* name;
  std::function<std::shared_ptr<NodeDescription>()> changed;
  friend void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }
};

class LiveRebuild : public LiveUpdate, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(LiveRebuild, WaitsForTheResourcesThenRebuildsTheObject) {
  std::weak_ptr<Node> oldLeaf = object->node->FindChild("g")->AsGroup()->FindChildShared("a");
  object->node->SetPosition(5, 6);
  object->clickTarget = "t";
  int finished = 0;
  Scene2D::SetNodeDescriptions({GetParam().changed()}, [&] { ++finished; });
  EXPECT_EQ(finished, 0);
  ASSERT_FALSE(HeldResource::waiting.empty());
  EXPECT_FALSE(oldLeaf.expired());  // the old tree shows until the rebuild
  HeldResource::CompleteAll();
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
                      return Group(0, {std::make_shared<LeafDescription>("a", "L"), std::make_shared<LeafDescription>("b", "L")});
                    }}),
    Scenara::Testing::CaseName());

TEST_F(LiveUpdate, WithoutAResourceSetTheObjectKeepsItsTreeAndFinishStillRuns) {
  module->buildResources.reset();
  Node* leaf = Leaf();
  int finished = 0;
  Scene2D::SetNodeDescriptions({Group(0, {std::make_shared<LeafDescription>("a", "other")})}, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Leaf(), leaf);
}

TEST_F(LiveUpdate, EqualityNeedsTheSameClassAndEveryField) {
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
  EXPECT_FALSE(Scene2D::PartialUpdate(nullptr, g1.get(), g2.get()));
  EXPECT_TRUE(Scene2D::PartialUpdate(nullptr, g1.get(), Group(3, {std::make_shared<LeafDescription>("a", "L")}).get()));
}

}  // namespace
}  // namespace Scenara::Player
