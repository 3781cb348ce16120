// Every shader the program ships parses and compiles in every single-keyword variant.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"

namespace Scenara::Runtime {
namespace {

// The program's own assets for one test: a world that keeps the root and the shaders found.
struct ShippedAssets {
  // Declared before the override, so it is constructed first and destroyed last.
  World world;
  ScopedOverride<std::optional<std::filesystem::path>> root{AssetLocator::root, std::filesystem::path(SCENARA_SOURCE_DIR) / "assets"};
};

TEST(ShippedShadersTest, AllCompile) {
  SCENARA_REQUIRE_GL();
  ShippedAssets assets;
  const auto root = AssetLocator::ShadersDir();
  // Counts the shaders tried. Without the check at the end, a directory with no shaders would
  // pass, since the loop body would never run.
  size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".glsl") continue;
    // Turns a path into the name Shader::Find expects: Scene/Image.glsl below the root becomes
    // "Scene/Image", with forward slashes on every platform.
    auto name = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
    if (name.starts_with("Common/")) continue;  // pieces the shaders include, compiled as part of them
    SCOPED_TRACE(name);
    auto shader = Shader::Find(name);
    // A shader that does not load ends the test, since there is nothing to compile. Compile errors
    // below are only recorded, so one run lists them for several shaders.
    ASSERT_TRUE(shader);
    std::string error;
    EXPECT_TRUE(device->PrepareShader(*shader, {}, &error)) << error;
    // Each keyword is tried alone, after the variant without keywords; combinations are not
    // compiled.
    for (const auto& keyword : shader->Keywords()) EXPECT_TRUE(device->PrepareShader(*shader, {keyword}, &error)) << error;
    ++count;
  }
  EXPECT_GE(count, 2u);
}


// Corners -1..1 (the whole target with identity matrices), texture coordinates 0..1.
void SetClipSpaceQuad(Mesh& quad) {
  quad.SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  // In the same order as the corners, so (0, 0) is at the bottom left and the texture stands
  // upright.
  quad.SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  quad.SetTriangles(idx);
}

std::shared_ptr<Texture> Solid(Color32 c) {
  auto t = Texture::Create(8, 8, TextureFormat::RGBA32);
  t->Fill(c);
  t->Apply();
  return t;
}

// Transitions at their ends: progress 0 shows the start, 1 the end, over a blue screen.
TEST(ShippedShadersTest, TransitionsStartAndEndWhereTheyShould) {
  SCENARA_REQUIRE_GL();
  ShippedAssets assets;
  Mesh quad;
  SetClipSpaceQuad(quad);
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  // The shader families name their progress property differently, so each row carries the name
  // along with the value.
  struct Case {
    const char* shader;
    const char* progress;
    float value;
    Color32 expected;
  } cases[] = {
      {"GL-Transitions/SimpleZoom", "progress", 0, red},   {"GL-Transitions/SimpleZoom", "progress", 1, green},
      {"GL-Transitions/WaterDrop", "progress", 0, red},    {"GL-Transitions/WaterDrop", "progress", 1, green},
      {"GL-Transitions/InvertedPageCurl", "progress", 0, red}, {"GL-Transitions/InvertedPageCurl", "progress", 1, green},
      {"ObjectTransition/Wipe", "_k", 0, blue},            {"ObjectTransition/Wipe", "_k", 1, red},
      {"ObjectTransition/Blur", "_k", 0, blue},            {"ObjectTransition/Blur", "_k", 1, red},
      {"ObjectTransition/Fade", "_k", 0, blue},            {"ObjectTransition/Fade", "_k", 1, red},
      // Screen overlays: the capture at 0, the live scene (blue here) at 1.
      {"SceneTransition/Blend", "_k", 0, red},             {"SceneTransition/Blend", "_k", 1, blue},
      {"SceneTransition/Fade", "_k", 0, red},              {"SceneTransition/Fade", "_k", 1, blue},
      {"SceneTransition/Mask", "_k", 0, red},              {"SceneTransition/Mask", "_k", 1, blue},
  };
  device->SetRenderTarget(nullptr);
  // Identity, so the quad's corners are used as clip space and cover the whole target.
  device->SetViewProjection(Matrix4x4::Identity());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shader) + " at " + std::to_string(c.value));
    Material m(Shader::Find(c.shader));
    ASSERT_TRUE(m.GetShader());
    // Both pictures are set for every shader, whether or not it uses the second one. With red,
    // green and a blue background, the pixel's colour tells which of the three is showing.
    m.SetTexture("_MainTex", Solid(red));
    m.SetTexture("_ToTexture", Solid(green));
    // Width over height; 1 matches the square target.
    m.SetFloat("ratio", 1.0f);
    m.SetFloat(c.progress, c.value);
    // Cleared for each case, so that blue means the shader let the background through and not a
    // leftover of the last case.
    device->Clear(Color::Blue());
    ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), m));
    // The centre and two points near opposite corners, so that an effect which has not quite
    // started or finished at the edges is noticed.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{32, 32}, std::pair{60, 58}}) {
      Color32 p = device->ReadPixel(x, y);
      EXPECT_NEAR(p.r, c.expected.r, 3) << x << "," << y;
      EXPECT_NEAR(p.g, c.expected.g, 3) << x << "," << y;
      EXPECT_NEAR(p.b, c.expected.b, 3) << x << "," << y;
    }
  }
  // Rounded corners: the corner is cut, the middle and the edge centres are kept.
  Material rounded(Shader::Find("UI/RoundedCorners/Texture"));
  rounded.SetFloat("_Radius", 20);
  // Width and height equal the 64 pixel target, so the radius counts in pixels too.
  rounded.SetFloat("_Width", 64);
  rounded.SetFloat("_Height", 64);
  rounded.SetMainColor(Color::Red());
  device->Clear(Color::Blue());
  ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), rounded));
  // The corner arc is centred at (20, 20). Pixel (1, 1), with its centre at 1.5, is about 18.5 *
  // 1.41 = 26 away, more than the radius of 20, so the background stays.
  EXPECT_EQ(device->ReadPixel(1, 1), blue);
  EXPECT_EQ(device->ReadPixel(62, 62), blue);
  EXPECT_EQ(device->ReadPixel(32, 32), red);
  // The middle of the bottom edge is outside the corner squares, so it is kept right up to the
  // border.
  EXPECT_EQ(device->ReadPixel(32, 1), red);
}


