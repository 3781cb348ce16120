// Two worlds side by side: each has its own scene module (Scene2D::instance and the scene size),
// its own current resource provider and its own live story engine with its module registry and
// variables. What is set while one world is current is not seen from the other, and what the
// second world held goes with it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "content/FakeResources.h"
#include "content/ResourceProvider.h"
#include "player/engine/Engine.h"
#include "player/engine/IEngineModule.h"
#include "runtime/core/World.h"
#include "scene2d/Scene2D.h"

namespace Scenara::Player {
namespace {

class IdleModule : public IEngineModule {
 public:
  void SetActive(bool) override {}
  void CollectResources(const CommandList&, IResourceCollector&) override {}
  bool Apply(TimelineAnimator&, const std::shared_ptr<Command>&, INodeBuildContext&) override { return false; }
  void OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) override {}
  void UpdateModule(TimelineAnimator&, float) override {}
};

std::optional<std::string> TextOf(const std::string& name) {
  std::optional<std::string> text;
  ResourceProvider::LoadText(name, [&](std::optional<std::string> t) { text = std::move(t); });
  return text;
}

bool Registered(const std::shared_ptr<IEngineModule>& module) {
  for (const auto& m : Engine::Modules())
    if (m == module) return true;
  return false;
}

std::shared_ptr<Testing::MemoryProvider> ProviderWith(const std::string& text) {
  auto provider = std::make_shared<Testing::MemoryProvider>();
  provider->files["greeting.txt"] = Testing::ToBytes(text);
  return provider;
}

TEST(TwoWorldsTest, EachWorldHasItsOwnSceneResourcesAndStoryEngine) {
  Runtime::World first;
  ResourceProvider::provider = ProviderWith("from the first");
  StoryEngine firstEngine;
  auto firstModule = std::make_shared<IdleModule>();
  Engine::RegisterModule<IdleModule>(firstModule);
  Engine::GetVariables()["who"] = "first";
  auto firstScene = Scene2D::CreateInWorld();
  Scene2D::SetScreenSize(160, 90);

  {
    Runtime::World second;
    EXPECT_EQ(StoryEngine::Instance(), nullptr);
    EXPECT_TRUE(Engine::Modules().empty());
    EXPECT_EQ(Scene2D::instance, nullptr);
    EXPECT_EQ(Scene2D::sceneWidth, 0);
    EXPECT_FALSE(ResourceProvider::provider);
    EXPECT_EQ(TextOf("greeting.txt"), std::nullopt);

    ResourceProvider::provider = ProviderWith("from the second");
    StoryEngine secondEngine;
    auto secondModule = std::make_shared<IdleModule>();
    Engine::RegisterModule<IdleModule>(secondModule);
    auto secondScene = Scene2D::CreateInWorld();
    Scene2D::SetScreenSize(320, 180);
    EXPECT_EQ(StoryEngine::Instance(), &secondEngine);
    EXPECT_TRUE(Registered(secondModule) && Registered(secondScene));  // the scene module signs in too
    EXPECT_FALSE(Registered(firstModule) || Registered(firstScene));
    EXPECT_FALSE(Engine::GetVariables().count("who"));
    EXPECT_EQ(Scene2D::instance, secondScene.get());
    EXPECT_EQ(Scene2D::sceneHeight, 180);
    EXPECT_EQ(TextOf("greeting.txt"), "from the second");
  }

  EXPECT_EQ(StoryEngine::Instance(), &firstEngine);
  EXPECT_TRUE(Registered(firstModule) && Registered(firstScene));
  EXPECT_EQ(Engine::Modules().size(), 2u);
  EXPECT_EQ(Engine::GetVariables().count("who"), 1u);
  EXPECT_EQ(Scene2D::instance, firstScene.get());
  EXPECT_EQ(Scene2D::sceneWidth, 160);
  EXPECT_EQ(Scene2D::sceneHeight, 90);
  EXPECT_EQ(TextOf("greeting.txt"), "from the first");
}

}  // namespace
}  // namespace Scenara::Player
