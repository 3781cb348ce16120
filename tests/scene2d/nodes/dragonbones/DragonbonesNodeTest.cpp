// The DragonBones node kinds: the data loader's paths and caches, the node (build, animate and
// scrub, slot displays, tint, bounds and hit tests, destroy), the bone interaction (limits,
// wobble, grabbing, a scripted drag), and the anchor-less target kinds (skin, variants, tags).
#include <gtest/gtest.h>

#include <cmath>

#include "content/FakeResources.h"
#include "content/ResourceSet.h"
#include "player/serialization/BinarySerializer.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#include "scene2d/nodes/dragonbones/DragonbonesDataLoader.h"
#include "scene2d/nodes/dragonbones/DragonbonesNode.h"
#include "scene2d/nodes/dragonbones/DragonbonesTargetNodes.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player {
namespace {

using Scene2DNodes::DragonbonesNode;
using Testing::MemoryProvider;
using Testing::ToBytes;

using ScopedProvider = Runtime::ScopedOverride<std::shared_ptr<ResourceProvider>>;

// Follows DragonBones data from files to a moving, touchable node. LoadNow runs the loader against
// an in-memory provider and expects its callback exactly once, before Load returns, with null on
// failure. The node tests build "hero" from fixture data under one shared root; the interaction
// tests put scripted pointer events into the world's input before each node update. The target
// kinds find the hero by id or by searching the tree, and the slot displays they choose appear at
// the hero's next Update.
std::shared_ptr<DragonBonesData> LoadNow(const std::vector<std::string>& paths) {
  std::shared_ptr<DragonBonesData> out;
  bool called = false;
  DragonbonesDataLoader::Load(paths, [&](std::shared_ptr<DragonBonesData> d) {
    EXPECT_FALSE(called) << "called twice";
    called = true;
    out = std::move(d);
  });
  EXPECT_TRUE(called);
  return out;
}

const std::string kAtlas = R"({"imagePath": "hero_tex.png", "width": 4, "height": 4, "SubTexture": []})";
const std::string kSkeleton = R"({"armature": [{"name": "a", "bone": [{"name": "root"}]}]})";

TEST(DragonbonesDataLoaderTest, PathTable) {
  Runtime::World world;
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<std::string> files;     // present in the provider (skeleton and atlas texts)
    std::vector<std::string> expected;  // names asked for, in order
    // False means that the callback still comes, but with null.
    bool delivered;
  };
  // The atlas path is derived by turning _ske.json into _tex.json. a/hero.json has no such ending
  // and no atlas is given, so nothing is requested although the file exists.
  const Case cases[] = {
      {"derived atlas and image", {"a/b/hero_ske.json"}, {"a/b/hero_ske.json", "a/b/hero_tex.json"},
       {"a/b/hero_ske.json", "a/b/hero_tex.json", "a/b/hero_tex.png"}, true},
      {"given atlases, image paths as written", {"a/hero_ske.json", "x/atlas1.json", "x/atlas2.json"},
       {"a/hero_ske.json", "x/atlas1.json", "x/atlas2.json"},
       {"a/hero_ske.json", "x/atlas1.json", "hero_tex.png", "x/atlas2.json", "hero_tex.png"}, true},
      {"no _ske.json and no atlases", {"a/hero.json"}, {"a/hero.json"}, {}, false},
      {"empty first atlas path: derived", {"a/hero_ske.json", ""}, {"a/hero_ske.json", "a/hero_tex.json"},
       {"a/hero_ske.json", "a/hero_tex.json", "a/hero_tex.png"}, true},
      {"Resources part dropped from the image path", {"a/Resources/chars/x_ske.json"},
       {"a/Resources/chars/x_ske.json", "a/Resources/chars/x_tex.json"},
       {"a/Resources/chars/x_ske.json", "a/Resources/chars/x_tex.json", "chars/hero_tex.png"}, true},
      {"missing skeleton", {"gone_ske.json"}, {}, {"gone_ske.json"}, false},
      {"empty skeleton path", {""}, {}, {}, false},
  };
  for (const Case& c : cases) {
    // The caches outlive a single case, and a/hero_ske.json occurs in more than one; a cached copy
    // would not appear among the requests.
    DragonbonesDataLoader::ClearCaches();
    auto provider = std::make_shared<MemoryProvider>();
    // The content follows from the name: skeleton text for names with _ske and for a/hero.json,
    // atlas text for the rest.
    for (const auto& f : c.files) provider->files[f] = ToBytes(f.find("_ske") != std::string::npos || f == "a/hero.json" ? kSkeleton : kAtlas);
    ScopedProvider scope(ResourceProvider::provider, provider);
    auto data = LoadNow(c.paths);
    EXPECT_EQ(data != nullptr, c.delivered) << c.what;
    // Compares the exact order of requests. Failed ones count as well, which is how the names of
    // the missing images can be checked.
    EXPECT_EQ(provider->loads, c.expected) << c.what;
    if (data && c.delivered) {
      // Images are missing: each atlas comes with the 2 x 2 placeholder.
      for (const auto& [map, texture] : data->atlases) {
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->Width(), 2) << c.what;
      }
    }
  }
}

