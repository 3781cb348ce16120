#include "scenara/demo/DemoScene.h"

#include <gtest/gtest.h>

#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/gfx/GfxTestDevice.h"

namespace Scenara::Runtime {
namespace {

// The whole loop: a headless application, the frame renderer making its own device, the scene.
TEST(DemoSceneTest, HeadlessApplicationDrawsTheSceneEveryFrame) {
  HeadlessHostOptions options;
  options.screenWidth = 90;
  options.screenHeight = 160;
  SceneRenderer renderer;
  Application app(std::make_unique<HeadlessHost>(options));
  app.SetFrameRenderer(&renderer);
  Tools::DemoScene::Build(app.GetWorld(), 90, 160);
  std::vector<std::vector<Color32>> frames;
  renderer.SetAfterRender([&](GraphicsDevice& device) { frames.push_back(device.ReadPixels(nullptr)); });
  ASSERT_EQ(app.RunFrames(2), 2);
  if (!renderer.Device()) SCENARA_NO_GL(renderer.FailureReason());
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(frames[0].size(), 90u * 160u);
  // The camera's background colour at a corner, and more than one colour on screen.
  EXPECT_EQ(frames[1][0], (Color{0.12f, 0.14f, 0.2f, 1}.ToColor32()));
  size_t differing = 0;
  for (const auto& p : frames[1]) differing += !(p == frames[1][0]);
  EXPECT_GT(differing, 90u * 160u / 10);
  // Something moves between frames (the spinner seen through the capture camera).
  EXPECT_NE(frames[0], frames[1]);
}

}  // namespace
}  // namespace Scenara::Runtime