// One particle of a batch: placed, coloured and blended from the vector arrays.
TEST(ShippedShadersTest, ParticleBatchQuadFromVectorArrays) {
  SCENARA_REQUIRE_GL();
  ShippedAssets assets;
  auto shader = Shader::Find("Player/Particles ShaderUniform");
  ASSERT_TRUE(shader);
  // The z of a vertex is not a depth here: it tells the shader which element of the arrays belongs
  // to the quad. Both particles can then go out in one draw call.
  Mesh batch;  // two quads, index in z
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<uint16_t> indices;
  for (int q = 0; q < 2; ++q) {
    // Both quads have the same corners; they differ just in z, and the arrays move them to their
    // places.
    vertices.insert(vertices.end(), {{-1, 1, float(q)}, {1, 1, float(q)}, {1, -1, float(q)}, {-1, -1, float(q)}});
    uvs.insert(uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    // First vertex of the quad. For q = 1 it is 4, and the two triangles are 4, 5, 6 and 6, 7, 4.
    auto a = static_cast<uint16_t>(4 * q);
    indices.insert(indices.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2), uint16_t(a + 3), a});
  }
  batch.SetVertices(vertices);
  batch.SetUVs(uvs);
  batch.SetTriangles(indices);
  Material m(shader);
  m.SetMainTexture(Texture::White());
  MaterialPropertyBlock block;
  // Quad 0: 8 x 8 around (16, 16), red, normal blend, half alpha. Quad 1: around (48, 48), green, additive.
  block.SetVectorArray("_BufferA", {{4, 4, 16, 16}, {4, 4, 48, 48}});
  block.SetVectorArray("_BufferB", {{4, 4, 0, 0}, {4, 4, 0, 0}});
  // The third number packs the colour into one float, a byte per channel with red lowest: 255 is
  // pure red, 255 * 256 = 65280 pure green. The fourth is the alpha.
  block.SetVectorArray("_BufferC", {{0.3f, 1, 255, 0.5f}, {0, 0, 255 * 256, 1}});
  device->SetRenderTarget(nullptr);
  device->Clear(Color::Blue());
  // One unit per pixel, so the centres in the arrays are also the pixels read below.
  device->SetViewProjection(Matrix4x4::Ortho(0, 64, 0, 64, -1, 1));
  ASSERT_TRUE(device->Draw(batch, 0, Matrix4x4::Identity(), m, &block));
  Color32 normal = device->ReadPixel(16, 16), additive = device->ReadPixel(48, 48);
  // Half red over blue: about 255 * 0.5 = 128 red, with 127 of the blue left.
  EXPECT_NEAR(normal.r, 128, 2);
  EXPECT_NEAR(normal.b, 127, 2);
  // Adding keeps the blue background in full, so green over blue becomes cyan.
  EXPECT_EQ(additive, (Color32{0, 255, 255, 255}));
  // Lies between the quads, which cover 12 to 20 and 44 to 52, so it shows the untouched
  // background. A quad drawn too large would reach it.
  EXPECT_EQ(device->ReadPixel(26, 26), (Color32{0, 0, 255, 255}));
}


