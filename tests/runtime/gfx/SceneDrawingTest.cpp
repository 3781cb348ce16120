// Cameras, renderers and draw order through a World on the headless device.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/TextRenderer.h"

namespace Scenara::Runtime {
namespace {

// A 1 x 1 world-unit square of one colour.
std::shared_ptr<Sprite> SolidSprite(Color32 c) {
  // Four pixels at 4 pixels per unit give the 1 unit side, so the scale set on an object is
  // directly its size in world units.
  auto t = Texture::Create(4, 4, TextureFormat::RGBA32);
  t->Fill(c);
  t->Apply();
  return Sprite::Create(t, 4.0f);
}

// A world with one camera, set up so that a world unit is one screen pixel. Tests can therefore
// name a world position and read the pixel with the same numbers.
struct Scene {
  // Declared first, so it is destroyed last: the object and camera pointers below are released
  // while the world still exists.
  World world;
  ObjectPtr cameraObject;
  std::shared_ptr<Camera> camera;

  // A camera seeing world (0..64, 0..64) on the 64 x 64 screen.
  Scene() {
    cameraObject = world.CreateObject("Camera");
    // The squares lie at z 0 to 5, in front of a camera at z -10; a larger z is farther away.
    cameraObject->GetTransform().SetLocalPosition({32, 32, -10});
    camera = cameraObject->AddComponent<Camera>();
    // The size is half the visible height: 32 around the centre 32 gives 0 to 64.
    camera->SetOrthographicSize(32);
    camera->SetBackgroundColor(Color::Black());
  }
  // Adds a square centred on the given point: size 16 at (16, 32) covers x 8 to 24 and y 24 to 40.
  // The renderer is returned so that a test can change its sorting or disable it later.
  std::shared_ptr<SpriteRenderer> Square(Color32 c, Vector3 centre, float size, int layer = 0) {
    auto o = world.CreateObject("Square");
    o->GetTransform().SetLocalPosition(centre);
    o->GetTransform().SetLocalScale({size, size, 1});
    o->SetLayer(layer);
    auto r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(SolidSprite(c));
    return r;
  }
};

TEST(SceneDrawingTest, CameraCullsByLayerAndScreenWorldRoundTrips) {
  SCENARA_REQUIRE_GL();
  Scene s;
  s.Square({255, 0, 0, 255}, {16, 32, 0}, 16, 0);
  s.Square({0, 255, 0, 255}, {48, 32, 0}, 16, 5);
  // The mask has one bit per layer, so this keeps layer 5 and drops the red square on layer 0.
  s.camera->SetCullingMask(1 << 5);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(16, 32), (Color32{0, 0, 0, 255}));  // layer 0 culled
  EXPECT_EQ(device->ReadPixel(48, 32), (Color32{0, 255, 0, 255}));
  s.camera->SetCullingMask(Camera::kEverything);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(16, 32), (Color32{255, 0, 0, 255}));

  // With one unit per pixel and the view starting at (0, 0), screen (10, 20) must be world (10,
  // 20). The tight tolerance would also catch a half-pixel shift.
  Vector3 w = s.camera->ScreenToWorldPoint({10, 20, 0});
  EXPECT_NEAR(w.x, 10.0f, 1e-3f);
  EXPECT_NEAR(w.y, 20.0f, 1e-3f);
  Vector3 back = s.camera->WorldToScreenPoint(w);
  EXPECT_NEAR(back.x, 10.0f, 1e-3f);
  EXPECT_NEAR(back.y, 20.0f, 1e-3f);
}

// Each step changes one sorting key so that it has to overrule the result of the step before. Both
// squares cover pixel (32, 32), which shows the one drawn last.
TEST(SceneDrawingTest, DrawOrderBySortingLayerOrderInLayerThenDepth) {
  SCENARA_REQUIRE_GL();
  Scene s;
  auto red = s.Square({255, 0, 0, 255}, {32, 32, 0}, 20);
  auto green = s.Square({0, 255, 0, 255}, {32, 32, 5}, 20);  // farther: drawn first at equal order
  ASSERT_TRUE(s.camera->Render());
  // Seen from z -10, red is 10 away and green 15, so green is drawn first and red covers it.
  EXPECT_EQ(device->ReadPixel(32, 32), (Color32{255, 0, 0, 255}));
  green->SetSortingOrder(1);  // order in layer beats depth
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), (Color32{0, 255, 0, 255}));
  // Red now has layer 1 and order 0, green layer 0 and order 1; red wins although its order is
  // lower.
  red->SetSortingLayer(1);  // the sorting layer beats the order in layer
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), (Color32{255, 0, 0, 255}));
  // Equal keys: submission order.
  red->SetSortingLayer(0);
  // Both sorting keys have to be equal again, and the next line makes the depths equal too, or the
  // tie would not be reached. Green was created second, so it ends on top.
  green->SetSortingOrder(0);
  green->GetTransform()->SetLocalPosition({32, 32, 0});
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), (Color32{0, 255, 0, 255}));
  // Disabling removes it from drawing.
  green->SetEnabled(false);
  ASSERT_TRUE(s.camera->Render());
  EXPECT_EQ(device->ReadPixel(32, 32), (Color32{255, 0, 0, 255}));
}

