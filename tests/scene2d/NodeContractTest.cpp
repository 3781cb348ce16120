// The node contract: interned ids, the factory registry, the collect and build walks, Desaturate,
// and the group node's transforms, lookups and pruning.
#include <gtest/gtest.h>

#include "player/serialization/RecordType.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneTestNodes.h"

namespace Scenara::Player {
namespace {

using Scene2DNodes::TransformNode;
using Testing::ChoiceDescription;
using Testing::ChoiceFactory;
using Testing::EmptyContext;
using Testing::LeafDescription;
using Testing::LeafFactory;
using Testing::RecordingLeaf;

// Each test gets its own counting factories, registered in SetUp and taken out in TearDown. The
// registry keeps the first factory given for a class, so one left behind would go on serving later
// tests while they read `created` on a factory that nobody calls.
class NodeContract : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNodeKinds();
    Scene2D::RegisterHandler<LeafDescription>(leaves);
    Scene2D::RegisterHandler<ChoiceDescription>(choices);
  }
  void TearDown() override {
    Scene2D::UnregisterHandler<LeafDescription>(leaves.get());
    Scene2D::UnregisterHandler<ChoiceDescription>(choices.get());
  }
  // Children are added in the order given, which is also the order of the built nodes. Position
  // and scale keep their defaults, so a test that cares about placement sets them on the returned
  // description.
  static std::shared_ptr<TransformNode::Description> Group(const std::string& id,
                                                           std::vector<std::shared_ptr<NodeDescription>> children = {}) {
    auto d = std::make_shared<TransformNode::Description>();
    d->id = id;
    for (auto& c : children) d->AddChild(c);
    return d;
  }
  // Declared first, so the world exists before the factories and the context are made and outlives
  // them when the fixture is destroyed.
  Runtime::World world;
  std::shared_ptr<LeafFactory> leaves = std::make_shared<LeafFactory>();
  std::shared_ptr<ChoiceFactory> choices = std::make_shared<ChoiceFactory>();
  EmptyContext context;
};

TEST(NodeNameTable, InternsDenselyAndOnlyCreatesWhenAsked) {
  EXPECT_EQ(Node::GetNameIndex("a", true), -1) << "no world: nothing is interned";
  Runtime::World world;
  // The expected indices count from 0, so the table has to be empty first.
  NodeNameTable::Clear();
  // An empty id gives -1 even when creation is asked for, and takes no slot: the size stays 0.
  EXPECT_EQ(Node::GetNameIndex("", true), -1);
  EXPECT_EQ(NodeNameTable::Size(), 0u);
  EXPECT_EQ(Node::GetNameIndex("a", true), 0);
  EXPECT_EQ(Node::GetNameIndex("b", true), 1);
  EXPECT_EQ(Node::GetNameIndex("a", false), 0);
  // A lookup that does not create leaves the table alone. Together with the missing id on the next
  // line this is why the size ends at 2, for "a" and "b".
  EXPECT_EQ(Node::GetNameIndex("c", false), -1);
  EXPECT_EQ(Node::GetNameIndex(std::optional<std::string>{}, true), -1);
  EXPECT_EQ(NodeNameTable::Size(), 2u);
  {
    Runtime::World other;  // its own table: clearing it leaves the first world's indices alone
    // "b" is 1 in the first world but 0 here, because this world's table starts empty.
    EXPECT_EQ(Node::GetNameIndex("b", true), 0);
    NodeNameTable::Clear();
  }
  // With the inner world gone, lookups go to the first world's table again, and "b" still has
  // index 1 although the other table was cleared.
  EXPECT_EQ(Node::GetNameIndex("b", false), 1);
}

