// A small scene of image nodes in all fourteen blend modes over one backdrop, plus a text node,
// drawn headless and compared with tests/scene2d/nodes/reference/blend_modes.png. Set
// SCENARA_WRITE_REFERENCE=1 to write the reference anew (then look at it). Chosen pixels are also
// checked against the formulas of the modes that one blend state gives exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/decoders/PngJpegDecoder.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/SceneRenderer.h"
#include "scene2d/nodes/ImageNode.h"
#include "scene2d/nodes/NodeTestScene.h"
#include "scene2d/nodes/TextNode.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player {
namespace {

using Scene2DNodes::ImageNode;
using Scene2DNodes::TextNode;

constexpr int kWidth = 144, kHeight = 80;
// The scene's units are pixels here; the layer roots scale them into the world.
constexpr float kLayerScale = 0.01f;
const Runtime::Color kBackdrop{0.2f, 0.5f, 0.8f, 1};

// Source texel colour of the blend squares: rows ramp red up and blue down; the two right-hand
// columns are transparent.
Runtime::Color SourceTexel(int x, int y) {
  return {y / 7.0f, 0.5f, 1.0f - y / 7.0f, x < 6 ? 1.0f : 0.0f};
}

std::shared_ptr<Runtime::Texture> SourceTexture() {
  auto t = Runtime::Texture::Create(8, 8, Runtime::TextureFormat::RGBA32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t->SetPixel(x, y, SourceTexel(x, y).ToColor32());
  t->SetFilterMode(Runtime::FilterMode::Point);
  t->Apply(false, false);
  return t;
}

// Square i of the 14: two rows of seven, 16 x 16 units, 4 units apart.
Runtime::Vector2 SquareOrigin(int mode) { return {4.0f + float(mode % 7) * 20.0f, mode < 7 ? 56.0f : 34.0f}; }

TEST(NodeFrameTest, BlendModesAndTextMatchTheReferencePicture) {
  SCENARA_REQUIRE_GL();
  Testing::NodeTestScene s;
  s.camera->layerScale = kLayerScale;
  s.context.Add("src.png", SourceTexture());

  auto backdrop = std::make_shared<ImageNode::Description>();
  backdrop->id = "backdrop";
  backdrop->path = "";
  backdrop->layer = "bg";
  backdrop->w = kWidth;
  backdrop->h = kHeight;
  backdrop->r = kBackdrop.r;
  backdrop->g = kBackdrop.g;
  backdrop->b = kBackdrop.b;
  s.Build(*backdrop);
  for (int mode = 0; mode < 14; ++mode) {
    auto d = std::make_shared<ImageNode::Description>();
    d->id = "mode" + std::to_string(mode);
    d->path = "src.png";
    d->layer = "fg";
    d->x = SquareOrigin(mode).x;
    d->y = SquareOrigin(mode).y;
    d->w = d->h = 16;
    d->blendMode = static_cast<ImageNode::BlendMode>(mode);
    s.Build(*d);
  }
  auto label = std::make_shared<TextNode::Description>();
  label->id = "label";
  label->text = "Blend modes";
  label->fontSize = 7;
  label->layer = "fg";
  label->r = label->g = label->b = 1;
  s.Build(*label);
  // The text's origin sits in the middle of the bottom band.
  dynamic_cast<TextNodeInstance*>(s.Find("label"))->GetObject()->GetTransform().SetLocalPosition({72, 14, 0});
  // Back to front: the backdrop layer behind the squares.
  s.camera->GetTransform("bg")->SetLocalPosition({0, 0, 1});

  auto cameraObject = s.world.CreateObject("Camera");
  cameraObject->GetTransform().SetLocalPosition({kWidth / 2.0f * kLayerScale, kHeight / 2.0f * kLayerScale, -10});
  auto camera = cameraObject->AddComponent<Runtime::Camera>();
  camera->SetOrthographicSize(kHeight / 2.0f * kLayerScale);
  camera->SetBackgroundColor(Runtime::Color::Black());
  auto target = Runtime::RenderTexture::GetTemporary(kWidth, kHeight, 0, Runtime::RenderTextureFormat::ARGB32);
  camera->SetTargetTexture(target);
  Runtime::SceneRenderer::RenderCameras(s.world);
  Runtime::Graphics::ClearQueue(s.world);
  const std::vector<Runtime::Color32> pixels = device->ReadPixels(target.get());
  ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
  auto at = [&](float x, float y) { return Runtime::Color::FromColor32(pixels[size_t(int(y) * kWidth + int(x))]); };

  // Exact modes at the centre of source row 5 and column 2 (texel (2, 5)).
  const Runtime::Color src = SourceTexel(2, 5);
  const Runtime::Color& dst = kBackdrop;
  auto each = [](const Runtime::Color& a, const Runtime::Color& b, auto f) {
    return Runtime::Color{f(a.r, b.r), f(a.g, b.g), f(a.b, b.b), 1};
  };
  struct Check {
    int mode;
    Runtime::Color expected;
  } checks[] = {
      {0, src},
      {1, each(src, dst, [](float a, float b) { return std::min(a, b); })},
      {2, src * dst},
      {3, each(src, dst, [](float a, float b) { return 1 - (1 - a) * (1 - b); })},  // draws as a screen
      {5, each(src, dst, [](float a, float b) { return std::max(a, b); })},
      {6, each(src, dst, [](float a, float b) { return 1 - (1 - a) * (1 - b); })},
      {8, each(src, dst, [](float a, float b) { return std::min(a + b, 1.0f); })},
  };
  for (const Check& c : checks) {
    const Runtime::Vector2 o = SquareOrigin(c.mode);
    const Runtime::Color got = at(o.x + 2 * 2 + 1, o.y + 5 * 2 + 1);
    EXPECT_NEAR(got.r, c.expected.r, 0.02f) << "mode " << c.mode;
    EXPECT_NEAR(got.g, c.expected.g, 0.02f) << "mode " << c.mode;
    EXPECT_NEAR(got.b, c.expected.b, 0.02f) << "mode " << c.mode;
  }
  // A transparent texel leaves the backdrop unchanged in every mode.
  for (int mode = 0; mode < 14; ++mode) {
    const Runtime::Vector2 o = SquareOrigin(mode);
    const Runtime::Color got = at(o.x + 7 * 2 + 1, o.y + 5);
    EXPECT_NEAR(got.r, dst.r, 0.02f) << "mode " << mode;
    EXPECT_NEAR(got.b, dst.b, 0.02f) << "mode " << mode;
  }
  // The label draws white pixels in the bottom band.
  int lit = 0;
  for (int y = 4; y < 24; ++y)
    for (int x = 20; x < 124; ++x) lit += at(float(x), float(y)).r > 0.6f ? 1 : 0;
  EXPECT_GT(lit, 40);
  // Over the opaque backdrop the squares leave the target opaque in every mode (captures of the
  // scene are drawn again with their alpha). The text's soft edges are left out.
  int holes = 0;
  for (int y = 30; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) holes += pixels[size_t(y * kWidth + x)].a < 250 ? 1 : 0;
  EXPECT_EQ(holes, 0);

  const auto reference = std::filesystem::path(SCENARA_SOURCE_DIR) / "tests/scene2d/nodes/reference/blend_modes.png";
  const char* write = std::getenv("SCENARA_WRITE_REFERENCE");
  if (write && std::string(write) == "1") ASSERT_TRUE(device->SaveScreenshot(reference.string(), target.get()));
  const DecodedImage expected = PngJpegDecoder::DecodePng(Scenara::Testing::ReadBytes(reference));
  ASSERT_EQ(expected.width, kWidth);
  ASSERT_EQ(expected.height, kHeight);
  long total = 0, far = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* e = &expected.bytes[4 * i];
    const int d = std::max({std::abs(pixels[i].r - e[0]), std::abs(pixels[i].g - e[1]), std::abs(pixels[i].b - e[2])});
    total += d;
    if (d > 48) ++far;
  }
  EXPECT_LT(double(total) / double(pixels.size()), 2.0);
  EXPECT_LT(far, 30);  // a few glyph edges
  Runtime::RenderTexture::ReleaseTemporary(target);
}

}  // namespace
}  // namespace Scenara::Player
