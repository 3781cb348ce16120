// Anchor, sequence and variants nodes built through the scene's build walk.
#include <gtest/gtest.h>

#include "scene2d/nodes/AnchorNode.h"
#include "scene2d/nodes/ImageNode.h"
#include "scene2d/nodes/NodeTestScene.h"
#include "scene2d/nodes/SequenceNode.h"
#include "scene2d/nodes/VariantsNode.h"

namespace Scenara::Player {
namespace {

using Scene2DNodes::AnchorNode;
using Scene2DNodes::ImageNode;
using Scene2DNodes::SequenceNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::VariantsNode;
using Testing::NodeTestScene;

// Checks where an anchor lands in the world, which sequence frame is shown as time passes, and
// which variants child a variable picks. The helpers make descriptions, Build turns them into live
// nodes, Update on the root moves time forward, and Shown or ShownFrames reads the outcome from
// the image objects. The images share one size, path and layer, so a test tells them apart by id
// alone.
std::shared_ptr<ImageNode::Description> Solid(const std::string& id) {
  auto d = std::make_shared<ImageNode::Description>();
  d->id = id;
  d->path = "";
  d->layer = "bg";
  d->w = d->h = 4;
  return d;
}

// Whether the node with that id is an image node whose object is shown.
bool Shown(NodeTestScene& s, const std::string& id) {
  // The cast gives null for a null from Find as well as for a node of another kind, so both count
  // as not shown.
  auto* image = dynamic_cast<ImageNodeInstance*>(s.Find(id));
  return image != nullptr && image->GetObject()->ActiveSelf();
}

TEST(AnchorNodeTest, WorldPlacementThroughTheParentGroup) {
  NodeTestScene s;
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "g";
  group->x = 10;
  group->scale = 2;
  auto anchor = std::make_shared<AnchorNode::Description>();
  anchor->id = "hand";
  anchor->layer = "fg";
  anchor->x = 100;
  anchor->y = 50;
  group->AddChild(anchor);
  s.Build(*group);
  auto* a = dynamic_cast<AnchorNodeInstance*>(s.Find("hand"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetLayer(), "fg");
  // The group's scale applies to the anchor's offset before the group's position is added: 10 + 2
  // * 100 = 210, and 0 + 2 * 50 = 100 for y.
  EXPECT_FLOAT_EQ(a->GetWorldPosition().x, 210);
  EXPECT_FLOAT_EQ(a->GetWorldPosition().y, 100);
  EXPECT_FLOAT_EQ(a->GetWorldScale(), 2);
  // Flipping mirrors the offset about the group's origin, so x becomes 10 - 2 * 100 = -190.
  dynamic_cast<TransformNodeInstance*>(s.Find("g"))->SetFlipped(true);
  EXPECT_FLOAT_EQ(a->GetWorldScale(), 2);  // reported positive
  EXPECT_FLOAT_EQ(a->GetWorldPosition().x, 10 - 200);

  AnchorNode factory;
  auto noLayer = std::make_shared<AnchorNode::Description>();
  noLayer->id = "none";
  // Create is called directly so that its result can be checked. Null does not mean that no node
  // was added, as the lookup below shows.
  EXPECT_EQ(factory.Create(s.context, *noLayer, s.root.get()), nullptr);
  // It joined the list without a transform: the defaults answer.
  auto* orphan = dynamic_cast<AnchorNodeInstance*>(s.root->FindChild("none"));
  ASSERT_NE(orphan, nullptr);
  EXPECT_FLOAT_EQ(orphan->GetWorldScale(), 1);
  EXPECT_FLOAT_EQ(orphan->GetWorldPosition().x, 0);
}

// The frames cover 0 to 0.5, 0.5 to 1 and 1 to 2 seconds, 2 in total. A frame's start belongs to
// it and its end to the next one.
std::shared_ptr<SequenceNode::Description> ThreeFrames(bool loop) {
  auto seq = std::make_shared<SequenceNode::Description>();
  seq->id = "seq";
  seq->loop = loop;
  seq->AddFrame(Solid("f0"), 0.5f);
  seq->AddFrame(Solid("f1"), 0.5f);
  seq->AddFrame(Solid("f2"), 1.0f);
  return seq;
}

// Joins the ids of all frames shown, so two frames shown at once would give "f0f1" and fail the
// comparison, and an empty string means none.
std::string ShownFrames(NodeTestScene& s) {
  std::string out;
  for (const char* id : {"f0", "f1", "f2"})
    if (Shown(s, id)) out += id;
  return out;
}

TEST(SequenceNodeTest, ShowsOnlyTheCurrentFrame) {
  struct Case {
    bool loop;
    // Each step is a separate Update and the sequence adds them up: 0.5 + 0.25 = 0.75 falls in f1.
    // A one-shot that reaches exactly 2 has already ended and shows nothing.
    std::vector<float> steps;
    std::string shown;
  } cases[] = {
      {true, {0.25f}, "f0"},
      {true, {0.5f, 0.25f}, "f1"},
      {true, {2.5f}, "f1"},  // wraps to 0.5
      {true, {1.0f, 0.5f}, "f2"},
      {false, {2.0f}, ""},
      {false, {1.5f, 1.0f}, ""},
  };
  for (const Case& c : cases) {
    // The trace reads the first step, so a case needs at least one.
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " first step " << c.steps[0]);
    NodeTestScene s;
    s.Build(*ThreeFrames(c.loop));
    for (float dt : c.steps) s.root->Update(dt);
    EXPECT_EQ(ShownFrames(s), c.shown);
  }
}

TEST(SequenceNodeTest, OneShotRestartsOnVisibilityChangeAndLoopKeepsItsTime) {
  NodeTestScene s;
  s.Build(*ThreeFrames(false));
  auto* seq = dynamic_cast<SequenceNodeInstance*>(s.Find("seq"));
  ASSERT_NE(seq, nullptr);
  EXPECT_FLOAT_EQ(seq->Total(), 2.0f);
  s.root->Update(3);
  EXPECT_EQ(ShownFrames(s), "");
  // Hiding and showing sets a finished one-shot back to its start, so the next 0.1 s falls in f0.
  // Without that its time would still lie past the end.
  seq->SetVisible(false);
  seq->SetVisible(true);
  s.root->Update(0.1f);
  EXPECT_EQ(ShownFrames(s), "f0");

  NodeTestScene l;
  l.Build(*ThreeFrames(true));
  auto* loop = dynamic_cast<SequenceNodeInstance*>(l.Find("seq"));
  l.root->Update(0.75f);
  loop->SetVisible(false);
  loop->SetVisible(true);
  // A loop goes through the same hide and show without losing its 0.75 s.
  EXPECT_FLOAT_EQ(loop->Time(), 0.75f);
}

// The node plays its description's own list: a frame added to the description after the build
// plays (here one showing the first frame's child again), while the loop keeps its first total.
// A copy of the description has a list of its own.
TEST(SequenceNodeTest, FramesAddedToTheDescriptionLaterArePlayed) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(testing::Message() << "loop " << loop);
    NodeTestScene s;
    auto seq = std::make_shared<SequenceNode::Description>();
    seq->id = "seq";
    seq->loop = loop;
    seq->AddFrame(Solid("f0"), 0.5f);
    seq->AddFrame(Solid("f1"), 0.5f);
    s.Build(*seq);
    SequenceNode::Description copy = *seq;
    seq->AddFrame(Solid("f0"), 1.0f);
    EXPECT_EQ(copy.frames->size(), 2u);
    auto* node = dynamic_cast<SequenceNodeInstance*>(s.Find("seq"));
    ASSERT_NE(node, nullptr);
    // The total was fixed at the build as 0.5 + 0.5, although the delays in the list now add up to
    // 2.
    EXPECT_FLOAT_EQ(node->Total(), 1.0f);
    s.root->Update(1.5f);
    // One-shot: 1.5 s falls in the added frame. Looping: 1.5 wraps to 0.5 within the first total.
    EXPECT_EQ(Shown(s, "f0"), !loop);
    EXPECT_EQ(Shown(s, "f1"), loop);
  }
}

