// The slot machine built from its content folder: every part loads, the game registers with the
// symbols the client can name, the screen's taps reach the game through the background and its
// buttons, and the layout follows the screen's shape.
#include "app/minigame/JackpotScene.h"

#include <gtest/gtest.h>

#include "content/TempFolder.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

namespace Scenara::Player::DramaApp {
namespace {

// Input goes through a queue so that it lands inside a frame: a test queues a call on the
// collector and the next Step delivers it. The folder is declared before the preferences because
// their initializer uses its path, and members are built in the order of declaration.
struct SceneRig {
  Player::Testing::TempFolder folder;
  Runtime::Preferences prefs{folder.Path() / "preferences.json"};
  Runtime::Random random{5};
  Runtime::World world;
  Runtime::InputCollector input;
  JackpotContent content = JackpotContent::Load();
  std::shared_ptr<Jackpot> game;
  int width, height;

  // One frame of no length runs before the build, so the world already has an input snapshot with
  // the screen size when the scene is made. The null registry in the options makes the game
  // register with the shared one, which is where the tests look for it.
  explicit SceneRig(int w = 540, int h = 960) : width(w), height(h) {
    Step(0);
    JackpotSceneOptions options;
    options.game = {&random, &prefs, nullptr};
    game = JackpotScene::Build(world, content, options);
  }
  // The order matters: the collector starts a new frame, takes the size and the queued events, and
  // only then is its snapshot handed to the world, which reads it in the step. The queue is
  // emptied so an event is delivered in one frame only.
  void Step(double dt = 0.0334) {
    input.BeginFrame();
    input.SetScreenSize(width, height);
    for (auto& e : queued) e(input);
    queued.clear();
    world.SetInput(input.Snapshot());
    world.Step(dt);
  }
  void Seconds(double s) {
    // 0.6 seconds gives 18 frames of 0.0334 s, about 0.601 s in all, so the run comes out slightly
    // longer than asked.
    for (int i = 0; i < static_cast<int>(s * 30); ++i) Step();
  }
  // Press and release go into two separate frames, so the world sees the pointer held down in one
  // step and let go in the next.
  void Tap(Runtime::Vector2 at) {
    queued.push_back([at](Runtime::InputCollector& in) { in.PointerDown(at); });
    Step();
    queued.push_back([at](Runtime::InputCollector& in) { in.PointerUp(at); });
    Step();
  }
  Runtime::Vector2 ScreenOf(const Runtime::Object& o) {
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the rectangle,
    // which the game's own camera then turns into a screen point.
    Runtime::Vector3 c[4];
    o.GetRectTransform()->GetWorldCorners(c);
    const auto s = game->Parts().camera->WorldToScreenPoint({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, c[0].z});
    return {s.x, s.y};
  }
  std::vector<std::function<void(Runtime::InputCollector&)>> queued;
};

TEST(JackpotSceneTest, TheContentFolderMakesAWholeGame) {
  // The sink is made before the rig so that it also catches errors logged while the content loads
  // and the scene is built.
  Runtime::CapturingLogSink log;
  SceneRig rig;
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(rig.content.missing.empty()) << rig.content.missing.front();
  EXPECT_EQ(rig.content.symbolNames, JackpotContent::SymbolNames());
  EXPECT_EQ(rig.content.clips.size(), 8u);
  ASSERT_TRUE(rig.game);
  EXPECT_EQ(MinigameRegistry::Shared().GetNames(), std::vector<std::string>{"slot"});
  EXPECT_EQ(log.Count(Runtime::LogLevel::Error), 0u);
  const JackpotParts& p = rig.game->Parts();
  for (const auto& glow : p.glows) EXPECT_TRUE(glow && glow->GetSprite());
  EXPECT_TRUE(p.coins && p.stars && p.bgmSource && p.bgmSource->Clip());
}

TEST(JackpotSceneTest, TheBackgroundTakesTheTapsAndTheButtonsTheirOwn) {
  SceneRig rig;
  ASSERT_TRUE(rig.game);
  int requests = 0, exits = 0;
  // A tap starts a play only while the game is marked available.
  MinigameRegistry::Shared().SetAvailable(true);
  MinigameRegistry::Shared().StartGame(
      "slot", [&](MinigameResultCallback) { ++requests; }, [] {}, [&] { ++exits; });
  // This outlasts the fade-in, during which a tap would be ignored.
  rig.Seconds(0.6);
  const Runtime::Vector2 centre{270, 480};
  rig.Tap(centre);
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Requesting);
  EXPECT_EQ(requests, 1);
  // The sound buttons swap over.
  rig.Tap(rig.ScreenOf(*rig.game->Parts().muteBtn->GetObject()));
  EXPECT_EQ(rig.prefs.GetInt(Jackpot::kMutePreference), 1);
  EXPECT_TRUE(rig.game->Parts().unmuteBtn->GetObject()->ActiveSelf());
  rig.Tap(rig.ScreenOf(*rig.game->Parts().unmuteBtn->GetObject()));
  EXPECT_EQ(rig.prefs.GetInt(Jackpot::kMutePreference), 0);
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Requesting) << "a button's tap is not the screen's";
}