TEST(SceneDrawingTest, CameraRendersOnceIntoATextureThatIsDrawnBack) {
  SCENARA_REQUIRE_GL();
  Scene s;
  // Size 64 fills the whole view, so any pixel of the capture can be sampled.
  s.Square({0, 0, 255, 128}, {32, 32, 0}, 64, 3);  // half-transparent blue, layer 3
  auto captureObject = s.world.CreateObject("Capture");
  captureObject->GetTransform().SetLocalPosition({32, 32, -10});
  auto capture = captureObject->AddComponent<Camera>();
  capture->SetEnabled(false);  // renders only on demand
  // Same view as the main camera, so on the 8 x 8 target each pixel covers 8 x 8 world units.
  capture->SetOrthographicSize(32);
  capture->SetCullingMask(1 << 3);
  capture->SetBackgroundColor(Color::Red());
  auto target = RenderTexture::GetTemporary(8, 8);
  capture->SetTargetTexture(target);
  ASSERT_TRUE(capture->Render());
  // Blue at alpha 0.5 over opaque red.
  Color32 c = target->ReadPixel(4, 4);
  // Source alpha is 128/255: red keeps 255 - 128 = 127 and blue gives 128.
  EXPECT_NEAR(c.r, 127, 2);
  EXPECT_NEAR(c.b, 128, 2);
  // Show the capture on layer 0 through the main camera, which does not see layer 3.
  s.camera->SetCullingMask(1 << 0);
  auto shown = s.world.CreateObject("Shown");
  shown->GetTransform().SetLocalPosition({32, 32, 0});
  // The 8 pixel target at 8 pixels per unit makes a 1 unit sprite; the scale of 64 stretches it
  // over the screen.
  shown->GetTransform().SetLocalScale({64, 64, 1});
  shown->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(target, 8.0f));
  ASSERT_TRUE(s.camera->Render());
  // Drawn with alpha blending over black: the capture's colour times its alpha (0.75).
  EXPECT_EQ(c.a, 191);
  // The target's alpha was blended like its colour: 0.5 * 0.5 + 1 * 0.5 = 0.75, which is 191.
  // Blending once more over black gives about 127 * 191 / 255 = 95 for red and 96 for blue.
  Color32 d = device->ReadPixel(10, 50);
  EXPECT_NEAR(d.r, c.r * c.a / 255, 2);
  EXPECT_NEAR(d.b, c.b * c.a / 255, 2);
  // Released only after the last draw that samples the target; c and d are plain colour values by
  // then.
  RenderTexture::ReleaseTemporary(target);
}

TEST(SceneDrawingTest, ImmediateDrawMeshUsesItsPropertyBlockAndClearsAfterTheFrame) {
  SCENARA_REQUIRE_GL();
  Scene s;
  std::string error;
  auto shader = Shader::FromSource("Test/VectorArray",
                                   "#pragma vertex\nvoid main() { gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0); }\n"
                                   "#pragma fragment\nuniform vec4 _BufferA[4];\n"
                                   "void main() { scn_FragColor = _BufferA[2]; }\n",
                                   &error);
  ASSERT_TRUE(shader) << error;
  auto mesh = std::make_shared<Mesh>();
  // The matrix passed to DrawMesh is the identity, so these are world positions and the quad fills
  // the camera's view.
  mesh->SetVertices({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}});
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  mesh->SetTriangles(idx);
  auto material = Material::Create(shader);
  MaterialPropertyBlock block;
  // Only element 2, the one the shader reads, is yellow. A block that arrived shifted or cut short
  // would show black.
  block.SetVectorArray("_BufferA", {{0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}});
  // This only queues the draw. No world is passed, yet the draw is rendered, counted and cleared
  // through s.world below, so the world has to exist before this call.
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), material, 0, nullptr, 0, &block);
  block.SetVectorArray("_BufferA", {});  // the queued draw kept its own copy
  SceneRenderer::RenderCameras(s.world);
  EXPECT_EQ(device->ReadPixel(5, 5), (Color32{255, 255, 0, 255}));
  Graphics::ClearQueue(s.world);
  EXPECT_EQ(Graphics::QueuedCount(s.world), 0u);
}

