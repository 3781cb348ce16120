// The scene module inside a played chapter: it signs in to the story engine, so a chapter with
// scene data has its objects prepared for every state (and dropped when a state no longer names
// them).
#include <gtest/gtest.h>

#include "player/data/Chapter.h"
#include "player/data/commands/UICommands.h"
#include "player/headless/HeadlessPlayer.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneDataFile.h"
#include "scene2d/SceneTestNodes.h"
#include "player/engine/Engine.h"
#include "support/CaseName.h"
#include "support/LoadRecorder.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;

}  // namespace

// Each call makes a new command, so the two states below both name object b without sharing a
// command object.
std::shared_ptr<Command> Add(const std::string& object, const std::string& description) {
  auto c = std::make_shared<Cmd::AddObject>();
  c->objectID = object;
  c->descriptionID = description;
  return c;
}

namespace {

// State s1 names a and b and then waits for input; s2 names only b and ends the chapter. The tap
// moves the play along nextID, so the recorded id lists should begin with {a, b} and finish with
// {b}.
TEST(ScenePlay, TheEnginePreparesTheSceneObjectsOfEveryState) {
  RegisterNodeKinds();
  auto data = std::make_shared<Drama::Scene2DData>();
  data->width = 320;
  data->height = 180;
  data->layers = std::vector<std::shared_ptr<LayerDescription>>{Scenara::Testing::Layer("main")};
  auto group = std::make_shared<Scene2DNodes::TransformNode::Description>();
  group->id = "group";
  data->descriptions = std::vector<std::shared_ptr<NodeDescription>>{group};

  auto chapter = std::make_shared<Chapter>();
  chapter->id = "c";
  auto s1 = std::make_shared<Chapter::CommandState>();
  s1->id = "s1";
  auto wait = std::make_shared<Commands::UI::WaitInput>();
  wait->nextID = "s2";
  s1->commands = CommandList{Add("a", "group"), Add("b", "group"), wait};
  auto s2 = std::make_shared<Chapter::CommandState>();
  s2->id = "s2";
  auto end = std::make_shared<Commands::UI::ChapterEnd>();
  s2->commands = CommandList{Add("b", "group"), end};
  chapter->states = std::vector<std::shared_ptr<Chapter::CommandState>>{s1, s2};

  std::shared_ptr<Scene2D> scene;
  std::vector<std::vector<std::string>> seen;
  HeadlessPlayOptions options;
  options.screenWidth = 320;
  options.screenHeight = 180;
  // The scene is created here and not before Play because the module belongs to a world, and the
  // player supplies that world. The scene data is captured by reference, so it has to outlive the
  // play.
  options.onWorldReady = [&](Runtime::World&) {
    scene = Scene2D::CreateInWorld();
    ApplySceneData(*data);
  };
  options.afterFrame = [&](int) {
    // A list is stored only when it differs from the one stored last, so the number of frames
    // spent in a state has no effect on the result. The empty test comes first because back() on
    // an empty vector is undefined.
    if (scene && scene->objects && (seen.empty() || seen.back() != scene->objects->Ids())) seen.push_back(scene->objects->Ids());
    return true;
  };
  HeadlessPlayer player(options);
  auto result = player.Play(chapter, PlayScript::Parse("tap"));
  EXPECT_EQ(result.reason, "ChapterEnd");
  ASSERT_TRUE(scene && scene->objects);
  // If the hook had already seen {b}, this adds a second copy, which does no harm: the checks look
  // only at the first list, the last list and a minimum size.
  seen.push_back(scene->objects->Ids());  // the last frame ended the play before its hook ran
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(scene->layers.size(), 1u);
  // The player was declared after the scene and would be destroyed first, so the reset lets go of
  // this reference while the player still exists.
  scene.reset();
}

}  // namespace
}  // namespace Scenara::Player