TEST(DragonbonesDataLoaderTest, CachesUntilTheProviderChangesAndSkipsBadAtlases) {
  Runtime::World world;
  DragonbonesDataLoader::ClearCaches();
  auto first = std::make_shared<MemoryProvider>();
  first->files["h_ske.json"] = ToBytes(kSkeleton);
  first->files["h_tex.json"] = ToBytes(R"({"width": 4})");  // no imagePath: skipped
  {
    ScopedProvider scope(ResourceProvider::provider, first);
    auto data = LoadNow({"h_ske.json"});
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->atlases.empty()) << "every atlas failed: delivered without atlases";
    LoadNow({"h_ske.json"});
    // Counts requests for the skeleton alone; whether the failed atlas is asked for again is left
    // open.
    EXPECT_EQ(std::count(first->loads.begin(), first->loads.end(), "h_ske.json"), 1) << "parsed once";
    EXPECT_EQ(DragonbonesDataLoader::CachedSkeletons(), 1u);
  }
  auto second = std::make_shared<MemoryProvider>();
  // The files are identical, so the change of provider is the sole reason to read again. A cache
  // that went by path alone would make no request here.
  second->files = first->files;
  ScopedProvider scope(ResourceProvider::provider, second);
  LoadNow({"h_ske.json"});
  EXPECT_EQ(second->loads.front(), "h_ske.json") << "a new provider reads again";

  // Broken JSON: logged, nothing delivered.
  Runtime::CapturingLogSink sink;
  second->files["bad_ske.json"] = ToBytes("{ nope");
  EXPECT_EQ(LoadNow({"bad_ske.json"}), nullptr);
  bool logged = false;
  // rfind with position 0 matches at the start of the message only, so this is a prefix test.
  for (const auto& e : sink.Entries()) logged = logged || e.message.rfind("JSON parse exception ", 0) == 0;
  EXPECT_TRUE(logged);
  // An array is valid JSON, but the loader accepts nothing except an object at the top.
  EXPECT_EQ(DragonbonesDataLoader::ParseJson(std::string("[1, 2]")), nullptr) << "not an object";
  EXPECT_EQ(DragonbonesDataLoader::ParseJson(std::string()), nullptr);
  // The text is well formed, with 100000 arrays inside one another, so its depth is the one reason
  // to refuse it.
  const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_EQ(DragonbonesDataLoader::ParseJson(deep), nullptr) << "nested too deeply";
  EXPECT_TRUE(sink.Contains(Runtime::LogLevel::Error, "nested more than 64 levels deep"));
}

// --- The node ---

// The dragon fixture, its atlas drawing with a readable texture (clear corners in "body").
std::shared_ptr<DragonBonesData> DragonData() {
  // Each call makes its own data and texture, so a test can change or replace a set without
  // affecting another.
  auto data = std::make_shared<DragonBonesData>();
  data->armature = std::make_shared<nlohmann::json>(nlohmann::json::parse(Scenara::Testing::ReadFixtureText("dragonbones/dragon_ske.json")));
  auto texture = Runtime::Texture::Create(64, 64, Runtime::TextureFormat::RGBA32);
  for (int row = 0; row < 64; ++row)
    for (int x = 0; x < 64; ++x) {
      // Clears the texels of the 32 x 32 block that lie outside a circle of radius 16 (256 is 16
      // squared) around its middle. Texel (0, 0) gives 240.25 + 240.25 = 480.5 and is clear; (0,
      // 15) gives 240.5 and stays opaque.
      bool clear = row < 32 && x < 32 && (x - 15.5f) * (x - 15.5f) + (row - 15.5f) * (row - 15.5f) > 256;
      // The rows are flipped on writing: row 0 goes to y = 63.
      texture->SetPixel(x, 63 - row, Runtime::Color32{200, 100, 50, static_cast<uint8_t>(clear ? 0 : 255)});
    }
  texture->Apply();
  data->atlases.emplace_back(std::make_shared<nlohmann::json>(nlohmann::json::parse(Scenara::Testing::ReadFixtureText("dragonbones/dragon_tex.json"))), texture);
  return data;
}

// A build context that hands out one DragonBones data set for every key.
class DataContext : public INodeBuildContext {
 public:
  explicit DataContext(std::shared_ptr<DragonBonesData> data) { loader.Value = std::move(data); }
  // Without data the lookup fails as it would for a resource that does not exist. The returned
  // pointer belongs to this context.
  Resource* FindResource(const std::string&) override { return loader.Value ? &loader : nullptr; }
  DragonbonesDataLoader loader;
};

// Members are created in the order they are declared and destroyed in reverse, so the world exists
// before the first node and outlives them all. The root is made from a raw pointer to the scene
// and must stay below it.
class DragonbonesNodeFixture : public ::testing::Test {
 protected:
  // Changes from edit are made before the node is created. The result is null when the factory
  // refuses the description, which several tests rely on.
  std::shared_ptr<DragonbonesNodeInstance> Build(std::function<void(DragonbonesNode::Description&)> edit = nullptr) {
    DragonbonesNode::Description d;
    d.id = "hero";
    d.path = "hero_ske.json";
    d.layer = "chars";
    if (edit) edit(d);
    return std::dynamic_pointer_cast<DragonbonesNodeInstance>(factory.Create(context, d, root.get()));
  }
  Runtime::World world;
  // The scene (which serves every layer) and one object's root under it.
  std::shared_ptr<TransformNodeInstance> scene = TransformNodeInstance::Make("scene", nullptr);
  std::shared_ptr<TransformNodeInstance> root = TransformNodeInstance::Make("object", scene.get());
  DragonbonesNode factory;
  DataContext context{DragonData()};
};

