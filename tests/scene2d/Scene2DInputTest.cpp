// Scene input: taps on clickable objects, the drag mode, screen conversions and capture.
#include <gtest/gtest.h>

#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "runtime/gfx/RenderTexture.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneTestNodes.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;
using Testing::EmptyContext;
using Testing::LeafDescription;
using Testing::LeafFactory;

// A 1000 x 600 scene on a 1000 x 600 screen: one screen pixel is one scene unit, 60 pixels one
// world unit, and the screen centre is world (0, 0).
class SceneInput : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterNodeKinds();
    Scene2D::RegisterHandler<LeafDescription>(leaves);
    // The screen size comes with the input snapshot, so it is set before the scene is made and
    // laid out.
    SetPointer(false, false, {0, 0});
    module = Scenara::Testing::CreateScene(1000, 600, {Scenara::Testing::Layer("L")});
    // Boxes in world units: "wide" covers the centre and the right, "small" only the centre.
    auto wide = std::make_shared<LeafDescription>("wide", "L");
    wide->x0 = -1, wide->y0 = -1, wide->x1 = 5, wide->y1 = 1;
    auto small = std::make_shared<LeafDescription>("small", "L");
    small->x0 = -0.5f, small->y0 = -0.5f, small->x1 = 0.5f, small->y1 = 0.5f;
    // Descriptions have to be there before the timeline starts, because without them no objects
    // are prepared.
    Scene2D::SetNodeDescriptions({wide, small});
    CommandList state;
    for (auto [object, description] : {std::pair{"first", "wide"}, std::pair{"second", "small"}}) {
      auto add = std::make_shared<Cmd::AddObject>();
      add->objectID = object;
      add->descriptionID = description;
      state.push_back(add);
    }
    module->OnTimelineStart(timeline, state, context);
    // The timeline start leaves the objects hidden and without nodes. Building and showing them
    // here stands in for the AddObject events, which do not run in these tests.
    for (auto* id : {"first", "second"}) {
      auto* o = module->FindObject(id);
      o->description = module->FindDescription(id == std::string("first") ? "wide" : "small");
      Scene2D::BuildNode(context, o->description.get(), o->node.get(), o->variables);
      o->SetVisible(true);
    }
  }
  void TearDown() override {
    Scene2D::UnregisterHandler<LeafDescription>(leaves.get());
  }
  void SetPointer(bool pressed, bool released, Runtime::Vector2 at) {
    Runtime::InputSnapshot snap;
    snap.screenWidth = 1000;
    snap.screenHeight = 600;
    snap.pointerPressed = pressed;
    snap.pointerReleased = released;
    snap.pointerPosition = at;
    world.SetInput(snap);
  }
  // The input must be set before the update that reads it. The time given is 0, so nothing that
  // depends on time moves on between frames.
  void Frame(bool pressed, bool released, Runtime::Vector2 at) {
    SetPointer(pressed, released, at);
    module->UpdateModule(timeline, 0);
  }

  Runtime::World world;
  std::shared_ptr<LeafFactory> leaves = std::make_shared<LeafFactory>();
  std::shared_ptr<Scene2D> module;
  TimelineAnimator timeline;
  EmptyContext context;
};

// Both boxes cover the centre, so each tap there could go to either object. Taps go through the
// objects in map order, where "first" comes before "second", even though "second" is drawn in
// front. The drag mode picks by depth instead.
TEST_F(SceneInput, TheFirstClickableInMapOrderTakesATapWhateverTheDepth) {
  auto* first = module->FindObject("first");
  auto* second = module->FindObject("second");
  first->clickTarget = "to-first";
  second->clickTarget = "to-second";
  second->order = 10;  // in front
  module->UpdateDrawOrder();
  EXPECT_FALSE(module->IsBlocking());
  EXPECT_TRUE(module->OnInput(500, 300, 1000, 600));
  // Answering a tap uses up the target, so one choice cannot be answered twice.
  EXPECT_FALSE(first->clickTarget.has_value());
  EXPECT_EQ(second->clickTarget, "to-second");
  // The first object answered its one tap; the next tap at the centre goes to the second.
  EXPECT_TRUE(module->OnInput(500, 300, 1000, 600));
  EXPECT_FALSE(second->clickTarget.has_value());
  EXPECT_FALSE(module->OnInput(500, 300, 1000, 600));
}