// Image blend modes with their rows' blend ints: a known source over a known destination.
TEST(ShippedShadersTest, ImageBlendModesOverAGreyDestination) {
  SCENARA_REQUIRE_GL();
  ShippedAssets assets;
  auto shader = Shader::Find("Scene/Image");
  ASSERT_TRUE(shader);
  Mesh quad;
  SetClipSpaceQuad(quad);
  // One draw of a blend mode: the keyword to enable, where an empty string means none, and the
  // three blend values for the material.
  struct Pass {
    const char* keyword;
    int src, dst, op;
  };
  // Results by hand over the 0.5 grey: multiply 0.5 * 0.5 = 0.25, which is 64; screen 1 - 0.5 *
  // 0.5 = 0.75, which is 191; linear light 0.5 + 2 * 0.75 - 1 = 1, which is 255, and with a source
  // of 0.25 it is 0. Darken and lighten take the smaller and the larger value.
  struct Case {
    const char* name;
    std::vector<Pass> passes;
    float source;
    int expected;  // destination 0.5 grey, opaque source grey `source`
  } cases[] = {
      {"normal", {{"", 5, 10, 0}}, 0.8f, 204},
      {"darken", {{"BLEND_DARKEN", 1, 1, 3}}, 0.2f, 51},
      {"multiply", {{"BLEND_MULTIPLY", 2, 10, 0}}, 0.5f, 64},
      {"screen", {{"BLEND_MULTIPLY", 1, 6, 0}}, 0.5f, 191},
      {"lighten", {{"BLEND_LIGHTEN", 1, 1, 4}}, 0.8f, 204},
      {"overlay", {{"BLEND_OVERLAY", 2, 2, 0}, {"BLEND_OVERLAY2", 2, 0, 0}}, 0.5f, 128},
      {"linear light up", {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, {"BLEND_LINEAR_LIGHT2", 1, 1, 2}}, 0.75f, 255},
      {"linear light down", {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, {"BLEND_LINEAR_LIGHT2", 1, 1, 2}}, 0.25f, 0},
  };
  device->SetRenderTarget(nullptr);
  device->SetViewProjection(Matrix4x4::Identity());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared once per mode and not per pass: in the modes with two passes the second blends onto
    // the result of the first.
    device->Clear({0.5f, 0.5f, 0.5f, 1});
    for (const auto& p : c.passes) {
      // A new material for each pass, so that the first pass's keyword is not still enabled in the
      // second.
      Material m(shader);
      if (*p.keyword) m.EnableKeyword(p.keyword);
      m.SetInt("_SrcBlend", p.src);
      m.SetInt("_DstBlend", p.dst);
      m.SetInt("_BlendOp", p.op);
      m.SetMainColor({c.source, c.source, c.source, 1});
      ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), m));
    }
    // Source and destination are grey, so one channel is enough to check.
    EXPECT_NEAR(device->ReadPixel(32, 32).g, c.expected, 3);
  }
  // A transparent pixel leaves the destination as it was in every mode.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " transparent");
    device->Clear({0.5f, 0.5f, 0.5f, 1});
    for (const auto& p : c.passes) {
      Material m(shader);
      if (*p.keyword) m.EnableKeyword(p.keyword);
      m.SetInt("_SrcBlend", p.src);
      m.SetInt("_DstBlend", p.dst);
      m.SetInt("_BlendOp", p.op);
      // Only the alpha becomes 0; the colour stays. A mode that ignored alpha would show here:
      // lighten with 0.8 would give 204 instead of 128.
      m.SetMainColor({c.source, c.source, c.source, 0});
      ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), m));
    }
    EXPECT_NEAR(device->ReadPixel(32, 32).g, 128, 3);
  }
}

}  // namespace
}  // namespace Scenara::Runtime