TEST_F(DragonbonesNodeFixture, BuildsTheNamedOrFirstArmatureOrNothing) {
  auto node = Build();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Display()->GetArmature().Name(), "dragon");
  EXPECT_EQ(node->Display()->GetObject()->Name(), "hero");
  EXPECT_EQ(node->Display()->GetObject()->ParentRaw(), &root->GetTransform("chars")->GetObject());
  // The fixture data has one atlas, and the node has one material for it.
  EXPECT_EQ(node->Materials().size(), 1u);
  EXPECT_EQ(node->GetLayers(), (LayerNameList{"chars"}));
  // An empty name is not the same as no name: unset takes the first armature, while an empty one
  // matches none.
  EXPECT_EQ(Build([](auto& d) { d.armature = ""; }), nullptr) << "empty armature name";
  EXPECT_EQ(Build([](auto& d) { d.armature = "nobody"; }), nullptr);
  // Null data makes the context's lookup return null, so the factory has nothing to build from.
  DataContext empty{nullptr};
  DragonbonesNode::Description d;
  d.path = "x_ske.json";
  d.layer = "chars";
  EXPECT_EQ(factory.Create(empty, d, root.get()), nullptr) << "data not loaded";
  auto noLayer = Build([](auto& d) { d.layer.reset(); });
  EXPECT_EQ(noLayer, nullptr) << "no layer transform to draw in";
}

TEST_F(DragonbonesNodeFixture, AnimateScrubsAndRestarts) {
  auto node = Build([](auto& d) { d.animation = "wave"; });
  ASSERT_NE(node->CurrentAnimation(), nullptr);
  EXPECT_EQ(node->CurrentAnimation()->PlayTimes(), 0) << "authored endless";
  node->Update(0.25f);
  EXPECT_NEAR(node->CurrentAnimation()->CurrentTime(), 0.25f, 1e-5) << "endless animations run in Update";

  // The second argument is a number of plays and also sets the position. The jump lasts 0.5 s, so
  // 0.5 plays put the clock at 0.5 * 0.5 = 0.25 s, and 0.25 plays put it at 0.125 s.
  node->Animate("jump", 0.5f);  // plays once and stands at half its length
  auto jump = node->CurrentAnimation();
  EXPECT_EQ(jump->Name(), "jump");
  EXPECT_EQ(jump->PlayTimes(), 1);
  EXPECT_NEAR(jump->CurrentTime(), 0.25f, 1e-5);
  const float rootY = node->Display()->GetArmature().GetBone("root")->Global().y;
  // Skeleton y points down, so -30 is a rise of 30 at the middle of the jump; a quarter of the way
  // in it is 15.
  EXPECT_NEAR(rootY, -30, 1e-3);
  node->Update(1);  // a positive count does not run by itself
  EXPECT_NEAR(jump->CurrentTime(), 0.25f, 1e-5);
  node->Animate("jump", 0.25f);  // back to a quarter
  // Repeating the name with a positive count moves the same animation state, here backwards,
  // instead of starting a new one.
  EXPECT_EQ(node->CurrentAnimation(), jump);
  EXPECT_NEAR(jump->CurrentTime(), 0.125f, 1e-5);
  EXPECT_NEAR(node->Display()->GetArmature().GetBone("root")->Global().y, -15, 1e-3);
  node->Animate("jump", -1);
  EXPECT_NE(node->CurrentAnimation(), jump) << "restarted with the authored count";
  EXPECT_NEAR(node->CurrentAnimation()->CurrentTime(), 0, 1e-6);

  auto kept = node->CurrentAnimation();
  // Stopping clears the armature's own state, but CurrentAnimation still reports the last one.
  // That makes it the reference for the unknown name below as well.
  node->Animate("", 0);
  EXPECT_EQ(node->Display()->GetArmature().GetAnimation().State(), nullptr) << "stopped";
  EXPECT_EQ(node->CurrentAnimation(), kept) << "current animation kept";
  node->Animate("fly", -1);
  EXPECT_EQ(node->CurrentAnimation(), kept) << "unknown animations are ignored";
}

TEST_F(DragonbonesNodeFixture, SlotDisplaysApplyAtTheNextUpdate) {
  auto node = Build();
  auto* names = node->GetSlotDisplayNames();
  ASSERT_NE(names, nullptr);
  // The order of the names gives the display index: head_a is 0 and head_b is 1 in the checks
  // below.
  EXPECT_EQ(names->at("head_img"), (std::vector<std::optional<std::string>>{"head_a", "head_b"}));
  auto* head = node->Display()->GetArmature().GetSlot("head_img");
  node->SetSlotDisplay("head_img", "head_a");
  node->SetSlotDisplay("head_img", "head_b");  // only the second applies
  EXPECT_EQ(head->DisplayIndex(), 0) << "not before Update";
  // A step of 0 applies the pending displays without moving any animation.
  node->Update(0);
  EXPECT_EQ(head->DisplayIndex(), 1);
  node->SetSlotDisplay("head_img", "hat");  // a display the slot lacks hides it
  // An unknown slot name must not disturb the change waiting for head_img.
  node->SetSlotDisplay("no_such_slot", "x");
  node->Update(0);
  EXPECT_EQ(head->DisplayIndex(), -1);
  // A hidden slot shows in two places: its index is -1 and its object is switched off.
  EXPECT_FALSE(node->Display()->GetObject()->FindChild("head_img")->ActiveSelf());
}

