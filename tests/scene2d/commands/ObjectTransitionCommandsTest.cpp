// Object transitions on a real scene module and timeline: instant limits, flips and pops through
// the object's transition multiplier and offset, and the material transitions through the
// imposter on the headless GL device (progress in and out, wipe directions, the fade fallback,
// replacement, and the per-command material going with the timeline).
#include <gtest/gtest.h>

#include <cmath>

#include "player/engine/StoryEngine.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/ObjectImposter.h"
#include "scene2d/commands/CommandTestSupport.h"

namespace Scenara::Player::Testing {
namespace {

using Type = Cmd::ObjectTransition::Type;

// Wraps the shared Make helper and builds the id from object and start, so "h" at 0.1 s becomes
// "tr-h-0.100000". Two transitions of one object get distinct ids only if their starts differ
// within six decimals.
std::shared_ptr<Cmd::ObjectTransition> Transition(const std::string& object, Type type, float time, bool out = false,
                                                  float start = 0) {
  auto c = Make<Cmd::ObjectTransition>("tr-" + object + "-" + std::to_string(start), start);
  c->objectID = object;
  c->type = type;
  c->time = time;
  c->outTransition = out;
  return c;
}

class TransitionCommandTest : public SceneCommandTest {
 protected:
  // The base set-up runs first, and the extended list is handed to Scene2D again once "wide" has
  // been added to it.
  void SetUp() override {
    SceneCommandTest::SetUp();
    // "wide": 200 x 100 scene units (k = H / (2 x ortho 5) = 72 units per world unit)
    auto wide = std::make_shared<LeafDescription>("wide", "front");
    wide->x1 = 200.0f / 72.0f;
    wide->y1 = 100.0f / 72.0f;
    descriptions.push_back(wide);
    Scene2D::SetNodeDescriptions(descriptions);
  }
  // Dereferences the object unchecked, so call it only for an id that the current timeline has
  // added.
  ObjectTransformNode& Node(const std::string& id) { return *Object(id)->node; }
};

TEST_F(TransitionCommandTest, BelowOneMillisecondIsInstantFromOneItIsTimed) {
  // Names an object that the test never adds. Its place at 1 s keeps the timeline running past the
  // very short transitions.
  auto later = Make<Cmd::RemoveObject>("later", 1.0f);
  later->objectID = "nobody";
  Play({AddCmd("h", "hero"), Transition("h", Type::Flip, 0.0009f, true), later});
  EXPECT_FALSE(Object("h")->IsVisible()) << "an instant out-transition hides";
  // The instant form skips the flip's curve altogether, so the multiplier keeps its resting value
  // of 1.
  EXPECT_EQ(Node("h").scaleMultiplier.x, 1);
  Play({AddCmd("h", "hero"), Transition("h", Type::Flip, 0.0009f, true), Transition("h", Type::Flip, 0.0009f, false, 0.1f),
        later});
  To(150);
  EXPECT_TRUE(Object("h")->IsVisible()) << "an instant in-transition shows";
  Play({AddCmd("h", "hero"), Transition("h", Type::Flip, 0.001f), later});
  EXPECT_TRUE(Object("h")->IsVisible());
  // The timed form has begun but not advanced: sin(0) = 0, while the object already counts as
  // visible.
  EXPECT_EQ(Node("h").scaleMultiplier.x, 0) << "0.001 s is a timed transition starting at no width";
}

TEST_F(TransitionCommandTest, FlipWidensAlongASine) {
  // No later command follows, so the segment ends with the transition itself and the value is held
  // just short of 1.
  Play({AddCmd("h", "hero"), Transition("h", Type::Flip, 1.0f)});
  To(500);
  EXPECT_NEAR(Node("h").scaleMultiplier.x, 0.70710678f, 1e-5f);
  EXPECT_EQ(Node("h").scaleMultiplier.y, 1);
  // The multiplier must also reach the layer transforms, since they are what scales the drawn
  // children.
  EXPECT_NEAR(Node("h").GetTransform("front")->LocalScale().x, 0.70710678f, 1e-5f);
  To(1100);
  EXPECT_NEAR(Node("h").scaleMultiplier.x, std::sin(0.999f * 3.14159265f / 2), 1e-5f);  // the segment ends at 999 ms
}

TEST_F(TransitionCommandTest, PopsStartOneObjectAwayAndEndInPlace) {
  // hero's bounds: 2 x 3 world units, 144 x 216 scene units
  Play({AddCmd("h", "hero"), Transition("h", Type::PopBottom, 1.0f)});
  // At progress 0 the object sits one full height below its place: 3 world units x 72 = 216 scene
  // units.
  EXPECT_NEAR(Node("h").offset.y, -216, 1e-3f);
  EXPECT_EQ(Node("h").offset.x, 0);
  EXPECT_NEAR(Node("h").GetTransform("back")->LocalPosition().y, -216, 1e-3f) << "every layer transform shifts";
  // Extends the segment beyond the transition's end. Held at 999 ms, the pop would still be 444 x
  // 0.001 = 0.44 units off, far outside the 1e-3 tolerance checked below.
  auto end = Make<Cmd::RemoveObject>("end", 1.5f);
  end->objectID = "nobody";
  Play({AddCmd("h", "hero"), MoveXY("h", 300, 0, 1, 0), Transition("h", Type::PopLeft, 1.0f), end});
  // The distance takes in the object's own x: 300 to reach the left edge plus a width of 2 x 72 =
  // 144 to clear it.
  EXPECT_NEAR(Node("h").offset.x, -(300 + 144), 1e-3f);
  To(1200);
  EXPECT_NEAR(Node("h").offset.x, 0, 1e-3f);
  EXPECT_TRUE(Object("h")->IsVisible());
}

TEST_F(TransitionCommandTest, PopRightOutEndsBeyondTheRightEdgeAndHidden) {
  auto end = Make<Cmd::RemoveObject>("end", 2.0f);
  end->objectID = "nobody";
  // With x = 300 and a width of 200 in a 1080-wide scene, the way out is 1080 - 300 + 200 = 980
  // units.
  Play({AddCmd("w", "wide"), MoveXY("w", 300, 0, 1, 0), Transition("w", Type::PopRight, 1.0f, true), end});
  EXPECT_NEAR(Node("w").offset.x, 0, 1e-3f) << "an out-transition starts in place";
  EXPECT_TRUE(Object("w")->IsVisible());
  To(500);
  // Halfway gives 490. The object covers 980 units a second, so the tolerance of 0.5 allows about
  // half a millisecond of drift.
  EXPECT_NEAR(Node("w").offset.x, 980 * 0.5f, 0.5f);
  To(1100);
  EXPECT_NEAR(Node("w").offset.x, 980, 1e-2f);
  // Hiding comes with the end of the transition: at 0 ms the same object was still visible.
  EXPECT_FALSE(Object("w")->IsVisible());
}

// Covers a pop, a timed fade and an instant fade. Each has to cope with a failed object lookup,
// both when it starts and when time runs past its end.
TEST_F(TransitionCommandTest, AMissingObjectIsLeftAlone) {
  Play({Transition("ghost", Type::PopBottom, 1.0f), Transition("ghost", Type::Fade, 1.0f), Transition("ghost", Type::Fade, 0)});
  To(2000);
  EXPECT_EQ(module->FindObject("ghost"), nullptr);
}

// --- Material transitions, drawn through the imposter on the headless device ---

constexpr int kImposterLayer = 29;

// A solid square of `size` scene units centred at (cx, cy) on one layer.
class SolidDescription : public NodeDescription {
 public:
  // The id is assigned in the body because it belongs to the base class and cannot appear in this
  // initializer list.
  SolidDescription(std::string nodeId, std::string nodeLayer) : layer(std::move(nodeLayer)) { id = std::move(nodeId); }
  std::string layer;
  float cx = 50, cy = 50, size = 20;
};

class SolidNode : public Player::Node {
 public:
  // Builds the sprite below the parent's transform for the described layer. Without a parent or
  // transform it returns early and leaves object and renderer null, which is why the other methods
  // test them first.
  SolidNode(const SolidDescription& d, TransformNodeInstance* parent) : Node(d.id), layer(d.layer) {
    Runtime::Transform* t = parent ? parent->GetOrAdd(d.layer) : nullptr;
    if (!t) return;
    object = Runtime::Object::Create("Solid", &t->GetObject());
    // Takes over the parent's layer so that the cameras' culling masks treat the sprite like the
    // rest of its scene layer.
    object->SetLayer(t->GetObject().Layer());
    object->GetTransform().SetLocalPosition({d.cx, d.cy, 0});
    object->GetTransform().SetLocalScale({d.size, d.size, 1});
    auto texture = Runtime::Texture::Create(4, 4, Runtime::TextureFormat::RGBA32);
    texture->Fill({255, 0, 0, 255});
    texture->Apply();
    renderer = object->AddComponent<Runtime::SpriteRenderer>();
    // Four pixels per unit make the 4 x 4 texture one unit wide, so the local scale alone sets the
    // size: 20 gives a square from 40 to 60 on both axes.
    renderer->SetSprite(Runtime::Sprite::Create(texture, 4.0f));
  }
  void SetVisible(bool v) override {
    if (object) object->SetActive(v);
  }
  // Reports the sprite's bounds in world space, not in scene units, and leaves the answer to the
  // base class when nothing was built.
  bool GetBounds(Runtime::Bounds& b) override {
    if (!renderer) return Node::GetBounds(b);
    b = renderer->WorldBounds();
    return true;
  }
  std::optional<LayerNameList> GetLayers() override { return LayerNameList{layer}; }
  void Destroy() override {
    if (object) object->Destroy();
  }
  std::string layer;
  Runtime::ObjectPtr object;
  std::shared_ptr<Runtime::SpriteRenderer> renderer;
};

class SolidFactory : public INodeFactory {
 public:
  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector&, const NodeDescription&) override {}
  std::shared_ptr<Player::Node> Create(INodeBuildContext&, const NodeDescription& d,
                                       TransformNodeInstance* parent) override {
    // The parent is passed twice: once to MakeNode itself and once on to the SolidNode
    // constructor. The reference cast throws std::bad_cast for any other kind of description.
    return MakeNode<SolidNode>(parent, dynamic_cast<const SolidDescription&>(d), parent);
  }
};

class MaterialTransitionTest : public SceneCommandTest {
 protected:
  // The shipped shaders, for the fixture's world.
  Runtime::ScopedOverride<std::optional<std::filesystem::path>> assets{Runtime::AssetLocator::root,
                                                                       std::filesystem::path(SCENARA_SOURCE_DIR) / "assets"};
  void SetUp() override {
    SceneCommandTest::SetUp();
    // The fixture keeps the factory in a member because TearDown unregisters it by the same
    // pointer.
    Scene2D::RegisterHandler<SolidDescription>(solids);
    Runtime::InputSnapshot snap;
    // The world's input and Scene2D are both given 160 x 100, and the tests that draw set the
    // device to match. Change these sizes together.
    snap.screenWidth = 160;
    snap.screenHeight = 100;
    world.SetInput(snap);
    auto* cam = module->_imposterRenderCamera.get();
    cam->GetObject()->SetLayer(kImposterLayer);
    // The two culling masks are complements: the imposter camera sees layer 29 alone and the main
    // camera sees the other layers, so no object is drawn by both.
    cam->SetCullingMask(1 << kImposterLayer);
    cam->SetBackgroundColor(Runtime::Color::Clear());
    module->_mainCamera->SetCullingMask(~(1 << kImposterLayer));
    Scene2D::SetScreenSize(160, 100);
    descriptions.push_back(std::make_shared<SolidDescription>("solid", "front"));
    Scene2D::SetNodeDescriptions(descriptions);
  }
  // The handler, the engine registry and the texture pool are static state that would otherwise
  // carry over into the next test.
  void TearDown() override {
    SceneCommandTest::TearDown();
    Scene2D::UnregisterHandler<SolidDescription>(solids.get());
    StoryEngine::ResetRegistry();
    Runtime::RenderTexture::ClearPool();
  }
  // Null means either no capture or one of another type. The pointer does not own the imposter and
  // goes stale when the capture ends or is replaced, so fetch it again after moving the timeline.
  ObjectImposter* Imposter(const std::string& id) {
    return dynamic_cast<ObjectImposter*>(Object(id)->imposter.get());
  }
  std::shared_ptr<Cmd::RemoveObject> Later(float at) {
    auto c = Make<Cmd::RemoveObject>("later", at);
    c->objectID = "nobody";
    return c;
  }
  std::shared_ptr<SolidFactory> solids = std::make_shared<SolidFactory>();
};

TEST_F(MaterialTransitionTest, FadeRunsTheImposterForwardInAndBackwardOut) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(160, 100);
  for (bool out : {false, true}) {
    SCOPED_TRACE(out);
    Play({AddCmd("s", "solid"), Transition("s", Type::Fade, 1.0f, out), Later(2.0f)});
    ObjectImposter* imposter = Imposter("s");
    ASSERT_NE(imposter, nullptr);
    ASSERT_EQ(imposter->materials.size(), 1u);
    EXPECT_FALSE(Object("s")->IsVisible()) << "only the capture is seen";
    EXPECT_EQ(imposter->materials[0]->GetShader()->Name(), "ObjectTransition/Fade");
    To(250);
    // "_k" carries the progress, 0.25 going in and 1 - 0.25 = 0.75 going out. One millisecond
    // would shift it by 0.001, ten times the tolerance.
    EXPECT_NEAR(imposter->materials[0]->GetFloat("_k"), out ? 0.75f : 0.25f, 1e-4f);
    To(1100);
    EXPECT_EQ(Object("s")->imposter, nullptr) << "the end releases the capture";
    EXPECT_EQ(Object("s")->IsVisible(), !out);
  }
}

