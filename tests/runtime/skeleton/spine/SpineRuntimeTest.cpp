// Our Spine runtime: atlas text, skeleton JSON, world transforms, timelines and curves, the
// animation state with tracks and mixing, skins, and world vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/skeleton/spine/AnimationState.h"
#include "runtime/skeleton/spine/Atlas.h"
#include "runtime/skeleton/spine/Skeleton.h"
#include "runtime/skeleton/spine/SkeletonJson.h"
#include "runtime/skeleton/spine/SpineTestKit.h"

namespace Scenara::Runtime::Spine {
namespace {

using Testing::LoadHero;
using Testing::ReadFixture;

// ---------------------------------------------------------------------------------------------
// Atlas

TEST(SpineAtlasTest, CompactAndOlderFormsGiveTheSameRegions) {
  // Here bounds packs x, y, width and height into one line, and offsets packs the offset and the
  // original size. Region a has no rotate line and b has no offsets line, so both rely on
  // defaults.
  const char* compact =
      "hero.png\nsize: 64, 32\nfilter: Linear, Linear\npma: true\n"
      "a\nbounds: 2, 4, 10, 12\noffsets: 1, 2, 14, 16\n"
      "b\nbounds: 20, 0, 8, 6\nrotate: 90\nindex: 3\n";
  // The same values spread over separate keys, with the original size in orig and the offset apart
  // from it. Rotation is a yes or no here, where true must come out as 90 degrees, and the text
  // begins with a blank line.
  const char* older =
      "\nhero.png\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\npma: true\n"
      "a\n  rotate: false\n  xy: 2, 4\n  size: 10, 12\n  orig: 14, 16\n  offset: 1, 2\n  index: -1\n"
      "b\n  rotate: true\n  xy: 20, 0\n  size: 8, 6\n  orig: 8, 6\n  offset: 0, 0\n  index: 3\n";
  for (const char* text : {compact, older}) {
    SCOPED_TRACE(text);
    std::string error;
    auto atlas = Atlas::Parse(text, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->Pages().size(), 1u);
    EXPECT_EQ(atlas->Pages()[0].name, "hero.png");
    EXPECT_EQ(atlas->Pages()[0].width, 64);
    EXPECT_EQ(atlas->Pages()[0].height, 32);
    EXPECT_TRUE(atlas->Pages()[0].premultipliedAlpha);
    ASSERT_EQ(atlas->Regions().size(), 2u);
    const AtlasRegion* a = atlas->FindRegion("a");
    ASSERT_TRUE(a);
    EXPECT_EQ((std::array{a->x, a->y, a->width, a->height}), (std::array{2, 4, 10, 12}));
    EXPECT_EQ((std::array{a->offsetX, a->offsetY, a->originalWidth, a->originalHeight}), (std::array{1, 2, 14, 16}));
    // Reached by a missing rotate line in one text and by "rotate: false" in the other.
    EXPECT_EQ(a->degrees, 0);
    const AtlasRegion* b = atlas->FindRegion("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->degrees, 90);
    EXPECT_EQ(b->index, 3);
    // The compact text gives b no original size, so the 8 has to come from the width in its
    // bounds.
    EXPECT_EQ(b->originalWidth, 8);
    EXPECT_FALSE(atlas->FindRegion("c"));
  }
}

TEST(SpineAtlasTest, TextureCoordinatesCountFromTheBottomAndFollowRotation) {
  // The region "turned" is 16 x 8 upright but occupies 8 x 16 on the page, from x 32 to 40 and
  // from y 32 to 48.
  auto atlas = Atlas::Parse("p.png\nsize: 64, 64\nup\nbounds: 0, 0, 32, 16\nturned\nbounds: 32, 32, 16, 8\nrotate: 90\n");
  ASSERT_TRUE(atlas);
  float u, v;
  const AtlasRegion& up = *atlas->FindRegion("up");
  up.PageUV(0, 0, 64, 64, u, v);  // top left of the image: the top of the texture
  EXPECT_FLOAT_EQ(u, 0);
  EXPECT_FLOAT_EQ(v, 1);
  // The bottom right corner is at pixel (32, 16): u is 32/64, and v is 1 - 16/64 = 0.75 because v
  // counts upwards.
  up.PageUV(1, 1, 64, 64, u, v);
  EXPECT_FLOAT_EQ(u, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.75f);
  // Stored turned clockwise in an 8 x 16 box: the upright top left is the box's top right.
  const AtlasRegion& turned = *atlas->FindRegion("turned");
  turned.PageUV(0, 0, 64, 64, u, v);
  // The box's top right is pixel (40, 32), which gives v = 1 - 32/64 = 0.5.
  EXPECT_FLOAT_EQ(u, 40.0f / 64);
  EXPECT_FLOAT_EQ(v, 0.5f);
  turned.PageUV(1, 1, 64, 64, u, v);  // upright bottom right: the box's bottom left
  EXPECT_FLOAT_EQ(u, 32.0f / 64);
  // The box's bottom left is pixel (32, 48), so v is 0.25.
  EXPECT_FLOAT_EQ(v, 1.0f - 48.0f / 64);
}

TEST(SpineAtlasTest, BadTextsAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    // A fragment the error must contain. Two of the cases also pin the line number, which counts
    // from 1.
    const char* message;
  } cases[] = {
      {"size: 4, 4\n", "outside any page"},
      {"p.png\nsize: -1, 4\n", "line 2: bad page size"},
      {"p.png\nsize: 4, 99999\n", "bad page size"},
      {"p.png\nr\nbounds: 1, 2, 3\n", "line 3: bad region bounds"},
      {"p.png\nr\nbounds: 1, 2, x, 4\n", "bad region bounds"},
      {"p.png\nr\nrotate: 45\n", "unsupported region rotation"},
      {"p.png\nr\noffsets: 0, 0, -5, 4\n", "bad region offsets"},
  };
  // Among the cases, 99999 is a well-formed number that is refused for its size, and 45 is a
  // well-formed angle that the atlas does not support.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Atlas::Parse(c.text, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(SpineAtlasTest, PagesTakeTheirTextureByNameAndAMaterialForTheirAlpha) {
  // The textures are named without the file extension, while the pages are called a.png and b.png,
  // so matching has to disregard it. They are also passed in reverse order below, which rules out
  // matching by position.
  auto straight = Texture::Create(2, 2, TextureFormat::RGBA32);
  straight->SetName("a");
  auto premultiplied = Texture::Create(2, 2, TextureFormat::RGBA32);
  premultiplied->SetName("b");
  auto base = Material::Create(nullptr);
  auto atlas = Atlas::Create("a.png\nx\nbounds: 0,0,1,1\n\nb.png\npma: true\ny\nbounds: 0,0,1,1\n\nc.png\n",
                             {premultiplied, straight}, base);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->Pages().size(), 3u);
  EXPECT_EQ(atlas->Pages()[0].texture, straight);
  EXPECT_EQ(atlas->Pages()[1].texture, premultiplied);
  // No texture is called c, so the page exists without one and parsing still succeeds.
  EXPECT_FALSE(atlas->Pages()[2].texture);
  EXPECT_EQ(atlas->FindRegion("y")->page, 1);
  const Material& m0 = *atlas->Pages()[0].material;
  const Material& m1 = *atlas->Pages()[1].material;
  // Pages get a material of their own, so setting a page's texture and blending leaves the base
  // material alone.
  EXPECT_NE(&m0, base.get());
  EXPECT_EQ(m0.MainTexture(), straight);
  EXPECT_FALSE(m0.IsKeywordEnabled("PREMULTIPLIED_ALPHA"));
  EXPECT_EQ(m0.GetInt("_SrcBlend"), static_cast<int>(BlendFactor::SrcAlpha));
  EXPECT_TRUE(m1.IsKeywordEnabled("PREMULTIPLIED_ALPHA"));
  // Premultiplied colours already contain their alpha, so the source factor is One. Straight alpha
  // needs SrcAlpha, as checked for page 0.
  EXPECT_EQ(m1.GetInt("_SrcBlend"), static_cast<int>(BlendFactor::One));
  EXPECT_EQ(m1.GetInt("_DstBlend"), static_cast<int>(BlendFactor::OneMinusSrcAlpha));
  // The page without a texture has a material too, so the list lines up with the pages.
  EXPECT_EQ(atlas->Materials().size(), 3u);
  // Without "size" the texture's size is used.
  EXPECT_EQ(atlas->PageWidth(0), 2);
  // Page c has neither a size line nor a texture, and its width falls back to 1.
  EXPECT_EQ(atlas->PageWidth(2), 1);
}

// ---------------------------------------------------------------------------------------------
// Skeleton JSON

TEST(SpineJsonTest, ReadsTheHandMadeSkeleton) {
  auto hero = LoadHero();
  ASSERT_TRUE(hero.data);
  const SkeletonData& d = *hero.data;
  EXPECT_EQ(d.version, "4.1.24");
  // The counts are asserted first because the bones and slots are indexed directly.
  ASSERT_EQ(d.bones.size(), 4u);
  EXPECT_EQ(d.bones[3].name, "arm");
  // Parents are stored as indices into the same list, and a parent stands before its children.
  EXPECT_EQ(d.bones[3].parent, 2);
  ASSERT_EQ(d.slots.size(), 3u);
  EXPECT_EQ(d.slots[1].attachmentName, "flag");
  ASSERT_TRUE(d.defaultSkin);
  EXPECT_TRUE(d.FindSkin("red"));
  EXPECT_TRUE(d.FindSkin("blue"));
  // Attachments are looked up by slot index and name; 1 is the flag's slot.
  const Attachment* flag = d.defaultSkin->Find(1, "flag");
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->type, AttachmentType::Mesh);
  EXPECT_TRUE(flag->Weighted());
  // Six vertices form three columns of two, and the twelve indices make four triangles over them.
  EXPECT_EQ(flag->vertexCount, 6);
  EXPECT_EQ(flag->triangles.size(), 12u);
  const Animation* wave = d.FindAnimation("wave");
  ASSERT_TRUE(wave);
  EXPECT_FLOAT_EQ(wave->duration, 1.0f);
  EXPECT_TRUE(d.FindAnimation("swap"));
  EXPECT_FALSE(d.FindAnimation("nope"));
}