TEST_F(DragonbonesNodeFixture, LayerColourAndSaturation) {
  auto node = Build();
  auto& m = *node->Materials().front();
  // An alpha unlike that of any tint below shows whether a tint overwrites it. Unlike the text
  // node, this node keeps the material's alpha.
  m.SetMainColor({1, 1, 1, 0.5f});
  node->ApplyLayerColor("other", {1, 0, 0, 1}, 0.5f);
  EXPECT_EQ(m.GetMainColor().g, 1) << "another layer changes nothing";
  // A saturation this close to 1 counts as 1, so the shader keyword stays off while the tint is
  // still applied.
  node->ApplyLayerColor("chars", {1, 0, 0, 0.2f}, 1.0005f);
  EXPECT_FALSE(node->SaturationEnabled());
  EXPECT_EQ(m.GetMainColor().g, 0);
  EXPECT_FLOAT_EQ(m.GetMainColor().a, 0.5f) << "the tint's alpha is not used";
  node->ApplyLayerColor("chars", {1, 1, 1, 1}, 0.5f);
  EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
  // Once the keyword is on, returning to full saturation is done through the value: _Saturation
  // goes back to 1.
  node->ApplyLayerColor("chars", {1, 1, 1, 1}, 1);
  EXPECT_TRUE(m.IsKeywordEnabled("SATURATION")) << "never switched off";
  EXPECT_FLOAT_EQ(m.GetFloat("_Saturation"), 1);
}

TEST_F(DragonbonesNodeFixture, BoundsAndTexelExactHitTests) {
  auto node = Build();
  // Hides every slot but the body, so that the bounds and hits come from the disc picture alone.
  // The Update after the loop is needed for the displays to change.
  for (const auto& slot : node->Display()->GetArmature().Slots())
    if (slot->Name() != "body_img") node->SetSlotDisplay(slot->Name(), std::nullopt);
  node->Update(0);
  Runtime::Bounds bounds;
  ASSERT_TRUE(node->GetBounds(bounds));
  const auto mn = bounds.Min(), mx = bounds.Max();
  EXPECT_TRUE(node->HitTest({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2})) << "the disc's centre";
  // The corner of the picture: inside the bounds, on a clear texel.
  const auto& v = node->Display()->GetArmature().GetSlot("body_img")->WorldVertices();
  // The vertices are x, y pairs. The point lies 3 percent of the way from the first vertex towards
  // the third, about one texel into a 32-texel picture and so in the clear corner. The y is
  // negated because skeleton y runs down and world y up.
  Runtime::Vector2 corner{v[0] + (v[4] - v[0]) * 0.03f, -(v[1] + (v[5] - v[1]) * 0.03f)};
  EXPECT_FALSE(node->HitTest(corner));
  EXPECT_FALSE(node->HitTest({mx.x + 5, mx.y}));
  // Hiding removes the bounds as well, so even the centre that was hit before now misses.
  node->SetVisible(false);
  EXPECT_FALSE(node->GetBounds(bounds));
  EXPECT_FALSE(node->HitTest({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2}));
}

TEST_F(DragonbonesNodeFixture, DestroyReleasesTheArmatureAndMaterials) {
  auto node = Build();
  // Held here so that the object can still be asked about its state after the node has let go of
  // it.
  auto object = node->Display()->GetObject();
  node->ApplySkinData(DragonData());  // skin materials belong to the node too
  node->Destroy();
  EXPECT_EQ(node->Display(), nullptr);
  EXPECT_TRUE(node->Materials().empty());
  EXPECT_TRUE(object->IsDestroyPending());
  node->Destroy();  // twice is harmless
  // From here on there is no display: the update does nothing, the hit test misses and the bone
  // position is zero.
  node->Update(0.1f);
  EXPECT_FALSE(node->HitTest({0, 0}));
  EXPECT_EQ(node->GetBoneWorldPosition("body").x, 0);
}

// --- Bone interaction ---

class BoneInteractionFixture : public DragonbonesNodeFixture {
 protected:
  using Interaction = DragonbonesNode::Description::Interaction;
  std::shared_ptr<DragonbonesNodeInstance> BuildWith(std::vector<std::shared_ptr<Interaction>> entries) {
    return Build([&](auto& d) { d.interaction = entries; });
  }
  // lx and ly are distances and lr is an angle in degrees. A limit of 0 locks that direction, and
  // a radius of 0 leaves grabbing to an area, if one is set.
  static std::shared_ptr<Interaction> Entry(const std::string& bone, float lx, float ly, float lr, float radius) {
    auto e = std::make_shared<Interaction>();
    e->bone = bone;
    e->limitX = lx, e->limitY = ly, e->limitR = lr, e->interactRadius = radius;
    return e;
  }
  // One frame of scripted input, then the node's update.
  void Frame(DragonbonesNodeInstance& node, float dt = 1.0f / 60) {
    // The order matters: the collector opens the frame, the script adds its events, and the world
    // takes the snapshot before the node updates. Updating first would show the node the previous
    // frame's pointer.
    input.BeginFrame();
    // The counter is raised before use, so the first call plays the events stamped 1.
    script.Apply(++frame, input);
    world.SetInput(input.Snapshot());
    node.Update(dt);
  }
  Runtime::InputCollector input;
  Runtime::InputScript script;
  // Starts at 0 for each test and numbers the frames the script refers to.
  int64_t frame = 0;
};