// Both screen shapes: the canvas takes the shape's reference size, and every part but the glows
// (which reach past the edges on purpose) lies on the screen without overlapping the machine.
TEST(JackpotSceneTest, PortraitAndLandscapeLayoutsKeepEveryPartOnTheScreen) {
  struct Case {
    int width, height;
    Runtime::Vector2 canvas;
  } cases[] = {{540, 960, {1080, 1920}}, {960, 540, {1920, 1080}}, {720, 1280, {1080, 1920}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Each case is built in portrait, so the 960x540 case proves that the layout follows a later
    // change of size and is not fixed at the build.
    SceneRig rig(540, 960);
    ASSERT_TRUE(rig.game);
    rig.width = c.width, rig.height = c.height;  // the screen turns after the game was built
    // Opening is needed because a game that has been set up stays hidden. No play is started, so
    // the actions can be null.
    MinigameRegistry::Shared().StartGame("slot", nullptr, nullptr, nullptr);
    rig.Step();
    rig.Step();
    const Runtime::Object& canvas = *rig.game->Parts().canvas;
    const Runtime::Vector2 size = canvas.GetRectTransform()->Size();
    EXPECT_NEAR(size.x, c.canvas.x, 1.0f);
    EXPECT_NEAR(size.y, c.canvas.y, 1.0f);
    // Boxes are measured in the canvas's own space, so the numbers compare directly whatever the
    // screen size or camera. k[0] gives the low corner and k[2] the high one.
    auto box = [&](const Runtime::Object& o) {
      Runtime::Vector3 k[4];
      o.GetRectTransform()->GetWorldCorners(k);
      const auto lo = canvas.GetTransform().InverseTransformPoint(k[0]), hi = canvas.GetTransform().InverseTransformPoint(k[2]);
      return Runtime::LayoutRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    };
    const Runtime::LayoutRect screen = box(canvas);
    const Runtime::LayoutRect machine = box(*canvas.FindChild("Machine"));
    for (const char* name : {"Title", "PointsLabel", "Points", "Available", "Unavailable", "Lose", "Machine",
                             "ChestClosed", "WinPoints", "Exit", "Mute", "Unmute"}) {
      auto o = canvas.FindChild(name);
      ASSERT_TRUE(o) << name;
      const Runtime::LayoutRect r = box(*o);
      EXPECT_GE(r.x, screen.x - 0.5f) << name;
      EXPECT_GE(r.y, screen.y - 0.5f) << name;
      EXPECT_LE(r.x + r.width, screen.x + screen.width + 0.5f) << name;
      EXPECT_LE(r.y + r.height, screen.y + screen.height + 0.5f) << name;
      const std::string n = name;
      if (n == "Machine" || n == "ChestClosed" || n == "WinPoints") continue;  // the win shows over the machine
      // Two boxes are apart if one ends before the other begins on at least one axis; edges that
      // just touch count as apart.
      const bool apart = r.x + r.width <= machine.x || r.x >= machine.x + machine.width ||
                         r.y + r.height <= machine.y || r.y >= machine.y + machine.height;
      EXPECT_TRUE(apart) << name << " overlaps the machine";
    }
    // The points won show below the title.
    const Runtime::LayoutRect title = box(*canvas.FindChild("Title")), won = box(*canvas.FindChild("WinPoints"));
    // With y pointing up, this compares the top edge of the points with the bottom edge of the
    // title.
    EXPECT_LE(won.y + won.height, title.y + 0.5f);
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