TEST_F(SceneInput, AHiddenClickableKeepsItsTargetForLater) {
  auto* first = module->FindObject("first");
  first->clickTarget = "later";
  // A hidden object is passed over and its target is not used up, so it can still be tapped once
  // it is visible again.
  first->SetVisible(false);
  EXPECT_FALSE(module->OnInput(500, 300, 1000, 600));
  EXPECT_EQ(first->clickTarget, "later");
  first->SetVisible(true);
  // The pixel (10, 10) lies about 8.2 world units left of the centre, well outside "wide", whose
  // left edge is at -1.
  EXPECT_FALSE(module->OnInput(10, 10, 1000, 600));  // a miss
  EXPECT_TRUE(module->OnInput(500, 300, 1000, 600));
}

TEST_F(SceneInput, ScreenCentreIsTheSceneCentre) {
  auto c = module->ScreenToCanvas({500, 300});
  EXPECT_NEAR(c.x, 500, 1e-3);
  EXPECT_NEAR(c.y, 300, 1e-3);
  // 560 is 60 pixels right of the centre, which makes one world unit.
  auto w = Scene2D::ScreenToWorld({560, 300});
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 0, 1e-4);
}

TEST_F(SceneInput, ScreenToCanvasIgnoresTheCameraPlacement) {
  module->SetCamera({100, 0}, 2);
  auto c = module->ScreenToCanvas({500, 300});
  EXPECT_NEAR(c.x, 500, 1e-3);  // not the 600 the view centre shows
}

TEST_F(SceneInput, DragPicksTheFrontmostMovesByScreenUnitsAndEndsOnRelease) {
  std::vector<std::pair<std::string, Runtime::Vector2>> reported;
  // The callback holds a reference to `reported`, so the list has to outlive the drag mode; the
  // mode is turned off before the test ends.
  Scene2D::EnableDragMode([&](const std::string& id, Runtime::Vector2 p) { reported.emplace_back(id, p); });
  // Both boxes lie under the press. The higher order puts "second" in front once UpdateDrawOrder
  // has run.
  module->FindObject("second")->order = 3;
  module->UpdateDrawOrder();
  Frame(true, false, {500, 300});
  ASSERT_TRUE(module->draggedId);
  EXPECT_EQ(*module->draggedId, "second");
  // The object moves by the pointer's change since the press, here 60 right and 30 up. It is not
  // placed at the pointer itself.
  Frame(false, false, {560, 330});  // one world unit right: 60 scene units
  auto p = module->FindObject("second")->node->GetPosition();
  EXPECT_NEAR(p.x, 60, 1e-3);
  EXPECT_NEAR(p.y, 30, 1e-3);
  // The press alone reports nothing; the one report comes from the move.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].first, "second");
  // The release ends the drag without a last move. The pointer is 100 right of the press, but the
  // object stays at 60.
  Frame(false, true, {600, 300});
  EXPECT_FALSE(module->draggedId);
  Frame(false, false, {700, 300});
  EXPECT_NEAR(module->FindObject("second")->node->GetPosition().x, 60, 1e-3);
  // A press outside the screen picks nothing; turning the mode off clears a drag.
  Frame(true, false, {-5, 300});
  EXPECT_FALSE(module->draggedId);
  module->SetDragMode(false, {});
  Frame(true, false, {500, 300});
  EXPECT_FALSE(module->draggedId);
}

TEST_F(SceneInput, CaptureRestoresTheDeviceLayoutAfterwards) {
  // Without a texture the capture does nothing, and the next frame runs as usual.
  module->RenderToTexture(nullptr);
  Frame(false, false, {0, 0});
  EXPECT_EQ(module->screenWidth, 1000);
  auto texture = Runtime::RenderTexture::Create(200, 100);
  module->RenderToTexture(texture.get());
  // The capture lays the scene out for 200 x 100 only while it draws. Screen size and camera
  // target must be put back before it returns, or later frames would be drawn and tapped with the
  // wrong layout.
  EXPECT_EQ(module->screenWidth, 1000);
  EXPECT_EQ(module->screenHeight, 600);
  EXPECT_EQ(module->_sceneRenderCamera->TargetTexture(), nullptr);
  EXPECT_EQ(module->GetDepth(), 0);
}

}  // namespace
}  // namespace Scenara::Player
