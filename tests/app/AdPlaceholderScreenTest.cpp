// The placeholder screen of the Linux ad stand-ins, drawn headless: it covers the whole view of
// the main camera while shown, carries its text, and is gone once hidden.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AdPlaceholderScreen.h"
#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"

namespace Scenara::Player::DramaApp {
namespace {

using namespace Scenara::Runtime;

TEST(AdPlaceholderScreen, CoversTheViewWhileShown) {
  constexpr int kW = 90, kH = 160;
  HeadlessHostOptions options;
  options.screenWidth = kW;
  options.screenHeight = kH;
  SceneRenderer renderer;
  Application app(std::make_unique<HeadlessHost>(options));
  app.SetFrameRenderer(&renderer);
  auto cameraObject = app.GetWorld().CreateObject("Main Camera");
  cameraObject->GetTransform().SetLocalPosition({3, -2, -10});  // off the origin: the panel follows it
  auto camera = cameraObject->AddComponent<Camera>();
  camera->SetOrthographicSize(5.0f);
  camera->SetIsMain(true);
  const Color32 background = Color{0.9f, 0.8f, 0.2f, 1}.ToColor32();
  camera->SetBackgroundColor({0.9f, 0.8f, 0.2f, 1});

  std::vector<Color32> last;
  renderer.SetAfterRender([&](GraphicsDevice& device) { last = device.ReadPixels(nullptr); });
  AdPlaceholderScreen screen(app.GetWorld());
  screen.Show("interstitial", 3.0);
  EXPECT_TRUE(screen.IsVisible());
  app.RunFrames(2);
  if (!renderer.Device()) SCENARA_NO_GL(renderer.FailureReason());
  ASSERT_EQ(last.size(), static_cast<size_t>(kW * kH));
  auto at = [&](int x, int y) { return last[static_cast<size_t>(y * kW + x)]; };
  // Every corner and edge is the dark panel, not the bright background.
  for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}, {kW / 2, 0}, {0, kH / 2}}) {
    const Color32 c = at(x, y);
    EXPECT_LT(c.r, 60) << x << "," << y;
    EXPECT_LT(c.g, 60) << x << "," << y;
  }
  // The text puts bright pixels in the middle band.
  int bright = 0;
  for (int y = kH / 3; y < 2 * kH / 3; ++y)
    for (int x = 0; x < kW; ++x) bright += at(x, y).r > 150;
  EXPECT_GT(bright, 20);

  screen.Hide();
  EXPECT_FALSE(screen.IsVisible());
  app.RunFrames(2);
  EXPECT_EQ(at(0, 0), background);
  EXPECT_EQ(at(kW / 2, kH / 2), background);
}

TEST(AdPlaceholderScreen, WithoutACameraNothingIsShown) {
  World world;
  AdPlaceholderScreen screen(world);
  screen.Show("interstitial", 1.0);
  EXPECT_FALSE(screen.IsVisible());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