TEST_F(MaterialTransitionTest, WipesCarryTheirDirectionAndFallBackToAFade) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(160, 100);
  // An all-zero direction marks a case whose vector is not compared. The cast value 11 stands
  // outside the known types and has to end up as a fade.
  struct Case {
    Type type;
    const char* shader;
    Runtime::Vector4 direction;
  } cases[] = {
      {Type::WipeLeft, "ObjectTransition/Wipe", {1, 0, 0, 0}},
      {Type::WipeRight, "ObjectTransition/Wipe", {-1, 0, 0, 0}},
      {Type::WipeBottom, "ObjectTransition/Wipe", {0, 1, 0, 0}},
      {Type::Blur, "ObjectTransition/Blur", {0, 0, 0, 0}},
      {static_cast<Type>(11), "ObjectTransition/Fade", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shader);
    Play({AddCmd("s", "solid"), Transition("s", c.type, 1.0f), Later(2.0f)});
    ASSERT_NE(Imposter("s"), nullptr);
    const auto& m = Imposter("s")->materials.at(0);
    EXPECT_EQ(m->GetShader()->Name(), c.shader);
    if (c.direction.x != 0 || c.direction.y != 0) {
      EXPECT_EQ(m->GetVector("_direction"), c.direction);
    }
  }
  // A wipe shader the scene cannot find: a plain fade, looked up once.
  module->shaderCache["ObjectTransition/Wipe"] = nullptr;
  // The null planted in the cache acts as a lookup that already failed, so the command has to
  // choose the fade without a wipe shader.
  Play({AddCmd("s", "solid"), Transition("s", Type::WipeLeft, 1.0f), Later(2.0f)});
  ASSERT_NE(Imposter("s"), nullptr);
  EXPECT_EQ(Imposter("s")->materials.at(0)->GetShader()->Name(), "ObjectTransition/Fade");
  EXPECT_EQ(module->shaderCache.count("ObjectTransition/Wipe"), 1u);
}