namespace Scenara::Player {
namespace {

using Scenara::Testing::HeldResource;
using Scenara::Testing::RecordedLoads;

// The resource path is taken from the leaf's layer, so a leaf in "L" asks for "held/L" and its
// replacement in "L2" asks for "held/L2". The changed path is what gives the rebuild a new load to
// wait for.
class HeldLeafFactory : public Testing::LeafFactory {
 public:
  HeldLeafFactory() {
    collect = [](IResourceCollector& c, const NodeDescription& d) {
      c.Add<HeldResource>("held/" + dynamic_cast<const Testing::LeafDescription&>(d).layer);
    };
  }
};

struct PauseCase {
  const char* name;
  bool pausedBefore;
  // GoogleTest finds PrintTo by argument lookup and prints the case by its name instead of dumping
  // its bytes.
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class LiveUpdateInPlay : public ::testing::TestWithParam<PauseCase> {};

// A rebuild that waits for its resources pauses a running story until they arrive; a story the
// host had paused stays paused.
TEST_P(LiveUpdateInPlay, PausesTheRunningStoryUntilTheRebuild) {
  RegisterNodeKinds();
  // The load record is shared by the tests of the process, so it is cleared before this case adds
  // its own.
  RecordedLoads().Clear();
  auto leaves = std::make_shared<HeldLeafFactory>();
  Scene2D::RegisterHandler<Testing::LeafDescription>(leaves);
  auto data = std::make_shared<Drama::Scene2DData>();
  data->width = 100;
  data->height = 100;
  data->layers = std::vector<std::shared_ptr<LayerDescription>>{Scenara::Testing::Layer("L")};
  data->descriptions = std::vector<std::shared_ptr<NodeDescription>>{std::make_shared<Testing::LeafDescription>("leaf", "L")};

  auto chapter = std::make_shared<Chapter>();
  auto s1 = std::make_shared<Chapter::CommandState>();
  s1->id = "s1";
  auto wait = std::make_shared<Commands::UI::WaitInput>();
  wait->nextID = "s2";
  s1->commands = CommandList{Add("a", "leaf"), wait};
  auto s2 = std::make_shared<Chapter::CommandState>();
  s2->id = "s2";
  s2->commands = CommandList{std::make_shared<Commands::UI::ChapterEnd>()};
  chapter->states = std::vector<std::shared_ptr<Chapter::CommandState>>{s1, s2};

  std::shared_ptr<Scene2D> scene;
  int finished = 0;
  // pausedAfter starts as true so that the Running case, which expects false, fails if the step at
  // 400 ms is never reached.
  bool pausedWhileWaiting = false, pausedAfter = true;
  HeadlessPlayOptions options;
  options.onWorldReady = [&](Runtime::World&) {
    scene = Scene2D::CreateInWorld();
    ApplySceneData(*data);
  };
  // The steps are picked by exact time, so the frames have to land on 100, 200 and 400 ms. Loads
  // are answered before 200, the description is replaced at 200, and the load that causes is left
  // open until 400.
  options.afterFrame = [&](int ms) {
    auto completeAll = [] {
      RecordedLoads().AnswerHeld();
    };
    if (ms < 200) completeAll();  // the state's own preparation
    auto* o = scene->FindObject("a");
    if (ms == 100 && o) o->description = scene->FindDescription("leaf");  // as its AddObject would
    if (ms == 200) {
      // The host's pause has to be in place before the update starts, so that the update meets a
      // story that is already paused.
      if (GetParam().pausedBefore) Engine::SetPaused(true);
      Scene2D::SetNodeDescriptions({std::make_shared<Testing::LeafDescription>("leaf", "L2")}, [&] { ++finished; });
      // Read straight after the call: finished still being 0 shows that the rebuild is waiting. In
      // the PausedBefore case the host's own pause already makes IsPaused true, so there the count
      // is the part that tells.
      pausedWhileWaiting = Engine::IsPaused() && finished == 0;
    }
    if (ms == 400) {
      completeAll();
      // No frame passes between the answer and this reading, so the pause has to be lifted while
      // the loads are being answered.
      pausedAfter = Engine::IsPaused();
      // The host's pause is taken back here so that the story can run on to the tap and reach
      // ChapterEnd.
      if (GetParam().pausedBefore) Engine::SetPaused(false);
    }
    return true;
  };
  HeadlessPlayer player(options);
  // The wait of 500 puts the tap after the last step at 400 ms; an earlier tap could end the
  // chapter before the rebuild was checked.
  auto result = player.Play(chapter, PlayScript::Parse("wait 500\ntap"));
  EXPECT_EQ(result.reason, "ChapterEnd");
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(pausedWhileWaiting);
  EXPECT_EQ(pausedAfter, GetParam().pausedBefore);
  // Handlers are registered on the class and not on one scene, so this one is removed by the
  // pointer it was registered with. The checks above are EXPECTs, which let a failing run still
  // get here.
  Scene2D::UnregisterHandler<Testing::LeafDescription>(leaves.get());
  scene.reset();
}

INSTANTIATE_TEST_SUITE_P(Pause, LiveUpdateInPlay,
                         ::testing::Values(PauseCase{"Running", false}, PauseCase{"PausedBefore", true}),
                         Scenara::Testing::CaseName());

}  // namespace
}  // namespace Scenara::Player
