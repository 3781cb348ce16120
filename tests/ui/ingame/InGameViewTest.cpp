// The in-game view: fitting its canvas to a target size under each scaler mode, the backlog
// button, and dynamic images read from the app's assets.
#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "support/CaseName.h"
#include "ui/ingame/DynamicImage.h"
#include "ui/ingame/InGameFixture.h"

namespace Scenara::Player::UI {
namespace {

namespace RUI = Scenara::Runtime::UI;
using Runtime::Vector2;
using Runtime::Vector3;

// A view put together by hand from a camera and a world-space canvas, so FitCanvas can be tested
// without GameUIView::Build. The canvas starts at 100 by 100 with a scale of 1, which are the
// values a refused fit has to leave in place.
struct FitRig {
  Testing::UiWorld w;
  std::shared_ptr<GameUIView> view;
  Runtime::RectTransform* rect = nullptr;
  FitRig(std::optional<RUI::CanvasScaleMode> mode, float factor = 1, float refHeight = 1280) {
    auto root = w.world.CreateObject("View");
    auto cameraObject = w.world.CreateObject("Camera", root.get());
    auto camera = cameraObject->AddComponent<Runtime::Camera>();
    // The orthographic size is half the visible height, so the camera sees 10 world units. The
    // scales expected below are 10 divided by the canvas height.
    camera->SetOrthographicSize(5);
    auto canvasObject = w.world.CreateObject("Canvas", root.get());
    rect = &canvasObject->UseRectTransform();
    rect->SetSizeDelta({100, 100});
    auto canvas = canvasObject->AddComponent<RUI::Canvas>();
    canvas->SetRenderMode(RUI::CanvasRenderMode::World);
    // No mode means no scaler component at all, which is a different case from a scaler with its
    // default mode.
    if (mode) {
      auto scaler = canvasObject->AddComponent<RUI::CanvasScaler>();
      scaler->SetScaleMode(*mode);
      scaler->SetScaleFactor(factor);
      scaler->SetReferenceResolution({720, refHeight});
    }
    view = root->AddComponent<GameUIView>();
    view->_camera = camera;
    view->_canvas = canvas;
  }
};

TEST(FitCanvas, ScaleWithScreenSizeTakesTheReferenceHeightAndTheTargetsAspect) {
  FitRig r(RUI::CanvasScaleMode::ScaleWithScreenSize);
  r.view->FitCanvas(1920, 1080);
  // 1920 / 1080 × 1280 is about 2275.6. The reference width of 720 has no part in the result.
  EXPECT_NEAR(r.rect->Size().x, 1920.0 / 1080 * 1280, 0.01);
  EXPECT_NEAR(r.rect->Size().y, 1280, 0.01);
  // Grown around its centre pivot.
  EXPECT_NEAR(r.rect->OffsetMin().x, -(1920.0 / 1080 * 1280) / 2, 0.01);
  EXPECT_NEAR(r.rect->OffsetMax().y, 640, 0.01);
  // 10 world units over 1280 canvas units, which is 0.0078125. Here z takes the same scale as x
  // and y.
  const float s = 2 * 5.0f / 1280;
  EXPECT_FLOAT_EQ(r.rect->LocalScale().x, s);
  EXPECT_FLOAT_EQ(r.rect->LocalScale().y, s);
  EXPECT_FLOAT_EQ(r.rect->LocalScale().z, s);
}

// The half sizes are the expected distances of the canvas edges from its centre, and scale is the
// expected x and y scale.
struct PixelCase {
  const char* name;
  std::optional<RUI::CanvasScaleMode> mode;
  float factor;
  float halfWidth, halfHeight, scale;
  // GoogleTest finds PrintTo by argument-dependent lookup and names the case with it; otherwise a
  // failure would print the raw bytes of the struct.
  friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
};
class FitCanvasPixels : public ::testing::TestWithParam<PixelCase> {};
TEST_P(FitCanvasPixels, MapsPixelsWithTheScaleFactorAndNoDepth) {
  const PixelCase& c = GetParam();
  FitRig r(c.mode, c.factor);
  r.view->FitCanvas(1080, 1920);
  EXPECT_FLOAT_EQ(r.rect->OffsetMin().x, -c.halfWidth);
  EXPECT_FLOAT_EQ(r.rect->OffsetMin().y, -c.halfHeight);
  EXPECT_FLOAT_EQ(r.rect->OffsetMax().x, c.halfWidth);
  EXPECT_FLOAT_EQ(r.rect->OffsetMax().y, c.halfHeight);
  EXPECT_FLOAT_EQ(r.rect->LocalScale().x, c.scale);
  EXPECT_FLOAT_EQ(r.rect->LocalScale().y, c.scale);
  EXPECT_FLOAT_EQ(r.rect->LocalScale().z, 0);
}
// At factor 1 the canvas is the 1080 by 1920 target itself, so its halves are 540 and 960. Factor
// 2 divides it to 540 by 960, with halves of 270 and 480, and the scale grows to 10 / 960 so that
// the canvas still fills the 10 units of camera height.
INSTANTIATE_TEST_SUITE_P(Modes, FitCanvasPixels,
                         ::testing::Values(PixelCase{"DefaultMode", std::nullopt, 1, 540, 960, 10.0f / 1920},
                                           PixelCase{"ConstantPixelSize", RUI::CanvasScaleMode::ConstantPixelSize, 1,
                                                     540, 960, 10.0f / 1920},
                                           PixelCase{"ConstantPixelSizeDoubled",
                                                     RUI::CanvasScaleMode::ConstantPixelSize, 2, 270, 480,
                                                     10.0f / 960}),
                         Scenara::Testing::CaseName());

TEST(FitCanvas, PhysicalSizeIsRefusedAndTheCanvasStaysAsItWas) {
  FitRig r(RUI::CanvasScaleMode::ConstantPhysicalSize);
  // Created before the call, so that the error FitCanvas logs is captured.
  Runtime::CapturingLogSink log;
  r.view->FitCanvas(1080, 1920);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Canvas Scaler mode not supported."));
  EXPECT_FLOAT_EQ(r.rect->Size().x, 100);
  EXPECT_FLOAT_EQ(r.rect->LocalScale().x, 1);
  // A target of no height is refused too, not divided by.
  log.Clear();
  // A rig without a scaler is fitted normally in the pixel cases above, so here it is the height
  // of 0 that causes the refusal.
  FitRig p(std::nullopt);
  p.view->FitCanvas(1080, 0);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "cannot fit"));
  EXPECT_FLOAT_EQ(p.rect->LocalScale().x, 1);
}

