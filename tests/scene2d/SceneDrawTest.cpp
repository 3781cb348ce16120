// The scene drawn headless: three layers of image nodes from PNG fixtures (a wide sky-over-grass
// backdrop at parallax 0.5, a house at 1, a ball with transparent corners at 2), checked at
// chosen pixels before and after camera moves. SCENARA_TEST_SHOTS=DIR keeps the frames as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/DirectoryResourceProvider.h"
#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/nodes/ImageNode.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

namespace Cmd = Commands::Scene2D;
using Runtime::Color32;
using Scene2DNodes::ImageNode;
using Scenara::Testing::CreateScene;
using Scenara::Testing::Layer;
using Scenara::Testing::ReportScreen;
using Scenara::Testing::ShowObjects;

// An image w x h scene units centred on (cx, cy).
std::shared_ptr<NodeDescription> Image(const char* id, const char* path, const char* layer, float cx, float cy, float w,
                                       float h) {
  auto d = std::make_shared<ImageNode::Description>();
  d->id = id;
  d->path = path;
  d->layer = layer;
  d->x = cx - w / 2;
  d->y = cy - h / 2;
  d->w = w;
  d->h = h;
  return d;
}

const Color32 kSky{100, 160, 255, 255}, kGrass{60, 160, 60, 255}, kHouse{200, 40, 40, 255}, kBall{250, 220, 40, 255};

class SceneDraw : public ::testing::Test {
 protected:
  static constexpr int W = 300, H = 200;

  void SetUp() override {
    RegisterNodeKinds();
    ResourceProvider::provider = std::make_shared<DirectoryResourceProvider>(
        (std::filesystem::path(SCENARA_SOURCE_DIR) / "tests/scene2d/fixtures").string());
  }
  void TearDown() override {
    ownDevice.reset();
  }

  void BuildScene() {
    ReportScreen(world, W, H);
    module = CreateScene(W, H, {Layer("back", 0.5f), Layer("mid"), Layer("front", 2.0f)});
    Scene2D::SetNodeDescriptions({Image("sky", "sky.png", "back", 150, 100, 600, 200),
                                  Image("house", "house.png", "mid", 75, 60, 50, 50),
                                  Image("ball", "ball.png", "front", 150, 100, 40, 40)});
    ASSERT_TRUE(ShowObjects(*module, resources, timeline, {{"o-sky", "sky"}, {"o-house", "house"}, {"o-ball", "ball"}}));
  }

  // A device of our own for the test (none left behind for other tests of the process), or the
  // live one when the process already has one.
  Runtime::GraphicsDevice* Device(std::string* whyNot) {
    if (auto* live = Runtime::GraphicsDevice::Current()) return live;
    ownDevice = Runtime::GraphicsDevice::CreateHeadless(W, H, whyNot);
    return ownDevice.get();
  }

  std::vector<Color32> Render(const char* name) {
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

  static void ExpectPixel(const std::vector<Color32>& pixels, int x, int y, Color32 want, const char* what) {
    ASSERT_EQ(pixels.size(), static_cast<size_t>(W * H));
    Color32 got = pixels[static_cast<size_t>(y * W + x)];
    auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
    EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
        << what << " at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
        << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
  }

  std::unique_ptr<Runtime::GraphicsDevice> ownDevice;
  Runtime::World world;  // holds the provider
  std::shared_ptr<Scene2D> module;
  ResourceSet resources;
  TimelineAnimator timeline;
};

TEST_F(SceneDraw, ThreeLayersDrawBackToFrontAndMoveWithTheirParallax) {
  std::string whyNot;
  if (!Device(&whyNot)) SCENARA_NO_GL(whyNot);
  BuildScene();
  auto still = Render("scene-still");
  ExpectPixel(still, 10, 150, kSky, "sky");
  ExpectPixel(still, 10, 20, kGrass, "grass");
  ExpectPixel(still, 75, 60, kHouse, "house");
  ExpectPixel(still, 150, 100, kBall, "ball");
  ExpectPixel(still, 132, 82, kGrass, "grass through the ball's transparent corner");

  // Camera 50 units right: the backdrop moves 25, the house 50, the ball 100.
  module->SetCamera({50, 0}, 1);
  auto moved = Render("scene-moved");
  ExpectPixel(moved, 25, 60, kHouse, "moved house");
  ExpectPixel(moved, 75, 60, kGrass, "grass where the house was");
  ExpectPixel(moved, 50, 100, kBall, "moved ball");
  ExpectPixel(moved, 150, 150, kSky, "sky where the ball was");
  ExpectPixel(moved, 290, 150, kSky, "the wide backdrop still covers the right edge");

  // Zoom 2 about the view's centre (camera node at (-150, -100)): the house (influence 1) doubles
  // about the centre; the ball (influence 2) also moves twice as far, its centre to (0, 0); the
  // backdrop (0.5) zooms 1.5x from (-75, -50), so the horizon stays at y 100.
  module->SetCamera({0, 0}, 2);
  auto zoomed = Render("scene-zoomed");
  ExpectPixel(zoomed, 10, 10, kBall, "zoomed ball");
  ExpectPixel(zoomed, 45, 60, kHouse, "zoomed house");
  ExpectPixel(zoomed, 150, 110, kSky, "zoomed sky");
  ExpectPixel(zoomed, 150, 90, kGrass, "zoomed grass");
}

TEST_F(SceneDraw, HiddenObjectsAndLaterObjectsDrawAsOrdered) {
  std::string whyNot;
  if (!Device(&whyNot)) SCENARA_NO_GL(whyNot);
  BuildScene();
  module->FindObject("o-ball")->SetVisible(false);
  auto hidden = Render("scene-ball-hidden");
  ExpectPixel(hidden, 150, 90, kGrass, "no ball");
  // The house brought in front of everything in its own layer still stays behind the front layer.
  module->FindObject("o-ball")->SetVisible(true);
  module->FindObject("o-house")->order = 100;
  module->UpdateDrawOrder();
  auto reordered = Render("scene-reordered");
  ExpectPixel(reordered, 150, 100, kBall, "ball in the front layer");
  ExpectPixel(reordered, 75, 60, kHouse, "house");
}

}  // namespace
}  // namespace Scenara::Player