TEST(SequenceNodeTest, TinyTotalsAndNestedSequences) {
  NodeTestScene s;
  auto seq = std::make_shared<SequenceNode::Description>();
  seq->id = "seq";
  seq->AddFrame(Solid("f0"), 0);
  // The whole sequence lasts 0.0005 s, too short for its time to advance, so the one-second update
  // below neither ends nor wraps it.
  seq->AddFrame(Solid("f1"), 0.0005f);
  auto inner = ThreeFrames(true);
  inner->id = "inner";
  seq->AddFrame(inner, 0);  // never current
  s.Build(*seq);
  s.root->Update(1);
  EXPECT_FALSE(Shown(s, "f0"));
  EXPECT_TRUE(Shown(s, "f1"));  // time stays 0: the first frame with a positive delay
  // A frame is built even if its zero delay keeps it from ever being current, so the inner node
  // can be found.
  auto* nested = dynamic_cast<SequenceNodeInstance*>(s.Find("inner"));
  ASSERT_NE(nested, nullptr);
  EXPECT_FLOAT_EQ(nested->Time(), 0);  // the outer sequence does not update its frames
}

TEST(VariantsNodeTest, TheVariableChoosesTheOneChild) {
  auto outfits = std::make_shared<VariantsNode::Description>();
  outfits->id = "outfit";
  outfits->name = "outfit";
  (*outfits->values)["red"] = Solid("red");
  (*outfits->values)["blue"] = Solid("blue");
  // The value must match a key exactly, including case: "Blue" does not choose "blue". A variable
  // that is missing, empty or unknown chooses nothing.
  struct Case {
    NodeVariables variables;
    const char* child;  // nullptr: none
  } cases[] = {
      {{{"outfit", "blue"}}, "blue"}, {{}, nullptr}, {{{"outfit", ""}}, nullptr},
      {{{"outfit", "green"}}, nullptr}, {{{"outfit", "Blue"}}, nullptr},
  };
  for (const Case& c : cases) {
    NodeTestScene s;
    s.Build(*outfits, c.variables);
    auto* group = dynamic_cast<TransformNodeInstance*>(s.Find("outfit"));
    // The group exists even when no variant is chosen; only its child list is empty.
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), c.child ? 1u : 0u);
    if (c.child) EXPECT_TRUE(Shown(s, c.child));
  }
}

