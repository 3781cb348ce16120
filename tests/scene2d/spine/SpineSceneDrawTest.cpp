// A Spine node drawn by the scene module headless: the hand-made skeleton (page image
// tests/fixtures/spine/hero.png) loaded through a resource set, built as a scene object and
// checked at chosen pixels in its setup pose and with "wave" held at half its length.
// SCENARA_TEST_SHOTS=DIR keeps the frames as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/DirectoryResourceProvider.h"
#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "player/data/commands/Scene2DCommands.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#include "scene2d/nodes/spine/SpineNode.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

using Runtime::Color32;
using Scenara::Testing::CreateScene;
using Scenara::Testing::Layer;
using Scenara::Testing::ReportScreen;
using Scenara::Testing::ShowObjects;

class SpineSceneDraw : public ::testing::Test {
 protected:
  static constexpr int W = 200, H = 160;

  void SetUp() override {
    RegisterNodeKinds();
    ResourceProvider::provider = std::make_shared<DirectoryResourceProvider>(
        (std::filesystem::path(SCENARA_FIXTURES_DIR) / "spine").string());
  }
  void TearDown() override {
    ownDevice.reset();
  }

  // The hero inside a group at (100, 40), red skin, nothing playing.
  void BuildScene() {
    ReportScreen(world, W, H);
    module = CreateScene(W, H, {Layer("chars")});
    auto spine = std::make_shared<Scene2DNodes::SpineNode::Description>();
    spine->id = "hero";
    spine->path = "hero.json";
    spine->atlasPath = "hero.atlas";
    spine->layer = "chars";
    spine->skin = "red";
    auto group = std::make_shared<Scene2DNodes::TransformNode::Description>();
    group->id = "heroGroup";
    group->x = 100;
    group->y = 40;
    group->AddChild(spine);
    Scene2D::SetNodeDescriptions({group});
    ASSERT_TRUE(ShowObjects(*module, resources, timeline, {{"o-hero", "heroGroup"}}));
    object = module->FindObject("o-hero");
  }

  SpineNodeInstance* Hero() {
    return object ? dynamic_cast<SpineNodeInstance*>(object->node->FindNode(std::string("hero"))) : nullptr;
  }

  Runtime::GraphicsDevice* Device(std::string* whyNot) {
    if (auto* live = Runtime::GraphicsDevice::Current()) return live;
    ownDevice = Runtime::GraphicsDevice::CreateHeadless(W, H, whyNot);
    return ownDevice.get();
  }

  std::vector<Color32> Render(const char* name) {
    if (SpineNodeInstance* hero = Hero()) hero->Component()->RefreshMesh();
    auto* device = Runtime::GraphicsDevice::Current();
    device->SetScreenSize(W, H);
    device->BeginFrame();
    device->SetRenderTarget(nullptr);
    device->Clear(Runtime::Color::Black());
    Runtime::SceneRenderer::RenderCameras(world);
    if (const char* dir = std::getenv("SCENARA_TEST_SHOTS"))
      device->SaveScreenshot((std::filesystem::path(dir) / (std::string(name) + ".png")).string());
    return device->ReadPixels(nullptr);
  }

  static Color32 At(const std::vector<Color32>& pixels, int x, int y) { return pixels[static_cast<size_t>(y * W + x)]; }
  static bool Near(Color32 got, Color32 want) {
    auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    return near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b);
  }

  std::unique_ptr<Runtime::GraphicsDevice> ownDevice;
  Runtime::World world;  // holds the provider
  std::shared_ptr<Scene2D> module;
  ResourceSet resources;
  TimelineAnimator timeline;
  SceneObject* object = nullptr;
};

TEST_F(SpineSceneDraw, SkeletonDrawsWhereItsBonesAreAndFollowsAHeldPose) {
  std::string whyNot;
  if (!Device(&whyNot)) SCENARA_NO_GL(whyNot);
  BuildScene();
  ASSERT_TRUE(Hero());
  const Color32 body{230, 90, 40, 255}, hat{250, 20, 20, 255}, black{0, 0, 0, 255};
  auto still = Render("spine-setup");
  ASSERT_EQ(still.size(), static_cast<size_t>(W * H));
  EXPECT_TRUE(Near(At(still, 100, 70), body));
  EXPECT_TRUE(Near(At(still, 100, 98), hat));
  const Color32 flag = At(still, 146, 76);  // the flag's outer column, arm-only vertices
  EXPECT_FALSE(Near(flag, black));
  EXPECT_GT(flag.b, 150);
  EXPECT_TRUE(Near(At(still, 60, 70), black));

  Hero()->Animate("wave", 0.5f);  // arm up 30 degrees, torso up 4
  auto waved = Render("spine-wave");
  EXPECT_TRUE(Near(At(waved, 146, 76), black));  // the flag left that place
  EXPECT_TRUE(Near(At(waved, 100, 102), hat));   // the hat rose with the torso
  EXPECT_TRUE(Near(At(waved, 100, 70), body));
}

}  // namespace
}  // namespace Scenara::Player