TEST(SceneDrawingTest, TextRendererDrawsGlyphsInItsRectangle) {
  SCENARA_REQUIRE_GL();
  Scene s;
  auto o = s.world.CreateObject("Label");
  o->GetTransform().SetLocalPosition({32, 32, 0});
  auto label = o->AddComponent<TextRenderer>();
  label->SetText("<color=#00ff00>Привет</color> 中文");
  label->SetSize({64, 30});
  label->SetFontSize(9);
  label->SetAlignment(TextAnchor::MiddleCenter);
  ASSERT_TRUE(s.camera->Render());
  // Read after Render, so that the lines and bounds belong to the text that was drawn.
  const auto& gen = label->Generator();
  ASSERT_EQ(gen.Lines().size(), 1u);
  Rect b = gen.GlyphBounds();  // relative to the label's position
  int green = 0, strayInk = 0;
  auto pixels = device->ReadPixels(nullptr);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Color32 p = pixels[static_cast<size_t>(y) * 64 + x];
      // Tests the pixel's centre, hence the 0.5. Adding 32 moves the bounds from the label's
      // position to the screen, and the margin of 1 leaves room for soft glyph edges.
      bool inside = x + 0.5f >= 32 + b.XMin() - 1 && x + 0.5f <= 32 + b.XMax() + 1 && y + 0.5f >= 32 + b.YMin() - 1 &&
                    y + 0.5f <= 32 + b.YMax() + 1;
      if (p.g > 128 && p.r < 64) ++green;
      // The camera clears to black, so any pixel with colour counts as ink.
      if ((p.r | p.g | p.b) && !inside) ++strayInk;
    }
  EXPECT_GT(green, 20);  // the Cyrillic word in green
  EXPECT_EQ(strayInk, 0);
}

}  // namespace
}  // namespace Scenara::Runtime

namespace Scenara::Runtime {
namespace {

TEST(SceneDrawingTest, ScreenCamerasDrawByDepthAfterTextureCameras) {
  SCENARA_REQUIRE_GL();
  Scene s;  // depth 0, clears to black, sees everything
  s.Square({255, 0, 0, 255}, {16, 32, 0}, 16, 0);
  s.Square({0, 0, 255, 255}, {48, 32, 0}, 16, 1);
  auto overlayObject = s.world.CreateObject("Overlay camera");
  overlayObject->GetTransform().SetLocalPosition({32, 32, -10});
  auto overlay = overlayObject->AddComponent<Camera>();
  overlay->SetOrthographicSize(32);
  // Layer 1 is seen by both cameras at first, so the blue square alone does not tell which one
  // drew it; the narrower main mask further down settles that.
  overlay->SetCullingMask(1 << 1);
  // Clears depth but keeps the colours, so that the overlay adds to the picture already there.
  // With a colour clear the last check for red would fail.
  overlay->SetClearFlags(CameraClearFlags::Depth);
  overlay->SetDepth(-1);  // drawn first: the main camera's clear then wipes it
  SceneRenderer::RenderCameras(s.world);
  EXPECT_EQ(device->ReadPixel(16, 32), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(device->ReadPixel(48, 32), (Color32{0, 0, 255, 255}));  // the main camera drew it too
  s.camera->SetCullingMask(1 << 0);
  SceneRenderer::RenderCameras(s.world);
  EXPECT_EQ(device->ReadPixel(48, 32), (Color32{0, 0, 0, 255}));  // overlay went first, then was cleared
  // 1 is above the main camera's 0, so the order turns round: the main camera clears and draws
  // red, then the overlay adds blue.
  overlay->SetDepth(1);
  SceneRenderer::RenderCameras(s.world);
  EXPECT_EQ(device->ReadPixel(16, 32), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(device->ReadPixel(48, 32), (Color32{0, 0, 255, 255}));  // overlay after the main camera
}

}  // namespace
}  // namespace Scenara::Runtime
