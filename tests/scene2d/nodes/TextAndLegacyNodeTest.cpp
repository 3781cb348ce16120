// Text node, and the legacy breath and camera alpha nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "scene2d/nodes/BreathNode.h"
#include "scene2d/nodes/CameraAlphaNode.h"
#include "scene2d/nodes/ImageNode.h"
#include "scene2d/nodes/NodeTestScene.h"
#include "scene2d/nodes/TextNode.h"

namespace Scenara::Player {
namespace {

using Scene2DNodes::ImageNode;
using Scene2DNodes::TextNode;
using Scene2DNodes::TransformNode;
using Scene2DNodes::Legacy::BreathNode;
using Scene2DNodes::Legacy::CameraAlphaNode;
using Testing::NodeTestScene;

// Builds nodes from small descriptions inside a NodeTestScene and reads the outcome back from the
// renderer, the image materials and the node instances. Label, Picture, Breath and Fader fill in a
// working description, which a test then changes before building it. Breath and camera alpha nodes
// act on images found by id, so the order of building matters: a target built later is picked up
// when the node is shown again. Time passes through Update on the scene's root.
std::shared_ptr<TextNode::Description> Label(const std::string& text) {
  auto d = std::make_shared<TextNode::Description>();
  d->id = "label";
  d->text = text;
  d->layer = "fg";
  return d;
}

// Gives null both when nothing was built and when the id belongs to another kind of node, so
// callers assert on the result. The description must have an id, since value() throws without one.
TextNodeInstance* BuildText(NodeTestScene& s, const TextNode::Description& d) {
  s.Build(d);
  return dynamic_cast<TextNodeInstance*>(s.Find(d.id.value()));
}

TEST(TextNodeTest, FontSizeLayerAndScaleCompensation) {
  NodeTestScene s;
  auto zero = Label("x");
  zero->fontSize = 0;
  TextNode factory;
  EXPECT_EQ(factory.Create(s.context, *zero, s.root.get()), nullptr);
  auto noLayer = Label("x");
  // The test camera creates transforms for bg and fg alone, so this layer has nothing to draw in
  // and no node results.
  noLayer->layer = "nowhere";
  EXPECT_EQ(factory.Create(s.context, *noLayer, s.root.get()), nullptr);

  // Set before the text is built, with different factors per axis. The expected scales undo them:
  // 0.0625 * 2 and 0.03125 * 4 are both 0.125, so the text is not stretched.
  s.camera->container->GetTransform().SetLocalScale({2, 4, 1});
  TextNodeInstance* text = BuildText(s, *Label("Hello"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Renderer()->Settings().fontSize, 32);
  EXPECT_EQ(text->Text(), "Hello");
  const Runtime::Vector3 scale = text->GetObject()->GetTransform().LocalScale();
  EXPECT_FLOAT_EQ(scale.x, 0.0625f);
  EXPECT_FLOAT_EQ(scale.y, 0.03125f);
  EXPECT_FLOAT_EQ(scale.z, 1.0f);
}

// A font size from the scene file is drawn at most at the largest size the font has; doubling a
// size near the int range would overflow.
TEST(TextNodeTest, HugeFontSizesAreDrawnAtTheLargestSize) {
  Runtime::CapturingLogSink log;
  // The limit itself must pass without a warning and the next size must warn. Twice (1 << 30) + 1
  // is 2147483650, just past the largest int32_t, 2147483647.
  for (int32_t size : {TextNode::kMaxFontSize, TextNode::kMaxFontSize + 1, (1 << 30) + 1, INT32_MAX}) {
    NodeTestScene s;
    auto d = Label("big");
    d->fontSize = size;
    TextNodeInstance* text = BuildText(s, *d);
    ASSERT_NE(text, nullptr) << size;
    EXPECT_EQ(text->Renderer()->Settings().fontSize, 2 * TextNode::kMaxFontSize) << size;
    // The sink lives through the whole loop, so the size is part of the searched text; a warning
    // from an earlier size then does not count.
    EXPECT_EQ(log.Contains(Runtime::LogLevel::Warning, "fontSize " + std::to_string(size)),
              size > TextNode::kMaxFontSize)
        << size;
  }
}

TEST(TextNodeTest, AlignmentAnchorsTheTextOnTheOrigin) {
  for (auto alignment : {TextNode::TextAlignment::Left, TextNode::TextAlignment::Center, TextNode::TextAlignment::Right}) {
    NodeTestScene s;
    auto d = Label("Anchored text");
    d->alignment = alignment;
    TextNodeInstance* text = BuildText(s, *d);
    ASSERT_NE(text, nullptr);
    Runtime::Bounds b;
    ASSERT_TRUE(text->GetBounds(b));
    // Empty bounds at the origin would pass the anchor checks below, so the text must have a real
    // width first.
    EXPECT_GT(b.Size().x, 1.0f);
    // Picks the point that has to lie at x = 0: the left edge, the right edge or the centre.
    const float anchor = alignment == TextNode::TextAlignment::Left ? b.Min().x
                         : alignment == TextNode::TextAlignment::Right ? b.Max().x
                                                                       : b.center.x;
    EXPECT_NEAR(anchor, 0.0f, 0.01f) << int(alignment);
    EXPECT_NEAR(b.center.y, 0.0f, 0.01f);
    // One pixel of the 32-pixel mesh font is one scene unit: a line is about 32 units high.
    EXPECT_GT(b.Size().y, 28.0f);
    EXPECT_LT(b.Size().y, 48.0f);
  }
}

TEST(TextNodeTest, VariableReplacesTheTextAndLayerColourTakesTheTintsAlpha) {
  NodeTestScene s;
  auto d = Label("fixed");
  d->variable = "name";
  d->r = 0.2f;
  d->g = 0.4f;
  d->b = 0.6f;
  d->a = 0.2f;
  TextNodeInstance* text = BuildText(s, *d);
  ASSERT_NE(text, nullptr);
  // The node's variable is not among those given, so the text becomes empty instead of falling
  // back to "fixed".
  text->SetVariables({{"other", "x"}});
  EXPECT_EQ(text->Text(), "");
  // Markup in a variable's value reaches Text() unchanged.
  text->SetVariables({{"name", "Ann <b>Lee</b>"}});
  EXPECT_EQ(text->Text(), "Ann <b>Lee</b>");

  text->ApplyLayerColor("bg", {1, 1, 1, 0.5f}, 1);
  EXPECT_FLOAT_EQ(text->Renderer()->Settings().color.a, 0.2f);  // another layer: unchanged
  // The tint's alpha replaces the node's own: the result is 0.5, not 0.2 * 0.5 = 0.1. A white tint
  // leaves red and blue as described.
  text->ApplyLayerColor("fg", {1, 1, 1, 0.5f}, 1);
  const Runtime::Color c = text->Renderer()->Settings().color;
  EXPECT_FLOAT_EQ(c.r, 0.2f);
  EXPECT_FLOAT_EQ(c.b, 0.6f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);

  Runtime::Bounds b;
  ASSERT_TRUE(text->GetBounds(b));
  // Taken while the text is visible and used again after hiding it, so the second miss can come
  // from visibility alone.
  const Runtime::Vector2 inside{b.center.x, b.center.y};
  EXPECT_TRUE(text->HitTest(inside));
  text->SetVisible(false);
  EXPECT_FALSE(text->HitTest(inside));
}

std::shared_ptr<ImageNode::Description> Picture(const std::string& id) {
  auto d = std::make_shared<ImageNode::Description>();
  d->id = id;
  d->path = "";
  d->layer = "bg";
  d->w = d->h = 10;
  return d;
}

// The height map's key must be added to the scene's context before the build, or no node is
// created.
std::shared_ptr<BreathNode::Description> Breath(const std::string& target) {
  auto d = std::make_shared<BreathNode::Description>();
  d->id = "breath";
  d->target = target;
  d->heightmap = "height.png";
  return d;
}

TEST(BreathNodeTest, AttachesOnceToItsImageAndFeedsTheOffsets) {
  NodeTestScene s;
  s.context.Add("height.png", Testing::TextureWithHole(4, 4, 0, 0));
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "g";
  // The image goes in ahead of the breath node, so the target exists by the time the breath node
  // looks for it.
  group->AddChild(Picture("face"));
  auto d = Breath("face");
  d->weightRX = 2;
  d->weightAY = 3;
  d->speedR = 0.5f;
  group->AddChild(d);
  s.Build(*group);
  auto* breath = dynamic_cast<BreathNodeInstance*>(s.Find("breath"));
  ASSERT_NE(breath, nullptr);
  ASSERT_TRUE(breath->Attached());
  auto* image = dynamic_cast<ImageNodeInstance*>(s.Find("face"));
  // Read from the image, not from the breath node: attaching shows as another shader and a height
  // texture on the image's own material.
  const auto m = image->GetMaterials()[0];
  EXPECT_EQ(m->GetShader()->Name(), "Scene/Breath");
  EXPECT_TRUE(m->GetTexture("_HeightTex"));
  s.root->Update(0.5f);
  // The phases are drawn at random, so the expected sines are computed from the ones this node
  // holds.
  const Runtime::Vector4& ph = breath->Phases();
  // The angle advances at twice the stored speed: speedR 0.5 gives a rate of 1.0, so half a second
  // adds 0.5 to the phase.
  EXPECT_FLOAT_EQ(m->GetVector("_OffsetRG").x, 2 * std::sin(ph.x + 0.5f * 1.0f));
  EXPECT_FLOAT_EQ(m->GetVector("_OffsetBA").w, 3 * std::sin(ph.w + 0.5f * 2.0f));
  EXPECT_FLOAT_EQ(m->GetVector("_OffsetRG").y, 0);
  for (float p : {ph.x, ph.y, ph.z, ph.w}) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 10);
  }
}

TEST(BreathNodeTest, WaitsForAnImageTargetAndDoesNotRunBeforeIt) {
  NodeTestScene s;
  s.context.Add("height.png", Testing::TextureWithHole(4, 4, 0, 0));
  // Built before its image: not attached, time stands still; shown again later, it attaches.
  s.Build(*Breath("late"));
  auto* breath = dynamic_cast<BreathNodeInstance*>(s.Find("breath"));
  ASSERT_NE(breath, nullptr);
  EXPECT_FALSE(breath->Attached());
  s.root->Update(1);
  EXPECT_EQ(breath->Time(), 0);
  s.Build(*Picture("late"));
  // Showing the node repeats the search for its target, even though it was never hidden.
  breath->SetVisible(true);
  EXPECT_TRUE(breath->Attached());
  // A target that is not an image never attaches; two nodes draw different phases.
  NodeTestScene t;
  t.context.Add("height.png", Testing::TextureWithHole(4, 4, 0, 0));
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "notAnImage";
  t.Build(*group);
  t.Build(*Breath("notAnImage"));
  auto* other = dynamic_cast<BreathNodeInstance*>(t.Find("breath"));
  // The same retry that worked for an image, so here the kind of the target is what keeps the node
  // from attaching.
  other->SetVisible(true);
  EXPECT_FALSE(other->Attached());
  EXPECT_NE(other->Phases().x, breath->Phases().x);
  // Without the height map nothing is built.
  BreathNode factory;
  auto missing = Breath("x");
  missing->heightmap = "absent.png";
  // A missing target does not prevent building, as shown above, so the null result comes from the
  // height map.
  EXPECT_EQ(factory.Create(s.context, *missing, s.root.get()), nullptr);
}

// Opacity falls from 1 at camera scale 1 to 0 at scale 2, so a scale of 1.5 gives 0.5.
std::shared_ptr<CameraAlphaNode::Description> Fader(std::vector<std::optional<std::string>> targets) {
  auto d = std::make_shared<CameraAlphaNode::Description>();
  d->id = "fader";
  d->targets = std::move(targets);
  d->scaleFrom = 1;
  d->scaleAlphaFrom = 1;
  d->scaleTo = 2;
  d->scaleAlphaTo = 0;
  return d;
}

// The id must name an image that is already built; the result is dereferenced without a check.
float AlphaOf(NodeTestScene& s, const std::string& id) {
  auto* image = dynamic_cast<ImageNodeInstance*>(s.Find(id));
  return image->GetMaterials()[0]->GetMainColor().a;
}

TEST(CameraAlphaNodeTest, FadesTargetsWithTheCameraScale) {
  NodeTestScene s;
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "g";
  group->AddChild(Picture("direct"));
  auto inner = std::make_shared<TransformNode::Description>();
  inner->id = "inner";
  inner->AddChild(Picture("deep"));
  group->AddChild(inner);
  s.Build(*group);
  s.Build(*Picture("single"));
  // Set before the fader is built, because the opacities are checked without an Update in between:
  // building applies them at once.
  s.camera->SetScale(1.5f);
  s.Build(*Fader({"g", "single", "unknown"}));
  EXPECT_FLOAT_EQ(AlphaOf(s, "direct"), 0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(s, "single"), 0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(s, "deep"), 1.0f);  // not a direct child
  // Both scales lie outside the range 1 to 2, so the opacity stays at the nearer end.
  for (auto [scale, alpha] : {std::pair{0.5f, 1.0f}, std::pair{3.0f, 0.0f}}) {
    s.camera->SetScale(scale);
    s.root->Update(0.1f);
    EXPECT_FLOAT_EQ(AlphaOf(s, "single"), alpha);
  }
  // An image built later into a target group is left alone until the node is shown again.
  s.camera->SetScale(1.5f);
  group->AddChild(Picture("later"));
  s.Build(*group);
  s.root->Update(0.1f);
  EXPECT_FLOAT_EQ(AlphaOf(s, "later"), 1.0f);
  auto* fader = dynamic_cast<CameraAlphaNodeInstance*>(s.Find("fader"));
  ASSERT_NE(fader, nullptr);
  fader->SetVisible(true);
  EXPECT_FLOAT_EQ(AlphaOf(s, "later"), 0.5f);
  // A target freed meanwhile is skipped, not touched.
  s.root->RemoveChild(s.Find("single"));
  s.root->Update(0.1f);
  EXPECT_EQ(fader->Targets().size(), 2u);
}

TEST(CameraAlphaNodeTest, EqualBoundsAtTheCameraScaleGiveTheEndOpacityNotNaN) {
  NodeTestScene s;
  s.Build(*Picture("p"));
  auto d = std::make_shared<CameraAlphaNode::Description>();  // every bound 0, as stored by default
  d->id = "fader";
  d->targets = std::vector<std::optional<std::string>>{"p"};
  d->scaleAlphaTo = 0.25f;
  // The camera scale meets both bounds at 0, where (scale - from) / (to - from) would be 0 / 0.
  s.camera->SetScale(0);
  s.Build(*d);
  EXPECT_FLOAT_EQ(AlphaOf(s, "p"), 0.25f);
  // No targets: nothing happens, every frame.
  s.Build(*Fader({}));
  s.root->Update(0.1f);
}

}  // namespace
}  // namespace Scenara::Player
