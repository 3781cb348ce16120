// Image and scrolling image nodes: building, blend materials and second passes, layer colour and
// saturation, pixel hit tests, bounds, shader replacement and the scroll values.
#include <gtest/gtest.h>

#include "runtime/gfx/SpriteRenderer.h"
#include "scene2d/nodes/ImageNode.h"
#include "scene2d/nodes/ImageScrollNode.h"
#include "scene2d/nodes/NodeTestScene.h"

namespace Scenara::Player {
namespace {

using Scene2DNodes::ImageNode;
using Scene2DNodes::ImageScrollNode;
using Testing::NodeTestScene;

// Builds image nodes and reads back the runtime objects and materials behind them, without drawing
// anything. Image makes a description on the "bg" layer and BuildImage turns it into a live
// instance; the tests then change its colour, shader, visibility or time and look at the materials
// or hit results again. An empty path gives a white texture, so only tests that depend on texture
// size or alpha add one to the context, and they do so before building. Failed builds are checked
// by calling Create on the factory.
std::shared_ptr<ImageNode::Description> Image(const std::string& id, const std::string& path, float w, float h,
                                              ImageNode::BlendMode mode = ImageNode::BlendMode::Normal) {
  auto d = std::make_shared<ImageNode::Description>();
  d->id = id;
  d->path = path;
  d->layer = "bg";
  d->w = w;
  d->h = h;
  d->blendMode = mode;
  return d;
}

ImageNodeInstance* BuildImage(NodeTestScene& s, const ImageNode::Description& d) {
  s.Build(d);
  // The id is optional in a description and value() throws when it is unset, so a description
  // passed here needs one.
  return dynamic_cast<ImageNodeInstance*>(s.Find(d.id.value()));
}

TEST(ImageNodeTest, BuildsASpriteOfTheDescribedSizeAndPlace) {
  NodeTestScene s;
  s.context.Add("wide.png", Testing::TextureWithHole(512, 256, 0, 0));
  auto d = Image("wide", "wide.png", 256, 256);
  d->x = 30;
  d->y = 40;
  ImageNodeInstance* image = BuildImage(s, *d);
  ASSERT_NE(image, nullptr);
  Runtime::Object* o = image->GetObject();
  EXPECT_EQ(o->Name(), "wide");
  EXPECT_EQ(o->ParentRaw(), &s.root->GetTransform("bg")->GetObject());
  // The scale is the described size over the texture's size: 256 / 512 = 0.5 across and 256 / 256
  // = 1 up.
  EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 30);
  EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, 40);
  EXPECT_EQ(o->GetComponent<Runtime::SpriteRenderer>()->GetSprite()->Texture()->WrapMode(),
            Runtime::TextureWrapMode::Clamp);
  EXPECT_EQ(image->GetLayers(), LayerNameList{"bg"});
  // Depth changes z alone; the described x must survive it.
  image->SetDepth(-3);
  EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().z, -3);
  EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 30);
}

TEST(ImageNodeTest, MissingTextureOrLayerBuildsNothing) {
  NodeTestScene s;
  auto noTexture = Image("a", "absent.png", 10, 10);
  ImageNode factory;
  EXPECT_EQ(factory.Create(s.context, *noTexture, s.root.get()), nullptr);
  auto noLayer = Image("b", "", 10, 10);
  noLayer->layer = "nowhere";
  EXPECT_EQ(factory.Create(s.context, *noLayer, s.root.get()), nullptr);
  // Neither failure leaves a half-built child behind, unlike an anchor without a layer, which
  // still joins its parent.
  EXPECT_TRUE(s.root->Children().empty());
}

TEST(ImageNodeTest, TwoPassModesMakeAChildJustInFrontAndDestroyRemovesBoth) {
  NodeTestScene s;
  auto d = Image("hl", "", 100, 100, ImageNode::BlendMode::HardLight);
  ImageNodeInstance* image = BuildImage(s, *d);
  ASSERT_NE(image, nullptr);
  // These shared pointers keep both objects alive, so their state can still be read after the node
  // has let go of them.
  Runtime::ObjectPtr object = image->GetObject()->shared_from_this();
  ASSERT_EQ(object->ChildCount(), 1u);
  Runtime::ObjectPtr pass = object->Child(0);
  EXPECT_EQ(pass->Name(), "hl_add_blend");
  EXPECT_FLOAT_EQ(pass->GetTransform().LocalPosition().z, -0.001f);
  const auto& materials = image->GetMaterials();
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_TRUE(materials[0]->IsKeywordEnabled("BLEND_HARD_LIGHT"));
  EXPECT_TRUE(materials[1]->IsKeywordEnabled("BLEND_HARD_LIGHT2"));
  EXPECT_EQ(materials[1]->GetInt("_SrcBlend"), 2);
  image->Destroy();
  EXPECT_TRUE(object->IsDestroyPending());
  EXPECT_TRUE(pass->IsDestroyPending());
  EXPECT_TRUE(image->GetMaterials().empty());
  image->Destroy();  // twice is harmless
}