TEST(NodeFactoryRegistry, FirstRegistrationWinsAndOnlyItsOwnerRemovesIt) {
  // A class local to the test has no factory from anywhere else, so the registrations below are
  // the ones Find can see.
  struct Desc : NodeDescription {};
  auto first = std::make_shared<LeafFactory>();
  auto second = std::make_shared<LeafFactory>();
  Desc d;
  Scene2D::RegisterHandler<Desc>(first);
  Scene2D::RegisterHandler<Desc>(second);
  EXPECT_EQ(NodeFactoryRegistry::Find(d), first.get());
  // The pointer passed in must be that of the registered factory. `second` lost the registration,
  // so removing it changes nothing and `first` stays.
  Scene2D::UnregisterHandler<Desc>(second.get());
  EXPECT_EQ(NodeFactoryRegistry::Find(d), first.get());
  Scene2D::UnregisterHandler<Desc>(first.get());
  EXPECT_EQ(NodeFactoryRegistry::Find(d), nullptr);
  // Once the owner has removed its entry the slot is free, and a factory that was turned away
  // earlier can now be registered.
  Scene2D::RegisterHandler<Desc>(second);
  EXPECT_EQ(NodeFactoryRegistry::Find(d), second.get());
  Scene2D::UnregisterHandler<Desc>(second.get());
}

// The registry goes by the dynamic class of the description and does not fall back to a base
// class. A description class derived from a registered one therefore needs a registration of its
// own, or it counts as a kind without factory.
TEST(NodeFactoryRegistry, LooksUpTheExactClassOnly) {
  struct Base : NodeDescription {};
  struct Derived : Base {};
  auto f = std::make_shared<LeafFactory>();
  Scene2D::RegisterHandler<Base>(f);
  EXPECT_EQ(NodeFactoryRegistry::Find(Base{}), f.get());
  EXPECT_EQ(NodeFactoryRegistry::Find(Derived{}), nullptr);
  EXPECT_EQ(NodeFactoryRegistry::Find(MissingNodeDescription("x")), nullptr);
  Scene2D::UnregisterHandler<Base>(f.get());
}

// At saturation 0 the three channels share one grey value, in which red weighs 0.299, so pure red
// becomes 0.299 everywhere. Alpha takes part as well: 0.5 goes in and 1 comes out. At saturation 1
// all four channels, alpha 0.3 included, come back as they were.
TEST(Desaturate, GreyAtZeroAndUnchangedAtOne) {
  auto g = Scene2D::Desaturate({1, 0, 0, 0.5f}, 0);
  EXPECT_FLOAT_EQ(g.r, 0.299f);
  EXPECT_FLOAT_EQ(g.g, 0.299f);
  EXPECT_FLOAT_EQ(g.b, 0.299f);
  EXPECT_FLOAT_EQ(g.a, 1.0f);
  Runtime::Color c{0.2f, 0.4f, 0.9f, 0.3f};
  auto same = Scene2D::Desaturate(c, 1);
  EXPECT_FLOAT_EQ(same.r, c.r);
  EXPECT_FLOAT_EQ(same.g, c.g);
  EXPECT_FLOAT_EQ(same.b, c.b);
  EXPECT_FLOAT_EQ(same.a, c.a);
}

TEST_F(NodeContract, CollectWalksTheTreeAndSkipsKindsWithoutFactory) {
  auto leaf = std::make_shared<LeafDescription>("leaf", "bg");
  auto missing = std::make_shared<MissingNodeDescription>("nothing");
  auto tree = Group("root", {leaf, missing});
  NameIndexSet ids;
  // With no resource collector the walk still gathers name indices, so the two outputs can be
  // asked for separately.
  Scene2D::CollectNodeResources(nullptr, &ids, tree.get(), {});
  // The expected indices are looked up without creating them. An id the walk failed to intern
  // would show up as -1 here instead of being quietly added.
  EXPECT_EQ(ids, (NameIndexSet{Node::GetNameIndex("root", false), Node::GetNameIndex("leaf", false)}));
  // A kind without factory is skipped before its id is interned, not merely left out of the set.
  EXPECT_EQ(Node::GetNameIndex("nothing", false), -1);
}

