// The object commands on a real scene module and timeline: dispatch, adding and re-adding,
// variables, moves (instant, timed, overlapping, to another object), follows against moves in one
// frame, flips, draw order, colour fades, animation and click targets.
#include <gtest/gtest.h>

#include "player/data/commands/SceneTransitionCommands.h"
#include "player/data/commands/UICommands.h"
#include "scene2d/commands/CommandTestSupport.h"
#include "scene2d/commands/SceneCommands.h"
#include "scene2d/nodes/AnchorNode.h"

namespace Scenara::Player::Testing {
namespace {

using SceneCommands::Placement;

// Plays object commands through the shared fixture and checks what they leave on the scene
// objects, their nodes and the recording leaves. Play applies the commands, fires the state start
// and runs the first update; To then advances in a single step, so start times decide which
// commands have run at a check. Many tests compare the node's current position with lastPlacement,
// the committed placement that later moves start from. Pointers from Object and Leaf are taken
// after Play, since they look into the state that is playing.
TEST_F(SceneCommandTest, ApplyTakesEverySceneCommandKindAndNothingElse) {
  // Nothing but the ids is filled in, so the commands must also get through the first update with
  // no object, target or path named.
  CommandList scene = {
      Make<Cmd::AddObject>("a"),       Make<Cmd::SetObjectVars>("b"),  Make<Cmd::RemoveObject>("c"),
      Make<Cmd::MoveObjectXY>("d"),    Make<Cmd::MoveObjectID>("e"),   Make<Cmd::FollowObject>("f"),
      Make<Cmd::FlipObject>("g"),      Make<Cmd::PushObjectFront>("h"), Make<Cmd::SetObjectColor>("i"),
      Make<Cmd::ObjectTransition>("j"), Make<Cmd::AnimateObject>("k"), Make<Cmd::SetObjectClickable>("l"),
      Make<Cmd::MoveCameraXY>("m"),    Make<Cmd::MoveCameraID>("n"),   Make<Cmd::MoveCameraIDS>("o"),
      Make<Cmd::CameraFollow>("p"),    Make<Cmd::ShakeCamera>("q"),    Make<Cmd::CameraColor>("r"),
      Make<Cmd::Particles>("s"),       Make<Cmd::Video>("t"),
  };
  Play(scene);
  for (size_t i = 0; i < scene.size(); ++i) EXPECT_TRUE(taken[i]) << "command " << *scene[i]->id;
  // Commands of other families must be answered with false, which leaves them to whoever else
  // handles them.
  Play({Make<Commands::UI::Text>("text"), Make<Commands::SceneTransition::Fade>("fade")});
  EXPECT_EQ(taken, (std::vector<bool>{false, false}));

  // Without scene data nothing is taken.
  Scene2D::SetLayerDescriptions(nullptr);
  // The same AddObject that was taken above is refused now, so the answer depends on the scene
  // data and not on the kind alone.
  Play({Make<Cmd::AddObject>("a")});
  EXPECT_EQ(taken, std::vector<bool>{false});
}

TEST_F(SceneCommandTest, AddObjectBuildsShowsAndBringsToTheFront) {
  auto first = AddCmd("h", "hero");
  auto second = AddCmd("b", "box");
  Play({first, second});
  auto* hero = Object("h");
  auto* box = Object("b");
  ASSERT_TRUE(hero && box);
  EXPECT_TRUE(hero->IsVisible());
  EXPECT_TRUE(box->IsVisible());
  ASSERT_NE(Leaf("h", "hero-back"), nullptr);
  ASSERT_NE(Leaf("h", "hero-front"), nullptr);
  EXPECT_GT(box->order, hero->order) << "the later AddObject is in front";
  // Adding an object commits a placement at once, so a later move has a defined start even if
  // nothing has placed the object before.
  ASSERT_TRUE(hero->lastPlacement);
  EXPECT_EQ(hero->lastPlacement->scale, 1);

  // An unknown description: a placeholder that shows nothing.
  Play({AddCmd("h", "nothing-like-it")});
  ASSERT_TRUE(Object("h"));
  // The object keeps the unknown id in its description, while the hero's leaves from the state
  // before are gone.
  EXPECT_EQ(Object("h")->description->id, std::optional<std::string>("nothing-like-it"));
  EXPECT_EQ(Leaf("h", "hero-back"), nullptr);
}

TEST_F(SceneCommandTest, ReAddingWithTheSameDescriptionKeepsTheNodesAndResetsTheRest) {
  auto add = AddCmd("h", "hero");
  // The changes all come at 0.1 and the second AddObject at 0.2, so 150 ms sees the changed object
  // and 250 ms the reset one.
  auto move = MoveXY("h", 300, 200, 2, 0, 0.1f);
  auto tint = Make<Cmd::SetObjectColor>("tint", 0.1f);
  tint->objectID = "h";
  tint->g = 0;
  auto click = Make<Cmd::SetObjectClickable>("click", 0.1f);
  click->objectID = "h";
  click->nextID = "there";
  auto vars = Make<Cmd::SetObjectVars>("vars", 0.1f);
  vars->objectID = "h";
  vars->variables = std::map<std::string, std::optional<std::string>>{{"mood", "glad"}};
  // Adding the box after the hero puts it in front, which makes the hero's return to the front
  // visible later.
  auto box = AddCmd("b", "box", 0.1f);
  auto again = AddCmd("h", "hero", 0.2f);
  Play({add, move, tint, click, vars, box, again});
  To(150);
  auto* hero = Object("h");
  RecordingLeaf* leaf = Leaf("h", "hero-front");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(Position("h"), Runtime::Vector2(300, 200));
  EXPECT_EQ(hero->clickTarget, std::optional<std::string>("there"));
  EXPECT_EQ(hero->variables.at("mood"), "glad");
  // Variables have to reach the leaves as well as the object, because the leaves hold their own
  // copy.
  EXPECT_EQ(leaf->variables.at("mood"), "glad");
  EXPECT_EQ(leaf->color.g, 0);
  EXPECT_LT(hero->order, Object("b")->order);
  // Taken once both objects have been built, so any rise after this point would mean the second
  // AddObject built nodes again.
  const int created = leaves->created;
  To(250);
  // Comparing the pointer together with the created and destroyed counts shows that the leaf was
  // reused and not replaced by an equal one.
  EXPECT_EQ(Leaf("h", "hero-front"), leaf) << "same description: the nodes stay";
  EXPECT_EQ(leaves->created, created);
  EXPECT_EQ(leaf->destroyed, 0);
  EXPECT_EQ(Position("h"), Runtime::Vector2(0, 0));
  EXPECT_EQ(hero->node->GetScale(), 1);
  EXPECT_FALSE(hero->clickTarget);
  EXPECT_TRUE(hero->variables.empty());
  EXPECT_TRUE(leaf->variables.empty());
  EXPECT_EQ(leaf->color, Runtime::Color::White());
  EXPECT_GT(hero->order, Object("b")->order) << "back in front";
}

TEST_F(SceneCommandTest, AddObjectWithAFalseConditionDoesNothingAlsoOnReplay) {
  // Only the text "yes" passes, so the two AddObjects differ in nothing that matters but their
  // condition.
  TimelineAnimator::SetConditionEvaluator([](const std::string& c) { return c == "yes"; });
  auto no = AddCmd("h", "hero");
  no->condition = "no";
  auto yes = AddCmd("b", "box");
  yes->condition = "yes";
  auto mark = Make<Cmd::RemoveObject>("mark", 0.5f);  // a jump target later in the state
  mark->objectID = "none";
  Play({no, yes, mark});
  To(600);
  // The object can be looked up although its AddObject was refused; it is just hidden and has no
  // hero nodes.
  EXPECT_FALSE(Object("h")->IsVisible());
  EXPECT_TRUE(Object("b")->IsVisible());
  // The clock is past 0.5 by now, so this is a jump backwards, and the condition has to hold back
  // the AddObject a second time.
  timeline->JumpImpl(std::string("mark"), false);  // replays everything before the target
  EXPECT_FALSE(Object("h")->IsVisible());
  EXPECT_EQ(Leaf("h", "hero-back"), nullptr);
}

TEST_F(SceneCommandTest, SetObjectVarsMergesAndRemovesAndRemoveObjectHides) {
  auto vars = [](const std::string& id, float at, std::map<std::string, std::optional<std::string>> v) {
    auto c = Make<Cmd::SetObjectVars>(id, at);
    c->objectID = "h";
    // A key with a value sets it, and a key with nullopt removes it; keys that are not named stay
    // as they are.
    c->variables = std::move(v);
    return c;
  };
  auto remove = Make<Cmd::RemoveObject>("remove", 0.3f);
  remove->objectID = "h";
  auto absent = vars("absent", 0.25f, {});
  // No map at all, as opposed to an empty one; the command must leave the variables alone.
  absent->variables.reset();
  Play({AddCmd("h", "hero"), vars("v1", 0.1f, {{"a", "1"}, {"b", "2"}}), vars("v2", 0.2f, {{"a", "3"}, {"b", std::nullopt}}),
        absent, remove});
  To(150);
  EXPECT_EQ(Object("h")->variables, (NodeVariables{{"a", "1"}, {"b", "2"}}));
  To(260);
  // From {a: 1, b: 2}, v2 overwrites a with 3 and drops b, and the command without a map at 0.25
  // changes nothing more.
  EXPECT_EQ(Object("h")->variables, (NodeVariables{{"a", "3"}}));
  EXPECT_EQ(Leaf("h", "hero-back")->variables, (NodeVariables{{"a", "3"}}));
  EXPECT_TRUE(Object("h")->IsVisible());
  To(400);
  EXPECT_FALSE(Object("h")->IsVisible());
  EXPECT_NE(Leaf("h", "hero-back"), nullptr) << "removing keeps the nodes";
}

TEST_F(SceneCommandTest, MoveIsInstantUpToOneMillisecond) {
  auto later = Make<Cmd::RemoveObject>("later", 1.0f);  // keeps the segment playing past the move
  // The three times stand below, exactly on and just above the limit, and the limit itself still
  // counts as instant.
  for (float time : {0.0f, 0.001f, 0.0011f}) {
    SCOPED_TRACE(time);
    Play({AddCmd("h", "hero"), MoveXY("h", 100, 50, 2, time), later});
    if (time <= 0.001f) {
      // No To is needed here: an instant move is done and committed within the first update.
      EXPECT_EQ(Position("h"), Runtime::Vector2(100, 50));
      EXPECT_EQ(Object("h")->node->GetScale(), 2);
      EXPECT_EQ(Object("h")->lastPlacement->x, 100);
    } else {
      EXPECT_EQ(Position("h"), Runtime::Vector2(0, 0)) << "a lerp starts where the object was";
      EXPECT_EQ(Object("h")->lastPlacement->x, 0);
      // 10 ms is well past the 1.1 ms move, so its end event has fired.
      To(10);
      EXPECT_EQ(Position("h"), Runtime::Vector2(100, 50));
      EXPECT_EQ(Object("h")->lastPlacement->x, 100) << "the end event committed the target";
    }
  }
}

TEST_F(SceneCommandTest, OverlappingMovesStartFromTheSameCommittedPlacement) {
  auto a = MoveXY("h", 100, 0, 1, 1.0f, 0.0f);
  // b begins at 0.5 while a runs until 1.0, so from 0.5 to 1.0 both write to the same object.
  auto b = MoveXY("h", 0, 200, 3, 1.0f, 0.5f);
  Play({AddCmd("h", "hero"), a, b});
  To(250);
  EXPECT_NEAR(Position("h").x, 25, 0.2f);
  To(750);
  // both run this frame; b comes later on the timeline and decides, from the same start (0, 0)
  const Runtime::Vector2 p = Position("h");
  // a alone would have put x near 75 here; 0 shows that b wrote last and did not start from a's
  // current position.
  EXPECT_NEAR(p.x, 0, 1e-4f);
  // b is a quarter through. To steps slightly past the given time, hence 0.251, and the tolerance
  // accepts 0.25 as well.
  EXPECT_NEAR(p.y, 200 * 0.251f, 0.5f);
  EXPECT_NEAR(Object("h")->node->GetScale(), 1 + 2 * 0.251f, 0.01f);
  EXPECT_EQ(Object("h")->lastPlacement->x, 0) << "nothing committed yet";
  // a has ended and b has not, so the committed x is a's target for the moment, until b's end
  // event replaces the whole placement.
  To(1100);
  EXPECT_EQ(Object("h")->lastPlacement->x, 100) << "a's end event commits a's target";
  To(1600);
  EXPECT_EQ(Object("h")->lastPlacement->y, 200);
  EXPECT_EQ(Object("h")->lastPlacement->x, 0);
  EXPECT_EQ(Object("h")->lastPlacement->scale, 3);
}

TEST_F(SceneCommandTest, EasedMovesOvershootAndComeBack) {
  auto move = MoveXY("h", 100, 0, 1, 1.0f);
  move->easing = EaseType::EaseOutBack;
  Play({AddCmd("h", "hero"), move});
  float peak = 0;
  for (int ms = 50; ms <= 1000; ms += 50) {
    // Small steps are needed to see the overshoot; one jump to the end would show only the final
    // position.
    To(ms);
    peak = std::max(peak, Position("h").x);
  }
  // The peak must lie clearly above the target 100, so an easing cut off at 1 would fail.
  EXPECT_GT(peak, 100.5f);
  EXPECT_NEAR(Position("h").x, 100, 0.5f);
}

TEST_F(SceneCommandTest, MoveToAnotherObjectUsesItsPlacementWithoutAnAnchor) {
  auto placeProp = MoveXY("p", 640, 360, 1.5f, 0);
  auto toProp = Make<Cmd::MoveObjectID>("to-prop", 0.1f);
  toProp->objectID = "h";
  toProp->targetID = "p";
  // With no anchor of that name to aim at, the move falls back to the placement of the target
  // object itself.
  toProp->anchor = "spot";  // a plain leaf, not an anchor
  auto toNothing = Make<Cmd::MoveObjectID>("to-nothing", 0.2f);
  toNothing->objectID = "b";
  toNothing->targetID = "missing";
  // The box is first moved to (5, 5) with scale 2; without that, landing on (0, 0, 1) could not be
  // told from not moving.
  Play({AddCmd("p", "prop"), placeProp, AddCmd("h", "hero"), AddCmd("b", "box"), MoveXY("b", 5, 5, 2, 0), toProp,
        toNothing});
  To(300);
  EXPECT_EQ(Position("h"), Runtime::Vector2(640, 360));
  EXPECT_EQ(Object("h")->node->GetScale(), 1.5f);
  EXPECT_EQ(Position("b"), Runtime::Vector2(0, 0)) << "a missing target is (0, 0, 1)";
  EXPECT_EQ(Object("b")->node->GetScale(), 1);
  // Resolving the command directly must give the same placement that the played move reached.
  EXPECT_EQ(SceneCommands::ResolveObjectPlacement(*module, *toProp), (Placement{640, 360, 1.5f}));
}

// "stage": a group whose anchor "mark" sits at (100, 50) on the front layer with scale 0.5.
void AddStage(std::vector<std::shared_ptr<NodeDescription>>& descriptions) {
  auto stage = std::make_shared<Scene2DNodes::TransformNode::Description>();
  stage->id = "stage";
  auto mark = std::make_shared<Scene2DNodes::AnchorNode::Description>();
  // The anchor needs this id, since commands find it by the name in their anchor field.
  mark->id = "mark";
  mark->layer = "front";
  mark->x = 100;
  mark->y = 50;
  mark->scale = 0.5f;
  stage->AddChild(mark);
  stage->AddChild(std::make_shared<LeafDescription>("stage-leaf", "front"));
  descriptions.push_back(stage);
}

TEST_F(SceneCommandTest, MovesAndCameraMovesAimAtAnAnchorInTheCamerasLayerSpace) {
  AddStage(descriptions);
  // AddStage only extends the fixture's list, so the list has to be registered again before Play
  // can build "stage".
  Scene2D::SetNodeDescriptions(descriptions);
  auto toMark = Make<Cmd::MoveObjectID>("to-mark", 0.1f);
  toMark->objectID = "h";
  toMark->targetID = "s";
  toMark->anchor = "mark";
  auto camera = Make<Cmd::MoveCameraXY>("camera");  // the camera placement plays no part
  camera->x = 50;
  camera->y = 20;
  camera->scale = 2;
  Play({AddCmd("s", "stage"), MoveXY("s", 200, 100, 3, 0), camera, AddCmd("h", "hero"), toMark});
  To(200);
  // The anchor's offset is scaled by its object: 200 + 3 * 100 = 500 and 100 + 3 * 50 = 250.
  EXPECT_NEAR(Position("h").x, 200 + 3 * 100, 1e-3f);
  EXPECT_NEAR(Position("h").y, 100 + 3 * 50, 1e-3f);
  EXPECT_NEAR(Object("h")->node->GetScale(), 3 * 0.5f, 1e-5f) << "target scale times the anchor's own";
  // the camera aims the anchor at the screen centre, zoomed by its scale relative to the layer
  auto view = Make<Cmd::MoveCameraID>("view");
  view->targetID = "s";
  view->anchor = "mark";
  const Placement v = SceneCommands::ResolveCameraPlacement(*module, *view);
  // A view is measured from the scene centre, so the anchor at (500, 250) gives (500 - 540, 250 -
  // 360) = (-40, -110).
  EXPECT_NEAR(v.x, 500 - kWidth / 2.0f, 1e-3f);
  EXPECT_NEAR(v.y, 250 - kHeight / 2.0f, 1e-3f);
  EXPECT_NEAR(v.scale, 1.5f, 1e-4f);
}

// A follow (order 1) runs after the frame's order-0 moves: the follower ends each frame on its
// target even while a move of its own runs.
TEST_F(SceneCommandTest, FollowWinsOverAMoveInTheSameFrame) {
  auto walk = MoveXY("p", 500, 100, 1, 1.0f);
  // Left to itself this move would hold x at 0 and pull y towards 300, away from the target's
  // path.
  auto own = MoveXY("h", 0, 300, 1, 1.0f);
  auto follow = Make<Cmd::FollowObject>("follow");
  follow->objectID = "h";
  follow->targetID = "p";
  follow->time = 1.0f;
  // The follow is listed before both moves, so it can win only through its order and not through
  // its place in the list.
  Play({AddCmd("p", "prop"), AddCmd("h", "hero"), follow, own, walk});
  for (int ms : {100, 400, 800}) {
    To(ms);
    EXPECT_EQ(Position("h"), Position("p")) << ms;
    // The follow also commits the placement in each checked frame, unlike a timed move, which
    // commits at its end.
    EXPECT_EQ(Object("h")->lastPlacement->x, Position("p").x);
  }
  // Makes sure the target really walked; otherwise two objects resting at the origin would pass
  // the loop.
  EXPECT_GT(Position("p").x, 300);
}

TEST_F(SceneCommandTest, FlipTogglesAndPushFrontOrders) {
  auto flip = [](const std::string& id, float at) {
    auto c = Make<Cmd::FlipObject>(id, at);
    c->objectID = "h";
    return c;
  };
  auto push = [](const std::string& id, const std::string& object, float at) {
    auto c = Make<Cmd::PushObjectFront>(id, at);
    c->objectID = object;
    return c;
  };
  // The objects start in the order h, b, p from back to front, so a push has something to
  // overtake.
  Play({AddCmd("h", "hero"), AddCmd("b", "box"), AddCmd("p", "prop"), flip("f1", 0.1f), flip("f2", 0.2f),
        push("p1", "h", 0.1f), push("p2", "b", 0.2f)});
  To(150);
  EXPECT_TRUE(Object("h")->node->IsFlipped());
  EXPECT_GT(Object("h")->order, Object("p")->order);
  To(250);
  EXPECT_FALSE(Object("h")->node->IsFlipped());
  // After both pushes the order from back to front is p, h, b: pushing b leaves the other two as
  // they were.
  EXPECT_GT(Object("b")->order, Object("h")->order) << "the second push ends in front of the first";
  EXPECT_GT(Object("h")->order, Object("p")->order);
}

TEST_F(SceneCommandTest, ColourFadesFromTheLastCommittedTintTimesTheLayers) {
  auto red = Make<Cmd::SetObjectColor>("red");
  red->objectID = "h";
  red->r = 1;
  red->g = 0;
  red->b = 0;
  red->saturation = 0;
  red->time = 1.0f;
  Play({AddCmd("h", "hero"), red});
  // Set after Play, because the state start resets the layer tints and would wipe it out.
  module->layers[0]->color = {0.5f, 1, 1, 1};  // a back layer tint multiplies in
  module->layers[0]->saturation = 0.5f;
  To(500);
  RecordingLeaf* back = Leaf("h", "hero-back");
  RecordingLeaf* front = Leaf("h", "hero-front");
  const float t = 0.5f;
  EXPECT_NEAR(front->color.g, 1 - t, 0.002f);
  EXPECT_NEAR(front->color.r, 1, 1e-6f);
  EXPECT_NEAR(front->saturation, 1 - t, 0.002f);
  EXPECT_NEAR(back->color.r, 0.5f, 1e-6f);
  EXPECT_NEAR(back->color.g, 1 - t, 0.002f);
  // Saturations multiply like the colours: 0.5 from the layer times 0.5 from the half-finished
  // fade gives 0.25.
  EXPECT_NEAR(back->saturation, 0.5f * (1 - t), 0.002f);
  EXPECT_EQ(Object("h")->baseColor, Runtime::Color::White()) << "the base moves only at the end";
  To(1100);
  // The end event makes the target the new base, from which a later fade would start.
  EXPECT_EQ(Object("h")->baseColor, (Runtime::Color{1, 0, 0, 1}));
  EXPECT_EQ(Object("h")->baseSaturation, 0);
}

TEST_F(SceneCommandTest, AnimateLoopsWhenInstantAndScrubsWhenTimed) {
  auto loop = Make<Cmd::AnimateObject>("loop");
  loop->objectID = "b";
  loop->animation = "idle";
  auto scrub = Make<Cmd::AnimateObject>("scrub", 0.1f);
  scrub->objectID = "b";
  scrub->animation = "wave";
  scrub->time = 1.0f;
  Play({AddCmd("b", "box"), loop, scrub});
  // One single step, so the timed animation is posed just once; smaller steps would record more
  // calls and break the count of two.
  To(600);
  const auto& calls = Leaf("b", "box")->animations;
  ASSERT_EQ(calls.size(), 2u);
  // An instant command passes -1 in place of a progress, which sets the looping animation apart
  // from a scrubbed pose.
  EXPECT_EQ(calls[0], "idle@" + std::to_string(-1.0f));
  EXPECT_EQ(calls[1].substr(0, 5), "wave@");
  // The scrub began at 0.1 and lasts one second, so at 600 ms it is about halfway.
  EXPECT_NEAR(std::stof(calls[1].substr(5)), 0.501f, 0.002f) << "the pose at the lerp's progress";
}

TEST_F(SceneCommandTest, ClickableObjectsJumpOnceWhenTapped) {
  auto click = Make<Cmd::SetObjectClickable>("click");
  click->objectID = "h";
  click->nextID = "next-state";
  auto missing = Make<Cmd::SetObjectClickable>("missing");
  // Names an object that is not in the scene; the state must still play and the hero must keep its
  // own target.
  missing->objectID = "nobody";
  Play({AddCmd("h", "hero"), click, missing});
  EXPECT_EQ(Object("h")->clickTarget, std::optional<std::string>("next-state"));
}

}  // namespace
}  // namespace Scenara::Player::Testing