TEST(ImageNodeTest, BlendModeOutsideTheTableKeepsShaderDefaults) {
  NodeTestScene s;
  // The value is outside the table, yet the node must still build, with one material and no second
  // pass.
  auto d = Image("odd", "", 10, 10, static_cast<ImageNode::BlendMode>(99));
  ImageNodeInstance* image = BuildImage(s, *d);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetMaterials().size(), 1u);
  EXPECT_TRUE(image->GetMaterials()[0]->ShaderKeywords().empty());
  EXPECT_EQ(image->GetMaterials()[0]->GetInt("_SrcBlend"), 5);  // the shader's default
  EXPECT_EQ(image->GetObject()->ChildCount(), 0u);
}

TEST(ImageNodeTest, LayerColourDesaturatesTintsAndTurnsSaturationOnOnce) {
  NodeTestScene s;
  auto d = Image("c", "", 10, 10, ImageNode::BlendMode::Overlay);
  d->r = 1;
  d->g = 0.5f;
  d->b = 0;
  ImageNodeInstance* image = BuildImage(s, *d);
  ASSERT_NE(image, nullptr);
  // The list is copied but the materials in it are shared, so later changes made by the node are
  // visible through it.
  auto materials = image->GetMaterials();
  const Runtime::Color before = materials[0]->GetMainColor();
  // A colour for another layer must leave this image alone.
  image->ApplyLayerColor("fg", {0.5f, 0.5f, 0.5f, 1}, 0);
  EXPECT_EQ(materials[0]->GetMainColor(), before);
  // A saturation within a small margin of 1 counts as 1, so 1.0005 does not turn the keyword on.
  image->ApplyLayerColor("bg", {1, 0.5f, 1, 1}, 1.0005f);
  EXPECT_FALSE(image->SaturationEnabled());
  EXPECT_FALSE(materials[0]->IsKeywordEnabled("SATURATION"));
  image->ApplyLayerColor("bg", {1, 0.5f, 1, 0.25f}, 0);
  // At saturation 0 each channel first becomes the luma, 0.299 * 1 + 0.587 * 0.5 = 0.5925 with no
  // blue, and is then multiplied by the tint: green ends at 0.5925 * 0.5 = 0.29625.
  const float luma = 0.299f + 0.587f * 0.5f;
  for (const auto& m : materials) {
    EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));
    EXPECT_NEAR(m->GetMainColor().r, luma, 1e-5f);
    EXPECT_NEAR(m->GetMainColor().g, luma * 0.5f, 1e-5f);
    EXPECT_NEAR(m->GetMainColor().a, before.a, 1e-6f);  // the material's own alpha stays
    EXPECT_FLOAT_EQ(m->GetFloat("_Saturation"), 0);
  }
  // Each call starts from the described colour, not from the last result, so a white tint at full
  // saturation brings green back to 0.5.
  image->ApplyLayerColor("bg", {1, 1, 1, 1}, 1);
  EXPECT_TRUE(materials[0]->IsKeywordEnabled("SATURATION"));  // stays on
  EXPECT_FLOAT_EQ(materials[0]->GetMainColor().g, 0.5f);
}

TEST(ImageNodeTest, HitTestReadsTexelAlphaInsideTheRectangle) {
  NodeTestScene s;
  // 8 x 8 texels drawn as 80 x 80 units at (100, 0): texel (2, 3) is transparent.
  s.context.Add("hole.png", Testing::TextureWithHole(8, 8, 2, 3));
  auto d = Image("h", "hole.png", 80, 80);
  d->x = 100;
  ImageNodeInstance* image = BuildImage(s, *d);
  ASSERT_NE(image, nullptr);
  // A texel covers 10 x 10 units and rows count upwards: (125 - 100) / 10 = 2.5 gives column 2,
  // and 35 / 10 = 3.5 gives row 3.
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {
      {125, 35, false},  // texel (2, 3)
      {115, 35, true},   // texel (1, 3)
      {125, 45, true},   // texel (2, 4)
      {99, 35, false},   // left of the rectangle
      {150, 81, false},  // above it
      {100, 0, true},    // its corner
  };
  for (const Case& c : cases) EXPECT_EQ(image->HitTest({c.x, c.y}), c.hit) << c.x << ", " << c.y;
  // The white texture (empty path) is solid everywhere inside.
  ImageNodeInstance* solid = BuildImage(s, *Image("w", "", 10, 10));
  EXPECT_TRUE(solid->HitTest({5, 5}));
  EXPECT_FALSE(solid->HitTest({11, 5}));
}

TEST(ImageNodeTest, BoundsOnlyWhileShownInTheHierarchy) {
  NodeTestScene s;
  ImageNodeInstance* image = BuildImage(s, *Image("b", "", 20, 10));
  Runtime::Bounds b;
  ASSERT_TRUE(image->GetBounds(b));
  EXPECT_NEAR(b.Min().x, 0, 1e-4f);
  EXPECT_NEAR(b.Max().x, 20, 1e-4f);
  EXPECT_NEAR(b.Max().y, 10, 1e-4f);
  s.root->SetVisible(false);
  EXPECT_FALSE(image->GetBounds(b));
  // The root is shown again first, so that the next refusal can only come from the image's own
  // visibility.
  s.root->SetVisible(true);
  image->SetVisible(false);
  EXPECT_FALSE(image->GetBounds(b));
}