TEST_F(BoneInteractionFixture, EntriesForMissingBonesAreDroppedAndTheLastEntryIsTriedFirst) {
  // No bone is called "ghost", so three entries leave two states, in reverse order: head, then
  // arm.
  auto node = BuildWith({Entry("arm", 5, 5, 0, 100), Entry("ghost", 1, 1, 0, 1), Entry("head", 5, 5, 0, 100)});
  auto* states = node->Interactions();
  ASSERT_NE(states, nullptr);
  ASSERT_EQ(states->size(), 2u);
  EXPECT_EQ((*states)[0].Bone->Name(), "head");
  // The interaction's offset is added to the animated pose instead of replacing it.
  EXPECT_EQ((*states)[0].Bone->GetOffsetMode(), Runtime::DragonBones::OffsetMode::Additive);
  // Both radii cover the armature: a touch holds the later entry's bone only.
  node->TouchStart(3, {0, 0});
  // Each state remembers the pointer that holds it; -1 means that it is free.
  EXPECT_EQ((*states)[0].PointerId, 3);
  EXPECT_EQ((*states)[1].PointerId, -1);
  node->TouchStart(4, {0, 0});  // a second finger takes the other bone
  EXPECT_EQ((*states)[1].PointerId, 4);
}

TEST_F(BoneInteractionFixture, ReleasedBoneWobblesBackInFixedSteps) {
  auto node = BuildWith({Entry("arm", 5, 5, 0, 1)});
  auto& s = node->Interactions()->front();
  // Moves the bone away from rest by hand, as if it had just been released there.
  s.Bone->Offset().x = 2;
  node->Update(0);
  EXPECT_FLOAT_EQ(s.Bone->Offset().x, 2) << "Update(0) runs no wobble step";
  // Slightly more than one step of 1/60 s, so that rounding cannot leave the accumulated time just
  // short of it.
  node->Update(1.0f / 60 + 1e-4f);
  EXPECT_NEAR(s.Bone->Offset().x, 1.88f, 1e-5);
  float previous = 1.88f, maxAbs = 0;
  bool crossed = false;
  for (int i = 0; i < 600; ++i) {
    node->Update(1.0f / 60);
    crossed = crossed || (previous > 0 && s.Bone->Offset().x < 0);
    previous = s.Bone->Offset().x;
    // The first five seconds may still swing; the largest offset is measured after frame 300.
    if (i > 300) maxAbs = std::max(maxAbs, std::fabs(previous));
  }
  EXPECT_TRUE(crossed) << "it swings past the rest offset";
  EXPECT_LT(maxAbs, 0.05f) << "and settles";
  // A stall contributes at most one second: 60 steps.
  s.Bone->Offset().x = 2;
  // Speed and leftover time from the swing above are cleared, so that the stall starts from a
  // known state.
  s.VelocityX = 0;
  s.AccumulatedTime = 0;
  node->Update(100);
  // Less than one step is left over. Had the whole 100 s been kept, about 99 s would still be
  // waiting after 60 steps.
  EXPECT_LT(s.AccumulatedTime, 1.0f / 60 + 1e-4f) << "a second's worth of steps ran";
  EXPECT_LT(std::fabs(s.Bone->Offset().x), 2.0f);
}

TEST_F(BoneInteractionFixture, ScriptedDragMovesWithinTheLimitsThenWobblesBack) {
  // Takes input from the mouse instead of touches; the held pointer then has id 0. The setting is
  // static and so belongs to the class, not to this node.
  DragonbonesNodeInstance::pointerInput = DragonbonesPointerInput{.useTouches = false};
  // A press outside the screen grabs nothing, so the size must be set before the first frame.
  input.SetScreenSize(400, 400);
  // The bone may move 6 units along x and none along y.
  auto node = BuildWith({Entry("arm", 6, 0, 0, 30)});
  auto& s = node->Interactions()->front();
  // Without a scene module, screen points are world points; the armature object sits at the origin.
  const Runtime::Vector2 arm = node->Display()->BoneLocalPosition("arm");
  using E = Runtime::InputEvent;
  // The press is 20 units from the bone, inside its radius of 30, and the bone is held from this
  // frame on.
  script.Add({1, E::Kind::PointerDown, {arm.x + 20, arm.y}});
  // Pulls far beyond the limit and also upwards, so that both the limit along x and the lock along
  // y are put under load.
  for (int f = 2; f <= 40; ++f) script.Add({f, E::Kind::PointerMove, {arm.x + 20 + f * 10.0f, arm.y + f * 3.0f}});
  script.Add({41, E::Kind::PointerUp, {arm.x + 420, arm.y}});
  float maxU = 0;
  for (int f = 1; f <= 40; ++f) {
    Frame(*node);
    EXPECT_EQ(s.PointerId, 0) << "held from the press on, frame " << f;
    // The limits apply along axes turned by the parent bone. Projecting the offset onto them gives
    // u along the limited axis and w along the locked one; with theta 0 they are simply the
    // offset's x and y.
    const float theta = s.Bone->Parent()->Global().rotation;
    const float u = s.Bone->Offset().x * std::cos(theta) + s.Bone->Offset().y * std::sin(theta);
    const float w = s.Bone->Offset().y * std::cos(theta) - s.Bone->Offset().x * std::sin(theta);
    EXPECT_LE(std::fabs(u), 6 + 1e-4f);
    EXPECT_NEAR(w, 0, 1e-4) << "no limit along y: no motion along it";
    maxU = std::max(maxU, u);
  }
  EXPECT_GT(maxU, 5) << "pushed close to its limit";
  // The 41st frame, in which the script lifts the pointer.
  Frame(*node);
  EXPECT_EQ(s.PointerId, -1) << "released";
  // Ten seconds of frames without events, enough for the wobble to die down.
  for (int f = 0; f < 600; ++f) Frame(*node);
  EXPECT_LT(std::hypot(s.Bone->Offset().x, s.Bone->Offset().y), 0.05f) << "back at rest";
}