TEST(InGameView, TheLastBuiltViewIsTheInstanceAndFollowsTheScreen) {
  Testing::InGame g(1920, 1080);
  EXPECT_EQ(GameUIView::Instance(), g.view);
  EXPECT_EQ(g.view->Shape(), ScreenShape::Landscape);
  auto canvas = g.view->GetCanvas()->GetObject()->GetRectTransform();
  EXPECT_NEAR(canvas->Size().x, 1920, 0.01);
  EXPECT_NEAR(canvas->Size().y, 1080, 0.01);
  g.w.SetScreen(1920, 1200);
  g.w.Step(0.01);
  // The canvas keeps its height of 1080 and takes the new aspect: 1920 × 1080 / 1200 = 1728.
  EXPECT_NEAR(canvas->Size().x, 1920.0 * 1080 / 1200, 0.01);
  // The fixture still holds a shared pointer to the view, so the instance has to be cleared by the
  // object's destruction and not by the release of the last pointer.
  g.view->GetObject()->DestroyImmediate();
  EXPECT_EQ(GameUIView::Instance(), nullptr);
}

TEST(InGameView, DrawsItselfIntoARenderTextureFittedToIt) {
  SCENARA_REQUIRE_GL();
  Testing::InGame g(270, 480);
  g.Box().SetVisible(true);
  g.Box().SetText("A line still typing when the picture is taken");
  // At a hundred characters a second this reveals about five, so the line is still incomplete when
  // RenderToTexture is called and has to be finished by it.
  g.w.Step(0.05);
  // A wide target: the canvas takes its aspect at the reference height.
  auto target = Runtime::RenderTexture::Create(200, 100);
  g.view->RenderToTexture(target.get());
  EXPECT_TRUE(g.Box().IsComplete()) << "the line is whole in the picture";
  auto canvas = g.view->GetCanvas()->GetObject()->GetRectTransform();
  // The 200 by 100 target has an aspect of 2, so the canvas is 3840 wide at the height of 1920.
  EXPECT_NEAR(canvas->Size().x, 2.0 * 1920, 0.01);
  // The camera is left without a target, so the frames after the picture are not drawn into it.
  EXPECT_EQ(g.view->GetCamera()->TargetTexture(), nullptr);
  const auto pixels = device->ReadPixels(target.get());
  ASSERT_EQ(pixels.size(), 200u * 100u);
  int covered = 0;
  // Counts the pixels with some alpha. More than 1000 of the 20000 have to be covered.
  for (const auto& p : pixels) covered += p.a > 0;
  EXPECT_GT(covered, 200 * 100 / 20) << "the dialogue box is in the picture";
  // The next frame fits the canvas to the screen again.
  g.w.Step(0.01);
  // 270 / 480 × 1920 = 1080, the width for the screen's own aspect.
  EXPECT_NEAR(canvas->Size().x, 270.0 / 480 * 1920, 0.01);
}

TEST(DynamicImage, LoadsWhileEnabledAndShowsBlackForAPathThatCannotBeRead) {
  Testing::UiWorld w;
  auto good = RUI::CreateUiObject("Picture", &w.Root());
  // Inactive until the path is set: the picture is loaded on enabling, so on an active object the
  // load could run before the path is there.
  good->SetActive(false);
  auto image = good->AddComponent<DynamicImage>();
  image->_path = "demo/images/letter.png";
  good->SetActive(true);
  ASSERT_NE(image->LoadedTexture(), nullptr) << "assets/demo/images/letter.png";
  auto shown = good->GetComponent<RUI::Image>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetSprite()->Texture(), image->LoadedTexture());
  // Disabled: released and black; enabled again: loaded afresh.
  good->SetActive(false);
  EXPECT_EQ(image->LoadedTexture(), nullptr);
  // The image keeps a sprite while disabled, with the black texture in place of the released one.
  EXPECT_EQ(shown->GetSprite()->Texture(), Runtime::Texture::Black());
  good->SetActive(true);
  ASSERT_NE(image->LoadedTexture(), nullptr);

  Runtime::CapturingLogSink log;
  auto bad = RUI::CreateUiObject("Missing", &w.Root());
  bad->SetActive(false);
  auto missing = bad->AddComponent<DynamicImage>();
  missing->_path = "no/such/picture.png";
  bad->SetActive(true);
  // A failed read gives a null texture here and not the black one on the image, so the two have to
  // be checked separately.
  EXPECT_EQ(missing->LoadedTexture(), nullptr);
  EXPECT_EQ(bad->GetComponent<RUI::Image>()->GetSprite()->Texture(), Runtime::Texture::Black());
  EXPECT_TRUE(log.Contains("no/such/picture.png"));
}

}  // namespace
}  // namespace Scenara::Player::UI