TEST(VariantsNodeTest, SwitchingHidesTheOldChildAndReusesItWhenChosenAgain) {
  auto outfits = std::make_shared<VariantsNode::Description>();
  outfits->id = "outfit";
  outfits->name = "outfit";
  (*outfits->values)["red"] = Solid("red");
  (*outfits->values)["blue"] = Solid("blue");
  NodeTestScene s;
  s.Build(*outfits, {{"outfit", "red"}});
  // Kept to compare identity after two switches; an equal id alone would not show that the node
  // was reused.
  Node* red = s.Find("red");
  // Building the same description again in the same scene updates the existing group with the new
  // variables.
  s.Build(*outfits, {{"outfit", "blue"}});
  EXPECT_FALSE(Shown(s, "red"));
  EXPECT_TRUE(Shown(s, "blue"));
  s.Build(*outfits, {{"outfit", "red"}});
  EXPECT_EQ(s.Find("red"), red);  // not built anew
  EXPECT_TRUE(Shown(s, "red"));
  EXPECT_FALSE(Shown(s, "blue"));
  // The child not chosen stays in the group, hidden, so three builds leave two children.
  EXPECT_EQ(dynamic_cast<TransformNodeInstance*>(s.Find("outfit"))->Children().size(), 2u);
}

}  // namespace
}  // namespace Scenara::Player