TEST_F(BoneInteractionFixture, LimitsAndGrabRules) {
  // Entries are stored in reverse, so below states[0] is the turning head and states[1] the arm
  // that cannot move.
  auto still = Entry("arm", 0, 0, 0, 50);
  auto turn = Entry("head", 0, 0, 30, 0);
  turn->interactArea = std::make_shared<Interaction::Area>();
  // With a radius of 0 the head can be grabbed through this 10 x 10 area alone; the touch below
  // lands 1 unit off the bone in each direction.
  turn->interactArea->w = 10, turn->interactArea->h = 10;
  auto node = BuildWith({still, turn});
  auto& states = *node->Interactions();
  // The mouse press outside the screen grabs nothing.
  input.SetScreenSize(100, 100);
  using E = Runtime::InputEvent;
  script.Add({1, E::Kind::PointerDown, {-5, 10}});
  Frame(*node);
  for (auto& s : states) EXPECT_EQ(s.PointerId, -1);
  // Area of the head bone: grabbed inside, a turn stays within 30 degrees.
  const Runtime::Vector2 head = node->Display()->BoneLocalPosition("head");
  node->TouchStart(1, {head.x + 1, head.y + 1});
  EXPECT_EQ(states[0].PointerId, 1);
  node->TouchMove(states[0], {head.x + 50, head.y - 50});
  // The limit is given in degrees and the offset is in radians: 30 degrees is about 0.5236.
  EXPECT_LE(std::fabs(states[0].Bone->Offset().rotation), 30 * 3.14159265f / 180 + 1e-4f);
  // Without this, a bone that ignored the drag would also pass the limit check.
  EXPECT_NE(states[0].Bone->Offset().rotation, 0);
  // All limits 0: grabbable, never moves.
  const Runtime::Vector2 arm = node->Display()->BoneLocalPosition("arm");
  // Another pointer id, because pointer 1 still holds the head.
  node->TouchStart(2, {arm.x, arm.y});
  EXPECT_EQ(states[1].PointerId, 2);
  node->TouchMove(states[1], {arm.x + 40, arm.y + 40});
  EXPECT_EQ(states[1].Bone->Offset().x, 0);
  EXPECT_EQ(states[1].Bone->Offset().y, 0);
}

// --- Target kinds ---

class TargetNodesFixture : public DragonbonesNodeFixture {};

TEST_F(TargetNodesFixture, VariantsChooseDisplaysAndAnimations) {
  using V = Scene2DNodes::DragonbonesVariantsNode;
  auto hero = Build();
  V::Description d;
  d.id = "variants";
  d.dragonbonesID = "hero";
  auto red = std::make_shared<V::Conditions>();
  auto cond = std::make_shared<V::Condition>();
  cond->name = "colour";
  cond->values = std::set<std::string>{"red"};
  red->conditions = std::vector<std::shared_ptr<V::Condition>>{cond};
  auto always = std::make_shared<V::Conditions>();
  // A condition list that is present but empty passes, which makes this the fallback candidate.
  always->conditions.emplace();
  auto never = std::make_shared<V::Conditions>();
  auto no = std::make_shared<V::Condition>();
  no->name = "missing";
  no->values = std::set<std::string>{"x"};
  // Asks for a value of a variable that is not supplied, so this candidate fails every time.
  never->conditions = std::vector<std::shared_ptr<V::Condition>>{no};
  d.slots.emplace();
  using Candidates = OrderedMap<std::string, std::shared_ptr<V::Conditions>>;
  (*d.slots)["head_img"] = Candidates{{"head_a", red}, {"head_b", always}};
  (*d.slots)["tail_img"] = Candidates{{"head_a", never}};
  // Both candidates pass, so the stored order decides and "wave" must not be played.
  d.animations = Candidates{{"jump", always}, {"wave", always}};
  V factory;
  auto node = factory.Create(context, d, root.get());
  auto* head = hero->Display()->GetArmature().GetSlot("head_img");
  auto* tail = hero->Display()->GetArmature().GetSlot("tail_img");
  node->SetVariables({{"colour", "red"}});
  // The variants node only requests a display; the hero applies it in its own Update.
  hero->Update(0);
  EXPECT_EQ(head->DisplayIndex(), 0);
  EXPECT_EQ(tail->DisplayIndex(), -1) << "every candidate failed: hidden";
  EXPECT_EQ(hero->CurrentAnimation()->Name(), "jump") << "the first passing animation only";
  // Keeps the old state alive, so a new one cannot reuse its address and the comparison below is
  // sound.
  auto first = hero->CurrentAnimation();
  node->SetVariables({{"colour", "blue"}});
  hero->Update(0);
  // With "blue" the first candidate fails and the fallback head_b, at index 1, is taken.
  EXPECT_EQ(head->DisplayIndex(), 1);
  EXPECT_NE(hero->CurrentAnimation(), first) << "restarted";
  // A negative condition on a missing variable passes.
  V::Condition negative;
  negative.negative = true;
  negative.name = "missing";
  negative.values = std::set<std::string>{"x"};
  EXPECT_TRUE(negative.Check({}));
  // The target is held weakly: once it is gone, nothing is touched.
  hero->Destroy();
  // Destroy alone does not free the node: the root's child entry and the test's own pointer must
  // both go before the weak reference expires.
  root->RemoveChild(hero.get());
  hero.reset();
  node->SetVariables({{"colour", "red"}});
}