TEST_F(NodeContract, BuildTwiceCreatesOnceAndReusesTheNodes) {
  auto root = TransformNodeInstance::Make("object", nullptr);
  auto tree = Group("g", {std::make_shared<LeafDescription>("a", "bg"), std::make_shared<LeafDescription>("b", "fg")});
  Scene2D::BuildNode(context, tree.get(), root.get(), {});
  // The second build finds the nodes by id under the same parents and updates them. The factory
  // has made two leaves, not four, and the root still has one child.
  Scene2D::BuildNode(context, tree.get(), root.get(), {});
  EXPECT_EQ(leaves->created, 2);
  ASSERT_EQ(root->Children().size(), 1u);
  auto* g = root->Children()[0]->AsGroup();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Children().size(), 2u);
  auto* a = dynamic_cast<RecordingLeaf*>(g->FindChild("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->visible);
  EXPECT_NE(a->transform, nullptr);
}

TEST_F(NodeContract, VariantsSwitchInPlaceHidingWhatIsNoLongerChosen) {
  auto choice = std::make_shared<ChoiceDescription>("outfit");
  // `name` is the variable that the choice reads and `values` maps its value to a description.
  // With outfit = red the build goes into values["red"].
  choice->name = "outfit";
  choice->values["red"] = std::make_shared<LeafDescription>("red", "bg");
  choice->values["blue"] = std::make_shared<LeafDescription>("blue", "bg");
  auto root = TransformNodeInstance::Make("object", nullptr);
  Scene2D::BuildNode(context, choice.get(), root.get(), {{"outfit", "red"}});
  // Changing the variable adds the blue leaf beside the red one. The red node stays in the group
  // and is only hidden, which is what makes switching back cheap.
  Scene2D::BuildNode(context, choice.get(), root.get(), {{"outfit", "blue"}});
  auto* group = root->FindChild("outfit")->AsGroup();
  auto* red = dynamic_cast<RecordingLeaf*>(group->FindChild("red"));
  auto* blue = dynamic_cast<RecordingLeaf*>(group->FindChild("blue"));
  ASSERT_TRUE(red && blue);
  EXPECT_FALSE(red->visible);
  EXPECT_TRUE(blue->visible);
  // Going back to red shows the existing node again. The raw pointers taken above are still valid,
  // and the counters stay at two leaves and one group.
  Scene2D::BuildNode(context, choice.get(), root.get(), {{"outfit", "red"}});
  EXPECT_TRUE(red->visible);
  EXPECT_FALSE(blue->visible);
  EXPECT_EQ(leaves->created, 2);
  EXPECT_EQ(choices->created, 1);
}

TEST_F(NodeContract, AThrowingCreateSkipsOnlyItsOwnSubtree) {
  auto bad = std::make_shared<LeafDescription>("bad", "bg");
  // The exception is raised in the factory, during the build. BuildNode must catch it for each
  // child: if it escaped to the group, "good" would not be built, because it comes after "bad".
  bad->throwOnCreate = true;
  auto tree = Group("g", {bad, std::make_shared<LeafDescription>("good", "bg")});
  auto root = TransformNodeInstance::Make("object", nullptr);
  Scene2D::BuildNode(context, tree.get(), root.get(), {});
  auto* g = root->FindChild("g")->AsGroup();
  EXPECT_EQ(g->FindChild("bad"), nullptr);
  EXPECT_NE(g->FindChild("good"), nullptr);
}

// Both walks recurse, so each needs a depth limit. The outer groups are handled, which is why
// `ids` is not empty, but the leaf below 5000 groups is not reached and the factory makes nothing.
TEST_F(NodeContract, ADeeplyNestedTreeIsCutOffWithoutExhaustingTheStack) {
  std::shared_ptr<NodeDescription> tree = std::make_shared<LeafDescription>("deep-leaf", "bg");
  // The remainder gives only seven different ids, "deep0" to "deep6", so the name table stays
  // small however deep the nesting is.
  for (int i = 0; i < 5000; ++i) tree = Group("deep" + std::to_string(i % 7), {tree});
  NameIndexSet ids;
  Scene2D::CollectNodeResources(nullptr, &ids, tree.get(), {});
  auto root = TransformNodeInstance::Make("object", nullptr);
  Scene2D::BuildNode(context, tree.get(), root.get(), {});
  EXPECT_FALSE(ids.empty());
  EXPECT_EQ(leaves->created, 0);
  // Unwind the description chain iteratively so its own destructor does not recurse that deep.
  while (auto* g = dynamic_cast<TransformNode::Description*>(tree.get())) {
    // `next` takes its own reference before the list is reset. Without it, the reset would free
    // the child and with it the whole chain below, one nested destructor per level.
    auto next = g->children && !g->children->empty() ? (*g->children)[0] : nullptr;
    g->children.reset();
    // The old group has no children any more, so this assignment frees a single description. The
    // loop ends at the leaf, where the cast gives null.
    tree = next;
  }
}

// --- The group node ---

class GroupNode : public NodeContract {
 protected:
  // A root group that can serve layer "bg" (its transform is a root object of the world).
  std::shared_ptr<TransformNodeInstance> root = TransformNodeInstance::Make("root", nullptr);
};

TEST_F(GroupNode, ALateTransformStartsAtTheStoredPlacement) {
  auto g = TransformNodeInstance::Make("g", root.get());
  // The setters only store their values while the group has no transform. A transform is made per
  // layer on first request and must then take over everything stored so far, visibility included.
  g->SetPosition(3, 4);
  g->SetRotation(30);
  g->SetScale(2);
  g->SetVisible(false);
  EXPECT_TRUE(g->Transforms().empty());
  auto* t = g->GetOrAdd("bg");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->LocalPosition(), (Runtime::Vector3{3, 4, 0}));
  EXPECT_FLOAT_EQ(t->LocalRotationZ(), 30);
  // The group scale applies to x and y; z stays 1.
  EXPECT_EQ(t->LocalScale(), (Runtime::Vector3{2, 2, 1}));
  EXPECT_FALSE(t->GetObject().ActiveSelf());
  EXPECT_EQ(t->Parent(), root->GetTransform("bg"));
}

