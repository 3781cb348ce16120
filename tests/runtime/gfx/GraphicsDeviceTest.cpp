/*
 * Draws simple quads on a headless device and compares the pixels read back with colours worked
 * out by hand. The GL tests share one device per process, so a render target or view-projection
 * set on it stays until replaced and must be in place before the draw that relies on it. Texture
 * edits go through Apply, then a material, then Draw. Tests that take temporary render textures
 * create a World first, because it owns their pool and the active target. The swap-interval test
 * at the end only checks returned lists and needs no device.
 */
#include "runtime/gfx/GraphicsDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/detail/GraphicsContext.h"

namespace Scenara::Runtime {
namespace {

// Corners run counter-clockwise from the bottom left, and the two triangles share the diagonal
// from corner 0 to corner 2. UV (0, 0) sits at (x0, y0), so the first texture row lands at the
// bottom of the quad; the orientation checks depend on this.
std::shared_ptr<Mesh> Quad(float x0, float y0, float x1, float y1, Color32 color = {255, 255, 255, 255}) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetColors(std::vector<Color32>(4, color));
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  mesh->SetTriangles(idx);
  return mesh;
}

// Pixel space: one world unit = one pixel of the 64 x 64 screen.
Matrix4x4 PixelProjection() { return Matrix4x4::Ortho(0, 64, 0, 64, -100, 100); }

// The tolerance absorbs rounding where blending gives a fraction: 0.5 * 255 is 127.5, which may be
// stored as 127 or 128.
void ExpectNear(Color32 actual, Color32 expected, int tolerance = 2) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(GraphicsDeviceTest, TexturedQuadLandsWhereItWasPut) {
  SCENARA_REQUIRE_GL();
  auto texture = Texture::Create(2, 2, TextureFormat::RGBA32);
  // Point sampling turns each texel into a flat 16 x 16 block of the 32 x 32 quad, so the exact
  // comparisons below see no mixing of neighbours.
  texture->SetFilterMode(FilterMode::Point);
  // Bottom row red, green; top row blue, white.
  texture->SetPixels32(std::vector<Color32>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
  texture->Apply();
  auto shader = Shader::Find("Sprites/Default");
  ASSERT_TRUE(shader);
  Material material(shader);
  material.SetMainTexture(texture);
  device->SetRenderTarget(nullptr);
  device->Clear(Color::Black());
  device->SetViewProjection(PixelProjection());
  auto quad = Quad(16, 16, 48, 48);
  ASSERT_TRUE(device->Draw(*quad, 0, Matrix4x4::Identity(), material));
  EXPECT_EQ(device->ReadPixel(20, 20), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(device->ReadPixel(44, 20), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(device->ReadPixel(20, 44), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(device->ReadPixel(44, 44), (Color32{255, 255, 255, 255}));
  // Pixel centres lie at .5, so a quad from 16 to 48 fills pixels 16 to 47. Pixels 15 and 48 just
  // outside must keep the clear colour.
  EXPECT_EQ(device->ReadPixel(15, 20), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(device->ReadPixel(48, 48), (Color32{0, 0, 0, 255}));
}

TEST(GraphicsDeviceTest, EveryTextureFormatUploadsToTheSameColour) {
  SCENARA_REQUIRE_GL();
  auto shader = Shader::Find("Sprites/Default");
  ASSERT_TRUE(shader);
  const TextureFormat formats[] = {TextureFormat::RGBA32, TextureFormat::BGRA32,   TextureFormat::ARGB32,
                                   TextureFormat::RGB24,  TextureFormat::RGBA4444, TextureFormat::ARGB4444,
                                   TextureFormat::RGB565, TextureFormat::Alpha8};
  for (auto format : formats) {
    SCOPED_TRACE(TextureFormatName(format));
    auto texture = Texture::Create(4, 4, format);
    // Channels of 0 or 255 survive rounding to 4, 5 or 6 bits, so one exact expected value serves
    // the packed formats too. Alpha8 stores no colour and is expected to draw as white.
    Color32 colour = format == TextureFormat::Alpha8 ? Color32{255, 255, 255, 255} : Color32{255, 0, 255, 255};
    texture->Fill(colour);
    // The second argument gives up CPU access; the pixels are still needed until the draw has
    // uploaded them, so the emptiness check comes last.
    texture->Apply(false, true);
    Material material(shader);
    material.SetMainTexture(texture);
    device->Clear(Color::Black());
    device->SetViewProjection(PixelProjection());
    ASSERT_TRUE(device->Draw(*Quad(0, 0, 64, 64), 0, Matrix4x4::Identity(), material));
    EXPECT_EQ(device->ReadPixel(32, 32), colour);
    EXPECT_TRUE(texture->UploadData().empty());  // not readable: CPU copy dropped after upload
  }
}

TEST(GraphicsDeviceTest, AlphaBlendingIsTheDefault) {
  SCENARA_REQUIRE_GL();
  Material material(Shader::Find("Sprites/Default"));
  device->Clear(Color::Blue());
  device->SetViewProjection(PixelProjection());
  material.SetMainColor({1, 0, 0, 0.5f});
  device->Draw(*Quad(0, 0, 64, 64), 0, Matrix4x4::Identity(), material);
  // Alpha is blended with the same factors as colour: 0.5 * 0.5 + 1 * 0.5 = 0.75, which is 191.
  // Red gives 128 and the remaining blue 127.
  ExpectNear(device->ReadPixel(10, 10), {128, 0, 127, 191});
  // Blend factors from material ints: One, One (additive).
  material.SetInt("_SrcBlend", 1);
  material.SetInt("_DstBlend", 1);
  material.SetMainColor({0, 1, 0, 1});
  device->Draw(*Quad(0, 0, 64, 64), 0, Matrix4x4::Identity(), material);
  // The second draw adds to the first result, so there must be no clear between them. Alpha would
  // reach 191 + 255 and is clamped to 255.
  ExpectNear(device->ReadPixel(10, 10), {128, 255, 127, 255});
}

TEST(GraphicsDeviceTest, KeywordVariantsDrawDifferently) {
  SCENARA_REQUIRE_GL();
  auto shader = Shader::Find("Sprites/Default");
  Material plain(shader);
  plain.SetMainColor(Color::Red());
  // Set on both materials through the copy below, yet plain must still draw pure red, since the
  // value only counts when the keyword is on.
  plain.SetFloat("_Saturation", 0.0f);
  Material grey(plain);
  grey.EnableKeyword("SATURATION");
  EXPECT_FALSE(plain.IsKeywordEnabled("SATURATION"));
  device->Clear(Color::Black());
  device->SetViewProjection(PixelProjection());
  device->Draw(*Quad(0, 0, 32, 64), 0, Matrix4x4::Identity(), plain);
  device->Draw(*Quad(32, 0, 64, 64), 0, Matrix4x4::Identity(), grey);
  EXPECT_EQ(device->ReadPixel(10, 10), (Color32{255, 0, 0, 255}));
  // Full red at zero saturation leaves its share of brightness, about 0.3 * 255 = 76, in all three
  // colour channels.
  ExpectNear(device->ReadPixel(50, 10), {76, 76, 76, 255});
  EXPECT_EQ(shader->Variants().size(), 2u);
}

TEST(GraphicsDeviceTest, RenderTextureDrawnBack) {
  SCENARA_REQUIRE_GL();
  World world;  // owns the temporary pool
  auto target = RenderTexture::GetTemporary(16, 16);
  Material material(Shader::Find("Sprites/Default"));
  material.SetMainColor(Color::Green());
  device->SetRenderTarget(target.get());
  device->Clear(Color::Clear());
  // The projection has to match the new target: 16 units over 16 pixels, so the quad from 0 to 8
  // covers exactly the left half.
  device->SetViewProjection(Matrix4x4::Ortho(0, 16, 0, 16, -1, 1));
  device->Draw(*Quad(0, 0, 8, 16), 0, Matrix4x4::Identity(), material);  // left half green
  EXPECT_EQ(target->ReadPixel(2, 2), (Color32{0, 255, 0, 255}));
  device->SetRenderTarget(nullptr);
  device->Clear(Color::Blue());
  // Draw the render texture back, scaled up to the whole screen.
  Material back(Shader::Find("Sprites/Default"));
  back.SetMainTexture(target);
  device->SetViewProjection(PixelProjection());
  device->Draw(*Quad(0, 0, 64, 64), 0, Matrix4x4::Identity(), back);
  EXPECT_EQ(device->ReadPixel(10, 32), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(device->ReadPixel(54, 32), (Color32{0, 0, 255, 255}));  // transparent half shows blue
  // Blit with scale and offset: sample only the right half -> all transparent over nothing (copy).
  auto copy = RenderTexture::GetTemporary(16, 16);
  // Source u is target u * scale + offset. Target pixel 14 gives 14.5 / 16 * 0.5 = 0.45, inside
  // the green half; with offset 0.5, pixel 2 gives 0.58, inside the transparent half.
  device->Blit(target, copy.get(), nullptr, {0.5f, 1.0f}, {0.0f, 0.0f});
  EXPECT_EQ(copy->ReadPixel(14, 8), (Color32{0, 255, 0, 255}));  // left half stretched over all
  device->Blit(target, copy.get(), nullptr, {0.5f, 1.0f}, {0.5f, 0.0f});
  EXPECT_EQ(copy->ReadPixel(2, 8), (Color32{0, 0, 0, 0}));
  RenderTexture::ReleaseTemporary(target);
  RenderTexture::ReleaseTemporary(copy);
  // Released textures stay in the pool, and a request of the same size gets the one released first
  // back instead of a new one.
  EXPECT_EQ(RenderTexture::PoolFreeCount(), 2u);
  auto again = RenderTexture::GetTemporary(16, 16);
  EXPECT_EQ(again, target);
  RenderTexture::ReleaseTemporary(again);
}

TEST(GraphicsDeviceTest, ShaderCompileErrorNamesShaderAndDriverMessage) {
  SCENARA_REQUIRE_GL();
  std::string error;
  auto broken = Shader::FromSource("Test/Broken",
                                   "#pragma vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
                                   "#pragma fragment\nvoid main() { scn_FragColor = undefinedThing; }\n",
                                   &error);
  // Creating the shader succeeds despite the undeclared name in the fragment stage; the failure
  // only appears when a draw needs the compiled variant.
  ASSERT_TRUE(broken) << error;
  CapturingLogSink log;
  Material material(broken);
  EXPECT_FALSE(device->Draw(*Quad(0, 0, 1, 1), 0, Matrix4x4::Identity(), material));
  EXPECT_FALSE(device->Draw(*Quad(0, 0, 1, 1), 0, Matrix4x4::Identity(), material));
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);  // reported once per variant
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Test/Broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "undefinedThing"));  // the driver's words
  // Asking for the variant directly still fails and hands the reason back through the string,
  // including which stage broke.
  EXPECT_FALSE(device->PrepareShader(*broken, {}, &error));
  EXPECT_NE(error.find("fragment"), std::string::npos);
}

TEST(GraphicsDeviceTest, ScreenshotIsAPng) {
  SCENARA_REQUIRE_GL();
  device->SetRenderTarget(nullptr);
  device->Clear(Color::Red());
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  auto path = std::filesystem::temp_directory_path() / ("scenara_gfx_shot_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(device->SaveScreenshot(path.string()));
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG starts with a non-text byte followed by the letters PNG, hence the skip of one.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(path);
  CapturingLogSink log;
  EXPECT_FALSE(device->SaveScreenshot("/nonexistent-dir/x.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace Scenara::Runtime

namespace Scenara::Runtime {
namespace {

// The downscale path of image loading: draw into a small temporary target, read it into a texture.
TEST(GraphicsDeviceTest, ReadPixelsFromTheActiveTargetIntoATexture) {
  SCENARA_REQUIRE_GL();
  World world;  // keeps the active target
  auto source = Texture::Create(8, 8, TextureFormat::RGBA32);
  source->Fill({10, 200, 30, 255});
  source->Apply();
  auto small = RenderTexture::GetTemporary(4, 2);
  // The source is one flat colour, so shrinking 8 x 8 to 4 x 2 cannot change the expected value.
  device->Blit(source, small.get());
  RenderTexture::SetActive(small);
  auto copy = Texture::Create(4, 2, TextureFormat::RGBA32);
  ASSERT_TRUE(copy->ReadPixels({0, 0, 4, 2}, 0, 0));
  RenderTexture::SetActive(nullptr);
  copy->Apply();
  EXPECT_EQ(copy->GetPixel32(3, 1), (Color32{10, 200, 30, 255}));
  // A rectangle partly outside the target only copies what exists.
  auto other = Texture::Create(4, 4, TextureFormat::RGBA32);
  RenderTexture::SetActive(small);
  // The target is 4 x 2, so of this rectangle only x 2 to 3 and y 0 to 1 exist. They land at (0,
  // 0) to (1, 1), the call still succeeds, and (2, 2) keeps its initial value.
  ASSERT_TRUE(other->ReadPixels({2, 0, 10, 10}, 0, 0));
  // Deactivate the target before releasing it, so that a texture back in the pool is not still the
  // active one.
  RenderTexture::SetActive(nullptr);
  EXPECT_EQ(other->GetPixel32(1, 1), (Color32{10, 200, 30, 255}));
  EXPECT_EQ(other->GetPixel32(2, 2), Color32{});
  RenderTexture::ReleaseTemporary(small);
}

// The list is in the order to try: the requested interval first, then any fallback.
TEST(GraphicsContext, AVSyncCountTriesTheSwapIntervalsTheDriverMayRefuse) {
  // -1 asks for adaptive sync; a driver without it gets no vsync rather than a full one.
  EXPECT_EQ(GraphicsContext::SwapIntervalsFor(-1), (std::vector<int>{-1, 0}));
  EXPECT_EQ(GraphicsContext::SwapIntervalsFor(0), (std::vector<int>{0}));
  EXPECT_EQ(GraphicsContext::SwapIntervalsFor(1), (std::vector<int>{1}));
  // A count of 2 also asks for interval 1, not 2.
  EXPECT_EQ(GraphicsContext::SwapIntervalsFor(2), (std::vector<int>{1}));
}

}  // namespace
}  // namespace Scenara::Runtime
