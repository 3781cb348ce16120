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

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;

std::shared_ptr<Command> Add(const std::string& object, const std::string& description) {
  auto c = std::make_shared<Cmd::AddObject>();
  c->objectID = object;
  c->descriptionID = description;
  return c;
}

TEST(ScenePlay, TheEnginePreparesTheSceneObjectsOfEveryState) {
  RegisterNodeKinds();
  auto data = std::make_shared<Drama::Scene2DData>();
  data->width = 320;
  data->height = 180;
  auto layer = std::make_shared<LayerDescription>();
  layer->name = "main";
  data->layers = std::vector<std::shared_ptr<LayerDescription>>{layer};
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
  options.onWorldReady = [&](Runtime::World&) {
    scene = Scene2D::CreateInWorld();
    ApplySceneData(*data);
  };
  options.afterFrame = [&](int) {
    if (scene && scene->objects && (seen.empty() || seen.back() != scene->objects->Ids())) seen.push_back(scene->objects->Ids());
    return true;
  };
  HeadlessPlayer player(options);
  auto result = player.Play(chapter, PlayScript::Parse("tap"));
  EXPECT_EQ(result.reason, "ChapterEnd");
  ASSERT_TRUE(scene && scene->objects);
  seen.push_back(scene->objects->Ids());  // the last frame ended the play before its hook ran
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(scene->layers.size(), 1u);
  scene.reset();
  Scene2D::SetScreenSize(0, 0);
}

}  // namespace
}  // namespace Scenara::Player