// Candidates are tried in stored order, also after a trip through the container: a guarded
// candidate stored before a fallback that sorts before it is chosen when its condition holds.
TEST_F(TargetNodesFixture, VariantsTryCandidatesInStoredOrder) {
  using V = Scene2DNodes::DragonbonesVariantsNode;
  using Candidates = OrderedMap<std::string, std::shared_ptr<V::Conditions>>;
  auto hero = Build();
  V::Description written;
  written.id = "variants";
  written.dragonbonesID = "hero";
  auto red = std::make_shared<V::Conditions>();
  auto cond = std::make_shared<V::Condition>();
  cond->name = "colour";
  cond->values = std::set<std::string>{"red"};
  red->conditions = std::vector<std::shared_ptr<V::Condition>>{cond};
  auto always = std::make_shared<V::Conditions>();
  always->conditions.emplace();
  written.slots.emplace();
  (*written.slots)["head_img"] = Candidates{{"head_b", red}, {"head_a", always}};
  written.animations = Candidates{{"wave", red}, {"jump", always}};
  // The round trip must keep the order of the candidates. In name order head_a would come before
  // head_b, and being unconditional it would win for "red" as well.
  auto bytes = BinarySerializer::Serialize(written);
  ASSERT_TRUE(bytes);
  auto d = BinarySerializer::Deserialize<V::Description>(*bytes);
  ASSERT_TRUE(d && d->slots && d->animations);
  // Slots and animation apart: the "wave" animation keys the head's display itself.
  V::Description slotsOnly = *d, animationsOnly = *d;
  // Each copy keeps one half, so that no result can come from the other.
  slotsOnly.animations.reset();
  animationsOnly.slots.reset();
  V factory;
  auto slots = factory.Create(context, slotsOnly, root.get());
  auto animations = factory.Create(context, animationsOnly, root.get());
  auto* head = hero->Display()->GetArmature().GetSlot("head_img");
  slots->SetVariables({{"colour", "red"}});
  hero->Update(0);
  EXPECT_EQ(head->DisplayIndex(), 1) << "head_b, the guarded candidate stored first";
  slots->SetVariables({{"colour", "blue"}});
  hero->Update(0);
  EXPECT_EQ(head->DisplayIndex(), 0) << "head_a, the fallback";
  // The animation changes inside SetVariables, so no Update is needed here, unlike for the slot
  // displays above.
  animations->SetVariables({{"colour", "red"}});
  EXPECT_EQ(hero->CurrentAnimation()->Name(), "wave");
  animations->SetVariables({{"colour", "blue"}});
  EXPECT_EQ(hero->CurrentAnimation()->Name(), "jump");
}

TEST_F(TargetNodesFixture, TagsPickDisplaysByPrefixAndSubstring) {
  using T = Scene2DNodes::Legacy::DragonbonesTagsNode;
  // Empty entries and entries with an empty key are dropped, which removes two of the five.
  // "shirt:" stays as a key without values, and a word without a colon goes under the key "tag".
  auto parsed = T::ParseTags("hat:cap,shirt:,,:x,cap");
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[0], (std::pair<std::string, std::vector<std::string>>{"hat", {"cap"}}));
  EXPECT_EQ(parsed[1].first, "shirt");
  EXPECT_TRUE(parsed[1].second.empty());
  EXPECT_EQ(parsed[2], (std::pair<std::string, std::vector<std::string>>{"tag", {"cap"}}));

  // A DragonBones node nested in a group is found without an id.
  auto group = TransformNodeInstance::Make("group", root.get());
  DragonbonesNode::Description hd;
  hd.id = "hero";
  hd.path = "hero_ske.json";
  hd.layer = "chars";
  auto hero = std::dynamic_pointer_cast<DragonbonesNodeInstance>(factory.Create(context, hd, group.get()));
  ASSERT_NE(hero, nullptr);
  T::Description d;
  d.id = "tags";
  // Keys match the start of a slot name and values any part of a display name: "head" finds
  // head_img, and "_b" finds head_b. "arm:" would hide arm_mesh if that slot were not ignored.
  d.tags = "head:_b,tail:,arm:";
  d.ignoreSlots = std::set<std::string>{"arm_mesh"};
  T tags;
  // Creating the node already applies the tags, so the instance itself is not needed here.
  tags.Create(context, d, root.get());
  hero->Update(0);
  auto& arm = hero->Display()->GetArmature();
  EXPECT_EQ(arm.GetSlot("head_img")->DisplayIndex(), 1) << "first display containing _b";
  EXPECT_EQ(arm.GetSlot("tail_img")->DisplayIndex(), -1) << "a key without values hides";
  EXPECT_EQ(arm.GetSlot("arm_mesh")->DisplayIndex(), 0) << "ignored slot kept";
  // Absent tags change nothing.
  T::Description none;
  none.id = "none";
  tags.Create(context, none, root.get());
  hero->Update(0);
  EXPECT_EQ(arm.GetSlot("head_img")->DisplayIndex(), 1);
}

