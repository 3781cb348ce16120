// The camera commands on a real scene module and timeline: moves to a view and onto an object,
// committed views, follow against move, the seeded shake with per-layer influence, layer tints.
#include <gtest/gtest.h>

#include <cmath>

#include "scene2d/commands/CommandTestSupport.h"
#include "scene2d/commands/SceneCommands.h"

namespace Scenara::Player::Testing {
namespace {

using SceneCommands::Placement;

// Checks camera commands by playing them on the fixture's timeline and comparing two results:
// where the camera node really stands, and the view the module has committed in lastCamera. A test
// builds commands, hands them to Play, which runs the state start and the first update, and then
// steps forward with To. Expected node positions come from NodeFor, so a view is written as an
// offset from the scene centre plus a zoom. The two results are checked apart because they can
// differ, for instance in the middle of a move or with a zero zoom.
std::shared_ptr<Cmd::MoveCameraXY> CameraXY(const std::string& id, float x, float y, float scale, float time,
                                             float start = 0) {
  auto c = Make<Cmd::MoveCameraXY>(id, start);
  c->x = x;
  c->y = y;
  c->scale = scale;
  c->time = time;
  return c;
}

// Where SetCamera puts the camera node for a view.
Runtime::Vector2 NodeFor(const Placement& v, int w, int h) {
  // The zoom works about the screen centre, so the node shifts back by half the growth and then by
  // the scaled view offset. For the view (100, 0, 1.5) on 1080 x 720 this gives x = -270 - 150 =
  // -420 and y = -180.
  return {(1 - v.scale) * w / 2 - v.x * v.scale, (1 - v.scale) * h / 2 - v.y * v.scale};
}

class CameraCommandTest : public SceneCommandTest {
 protected:
  Runtime::Vector2 CameraAt() { return module->camera->GetPosition(); }
  // Reads the drawn node only; a test that cares about the committed view must check lastCamera as
  // well.
  void ExpectCameraAt(const Placement& view) {
    const Runtime::Vector2 want = NodeFor(view, kWidth, kHeight);
    EXPECT_NEAR(CameraAt().x, want.x, 1e-3f);
    EXPECT_NEAR(CameraAt().y, want.y, 1e-3f);
    EXPECT_NEAR(module->camera->GetScale(), view.scale, 1e-5f);
  }
};

TEST_F(CameraCommandTest, MoveOntoAnObjectCentresIt) {
  auto to = Make<Cmd::MoveCameraID>("to");
  to->targetID = "p";
  to->anchor = "spot";  // not an anchor: the object's own placement
  // The object stands at (640, 360) and the centre is (540, 360), so the view becomes (100, 0)
  // with the object's scale 1.5.
  Play({AddCmd("p", "prop"), MoveXY("p", kWidth / 2 + 100, kHeight / 2, 1.5f, 0), to});
  EXPECT_EQ(module->lastCamera.x, 100);
  EXPECT_EQ(module->lastCamera.y, 0);
  EXPECT_EQ(module->lastCamera.scale, 1.5f);
  ExpectCameraAt({100, 0, 1.5f});
  // the object's point (W/2 + 100, H/2) is drawn at the screen centre (W/2, H/2)
  const Runtime::Vector2 c = CameraAt();
  const float s = module->camera->GetScale();
  EXPECT_NEAR(c.x + s * (kWidth / 2 + 100), kWidth / 2, 1e-3f);
  EXPECT_NEAR(c.y + s * (kHeight / 2), kHeight / 2, 1e-3f);

  // a MoveCameraIDS aims the same way whatever its own scale
  auto ids = Make<Cmd::MoveCameraIDS>("ids");
  ids->targetID = "p";
  ids->scale = 2;
  EXPECT_EQ(SceneCommands::ResolveCameraPlacement(*module, *ids), SceneCommands::ResolveCameraPlacement(*module, *to));
  auto missing = Make<Cmd::MoveCameraID>("missing");
  // An unknown target resolves to the neutral view instead of failing.
  missing->targetID = "nobody";
  EXPECT_EQ(SceneCommands::ResolveCameraPlacement(*module, *missing), (Placement{0, 0, 1}));
}

TEST_F(CameraCommandTest, ASecondMoveStartsFromTheCommittedView) {
  Play({CameraXY("first", 100, 0, 1, 1.0f), CameraXY("second", 0, 50, 2, 1.0f, 1.5f)});
  To(500);
  ExpectCameraAt({50, 0, 1});
  To(1100);
  EXPECT_EQ(module->lastCamera.x, 100);
  // Moves the node without touching lastCamera. If the second move started from the drawn
  // position, the check at 1499 would see 999 instead of 100.
  module->SetCamera({999, 999}, 3);  // the camera drawn somewhere else meanwhile
  To(1499);
  ExpectCameraAt({100, 0, 1});
  To(2600);
  ExpectCameraAt({0, 50, 2});
  EXPECT_EQ(module->lastCamera.scale, 2);
}

TEST_F(CameraCommandTest, InstantMovesAndZoomsBelowEpsilon) {
  // 0.001 seconds still counts as instant, so the view is in place after the first update inside
  // Play.
  Play({CameraXY("a", 30, 40, 2, 0.001f)});
  ExpectCameraAt({30, 40, 2});
  Play({CameraXY("z", 10, 10, 0, 0)});
  ExpectCameraAt({0, 0, 1});  // the state start's view stays: a zero zoom places nothing
  EXPECT_EQ(module->lastCamera.scale, 0) << "the view is still committed";
}

TEST_F(CameraCommandTest, FollowWinsOverAViewMoveInTheSameFrame) {
  auto follow = Make<Cmd::CameraFollow>("follow");
  follow->targetID = "p";
  follow->time = 1.0f;
  auto walk = MoveXY("p", 800, 200, 1, 1.0f);
  // The pan is listed after the follow and would pull towards (-300, -300), so list order alone
  // would let it win.
  Play({AddCmd("p", "prop"), follow, CameraXY("pan", -300, -300, 1, 1.0f), walk});
  for (int ms : {200, 700}) {
    To(ms);
    const Runtime::Vector2 p = Position("p");
    // At 200 ms the object is near (160, 40), which makes the view about (-380, -320).
    ExpectCameraAt({p.x - kWidth / 2.0f, p.y - kHeight / 2.0f, 1});
    EXPECT_NEAR(module->lastCamera.x, p.x - kWidth / 2.0f, 1e-3f);
  }
}

TEST_F(CameraCommandTest, ShakeStaysInItsDecayingBoundsScaledByInfluenceAndRepeatsWithTheSeed) {
  auto run = [&](uint64_t seed) {
    // Seeding comes before Play so that both runs with seed 11 draw the same numbers; the steps of
    // To must match too, as the offsets are compared exactly.
    world.GetRandom().Seed(seed);
    auto shake = Make<Cmd::ShakeCamera>("shake");
    // The list mixes real layers with an empty entry and an unknown name, which must not disturb
    // the others.
    shake->layers = std::vector<std::optional<std::string>>{"back", std::nullopt, "front", "nowhere"};
    shake->amountX = 10;
    shake->amountY = 0;
    shake->time = 1.0f;
    Play({AddCmd("h", "hero"), CameraXY("at", 20, 10, 1, 0), shake});
    std::vector<float> offsets;
    for (int ms = 100; ms <= 1100; ms += 100) {
      To(ms);
      const float t = std::min(1.0f, ms * 0.001f);
      const Runtime::Vector2 cam = CameraAt();
      const Runtime::Vector3 front = module->camera->GetTransform("front")->LocalPosition();
      const Runtime::Vector3 back = module->camera->GetTransform("back")->LocalPosition();
      // The front layer without a shake sits exactly at the camera node, so the difference is the
      // shake alone.
      const float dx = front.x - cam.x;
      // The bound shrinks linearly: at 300 ms it is 10 * 0.7 = 7, plus a little slack for the
      // clock.
      EXPECT_LE(std::fabs(dx), 10 * (1 - t) + 0.02f) << ms;
      EXPECT_NEAR(front.y, cam.y, 1e-4f);
      EXPECT_NEAR(back.x - cam.x * 0.5f, dx * 0.5f, 1e-3f) << "half as far on the layer of influence 0.5";
      EXPECT_NEAR(back.y, cam.y * 0.5f, 1e-4f);
      offsets.push_back(dx);
    }
    EXPECT_NEAR(offsets.back(), 0, 1e-4f) << "the last step leaves the layers unshaken";
    return offsets;
  };
  const auto a = run(11);
  const auto b = run(11);
  const auto c = run(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  int moved = 0;
  for (float dx : a) moved += std::fabs(dx) > 0.01f;
  // Random offsets may fall near zero, so only five of the eleven samples have to show a visible
  // shift.
  EXPECT_GE(moved, 5);
}

TEST_F(CameraCommandTest, ShakeWithoutLayersChangesNothing) {
  // The layers field stays unset here, and the camera keeps its neutral view, so an unshaken front
  // layer is at x = 0.
  auto shake = Make<Cmd::ShakeCamera>("shake");
  shake->amountX = 10;
  shake->time = 1.0f;
  Play({AddCmd("h", "hero"), shake});
  To(300);
  EXPECT_NEAR(module->camera->GetTransform("front")->LocalPosition().x, 0, 1e-6f);
}

TEST_F(CameraCommandTest, CameraColorTintsOnlyTheNamedLayers) {
  auto tint = Make<Cmd::CameraColor>("tint");
  tint->layers = std::vector<std::optional<std::string>>{"back"};
  tint->r = 0;
  tint->g = 0.5f;
  tint->b = 1;
  tint->saturation = 0;
  tint->time = 1.0f;
  auto dusk = Make<Cmd::SetObjectColor>("dusk");
  dusk->objectID = "h";
  dusk->r = 0.5f;
  Play({AddCmd("h", "hero"), dusk, tint});
  To(500);
  RecordingLeaf* back = Leaf("h", "hero-back");
  RecordingLeaf* front = Leaf("h", "hero-front");
  // Halfway the layer's red is 0.5 and the object's red is 0.5, so the leaf shows 0.25.
  EXPECT_NEAR(back->color.r, 0.5f * 0.5f, 1e-3f) << "layer tint times object tint";
  EXPECT_NEAR(back->color.g, 0.75f, 1e-3f);
  EXPECT_NEAR(back->saturation, 0.5f, 1e-3f);
  EXPECT_EQ(front->color, (Runtime::Color{0.5f, 1, 1, 1})) << "the other layer keeps its tint";
  EXPECT_EQ(front->saturation, 1);
  To(1100);
  // The base colour takes the target once the fade has ended; layers[0] is "back" and layers[1] is
  // "front", as the fixture creates them.
  EXPECT_EQ(module->layers[0]->baseColor, (Runtime::Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(module->layers[1]->baseColor, Runtime::Color::White());
  // instant form
  auto now = Make<Cmd::CameraColor>("now");
  now->layers = std::vector<std::optional<std::string>>{"front"};
  now->g = 0;
  Play({AddCmd("h", "hero"), now});
  EXPECT_EQ(Leaf("h", "hero-front")->color, (Runtime::Color{1, 0, 1, 1}));
  EXPECT_EQ(Leaf("h", "hero-back")->color, Runtime::Color::White()) << "a state start resets layer tints";
}

}  // namespace
}  // namespace Scenara::Player::Testing