TEST_F(GroupNode, FlipMirrorsAndResetRestoresButKeepsDepth) {
  auto g = TransformNodeInstance::Make("g", root.get());
  auto* t = g->GetOrAdd("bg");
  g->SetDepth(-0.5f);
  g->SetScale(2);
  // The flip changes the sign of the x scale and keeps its size: 2 becomes -2, and 2 again when it
  // is taken back.
  g->SetFlipped(true);
  EXPECT_EQ(t->LocalScale(), (Runtime::Vector3{-2, 2, 1}));
  g->SetFlipped(false);
  EXPECT_EQ(t->LocalScale(), (Runtime::Vector3{2, 2, 1}));
  g->SetPosition(5, 6);
  g->SetRotation(10);
  g->SetFlipped(true);
  // Position, rotation, scale and flip all go back to their defaults, so x ends at 1 and not at
  // -1. The depth of -0.5 survives in z because it belongs to the draw order, not to the
  // placement.
  g->ResetTransform();
  EXPECT_EQ(t->LocalScale(), (Runtime::Vector3{1, 1, 1}));
  EXPECT_EQ(t->LocalPosition(), (Runtime::Vector3{0, 0, -0.5f}));
  EXPECT_FLOAT_EQ(t->LocalRotationZ(), 0);
}

TEST_F(GroupNode, LookupsFindByInternedIdWithoutCreatingIds) {
  auto a = TransformNodeInstance::Make("a", root.get());
  auto dup1 = TransformNodeInstance::Make("dup", a.get());
  auto dup2 = TransformNodeInstance::Make("dup", root.get());
  // Taken after the nodes are made, so that any growth afterwards would come from the lookups.
  size_t before = NodeNameTable::Size();
  // FindNode starts with the node itself and goes through the whole subtree, while FindChild looks
  // at direct children only. That is why the same id "dup" gives two different nodes below.
  EXPECT_EQ(root->FindNode("root"), root.get());
  EXPECT_EQ(root->FindNode("dup"), dup1.get());  // depth first: inside a before the later sibling
  EXPECT_EQ(root->FindChild("dup"), dup2.get());
  EXPECT_EQ(root->FindNode("never-seen-id"), nullptr);
  EXPECT_EQ(root->FindChild(""), nullptr);
  EXPECT_EQ(NodeNameTable::Size(), before);
  // Root() gives the topmost group below the parentless node, so both dup1 and `a` answer `a`. A
  // node without parent answers itself.
  EXPECT_EQ(dup1->Root(), a.get());
  EXPECT_EQ(a->Root(), a.get());
  EXPECT_EQ(root->Root(), root.get());
}