TEST_F(TargetNodesFixture, AnchorFollowsTheBone) {
  using A = Scene2DNodes::DragonbonesAnchorNode;
  A factoryA;
  A::Description d;
  d.id = "anchor";
  d.dragonbonesID = "hero";
  d.bone = "body";
  d.scale = 2;
  // Built before its target: looked up again at each query until found.
  auto anchor = std::dynamic_pointer_cast<DragonbonesAnchorInstance>(factoryA.Create(context, d, root.get()));
  ASSERT_NE(anchor, nullptr);
  // While the target is missing, the anchor answers with zero and an empty layer name instead of
  // failing.
  EXPECT_EQ(anchor->GetWorldPosition().x, 0);
  EXPECT_EQ(anchor->GetLayer(), "");
  auto hero = Build();
  // Moves the object away from the origin, so that the bone's position and the object's position
  // both show in the result.
  hero->Display()->GetObject()->GetTransform().SetLocalPosition({100, 50, 0});
  const auto* bodyBone = hero->Display()->GetArmature().GetBone("body");
  // A copy of the pose, so it has to be read again after the animation moves the bone.
  auto body = bodyBone->Global();
  EXPECT_NEAR(anchor->GetWorldPosition().x, 100 + body.x, 1e-3);
  // The bone's y is subtracted because skeleton y points down and world y points up.
  EXPECT_NEAR(anchor->GetWorldPosition().y, 50 - body.y, 1e-3);
  EXPECT_EQ(anchor->GetLayer(), "chars");
  EXPECT_FLOAT_EQ(anchor->GetWorldScale(), 1) << "no layer of its own";
  hero->Animate("jump", 0.5f);  // the root bone rises 30
  body = bodyBone->Global();
  EXPECT_NEAR(anchor->GetWorldPosition().y, 50 - body.y, 1e-3);
  // The same height in numbers: the body rests at y = 10 and the jump lifts it by 30 to -20, so 50
  // + 20 = 70.
  EXPECT_NEAR(anchor->GetWorldPosition().y, 50 + 30 - 10, 1e-3);
  A::Description lost = d;
  lost.id = "lost";
  lost.bone = "nobody";
  auto missing = std::dynamic_pointer_cast<DragonbonesAnchorInstance>(factoryA.Create(context, lost, root.get()));
  EXPECT_EQ(missing->GetWorldPosition().x, 0) << "a bone the armature lacks";
  A::Description other = d;
  other.id = "other";
  other.dragonbonesID = "object";  // a group, not a DragonBones node
  auto wrongKind = std::dynamic_pointer_cast<DragonbonesAnchorInstance>(factoryA.Create(context, other, root.get()));
  EXPECT_EQ(wrongKind->GetWorldPosition().x, 0);
  EXPECT_EQ(wrongKind->GetLayer(), "");
}

TEST_F(TargetNodesFixture, SkinAppliesWhenShown) {
  using S = Scene2DNodes::DragonbonesSkinNode;
  S::Description d;
  d.id = "skin";
  d.dragonbonesID = "hero";
  d.path = "skin_ske.json";
  // A skin data set whose default skin gives head_img only head_b.
  auto data = DragonData();
  auto skinJson = nlohmann::json::parse(Scenara::Testing::ReadFixtureText("dragonbones/dragon_ske.json"));
  // Removes head_a from the skin, so the number of displays tells whether the skin was applied:
  // two before, one after.
  for (auto& slot : skinJson["armature"][0]["skin"][0]["slot"])
    if (slot["name"] == "head_img") slot["display"] = nlohmann::json::parse(R"([{"name": "head_b"}])");
  data->armature = std::make_shared<nlohmann::json>(skinJson);
  DataContext skinContext{data};
  S factory;
  // The context ignores the path and returns the edited data, so the missing hero is all that
  // keeps the skin from taking effect.
  auto early = factory.Create(skinContext, d, root.get());  // before its target: no effect
  auto hero = Build();
  auto* head = hero->Display()->GetArmature().GetSlot("head_img");
  // Still two displays: building the hero does not make the earlier skin node act on it.
  EXPECT_EQ(head->Displays().size(), 2u);
  early->SetVisible(false);
  // Showing the node looks up the target and applies the skin at once, without an Update.
  early->SetVisible(true);
  EXPECT_EQ(head->Displays().size(), 1u);
  EXPECT_EQ(head->CurrentDisplay()->name, "head_b");
}

}  // namespace
}  // namespace Scenara::Player
