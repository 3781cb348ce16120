// Behaviour of the DragonBones runtime beyond the reference poses: hostile or broken files,
// play counts, seeking, hand-set displays, additive offsets, skins and texel-exact hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DragonBonesTestSupport.h"

namespace Scenara::Runtime::DragonBones {
namespace {

using nlohmann::json;
using Testing::DragonFactory;
using Testing::DragonTexture;
using Testing::ReadJson;

// Tests parsing and playback apart from the recorded poses. The data tests damage this small
// skeleton, which has two bones, one slot and a one-triangle mesh, and expect null together with a
// telling message; their JSON pointers rely on its layout. The armature tests build the dragon
// fixture through a factory, change playback, displays, offsets or skins by hand, and then read
// bones and slots. Such changes show in the pose after the next AdvanceTime, which is why many
// checks follow a call with 0.
json MinimalSkeleton() {
  return json::parse(R"({"armature": [{"name": "a", "bone": [{"name": "root"}, {"name": "b", "parent": "root"}],
    "slot": [{"name": "s", "parent": "b"}],
    "skin": [{"slot": [{"name": "s", "display": [{"type": "mesh", "name": "m",
       "vertices": [0, 0, 10, 0, 0, 10], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}]}]}]}]})");
}

TEST(DragonBonesDataTest, RefusesBrokenFilesWithAReason) {
  struct Case {
    const char* what;
    const char* pointer;  // JSON pointer of the value to replace in the minimal skeleton
    const char* value;
    const char* reason;   // part of the message
  };
  // The numbers lean on the minimal mesh: its three vertices allow indices 0 to 2, so 3 is out of
  // range. In the weights lists the first number is a bone count, so 60 asks for far more than the
  // two values after it, and 9 names a bone in a skeleton of two.
  const Case cases[] = {
      {"bone whose parent is missing", "/armature/0/bone/1/parent", R"("nobody")", "parent"},
      {"two bones of one name", "/armature/0/bone/1/name", R"("root")", "two bones"},
      {"triangle index past the vertices", "/armature/0/skin/0/slot/0/display/0/triangles", "[0, 1, 3]", "triangle"},
      {"partial triangle", "/armature/0/skin/0/slot/0/display/0/triangles", "[0, 1]", "partial"},
      {"uvs not matching vertices", "/armature/0/skin/0/slot/0/display/0/uvs", "[0, 0]", "mismatched"},
      {"weight bone count beyond the list", "/armature/0/skin/0/slot/0/display/0/weights", "[60, 0, 1]", "weights"},
      {"weight on an unknown bone", "/armature/0/skin/0/slot/0/display/0/weights", "[1, 9, 1, 1, 0, 1, 1, 0, 1]",
       "weight bone"},
      {"vertex value not a number", "/armature/0/skin/0/slot/0/display/0/vertices", R"([0, 0, "x", 0, 0, 10])",
       "not a number"},
      {"slot on an unknown bone", "/armature/0/slot/0/parent", R"("ghost")", "parent bone"},
      {"armature list not a list", "/armature", "{}", "armature list"},
  };
  for (const Case& c : cases) {
    json doc = MinimalSkeleton();
    // The non-const operator[] creates a missing key, which is how the weights cases add a list
    // that the minimal mesh does not have. The replacement is itself JSON text, so string values
    // carry their own quotes.
    doc[json::json_pointer(c.pointer)] = json::parse(c.value);
    std::string error;
    EXPECT_EQ(ParseDragonBonesData(doc, 1, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // The undamaged skeleton has to parse, which ties the refusals above to the replaced values.
  std::string error;
  EXPECT_NE(ParseDragonBonesData(MinimalSkeleton(), 1, &error), nullptr) << error;
}

TEST(DragonBonesDataTest, RefusesHostileCountsBeforeAllocating) {
  json doc = MinimalSkeleton();
  // A frame duration that would make the timeline run for ages, and a deform offset far past its mesh.
  doc["armature"][0]["animation"] = json::parse(R"([{"name": "x", "duration": 1e12}])");
  std::string error;
  EXPECT_EQ(ParseDragonBonesData(doc, 1, &error), nullptr);
  // The offset is larger than a signed 32-bit integer can hold (2147483647), while mesh m has just
  // six coordinates.
  doc["armature"][0]["animation"] = json::parse(
      R"([{"name": "x", "duration": 2, "ffd": [{"name": "m", "slot": "s", "frame": [{"offset": 4000000000, "vertices": [1]}]}]}])");
  EXPECT_EQ(ParseDragonBonesData(doc, 1, &error), nullptr);
  EXPECT_NE(error.find("deform offset"), std::string::npos) << error;
  // Asks slot 0 to move five places in a skeleton that has a single slot.
  doc["armature"][0]["animation"] = json::parse(
      R"([{"name": "x", "duration": 2, "zOrder": {"frame": [{"zOrder": [0, 5]}]}}])");
  EXPECT_EQ(ParseDragonBonesData(doc, 1, &error), nullptr);
  EXPECT_NE(error.find("zOrder"), std::string::npos) << error;
}

TEST(DragonBonesDataTest, ReadsArmaturesSkinsAndAtlas) {
  auto data = ParseDragonBonesData(ReadJson("dragon_ske.json"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ArmatureNames(), std::vector<std::string>{"dragon"});
  auto arm = data->armatures.front();
  ASSERT_NE(arm->defaultSkin, nullptr);
  EXPECT_EQ(arm->defaultAnimation, "wave");
  const auto* head = arm->defaultSkin->GetDisplays("head_img");
  ASSERT_NE(head, nullptr);
  // Guards the index 1 below; the head has two displays to switch between.
  ASSERT_EQ(head->size(), 2u);
  EXPECT_EQ((*head)[1]->name, "head_b");
  EXPECT_FLOAT_EQ(arm->GetAnimation("wave")->duration, 1.0f);
  // A count of 0 stands for endless play.
  EXPECT_EQ(arm->GetAnimation("wave")->playTimes, 0);

  auto atlas = ParseTextureAtlasData(ReadJson("dragon_tex.json"));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->imagePath, "dragon_tex.png");
  EXPECT_EQ(atlas->width, 64);
  ASSERT_NE(atlas->GetTexture("torso"), nullptr);
  // Column 32 is also where DragonTexture starts painting the torso colour, so atlas and picture
  // agree.
  EXPECT_EQ(atlas->GetTexture("torso")->x, 32);
}

TEST(DragonBonesArmatureTest, PlayCountsAndSeeking) {
  auto factory = DragonFactory();
  auto armature = factory->BuildArmature("", "dragon");  // the first armature
  ASSERT_NE(armature, nullptr);
  Animation& animation = armature->GetAnimation();
  EXPECT_TRUE(animation.HasAnimation("jump"));
  EXPECT_FALSE(animation.HasAnimation("fly"));
  // An unknown animation name gives null and throws nothing.
  EXPECT_EQ(animation.Play("fly"), nullptr);

  // -1 takes the authored count (1 for jump): the play ends and holds the last pose.
  auto jump = animation.Play("jump", -1);
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->PlayTimes(), 1);
  EXPECT_FLOAT_EQ(jump->TotalTime(), 0.5f);
  armature->AdvanceTime(0.25f);
  // Time 0.25 is the middle of the 0.5 s jump, where root stands at y = -30.
  EXPECT_NEAR(armature->GetBone("root")->Global().y, -30, 1e-4);
  // Runs far past the end, so the time has to be held at 0.5 and not wrap or grow.
  armature->AdvanceTime(10);
  EXPECT_TRUE(jump->IsCompleted());
  EXPECT_FLOAT_EQ(jump->CurrentTime(), 0.5f);
  EXPECT_NEAR(armature->GetBone("root")->Global().y, 0, 1e-4);
  // Seeking back into a finished play shows that time.
  jump->SetCurrentTime(0.125f);
  armature->AdvanceTime(0);
  // Half of the way to the -30 at 0.25 s, so the finished play is evaluated again at the new time.
  EXPECT_NEAR(armature->GetBone("root")->Global().y, -15, 1e-4);

  // 0 plays endlessly; the time wraps.
  auto wave = animation.Play("jump", 0);
  // 0.75 s is one full round of 0.5 s plus 0.25 s, which gives one completed play and a current
  // time of 0.25.
  armature->AdvanceTime(0.75f);
  EXPECT_FALSE(wave->IsCompleted());
  EXPECT_NEAR(wave->CurrentTime(), 0.25f, 1e-5);
  EXPECT_EQ(wave->CurrentPlayTimes(), 1);

  animation.Stop();
  EXPECT_EQ(animation.State(), nullptr);
  armature->AdvanceTime(1);  // nothing plays: the pose stays
  // The -30 is left over from the pose at 0.25 s in the endless play.
  EXPECT_NEAR(armature->GetBone("root")->Global().y, -30, 1e-4);
}

TEST(DragonBonesArmatureTest, HandSetDisplayStaysUntilTheNextDisplayFrame) {
  auto factory = DragonFactory();
  auto armature = factory->BuildArmature("dragon", "dragon");
  armature->GetAnimation().Play("wave");
  armature->AdvanceTime(0.1f);
  Slot* head = armature->GetSlot("head_img");
  head->SetDisplayIndex(-1);
  // Goes from 0.1 to 0.2 s without crossing a display frame, so the animation has no cause to
  // overwrite the hand-set index.
  armature->AdvanceTime(0.1f);
  EXPECT_EQ(head->DisplayIndex(), -1);
  EXPECT_TRUE(head->WorldVertices().empty());
  // The clock now stands at 0.6 s, so the frame takes the display back from the caller.
  armature->AdvanceTime(0.4f);  // reaches the display frame at 0.5 s
  EXPECT_EQ(head->DisplayIndex(), 1);
  // Four corners with an x and a y each.
  EXPECT_EQ(head->WorldVertices().size(), 8u);
  // The index is beyond the head's two displays.
  head->SetDisplayIndex(7);  // past the list: nothing shown
  armature->AdvanceTime(0);
  EXPECT_EQ(head->CurrentDisplay(), nullptr);
}

TEST(DragonBonesArmatureTest, AdditiveOffsetAddsToTheAnimatedPose) {
  auto factory = DragonFactory();
  auto armature = factory->BuildArmature("dragon", "dragon");
  armature->GetAnimation().Play("jump");
  armature->AdvanceTime(0.25f);
  Bone* root = armature->GetBone("root");
  Bone* body = armature->GetBone("body");
  // Copied before any offset is applied, as the baseline for the child's check at the end.
  const float bodyY = body->Global().y;
  // Set while the bone's offset mode is still the default one, so it has to be without effect.
  root->Offset().x = 5;
  armature->AdvanceTime(0);
  EXPECT_NEAR(root->Global().x, 0, 1e-5) << "the offset is ignored until the bone is additive";
  root->SetOffsetMode(OffsetMode::Additive);
  root->Offset().rotation = std::numbers::pi_v<float> / 2;
  armature->AdvanceTime(0);
  EXPECT_NEAR(root->Global().x, 5, 1e-4);
  EXPECT_NEAR(root->Global().y, -30, 1e-4);
  EXPECT_NEAR(root->Global().rotation, std::numbers::pi_v<float> / 2, 1e-4);
  // The child follows: body sits 10 below root, now turned a quarter clockwise.
  EXPECT_NEAR(body->Global().x, 5 - 10, 1e-3);
  // Body was at -30 + 10 = -20. The quarter turn swings it level with root at -30, ten less than
  // before.
  EXPECT_NEAR(body->Global().y, bodyY - 10, 1e-3);
}

TEST(DragonBonesArmatureTest, ReplaceSkinKeepsSlotsTheSkinLacks) {
  auto factory = DragonFactory();
  auto armature = factory->BuildArmature("dragon", "dragon");
  // A skin that knows a single slot, so the other slots show what replacing does with those a skin
  // lacks.
  auto skin = std::make_shared<SkinData>();
  auto other = std::make_shared<DisplayData>();
  other->name = other->path = "head_b";
  skin->displays["head_img"] = {other};
  // With false, slots missing from the skin keep their displays. The last argument names slots to
  // leave out of the replacement.
  Factory::ReplaceSkin(*armature, skin, false, {"tail_img"});
  armature->AdvanceTime(0);
  // Down from the two displays of the default skin.
  EXPECT_EQ(armature->GetSlot("head_img")->Displays().size(), 1u);
  EXPECT_EQ(armature->GetSlot("head_img")->CurrentDisplay()->name, "head_b");
  EXPECT_EQ(armature->GetSlot("body_img")->Displays().size(), 1u);
  // Overriding empties the slots the skin lacks (excluded slots stay).
  Factory::ReplaceSkin(*armature, skin, true, {"tail_img"});
  armature->AdvanceTime(0);
  EXPECT_TRUE(armature->GetSlot("body_img")->Displays().empty());
  EXPECT_FALSE(armature->GetSlot("tail_img")->Displays().empty());
}

TEST(DragonBonesArmatureTest, HitTestIsExactToTheTexels) {
  // The texture is passed in because the hit test looks at texel alpha.
  auto factory = DragonFactory(DragonTexture());
  auto armature = factory->BuildArmature("dragon", "dragon");
  // Only the body picture: a disc of radius 16 around the slot's centre.
  for (const auto& slot : armature->Slots())
    if (slot->Name() != "body_img") slot->SetDisplayIndex(-1);
  // Applies the hidden displays and fills the world vertices read next.
  armature->AdvanceTime(0);
  const auto& v = armature->GetSlot("body_img")->WorldVertices();
  ASSERT_EQ(v.size(), 8u);
  // Vertices 0 and 2 are opposite corners, so their mean is the middle of the disc.
  const float cx = (v[0] + v[4]) / 2, cy = (v[1] + v[5]) / 2;
  EXPECT_NE(armature->HitTest(cx, cy), nullptr) << "inside the disc";
  // Just inside the quad's first corner: inside a triangle, on a clear texel.
  const float kx = v[0] + (v[4] - v[0]) * 0.03f, ky = v[1] + (v[5] - v[1]) * 0.03f;
  // Three hundredths of 32 texels is about texel 1. From the disc's centre at 15.5 that is roughly
  // 14.5 each way, and 2 x 14.5 squared is about 420, more than the 256 that DragonTexture accepts
  // as inside.
  EXPECT_EQ(armature->HitTest(kx, ky), nullptr) << "transparent corner inside the bounds";
  EXPECT_EQ(armature->HitTest(cx + 100, cy), nullptr) << "outside every triangle";
  armature->GetSlot("body_img")->SetDisplayIndex(-1);
  armature->AdvanceTime(0);
  // The same point hit above, so the miss comes from the hidden display alone.
  EXPECT_EQ(armature->HitTest(cx, cy), nullptr) << "hidden slot";
}

}  // namespace
}  // namespace Scenara::Runtime::DragonBones