TEST(ImageNodeTest, ReplaceShaderKeepsKeywordsAndBlendIntegersOnly) {
  NodeTestScene s;
  ImageNodeInstance* image = BuildImage(s, *Image("r", "", 10, 10, ImageNode::BlendMode::LinearLight));
  // Gives the old materials a saturation of 0.5 and its keyword, so the checks below can tell what
  // is carried over.
  image->ApplyLayerColor("bg", {1, 0, 0, 1}, 0.5f);
  // This must be a copy: a reference would show the new materials after the replacement, and there
  // would be nothing to compare with.
  auto old = image->GetMaterials();
  auto shader = Runtime::Shader::Find("Scene/ImageScroll");
  ASSERT_TRUE(shader);
  image->ReplaceShader(shader);
  const auto& now = image->GetMaterials();
  ASSERT_EQ(now.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(now[i], old[i]);
    EXPECT_EQ(now[i]->GetShader(), shader);
    EXPECT_EQ(now[i]->ShaderKeywords(), old[i]->ShaderKeywords());
    for (const char* p : {"_SrcBlend", "_DstBlend", "_BlendOp"}) EXPECT_EQ(now[i]->GetInt(p), old[i]->GetInt(p)) << p;
    EXPECT_FLOAT_EQ(now[i]->GetFloat("_Saturation"), 1);  // not copied
  }
  EXPECT_EQ(now[1]->GetInt("_BlendOp"), 2);
}

TEST(ImageScrollNodeTest, WrapsTheImageAndScrollsItsOffset) {
  NodeTestScene s;
  s.context.Add("hole.png", Testing::TextureWithHole(8, 8, 0, 0));
  auto d = std::make_shared<ImageScrollNode::Description>();
  d->id = "sky";
  d->path = "hole.png";
  d->layer = "bg";
  d->w = d->h = 8;
  d->speedx = 0.25f;
  d->speedy = -0.25f;
  d->perspx = 0.3f;
  d->perspy = -0.2f;
  d->scalex = 0;
  d->scaley = -0.0005f;
  s.Build(*d);
  ASSERT_EQ(s.root->Children().size(), 1u);  // the wrapper only
  // The root lists the wrapper; the image inside it is reached through Image().
  auto* scroll = dynamic_cast<ImageScrollInstance*>(s.root->Children()[0].get());
  ASSERT_NE(scroll, nullptr);
  auto materials = scroll->Image()->GetMaterials();
  ASSERT_EQ(materials.size(), 1u);
  const auto& m = materials[0];
  EXPECT_EQ(m->GetShader()->Name(), "Scene/ImageScroll");
  // The components checked are 1 less the size of a perspective value: 1 - 0.2 = 0.8 for x and 1 -
  // 0.3 = 0.7 for w.
  const Runtime::Vector4 p = m->GetVector("_Perspective");
  EXPECT_FLOAT_EQ(p.x, 0.8f);
  EXPECT_FLOAT_EQ(p.w, 0.7f);
  // A scale closer to zero than 0.001 is pushed out to that size with its sign kept; zero itself
  // becomes positive.
  EXPECT_FLOAT_EQ(m->GetVector("_Scale").x, 0.001f);
  EXPECT_FLOAT_EQ(m->GetVector("_Scale").y, -0.001f);
  // One second in four steps: x is 0.25 * 1, and y is -0.25, which wraps into the range from 0 to
  // 1 as 0.75.
  for (int i = 0; i < 4; ++i) s.root->Update(0.25f);
  EXPECT_FLOAT_EQ(m->GetVector("_Offset").x, 0.25f);
  EXPECT_FLOAT_EQ(m->GetVector("_Offset").y, 0.75f);
  // The time is now 5 s, so x is 1.25 and wraps to 0.25 again.
  s.root->Update(4.0f);
  EXPECT_FLOAT_EQ(m->GetVector("_Offset").x, 0.25f);
  // A hidden parent does not advance it; the layer tint does not reach it.
  s.root->SetVisible(false);
  s.root->Update(0.5f);
  EXPECT_FLOAT_EQ(scroll->Time(), 5.0f);
  s.root->SetVisible(true);
  const Runtime::Color c = m->GetMainColor();
  s.root->ApplyLayerColor("bg", {0, 0, 0, 1}, 0);
  EXPECT_EQ(m->GetMainColor(), c);
  // Hit tests go to the unscrolled image.
  EXPECT_FALSE(scroll->HitTest({0.5f, 0.5f}));
  // One unit is one texel here: this point reads the solid texel (4, 0), the one before it the
  // transparent texel (0, 0).
  EXPECT_TRUE(scroll->HitTest({4.5f, 0.5f}));
  EXPECT_EQ(scroll->GetLayers(), LayerNameList{"bg"});
}

}  // namespace
}  // namespace Scenara::Player