TEST(SpineJsonTest, OnlyVersionsFourZeroToFourTwoAreRead) {
  // The cases sit on both sides of the accepted range: 3.8.99 just below it and 4.3.01 just above.
  // A bare "4" lacks the minor number and is refused as well.
  struct Case {
    const char* version;
    bool supported;
  } cases[] = {{"4.0.64", true}, {"4.1.24", true}, {"4.2.22", true}, {"4.3.01", false},
               {"3.8.99", false}, {"5.0", false},   {"4", false},      {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(IsSupportedVersion(c.version), c.supported);
    // The smallest file that can succeed, with one root bone, so the version alone decides the
    // outcome.
    std::string json = std::string(R"({"skeleton": {"spine": ")") + c.version + R"("}, "bones": [{"name": "root"}]})";
    std::string error;
    auto data = ReadSkeletonJson(json, nullptr, 1, &error);
    EXPECT_EQ(static_cast<bool>(data), c.supported) << error;
    // An empty version has nothing to quote, so its message is left out here.
    if (!c.supported && *c.version) {
      EXPECT_NE(error.find(std::string("version ") + c.version + " is not supported"), std::string::npos) << error;
    }
  }
  std::string error;
  // Here the whole skeleton block is absent, which must be reported as a missing version before
  // the empty bone list matters.
  EXPECT_FALSE(ReadSkeletonJson(R"({"bones": []})", nullptr, 1, &error));
  EXPECT_NE(error.find("names no Spine version"), std::string::npos) << error;
}

TEST(SpineJsonTest, BadFilesGiveAMessageNotACrash) {
  // The pieces below are meant to be joined: each ends in a comma, and this one leaves the outer
  // brace open for the case to close.
  const std::string head = R"({"skeleton": {"spine": "4.1.0"}, )";
  const std::string bones = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}], )";
  const std::string slot = R"("slots": [{"name": "s", "bone": "b"}], )";
  // Wraps the given fields as mesh "m" on slot "s" of the default skin and closes the open braces,
  // so a case spells out only the mesh fields that matter to it.
  auto mesh = [&](const std::string& body) {
    return head + bones + slot + R"("skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", )" + body +
           "}}}}]}";
  };
  // A vertex list whose length differs from the uvs is read as weighted: a bone count, then bone,
  // x, y and weight for each bone. So [2, 0, 0, 0, 1] promises two bones and supplies one, [1, 7,
  // 0, 0, 1] names bone 7 of two, and [1, 1, 0, 0, 1, 9] has a number left over after its single
  // vertex.
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {"not json", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {std::string(100, '[') + std::string(100, ']'), "nests deeper"},
      {head + R"("bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "not defined before it"},
      {head + R"("bones": [{"name": "a"}, {"name": "b"}]})", "only the first bone may be the root"},
      {head + R"("bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "defined twice"},
      {head + R"("bones": {"name": "a"}})", "\"bones\" is not an array"},
      {head + bones + R"("slots": [{"name": "s", "bone": "nope"}]})", "bone \"nope\" not found"},
      {mesh(R"("uvs": [0,0, 1,0, 1,1], "triangles": [0, 1, 3], "vertices": [0,0, 1,0, 1,1])"), "out of range"},
      {mesh(R"("uvs": [0,0, 1,0, 1,1], "triangles": [0, 1], "vertices": [0,0, 1,0, 1,1])"), "multiple of 3"},
      {mesh(R"("uvs": [0,0, 1,0, 1], "triangles": [], "vertices": [])"), "odd number"},
      {mesh(R"("uvs": [0,0], "triangles": [], "vertices": [1000000, 0, 0, 0, 1])"), "bad bone count"},
      {mesh(R"("uvs": [0,0], "triangles": [], "vertices": [2, 0, 0, 0, 1])"), "end early"},
      {mesh(R"("uvs": [0,0], "triangles": [], "vertices": [1, 7, 0, 0, 1])"), "bone index out of range"},
      {mesh(R"("uvs": [0,0], "triangles": [], "vertices": [1, 1, 0, 0, 1, 9])"), "do not match"},
      {head + bones + slot + R"("animations": {"a": {"bones": {"zz": {"rotate": [{}]}}}}})", "bone \"zz\" not found"},
      {head + bones + slot + R"("animations": {"a": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}]}]}}})",
       "offsets do not give an order"},
      {head + bones + slot + R"("skins": [{"name": "default"}, {"name": "x", "attachments": {"s": {"m": {"type": "linkedmesh", "parent": "q"}}}}]})",
       "parent mesh \"q\" not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // No atlas is passed, so these cases fail on the skeleton text and not on a region lookup.
    EXPECT_FALSE(ReadSkeletonJson(c.json, nullptr, 1, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // With an atlas, a region the atlas lacks is an error.
  auto atlas = Atlas::Parse("p.png\nother\nbounds: 0,0,1,1\n");
  // An attachment with no fields is a region named after its key, here r, while this atlas knows
  // only "other".
  std::string error;
  EXPECT_FALSE(ReadSkeletonJson(head + bones + slot + R"("skins": [{"name": "default", "attachments": {"s": {"r": {}}}}]})",
                                atlas, 1, &error));
  EXPECT_NE(error.find("region \"r\" not found in the atlas"), std::string::npos) << error;
}

TEST(SpineJsonTest, LinkedMeshSharesItsParentsGeometryWithItsOwnRegion) {
  // The linked mesh lists no uvs, triangles or vertices of its own. It names no skin for its
  // parent either, so "m" is taken from the default skin.
  const std::string json = R"({"skeleton": {"spine": "4.2.0"}, "bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root"}],
    "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "left",
        "uvs": [0,0, 1,0, 1,1], "triangles": [0,1,2], "vertices": [0,0, 4,0, 4,4]}}}},
      {"name": "alt", "attachments": {"s": {"m": {"type": "linkedmesh", "path": "right", "parent": "m"}}}}]})";
  // The two regions split a page 4 wide: left covers x 0 to 2 and right covers 2 to 4.
  auto atlas = Atlas::Parse("p.png\nsize: 4, 4\nleft\nbounds: 0,0,2,4\nright\nbounds: 2,0,2,4\n");
  std::string error;
  auto data = ReadSkeletonJson(json, atlas, 1, &error);
  ASSERT_TRUE(data) << error;
  const Attachment* linked = data->FindSkin("alt")->Find(0, "m");
  ASSERT_TRUE(linked);
  // The count comes from the parent, as the linked entry has no vertex list.
  EXPECT_EQ(linked->vertexCount, 3);
  EXPECT_EQ(linked->vertices, data->defaultSkin->Find(0, "m")->vertices);
  EXPECT_FLOAT_EQ(linked->uvs[0], 0.5f);  // (0, 0) of "right"
  // The same mesh uv maps to 0/4 in "left" and to 2/4 in "right", so page uvs must be kept per
  // attachment even though the geometry is shared.
  EXPECT_FLOAT_EQ(data->defaultSkin->Find(0, "m")->uvs[0], 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Skeleton: world transforms, skins, vertices

TEST(SpineSkeletonTest, TransformModesInheritWhatTheySay) {
  struct Case {
    const char* parent;  // bone fields of the parent
    const char* mode;
    // The bone's x axis is (a, c) and its y axis is (b, d). With the axes (0, 2) and (-1, 0), the
    // "normal" row therefore reads 0, -1, 2, 0.
    float a, b, c, d;
  } cases[] = {
      // Parent turned 90 degrees with x scale 2: axes (0, 2) and (-1, 0).
      {R"("rotation": 90, "scaleX": 2)", "normal", 0, -1, 2, 0},
      {R"("rotation": 90, "scaleX": 2)", "onlyTranslation", 1, 0, 0, 1},
      {R"("rotation": 90, "scaleX": 2)", "noRotationOrReflection", 2, 0, 0, 1},
      {R"("rotation": 90, "scaleX": 2)", "noScale", 0, -1, 1, 0},
      {R"("rotation": 90, "scaleX": 2)", "noScaleOrReflection", 0, -1, 1, 0},
      // Parent mirrored in y.
      {R"("scaleY": -1)", "normal", 1, 0, 0, -1},
      {R"("scaleY": -1)", "noRotationOrReflection", 1, 0, 0, 1},
      {R"("scaleY": -1)", "noScale", 1, 0, 0, -1},
      {R"("scaleY": -1)", "noScaleOrReflection", 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " " + c.mode);
    // The child has no rotation or scale of its own, so its matrix shows exactly what the mode
    // lets through from the parent.
    std::string json = std::string(R"({"skeleton": {"spine": "4.1.0"}, "bones": [{"name": "p", )") + c.parent +
                       R"(}, {"name": "c", "parent": "p", "x": 1, "transform": ")" + c.mode + R"("}]})";
    std::string error;
    auto data = ReadSkeletonJson(json, nullptr, 1, &error);
    ASSERT_TRUE(data) << error;
    Skeleton skeleton(data);
    // World values are computed by this call, so it has to come before any bone is read.
    skeleton.UpdateWorldTransform();
    const Bone& b = skeleton.Bones()[1];
    EXPECT_NEAR(b.a, c.a, 1e-5f);
    EXPECT_NEAR(b.b, c.b, 1e-5f);
    EXPECT_NEAR(b.c, c.c, 1e-5f);
    EXPECT_NEAR(b.d, c.d, 1e-5f);
    // The position always follows the parent.
    const Bone& p = skeleton.Bones()[0];
    // The child sits at local x = 1, so its place is one parent x axis, (a, c), away from the
    // parent at the origin.
    EXPECT_NEAR(b.worldX, p.a, 1e-5f);
    EXPECT_NEAR(b.worldY, p.c, 1e-5f);
  }
}

TEST(SpineSkeletonTest, RegionAndWeightedMeshWorldVertices) {
  auto hero = LoadHero();
  ASSERT_TRUE(hero.data);
  Skeleton skeleton(hero.data);
  skeleton.UpdateWorldTransform();
  EXPECT_NEAR(skeleton.FindBone("arm")->worldX, 16, 1e-5f);
  EXPECT_NEAR(skeleton.FindBone("arm")->worldY, 40, 1e-5f);
  float v[12];
  // The return value counts vertices, not floats: 4 means eight numbers were written to v.
  ASSERT_EQ(skeleton.ComputeWorldVertices(*skeleton.FindSlot("body"), v), 4);
  // A 32 x 32 square around (0, 30), listed from the bottom left corner anticlockwise.
  const float body[8] = {-16, 14, 16, 14, 16, 46, -16, 46};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], body[i], 1e-4f) << i;
  const Attachment* bodyAttachment = skeleton.FindSlot("body")->attachment;
  EXPECT_FLOAT_EQ(bodyAttachment->regionUVs[0], 0);    // bottom left: u 0
  EXPECT_FLOAT_EQ(bodyAttachment->regionUVs[1], 0.5f);  // v: the region's bottom edge
  // The flag: two columns bound to one bone each, the middle one half to each.
  ASSERT_EQ(skeleton.ComputeWorldVertices(*skeleton.FindSlot("flag"), v), 6);
  // The bottom row from left to right, then the top row from right to left, with columns at x 16,
  // 32 and 48.
  const float flag[12] = {16, 32, 32, 32, 48, 32, 48, 48, 32, 48, 16, 48};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(v[i], flag[i], 1e-4f) << i;
  // Turning the arm moves its column and half of the middle one.
  skeleton.FindBone("arm")->rotation = 90;
  // Changing a local rotation shows in the vertices only once the world transforms are computed
  // again.
  skeleton.UpdateWorldTransform();
  ASSERT_EQ(skeleton.ComputeWorldVertices(*skeleton.FindSlot("flag"), v), 6);
  EXPECT_NEAR(v[0], 16, 1e-4f);                  // torso only
  EXPECT_NEAR(v[4], 16 + 8, 1e-4f);              // arm (32, -8) turned: (8, 32)
  EXPECT_NEAR(v[5], 40 + 32, 1e-4f);
  EXPECT_NEAR(v[2], (32 + 16 + 8) / 2.0f, 1e-4f);  // half torso (32, 32), half arm (16+8, 40+16)
  // For the arm, the middle vertex is at (16, -8), which the quarter turn makes (8, 16). Added to
  // the arm's (16, 40) that is (24, 56), and the mean with the torso's (32, 32) is (28, 44).
  EXPECT_NEAR(v[3], (32 + 56) / 2.0f, 1e-4f);
  float shortBuffer[4];
  // The flag needs twelve floats. A buffer of four is refused with a count of 0 instead of being
  // overrun.
  EXPECT_EQ(skeleton.ComputeWorldVertices(*skeleton.FindSlot("flag"), shortBuffer), 0);
}