TEST_F(MaterialTransitionTest, ASecondTransitionReplacesTheCaptureAndTheMaterialGoesWithTheTimeline) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(160, 100);
  auto shader = Runtime::FindShader("ObjectTransition/Blur");
  ASSERT_TRUE(shader);
  // This baseline includes the local reference above, so the final comparison shows whether the
  // commands, timeline and cache have let go of theirs.
  const long before = shader.use_count();
  Play({AddCmd("s", "solid"), Transition("s", Type::Blur, 1.0f), Transition("s", Type::Blur, 1.0f, false, 0.5f),
        Later(2.0f)});
  ObjectImposter* first = Imposter("s");
  ASSERT_NE(first, nullptr);
  // A weak pointer detects the release without keeping the capture alive. Comparing raw addresses
  // could mislead if the second capture reused the first one's memory.
  std::weak_ptr<SceneObjectImposter> firstWeak = Object("s")->imposter;
  To(600);
  EXPECT_TRUE(firstWeak.expired()) << "the second capture replaced and released the first";
  ASSERT_NE(Imposter("s"), nullptr);
  // The second transition started at 500 ms, so at 600 ms its own progress is 0.1 and not the
  // first one's 0.6.
  EXPECT_NEAR(Imposter("s")->materials[0]->GetFloat("_k"), 0.1f, 0.003f);
  // the first end event finds the second capture and ends it (object shown); the second's end finds none
  To(1100);
  EXPECT_EQ(Object("s")->imposter, nullptr);
  EXPECT_TRUE(Object("s")->IsVisible());
  To(1600);
  EXPECT_TRUE(Object("s")->IsVisible());
  // Two commands, two materials, each held by its command's callbacks; a jump replays them with
  // the same materials, and dropping the timeline lets them go.
  EXPECT_GT(shader.use_count(), before);
  timeline.reset();
  // The module's cache holds the shader as well, so dropping the timeline alone would not bring
  // the count back to the baseline.
  module->shaderCache.clear();
  EXPECT_EQ(shader.use_count(), before);
}

}  // namespace
}  // namespace Scenara::Player::Testing
