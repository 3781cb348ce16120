/*
 * Checks the way from shader text to pixels: parsing and includes, the values and keywords a
 * material lays over its shader, the index checks of a mesh, and finally drawing. Shader::Find
 * resolves names through the search path the fixture adds, while Shader::FromSource takes the text
 * directly and reports failure through an error string. Parsing needs no graphics device and does
 * not check the GLSL itself; that happens in PrepareShader or Draw. Tests that reach those calls
 * ask for GL first, and the rest run without it.
 */
#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "runtime/gfx/GfxTestDevice.h"

namespace Scenara::Runtime {
namespace {

// The world keeps the search path and the shaders found, and drops them at the end of the test.
class ShaderMaterialTest : public ::testing::Test {
 protected:
  // AddSearchPath is given no world, so one has to exist when SetUp runs. As a member it is
  // constructed before SetUp is called.
  World world_;
  void SetUp() override { Shader::AddSearchPath(SCENARA_FIXTURES_DIR "/gfx/shaders"); }
};

TEST_F(ShaderMaterialTest, FindsShadersByNameAndRefusesUnknownOrUnsafeNames) {
  auto shader = Shader::Find("Test/Keywords");
  ASSERT_TRUE(shader);
  // Compares pointers: the second lookup must return the same object, not an equal one.
  EXPECT_EQ(shader, Shader::Find("Test/Keywords"));  // parsed once
  // The order matters, because a keyword's position is its bit in the keyword mask: RED is 1,
  // GREEN is 2.
  EXPECT_EQ(shader->Keywords(), (std::vector<std::string>{"RED", "GREEN"}));
  EXPECT_EQ(shader->RenderQueue(), 2000);
  // A blend setting is either a constant or the name of a material property that supplies it. Here
  // the source factor comes from the material, the other two are fixed.
  EXPECT_EQ(shader->RenderState().src.property, "_SrcBlend");
  EXPECT_EQ(shader->RenderState().dst.constant, BlendFactor::One);
  EXPECT_EQ(shader->RenderState().op.constant, BlendOp::Max);
  EXPECT_TRUE(Shader::Find("Sprites/Default"));  // the program's own assets are searched too
  // Installed after the successful lookups, so the count below covers just the refused names.
  CapturingLogSink log;
  // On a file system the last two would reach the same file as Test/Keywords. They are refused all
  // the same, as are parent steps, absolute paths and backslashes.
  for (const char* name : {"Test/Missing", "", "../shaders/Test/Keywords", "/etc/passwd", "Test\\Keywords",
                           "Test//Keywords", "Test/./Keywords"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FindShader(name));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);  // a missing shader is not an error
  // Unlike the names above, this one leaves an error in the log, and the error names the shader.
  EXPECT_FALSE(Shader::Find("Test/NoFragment"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Test/NoFragment"));
}

TEST_F(ShaderMaterialTest, ParseErrorsNameTheLine) {
  std::string error;
  // The message must give both the line and the word that was not understood, so that an author
  // can find the mistake.
  EXPECT_FALSE(Shader::FromSource("X", "#pragma blend Sideways One\n#pragma vertex\n#pragma fragment\n", &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
  EXPECT_NE(error.find("Sideways"), std::string::npos);
  // A property directive with no value after its name is refused.
  EXPECT_FALSE(Shader::FromSource("X", "#pragma property float _A\n#pragma vertex\n#pragma fragment\n", &error));
  // The vertex stage has to come before the fragment stage; the reverse order is an error.
  EXPECT_FALSE(Shader::FromSource("X", "#pragma fragment\n#pragma vertex\n", &error));
}

// Reads the defaults first, then sets values, copies, and changes the original. The order is
// needed: defaults can be seen only before the setters run, and the copy's independence only after
// the original has changed.
TEST_F(ShaderMaterialTest, MaterialValuesDefaultsKeywordsQueueAndCopy) {
  auto shader = Shader::Find("Test/Keywords");
  Material m(shader);
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);  // shader default
  EXPECT_FLOAT_EQ(m.GetFloat("_Amount"), 0.25f);
  EXPECT_EQ(m.GetColor("_Tint"), (Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(m.HasProperty("_Mask"));
  EXPECT_FALSE(m.HasProperty("_Nothing"));
  // Without a declared main colour the getter falls back to white, which leaves a multiplied
  // colour unchanged.
  EXPECT_EQ(m.GetMainColor(), Color::White());  // no _Color declared
  m.SetInt("_SrcBlend", 1);
  m.SetVector("_V", {1, 2, 3, 4});
  m.SetTexture("_MainTex", Texture::White());
  m.SetTextureOffset("_MainTex", {0.5f, 0});
  // Keywords are listed in the order they were first enabled. Enabling GREEN again adds no
  // duplicate, and disabling a keyword that is not enabled does nothing.
  m.EnableKeyword("GREEN");
  m.EnableKeyword("RED");
  m.EnableKeyword("GREEN");
  m.DisableKeyword("NOT_THERE");
  EXPECT_EQ(m.ShaderKeywords(), (std::vector<std::string>{"GREEN", "RED"}));
  // GREEN is the second declared keyword, so its bit is 1 << 1 = 2. An undeclared keyword adds no
  // bit.
  EXPECT_EQ(shader->KeywordMask({"GREEN", "UNDECLARED"}), 2u);
  // The shader's own queue applies until the material sets one.
  EXPECT_EQ(m.RenderQueue(), 2000);
  m.SetRenderQueue(3100);
  auto copy = m.Copy();
  // Both changes hit the original after the copy was made; if the two shared storage, the checks
  // below would see RED gone and 7 instead of 1.
  m.DisableKeyword("RED");
  m.SetInt("_SrcBlend", 7);
  EXPECT_TRUE(copy->IsKeywordEnabled("RED"));
  EXPECT_EQ(copy->GetInt("_SrcBlend"), 1);
  EXPECT_EQ(copy->GetVector("_V"), (Vector4{1, 2, 3, 4}));
  EXPECT_EQ(copy->MainTexture(), Texture::White());
  EXPECT_EQ(copy->GetTextureOffset("_MainTex"), (Vector2{0.5f, 0}));
  EXPECT_EQ(copy->RenderQueue(), 3100);
}

TEST_F(ShaderMaterialTest, MeshSubmeshesValidateIndices) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const uint16_t good[] = {0, 1, 2};
  const uint16_t bad[] = {0, 1, 2, 0, 1, 9, 0, 1};  // a triangle past the vertices, a partial one
  mesh.SetTriangles(good, 0);
  // Submesh 1 is skipped on purpose: setting number 2 grows the count to 3 and leaves an empty
  // submesh in the gap.
  mesh.SetIndices(bad, MeshTopology::Triangles, 2);
  EXPECT_EQ(mesh.SubMeshCount(), 3);
  // Of the eight indices only 0, 1, 2 remain. The triangle 0, 1, 9 goes because there are 3
  // vertices, and the final 0, 1 is no whole triangle.
  EXPECT_EQ(mesh.GetSubMesh(2)->indices, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_TRUE(mesh.GetSubMesh(1)->indices.empty());
  EXPECT_EQ(mesh.GetSubMesh(3), nullptr);
  EXPECT_EQ(mesh.GetBounds().Max(), (Vector3{1, 1, 0}));
  // Passing true gives up the readable copy, so this has to come after the checks that read the
  // mesh.
  mesh.UploadMeshData(true);
  EXPECT_FALSE(mesh.IsReadable());
}

TEST_F(ShaderMaterialTest, KeywordVariantsAndMaterialBlendOnTheDevice) {
  SCENARA_REQUIRE_GL();
  auto shader = Shader::Find("Test/Keywords");
  Mesh quad;
  // With identity matrices these are clip space corners, so the quad covers the whole target.
  quad.SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  quad.SetTriangles(idx);
  device->SetRenderTarget(nullptr);
  device->SetViewProjection(Matrix4x4::Identity());
  struct Case {
    std::vector<std::string> keywords;
    Color32 expected;
  } cases[] = {{{}, {64, 64, 64, 64}}, {{"RED"}, {255, 0, 0, 255}}, {{"GREEN"}, {0, 255, 0, 255}}};
  for (const auto& c : cases) {
    // A fresh material per case, so no keyword carries over from the case before.
    Material m(shader);
    m.SetInt("_SrcBlend", 1);  // One, One with Max: the result is the brighter of both
    m.SetShaderKeywords(c.keywords);
    // Clears to zero in all channels, so that the maximum of source and destination is the
    // shader's output itself.
    device->Clear(Color::Clear());
    ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), m));
    Color32 p = device->ReadPixel(32, 32);
    EXPECT_NEAR(p.r, c.expected.r, 1);
    EXPECT_NEAR(p.g, c.expected.g, 1);
    EXPECT_NEAR(p.a, c.expected.a, 1);
  }
  // An index past the vertices (given without validation) is never drawn.
  Mesh broken;
  broken.SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}});
  // The mesh has 3 vertices, so index 60000 points far outside the vertex data; Draw has to refuse
  // the mesh by returning false.
  const uint16_t far[] = {0, 1, 60000};
  broken.SetIndices(far, MeshTopology::Triangles, 0, false, false);
  EXPECT_FALSE(device->Draw(broken, 0, Matrix4x4::Identity(), Material(shader)));
}

// Included pieces are expanded in place, framed by #line directives so that the driver's line
// numbers point into the right file: source 0 is the shader itself, then the pieces in order.
TEST_F(ShaderMaterialTest, IncludesExpandWithLineDirectives) {
  std::string error;
  auto shader = Shader::FromSource("X",
                                   "#pragma vertex\n"
                                   "void main() { gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0); }\n"
                                   "#pragma fragment\n"
                                   "#pragma include \"Test/Include/Red.glsl\"\n"
                                   "void main() { scn_FragColor = Red(); }\n",
                                   &error);
  ASSERT_TRUE(shader) << error;
  // Red.glsl includes Half.glsl, so one directive yields two entries. Their positions, counted
  // from 1, are the source numbers in the #line directives.
  EXPECT_EQ(shader->Includes(), (std::vector<std::string>{"Test/Include/Red.glsl", "Test/Include/Half.glsl"}));
  EXPECT_EQ(shader->FragmentSource(),
            "#line 1 1\n// Fixture piece: includes another piece.\n"
            "#line 1 2\nfloat Half() { return 0.5; }\n#line 3 1\n"
            "vec4 Red() { return vec4(1.0, 0.0, 0.0, Half()); }\n#line 5 0\n"
            "void main() { scn_FragColor = Red(); }\n");
  EXPECT_NE(shader->BuildSource(false, 0).find("#line 4 0\n#line 1 1\n"), std::string::npos);
}

TEST_F(ShaderMaterialTest, IncludeErrorsNameTheFile) {
  struct Case {
    // Pasted as it stands behind the directive, so the quotes are part of the value; one case
    // leaves them out to get its error.
    const char* include;
    const char* expected;
  } cases[] = {
      {"\"Test/Include/Missing.glsl\"", "\"Test/Include/Missing.glsl\" not found"},
      {"\"../gfx/shaders/Test/Include/Half.glsl\"", "not a relative path"},
      {"\"/etc/hostname\"", "not a relative path"},
      {"\"Test/%2e%2e/Test/Include/Half.glsl\"", "not a relative path"},  // ".." hidden by encoding
      {"Test/Include/Half.glsl", "quoted file name"},
      {"\"Test/Include/Loop.glsl\"", "nested more than 8 deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.include);
    std::string error;
    EXPECT_FALSE(Shader::FromSource("X", std::string("#pragma vertex\n#pragma fragment\n#pragma include ") + c.include +
                                             "\nvoid main() {}\n",
                                    &error));
    // The include is the third line of the source built above. The message must name that line in
    // the nested case too.
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// An include before the stages may carry the shader's directives and #define / #ifdef lines, so
// that shaders share their settings; after the stages it is GLSL only.
TEST_F(ShaderMaterialTest, IncludesBeforeTheStagesCarryDirectives) {
  std::string error;
  // TINT_OR_RED is not defined here. The stages compile only if the #define lines of the included
  // piece reach the code.
  const std::string stages =
      "#pragma vertex\nvoid main() { gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0); }\n"
      "#pragma fragment\nuniform vec4 _Tint;\nvoid main() { scn_FragColor = TINT_OR_RED; }\n";
  auto shader = Shader::FromSource("Test/SharedSettings", "#pragma include \"Test/Include/Settings.glsl\"\n" + stages, &error);
  ASSERT_TRUE(shader) << error;
  // The stages text declares no keyword, queue or blend, so the values checked here come from the
  // included piece.
  EXPECT_EQ(shader->Keywords(), (std::vector<std::string>{"TINTED"}));
  EXPECT_EQ(shader->RenderQueue(), 2500);
  EXPECT_FALSE(shader->RenderState().blend);
  ASSERT_TRUE(shader->FindProperty("_Tint"));
  // The green component of the default tint; the last draw of this test relies on it.
  EXPECT_EQ(shader->FindProperty("_Tint")->value.y, 1.0f);
  // The directive lines leave the code; the preprocessor lines stay, line numbers kept.
  const std::string code = shader->BuildSource(false, 0);
  EXPECT_EQ(code.find("#pragma queue"), std::string::npos);
  EXPECT_NE(code.find("#ifdef TINTED"), std::string::npos);

  struct Case {
    const char* include;
    const char* expected;
  } cases[] = {
      {"Test/Include/StartsAStage.glsl", "\"Test/Include/StartsAStage.glsl\" line 2: an included file cannot start a stage"},
      {"Test/Include/BadDirective.glsl", "\"Test/Include/BadDirective.glsl\" line 2: bad queue number 'many'"},
  };
  // The stages are the same valid ones as above, so the failure comes from the included piece. The
  // message gives the line inside that piece, not the line of the include.
  for (const auto& c : cases) {
    EXPECT_FALSE(Shader::FromSource("X", std::string("#pragma include \"") + c.include + "\"\n" + stages, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }

  // Placed after the parsing checks, so that those run even where no GL is available.
  SCENARA_REQUIRE_GL();
  Mesh quad;
  quad.SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  quad.SetTriangles(idx);
  // No keyword is enabled yet, so the first draw takes the branch without TINTED and gives red.
  Material m(shader);
  device->SetRenderTarget(nullptr);
  device->SetViewProjection(Matrix4x4::Identity());
  ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), m));
  EXPECT_EQ(device->ReadPixel(10, 10), (Color32{255, 0, 0, 255}));
  m.EnableKeyword("TINTED");  // the default _Tint from the included property
  ASSERT_TRUE(device->Draw(quad, 0, Matrix4x4::Identity(), m));
  EXPECT_EQ(device->ReadPixel(10, 10), (Color32{0, 255, 0, 255}));
}

TEST_F(ShaderMaterialTest, CompileErrorInAnIncludedFileNamesIt) {
  SCENARA_REQUIRE_GL();
  std::string error;
  auto shader = Shader::FromSource("Test/IncludesBroken",
                                   "#pragma vertex\nvoid main() { gl_Position = vec4(0.0); }\n#pragma fragment\n"
                                   "#pragma include \"Test/Include/Broken.glsl\"\n"
                                   "void main() { scn_FragColor = Broken(); }\n",
                                   &error);
  // Parsing succeeds although the included GLSL is broken, because the GLSL is first compiled in
  // PrepareShader below.
  ASSERT_TRUE(shader) << error;
  CapturingLogSink log;
  EXPECT_FALSE(device->PrepareShader(*shader, {}, &error));
  // How the driver writes the place varies; the legend says which file its source number is.
  EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
  // Source 1 is the first included piece, the numbering used in the #line directives.
  EXPECT_NE(error.find("1: Test/Include/Broken.glsl"), std::string::npos) << error;
}

}  // namespace
}  // namespace Scenara::Runtime