TEST(SpineSkeletonTest, SkinsSwapAttachmentsAndAnUnknownSkinThrows) {
  auto hero = LoadHero();
  ASSERT_TRUE(hero.data);
  Skeleton skeleton(hero.data);
  // Held by reference, so the checks below see each later skin or attachment change.
  Slot& hat = *skeleton.FindSlot("hat");
  EXPECT_FALSE(hat.attachment);  // only named skins have a hat
  EXPECT_TRUE(skeleton.FindSlot("body")->attachment);  // from the default skin
  skeleton.SetSkin("red");
  ASSERT_TRUE(hat.attachment);
  EXPECT_EQ(hat.attachment->path, "hat_red");
  skeleton.SetSkin("blue");
  ASSERT_TRUE(hat.attachment);
  EXPECT_EQ(hat.attachment->path, "hat_blue");
  // A try block instead of EXPECT_THROW, because the wording of the message is checked too.
  try {
    skeleton.SetSkin("green");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Skin not found: green");
  }
  // The failed call must leave the previous skin and its attachments in force.
  EXPECT_EQ(skeleton.GetSkin()->Name(), "blue");
  EXPECT_EQ(hat.attachment->path, "hat_blue");
  // An empty name clears the slot, unlike an unknown name, which throws at the end of this test.
  skeleton.SetAttachment("hat", "");
  EXPECT_FALSE(hat.attachment);
  skeleton.SetSlotsToSetupPose();
  // The setup attachment is looked up in the current skin, so the blue hat returns without setting
  // the skin again.
  EXPECT_EQ(hat.attachment->path, "hat_blue");
  EXPECT_THROW(skeleton.SetAttachment("hat", "cap"), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Timelines, curves and the animation state

struct Posed {
  // Declared first because members are initialised in this order, and the skeleton and the state
  // are both built from its data.
  Testing::Hero hero = LoadHero();
  Skeleton skeleton{hero.data};
  AnimationState state{hero.data};
  // Runs one frame. Time moves first, then the tracks write local bone and slot values, and world
  // transforms are derived from those last. A step of 0 reapplies the current times.
  void Step(float dt) {
    state.Update(dt);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
  // Dereferences without a check, so the name has to be one of the fixture's bones.
  Bone& B(const char* name) { return *skeleton.FindBone(name); }
};

TEST(SpineAnimationTest, TimelineValuesAtTimesAlongTheirCurves) {
  Posed p;
  auto entry = p.state.SetAnimation(0, "wave", false);
  // With the clock stopped, SetTrackTime alone decides which time is shown.
  entry->SetTimeScale(0);
  struct Case {
    float time;
    // Green falls evenly from 1 to 128/255 over the second, so at 0.25 it is 1 - 0.498 x 0.25,
    // about 0.875. The torso stays at 20 until its key of 24 at 0.5 s and then returns evenly,
    // which gives 22 at 0.75 s.
    float armRotation, torsoY, flagGreen;
  } cases[] = {
      {0.0f, 0, 20, 1},
      {0.25f, 15, 20, 1 - (1 - 128 / 255.0f) * 0.25f},  // symmetric ease: half way; stepped: held
      {0.5f, 30, 24, 1 - (1 - 128 / 255.0f) * 0.5f},
      {0.75f, 15, 22, 1 - (1 - 128 / 255.0f) * 0.75f},  // linear
      {1.0f, 0, 20, 128 / 255.0f},
      {5.0f, 0, 20, 128 / 255.0f},  // held at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    entry->SetTrackTime(c.time);
    p.Step(0);
    EXPECT_NEAR(p.B("arm").rotation, c.armRotation, 0.05f);
    EXPECT_NEAR(p.B("torso").y, c.torsoY, 1e-4f);
    EXPECT_NEAR(p.skeleton.FindSlot("flag")->color.g, c.flagGreen, 1e-4f);
    // Red keeps its value, which shows that the colour channels are handled apart.
    EXPECT_NEAR(p.skeleton.FindSlot("flag")->color.r, 1, 1e-4f);
  }
  // Ease in: slow at the start.
  entry->SetTrackTime(0.0625f);
  p.Step(0);
  EXPECT_GT(p.B("arm").rotation, 0.0f);
  // An even rise would reach 0.0625 / 0.5 x 30 = 3.75 degrees here; easing in must stay below half
  // of that, 1.875.
  EXPECT_LT(p.B("arm").rotation, 0.0625f / 0.5f * 30 * 0.5f);
}

TEST(SpineAnimationTest, LoopingWrapsAndScaleMultipliesTheSetup) {
  Posed p;
  auto walk = p.state.SetAnimation(0, "walk", true);
  p.Step(1.125f);
  EXPECT_NEAR(p.B("hip").worldX, -5, 1e-4f);  // -10 + 40 x 0.125
  // Track time keeps growing across loops, while animation time is the part that wraps.
  EXPECT_NEAR(walk->TrackTime(), 1.125f, 1e-6f);
  EXPECT_NEAR(walk->AnimationTime(), 0.125f, 1e-6f);
  EXPECT_NEAR(p.B("arm").scaleX, 1.25f, 1e-4f);
  EXPECT_NEAR(p.B("arm").scaleY, 0.875f, 1e-4f);
  EXPECT_NEAR(p.B("arm").rotation, -20, 1e-4f);
  // The track time is still 1.125, past the end, so turning the loop off must hold the last pose
  // instead of showing 0.125.
  walk->SetLoop(false);
  p.Step(0);
  EXPECT_NEAR(p.B("hip").worldX, -10, 1e-4f);  // held at the end
  EXPECT_TRUE(walk->IsComplete());
  // The state's time scale and the entry's multiply.
  p.state.SetTimeScale(0.5f);
  walk->SetTimeScale(2);
  walk->SetTrackTime(0);
  walk->SetLoop(true);
  // 0.5 s x 0.5 x 2 = 0.5 s of track time.
  p.Step(0.5f);
  EXPECT_NEAR(walk->TrackTime(), 0.5f, 1e-6f);
}

TEST(SpineAnimationTest, AttachmentDrawOrderAndAlphaKeys) {
  Posed p;
  // The hat exists only in the named skins, so without one the attachment keys would have nothing
  // to show.
  p.skeleton.SetSkin("red");
  auto blink = p.state.SetAnimation(0, "blink", false);
  blink->SetTimeScale(0);
  Slot& hat = *p.skeleton.FindSlot("hat");
  // The hat is hidden at 0.25 s and back at 0.35 s, so both the removing key and the restoring key
  // are crossed.
  struct Case {
    float time;
    bool shown;
    float alpha;
  } cases[] = {{0.1f, true, 0.5f}, {0.25f, false, 0.25f}, {0.35f, true, 0.75f}, {0.5f, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    blink->SetTrackTime(c.time);
    p.Step(0);
    // Alpha is compared while the hat is hidden as well, since the slot's colour is animated
    // independently of its attachment.
    EXPECT_EQ(hat.attachment != nullptr, c.shown);
    EXPECT_NEAR(hat.color.a, c.alpha, 1e-4f);
  }
  auto swap = p.state.SetAnimation(0, "swap", false);
  swap->SetTimeScale(0);
  p.Step(0);
  // The list holds slot indices from back to front: body is slot 0 and is now drawn last.
  EXPECT_EQ(p.skeleton.DrawOrder(), (std::vector<int>{1, 2, 0}));  // body moved two places up
  swap->SetTrackTime(0.6f);
  p.Step(0);
  // By 0.6 s the order is back to that of the slot list.
  EXPECT_EQ(p.skeleton.DrawOrder(), (std::vector<int>{0, 1, 2}));
}

TEST(SpineAnimationTest, TracksLayerAndTheirEntriesAreListed) {
  Posed p;
  p.skeleton.SetSkin("red");
  p.state.SetAnimation(0, "walk", true);
  // Skips track 1, which must stay as an empty place in the list so that indices remain track
  // numbers.
  auto blink = p.state.SetAnimation(2, "blink", true);
  p.Step(0.1f);
  // Walk puts the hip at -10 + 40 x 0.1 = -6 while blink fades the hat on its own track.
  EXPECT_NEAR(p.B("hip").worldX, -6, 1e-4f);
  EXPECT_NEAR(p.skeleton.FindSlot("hat")->color.a, 0.5f, 1e-4f);
  ASSERT_EQ(p.state.Tracks().size(), 3u);
  EXPECT_EQ(p.state.Tracks()[0]->GetAnimation()->name, "walk");
  EXPECT_FALSE(p.state.Tracks()[1]);
  EXPECT_EQ(p.state.Tracks()[2], blink);
  EXPECT_EQ(blink->TrackIndex(), 2);
  p.state.ClearTrack(2);
  p.Step(0);
  // With its track gone, nothing keys the alpha any more, so applying has to restore the setup
  // value of 1.
  EXPECT_NEAR(p.skeleton.FindSlot("hat")->color.a, 1, 1e-4f);
  p.state.ClearTracks();
  EXPECT_TRUE(p.state.Tracks().empty());
  // False says that no track was applied, yet the call still returns the skeleton to its setup
  // pose, as the next check shows.
  EXPECT_FALSE(p.state.Apply(p.skeleton));
  EXPECT_NEAR(p.B("hip").x, 0, 1e-6f);  // setup values
  try {
    p.state.SetAnimation(0, "nope", true);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Animation not found: nope");
  }
  EXPECT_THROW(p.state.SetAnimation(-1, "walk", true), std::invalid_argument);
  // kMaxTracks is the first index that is out of range.
  EXPECT_THROW(p.state.SetAnimation(AnimationState::kMaxTracks, "walk", true), std::invalid_argument);
}

TEST(SpineAnimationTest, MixingBlendsEveryValueTheTwoAnimationsKey) {
  Posed p;
  auto walk = p.state.SetAnimation(0, "walk", true);
  // At 0.625 s walk is on its way back: the hip has gone from 10 at 0.5 s to 10 - 40 x 0.125 = 5.
  walk->SetTrackTime(0.625f);
  walk->SetTimeScale(0);
  // Applies walk once. An entry that has not been applied would be dropped instead of mixed from.
  p.Step(0);
  auto wave = p.state.SetAnimation(0, "wave", true);
  wave->SetTimeScale(0);
  wave->SetMixDuration(0.4f);  // set after the animation, as callers do
  EXPECT_EQ(wave->MixingFrom(), walk);
  // The mix has its own clock, which runs although both entries have a time scale of 0: 0.2 of 0.4
  // s is half.
  p.Step(0.2f);  // half way
  EXPECT_NEAR(p.B("arm").rotation, -10, 1e-4f);   // both key it: -20 and 0
  // Walk's 5 and the setup value 0 at equal shares give 2.5.
  EXPECT_NEAR(p.B("hip").x, 2.5f, 1e-4f);         // only walk: back towards setup
  EXPECT_NEAR(p.B("torso").rotation, 3.75f, 1e-4f);
  // Walk alone scales the arm, by 1.75 at this time, so half of the extra 0.75 remains.
  EXPECT_NEAR(p.B("arm").scaleX, 1 + 0.75f * 0.5f, 1e-4f);
  EXPECT_NEAR(p.skeleton.FindSlot("flag")->color.g, 1, 1e-4f);  // only wave: from setup to wave (1)
  p.Step(0.2f);
  // The mix time has reached the full 0.4 s, so walk is released and wave alone sets the pose.
  EXPECT_FALSE(wave->MixingFrom());  // done
  EXPECT_NEAR(p.B("hip").x, 0, 1e-4f);
  EXPECT_NEAR(p.B("arm").rotation, 0, 1e-4f);
  // An entry that was never applied is replaced without a mix.
  auto a = p.state.SetAnimation(0, "walk", true);
  auto b = p.state.SetAnimation(0, "blink", true);
  // Entry a was replaced before any Apply, so b mixes from wave, the last entry whose pose was
  // shown.
  EXPECT_EQ(b->MixingFrom(), wave);
}

TEST(SpineAnimationTest, MixingIsContinuousFrameToFrame) {
  // Bone world positions move a little every frame while walk mixes into wave; switching
  // without a mix jumps.
  auto maxStep = [](float mix) {
    // Built anew for each call, so the two mix durations start from the same state.
    Posed p;
    p.skeleton.SetSkin("red");
    p.state.SetAnimation(0, "walk", true);
    // At 0.5 s walk has the hip at 10, its farthest point, so an unmixed switch has a long way to
    // jump.
    p.Step(0.5f);
    auto wave = p.state.SetAnimation(0, "wave", true);
    wave->SetMixDuration(mix);
    std::vector<std::pair<float, float>> last;
    // Recorded before the first step under wave, so a jump in the very first frame is measured
    // too.
    for (auto& b : p.skeleton.Bones()) last.emplace_back(b.worldX, b.worldY);
    float worst = 0;
    // 28 frames: the mix ends on frame 24, before wave's stepped key at 0.5 s.
    for (int frame = 0; frame < 28; ++frame) {
      p.Step(1.0f / 60);
      for (size_t i = 0; i < last.size(); ++i) {
        const Bone& b = p.skeleton.Bones()[i];
        // The largest distance that any bone covers in a single frame, over the whole run.
        worst = std::max(worst, std::hypot(b.worldX - last[i].first, b.worldY - last[i].second));
        last[i] = {b.worldX, b.worldY};
      }
    }
    return worst;
  };
  // Without a mix the hip falls from 10 to its setup value 0 in one frame.
  EXPECT_GT(maxStep(0), 8.0f);
  // Spread over 24 frames, the same 10 units come to about 0.4 a frame for the hip.
  EXPECT_LT(maxStep(0.4f), 1.5f);
}

}  // namespace
}  // namespace Scenara::Runtime::Spine
