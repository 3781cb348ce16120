// The node kinds' description records are stored and read back under their full type names, with
// nested descriptions (sequence frames, variant values, a scrolling image's inherited fields).
#include <gtest/gtest.h>

#include "player/serialization/BinarySerializer.h"
#include "player/serialization/RecordType.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/nodes/BreathNode.h"
#include "scene2d/nodes/CameraAlphaNode.h"
#include "scene2d/nodes/ImageScrollNode.h"
#include "scene2d/nodes/SequenceNode.h"
#include "scene2d/nodes/TextNode.h"
#include "scene2d/nodes/VariantsNode.h"

namespace Scenara::Player {
namespace {

using namespace Scene2DNodes;

// Writes description records to bytes, reads them back as the same type and compares the fields,
// including some left at their defaults. RoundTrip does both steps and gives null when writing
// fails, so callers assert on its result before using it. The node kinds are registered before the
// first record is written.
template <class T>
std::shared_ptr<T> RoundTrip(const T& record) {
  auto bytes = BinarySerializer::Serialize(record);
  EXPECT_TRUE(bytes.has_value());
  // EXPECT_TRUE records a failure but carries on, so this return keeps the empty optional from
  // being dereferenced.
  if (!bytes) return nullptr;
  return BinarySerializer::Deserialize<T>(*bytes);
}

TEST(NodeDescriptionRecordTest, KindsRoundTripUnderTheirTypeNames) {
  RegisterNodeKinds();
  // Records are stored under these names, so their exact spelling is part of the stored form. A
  // plus sign joins a nested type to its outer type.
  EXPECT_EQ(ImageScrollNode::Description::StaticType().FullName(), "Scenara.Player.Scene2DNodes.ImageScrollNode+Description");
  EXPECT_EQ(Legacy::BreathNode::Description::StaticType().FullName(),
            "Scenara.Player.Scene2DNodes.Legacy.BreathNode+Description");

  ImageScrollNode::Description scroll;
  scroll.id = "sky";
  scroll.path = "bg/sky.png";
  scroll.blendMode = ImageNode::BlendMode::SoftLight;
  scroll.w = 1080;
  scroll.speedx = 0.25f;
  scroll.scaley = 2;
  auto s = RoundTrip(scroll);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->id, "sky");
  EXPECT_EQ(s->path, "bg/sky.png");
  EXPECT_EQ(s->blendMode, ImageNode::BlendMode::SoftLight);
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->speedx, 0.25f);
  EXPECT_EQ(s->scaley, 2);
  // Never set above, so this checks that a default survives the trip.
  EXPECT_EQ(s->r, 1);

  SequenceNode::Description seq;
  seq.loop = false;
  auto text = std::make_shared<TextNode::Description>();
  text->id = "t";
  text->alignment = TextNode::TextAlignment::Right;
  seq.AddFrame(text, 0.5f);
  // The nesting is three deep: a variants value holds a sequence, whose one frame holds a text
  // node.
  VariantsNode::Description variants;
  variants.name = "outfit";
  (*variants.values)["red"] = std::make_shared<SequenceNode::Description>(seq);
  auto v = RoundTrip(variants);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->name, "outfit");
  // The map holds base pointers, so this cast succeeds only if the value came back as its own
  // kind.
  auto inner = std::dynamic_pointer_cast<SequenceNode::Description>(v->values->at("red"));
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->loop);
  ASSERT_EQ(inner->frames->size(), 1u);
  EXPECT_EQ((*inner->frames)[0]->delay, 0.5f);
  auto t = std::dynamic_pointer_cast<TextNode::Description>((*inner->frames)[0]->node);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->alignment, TextNode::TextAlignment::Right);
  EXPECT_EQ(t->fontSize, 16);

  Legacy::CameraAlphaNode::Description fader;
  fader.targets = std::vector<std::optional<std::string>>{"a", "b"};
  fader.scaleTo = 2;
  auto f = RoundTrip(fader);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->targets->size(), 2u);
  EXPECT_EQ(f->scaleTo, 2);
}

}  // namespace
}  // namespace Scenara::Player