TEST_F(GroupNode, RetainChildrenKeepsAGroupAndDropsItsChildren) {
  auto keep = TransformNodeInstance::Make("keep", root.get());
  auto drop = TransformNodeInstance::Make("drop", root.get());
  auto inner = TransformNodeInstance::Make("inner", keep.get());
  std::weak_ptr<TransformNodeInstance> dropped = drop, innerWeak = inner;
  // The test gives up its own references so that the tree alone keeps these nodes alive and the
  // weak pointers show when it lets go.
  drop.reset();
  inner.reset();
  // The set applies at every level, not just to direct children. "inner" is not in it and is
  // dropped although its parent is kept, so a caller has to list each descendant it wants to keep.
  root->RetainChildren({keep->nameIndex});
  ASSERT_EQ(root->Children().size(), 1u);
  EXPECT_EQ(root->Children()[0].get(), keep.get());
  EXPECT_TRUE(keep->Children().empty());
  EXPECT_TRUE(dropped.expired());  // freed once, by the list that owned it
  EXPECT_TRUE(innerWeak.expired());
}

TEST_F(GroupNode, LayersAreMergedInFirstSeenOrder) {
  auto g = TransformNodeInstance::Make("g", root.get());
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("1", "A").get(), g.get(), {});
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("2", "B").get(), g.get(), {});
  auto sub = TransformNodeInstance::Make("sub", g.get());
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("3", "B").get(), sub.get(), {});
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("4", "A").get(), sub.get(), {});
  // The group's own leaves give A, B. The subgroup then brings B, A, which adds nothing new and
  // does not change the order.
  EXPECT_EQ(g->GetLayers(), (LayerNameList{"A", "B"}));
  auto lone = TransformNodeInstance::Make("lone", nullptr);
  // The returned pointer is dropped on purpose: the parent's child list keeps the node alive.
  TransformNodeInstance::Make("empty", lone.get());
  // A tree without leaves gives no list at all, which differs from an empty list.
  EXPECT_EQ(lone->GetLayers(), std::nullopt);
}

TEST_F(GroupNode, AHiddenGroupDoesNotUpdateItsChildren) {
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("leaf", "bg").get(), root.get(), {});
  auto* leaf = dynamic_cast<RecordingLeaf*>(root->FindChild("leaf"));
  root->SetVisible(false);
  root->Update(0.1f);
  EXPECT_EQ(leaf->updates, 0);
  root->SetVisible(true);
  root->Update(0.1f);
  // One update, not two: the frame missed while hidden is not made up for.
  EXPECT_EQ(leaf->updates, 1);
}

TEST_F(GroupNode, ALayerNoAncestorServesLeavesNoObjectBehind) {
  auto cameraLike = std::make_shared<SceneCamera>(nullptr);  // serves no layer
  auto g = TransformNodeInstance::Make("g", cameraLike.get());
  // The request fails without leaving an entry for "bg" in the group, so Transforms() does not
  // hold a null or a stray object.
  EXPECT_EQ(g->GetOrAdd("bg"), nullptr);
  EXPECT_TRUE(g->Transforms().empty());
  EXPECT_EQ(g->GetOrAdd(""), nullptr);
}

TEST_F(GroupNode, DestroyTwiceIsHarmlessAndTheNodeStaysUsable) {
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("leaf", "bg").get(), root.get(), {});
  auto leaf = root->FindChildShared("leaf");
  std::weak_ptr<Node> weak = leaf;
  // Dropped so that the weak pointer tells whether Destroy released the tree's reference.
  leaf.reset();
  root->Destroy();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(root->Transforms().empty());
  EXPECT_FALSE(root->IsVisible());
  root->Destroy();
  // Destroy also hides the group, so it has to be shown again before it is reused. The build then
  // makes a new leaf and a new "bg" transform.
  root->SetVisible(true);
  Scene2D::BuildNode(context, std::make_shared<LeafDescription>("leaf", "bg").get(), root.get(), {});
  EXPECT_NE(root->FindChild("leaf"), nullptr);
  EXPECT_NE(root->GetTransform("bg"), nullptr);
}

TEST_F(GroupNode, TransformNodeFactoryPlacesTheGroup) {
  auto d = Group("placed");
  d->x = 7;
  d->y = -2;
  d->scale = 3;
  Scene2D::BuildNode(context, d.get(), root.get(), {});
  auto* g = root->FindChild("placed")->AsGroup();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetPosition(), (Runtime::Vector2{7, -2}));
  EXPECT_FLOAT_EQ(g->GetScale(), 3);
  // The type name joins namespaces with dots and the nested class with a plus sign.
  EXPECT_EQ(TransformNode::Description::StaticType().FullName(), "Scenara.Player.Scene2DNodes.TransformNode+Description");
}

}  // namespace
}  // namespace Scenara::Player
