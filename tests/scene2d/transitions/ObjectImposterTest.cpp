// The object imposter on the headless GL device: an object drawing on two scene layers is
// captured per layer, and its quads, drawn instead of the hidden object, put the same colours at
// the same pixels; progress, hidden objects, tiny objects and the one release path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "player/engine/StoryEngine.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/ObjectImposter.h"
#include "scene2d/Scene2D.h"
#include "scene2d/transitions/TransitionTestSupport.h"
#include "support/SceneStage.h"

namespace Scenara::Player::Testing {
namespace {

using namespace Scenara::Runtime;

constexpr int kWidth = 160, kHeight = 100;
constexpr int kImposterLayer = 29;
const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// A leaf that draws a solid rectangle (centre and size in scene units) on one scene layer.
class SolidLeaf : public Node {
 public:
  SolidLeaf(const std::string& id, TransformNodeInstance* parent, std::string layerName, Color32 c, Vector2 centre,
            Vector2 size)
      : Node(id), layer(std::move(layerName)) {
    Transform* t = parent ? parent->GetOrAdd(layer) : nullptr;
    if (!t) return;
    object = Object::Create("Solid", &t->GetObject());
    object->SetLayer(t->GetObject().Layer());
    object->GetTransform().SetLocalPosition({centre.x, centre.y, 0});
    object->GetTransform().SetLocalScale({size.x, size.y, 1});
    auto texture = Texture::Create(4, 4, TextureFormat::RGBA32);
    texture->Fill(c);
    texture->Apply();
    renderer = object->AddComponent<SpriteRenderer>();
    renderer->SetSprite(Sprite::Create(texture, 4.0f));
  }
  void SetVisible(bool v) override {
    if (object) object->SetActive(v);
  }
  bool GetBounds(Bounds& b) override {
    if (!renderer) return Node::GetBounds(b);
    b = renderer->WorldBounds();
    return true;
  }
  std::optional<LayerNameList> GetLayers() override { return LayerNameList{layer}; }
  void Update(float) override { ++updates; }
  void Destroy() override {
    if (object) object->Destroy();
  }

  std::string layer;
  ObjectPtr object;
  std::shared_ptr<SpriteRenderer> renderer;
  int updates = 0;
};

::testing::AssertionResult Near(Color32 a, Color32 e, int tolerance = 3) {
  auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)); };
  if (d(a.r, e.r) <= tolerance && d(a.g, e.g) <= tolerance && d(a.b, e.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << "), expected ("
                                       << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ")";
}

// A scene of two layers, 160 x 100 units on a 160 x 100 screen (one unit per pixel), and one
// object "hero" with a red square on "back" and a blue one on "front".
struct ImposterScene {
  World world;
  ShippedAssets assets;
  std::shared_ptr<Scene2D> scene;
  std::shared_ptr<SceneObject> hero;
  std::shared_ptr<Material> fade;

  // tinyOnly: one red square 0.05 units (0.005 world units) wide and high instead.
  explicit ImposterScene(bool tinyOnly = false) {
    Input();
    scene = Scene2D::CreateInWorld();
    auto* cam = scene->_imposterRenderCamera.get();
    cam->GetObject()->SetLayer(kImposterLayer);
    cam->SetCullingMask(1 << kImposterLayer);
    cam->SetBackgroundColor(Color::Clear());
    scene->_mainCamera->SetCullingMask(~(1 << kImposterLayer));
    Scene2D::SetScreenSize(kWidth, kHeight);
    Scene2D::SetLayerDescriptions({Scenara::Testing::Layer("back"), Scenara::Testing::Layer("front")});
    hero = std::make_shared<SceneObject>("hero", scene->camera.get());
    if (tinyOnly) {
      MakeNode<SolidLeaf>(hero->node.get(), "red", hero->node.get(), "back", kRed, Vector2{50, 50}, Vector2{0.05f, 0.05f});
    } else {
      MakeNode<SolidLeaf>(hero->node.get(), "red", hero->node.get(), "back", kRed, Vector2{50, 50}, Vector2{20, 20});
      MakeNode<SolidLeaf>(hero->node.get(), "blue", hero->node.get(), "front", kBlue, Vector2{110, 50}, Vector2{20, 20});
    }
    fade = Material::Create(FindShader("ObjectTransition/Fade"));
  }
  ~ImposterScene() {
    hero.reset();
    StoryEngine::ResetRegistry();
    RenderTexture::ClearPool();
  }
  void Input() {
    InputSnapshot snap;
    snap.screenWidth = kWidth;
    snap.screenHeight = kHeight;
    world.SetInput(snap);
  }
  std::shared_ptr<ObjectImposter> MakeImposter() {
    return std::make_shared<ObjectImposter>("hero", *hero, fade, scene->_imposterRenderCamera);
  }
  Color32 Draw(GraphicsDevice& device, int x, int y) {
    scene->_mainCamera->Render();
    return device.ReadPixel(x, y);
  }
};

TEST(ObjectImposterTest, QuadsPerLayerDrawTheObjectWhereItDrew) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  ImposterScene s;
  ASSERT_TRUE(Near(s.Draw(*device, 50, 50), kRed));
  ASSERT_TRUE(Near(s.Draw(*device, 110, 50), kBlue));

  auto imposter = s.MakeImposter();
  ASSERT_TRUE(imposter->node);
  EXPECT_EQ(imposter->node->nameIndex, Node::GetNameIndex("Imposter<hero>", false));
  EXPECT_EQ(imposter->node->Parent(), s.scene->camera.get());
  ASSERT_EQ(imposter->renderTextures.size(), 2u);
  ASSERT_EQ(imposter->materials.size(), 2u);
  // Each texture covers the object's bounds (80 x 20 px) and holds only its own layer's part.
  for (const auto& t : imposter->renderTextures) {
    EXPECT_EQ(t->Width(), 80);
    EXPECT_EQ(t->Height(), 20);
  }
  EXPECT_TRUE(Near(imposter->renderTextures[0]->ReadPixel(10, 10), kRed));
  EXPECT_EQ(imposter->renderTextures[0]->ReadPixel(70, 10).a, 0);
  EXPECT_EQ(imposter->renderTextures[1]->ReadPixel(10, 10).a, 0);
  EXPECT_TRUE(Near(imposter->renderTextures[1]->ReadPixel(70, 10), kBlue));
  // The object's parts are back on their layers' render layer.
  for (const auto& lt : s.hero->node->Transforms())
    EXPECT_NE(lt.object->Layer(), kImposterLayer);
  // One quad per layer, each on its own layer transform, each with its own material copy.
  for (const char* layer : {"back", "front"}) {
    auto* object = imposter->node->GetLayerObject(layer);
    ASSERT_TRUE(object) << layer;
    auto renderer = object->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer) << layer;
    EXPECT_EQ(renderer->GetMesh()->Vertices().size(), 4u);
  }
  EXPECT_NE(imposter->materials[0], imposter->materials[1]);
  EXPECT_NE(imposter->materials[0], s.fade);

  // The real object hidden, the stand-in at full progress looks the same.
  s.hero->SetVisible(false);
  imposter->SetProgress(1.0f);
  EXPECT_TRUE(Near(s.Draw(*device, 50, 50), kRed));
  EXPECT_TRUE(Near(s.Draw(*device, 110, 50), kBlue));
  EXPECT_TRUE(Near(s.Draw(*device, 80, 50), kBlack));
  // The square's edges (40..60) stay where they were.
  struct Probe {
    int x, y;
    Color32 c;
  } edges[] = {{41, 41, kRed}, {58, 58, kRed}, {38, 50, kBlack}, {62, 50, kBlack}, {50, 38, kBlack}, {50, 62, kBlack},
               {101, 41, kBlue}, {118, 58, kBlue}, {98, 50, kBlack}, {122, 50, kBlack}};
  for (const auto& p : edges) EXPECT_TRUE(Near(s.Draw(*device, p.x, p.y), p.c)) << p.x << ", " << p.y;
  const auto out = std::filesystem::path(SCENARA_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(out);
  device->SaveScreenshot((out / "imposter_full.png").string());
  imposter->SetProgress(0.0f);
  EXPECT_TRUE(Near(s.Draw(*device, 50, 50), kBlack));
}

TEST(ObjectImposterTest, ProgressIsClampedOnEveryCopy) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  ImposterScene s;
  auto imposter = s.MakeImposter();
  ASSERT_EQ(imposter->materials.size(), 2u);
  struct Case {
    float in, out;
  } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}};
  for (const auto& c : cases)
    for (const auto& m : imposter->materials) {
      imposter->SetProgress(c.in);
      EXPECT_FLOAT_EQ(m->GetFloat("_k"), c.out) << c.in;
    }
}

TEST(ObjectImposterTest, HiddenObjectIsShownOnlyForTheCapture) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  ImposterScene s;
  s.hero->SetVisible(false);
  auto imposter = s.MakeImposter();
  EXPECT_FALSE(s.hero->IsVisible());
  ASSERT_EQ(imposter->renderTextures.size(), 2u);
  EXPECT_TRUE(Near(imposter->renderTextures[0]->ReadPixel(10, 10), kRed));  // captured while shown
  for (const char* layer : {"back", "front"}) EXPECT_FALSE(s.hero->node->GetLayerObject(layer)->ActiveSelf()) << layer;
  auto* red = dynamic_cast<SolidLeaf*>(s.hero->node->Children()[0].get());
  ASSERT_TRUE(red);
  EXPECT_EQ(red->updates, 1);  // Update(0) before the capture
}

TEST(ObjectImposterTest, TinyObjectGetsNothing) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  ImposterScene s(true);
  const size_t cameraChildren = s.scene->camera->Children().size();
  auto imposter = s.MakeImposter();
  EXPECT_FALSE(imposter->node);
  EXPECT_TRUE(imposter->renderTextures.empty());
  EXPECT_TRUE(imposter->materials.empty());
  EXPECT_EQ(s.scene->camera->Children().size(), cameraChildren);
  imposter->SetProgress(0.5f);
  imposter->Destroy();
}

TEST(ObjectImposterTest, ReleaseFreesNodeTexturesAndMaterialCopiesOnce) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  ImposterScene s;
  const size_t cameraChildren = s.scene->camera->Children().size();
  s.hero->imposter = s.MakeImposter();
  auto* imposter = dynamic_cast<ObjectImposter*>(s.hero->imposter.get());
  ASSERT_TRUE(imposter);
  EXPECT_EQ(s.scene->camera->Children().size(), cameraChildren + 1);
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 2u);
  std::weak_ptr<Material> copy = imposter->materials[0];
  std::weak_ptr<TransformNodeInstance> node = imposter->node;
  // The imposter's node follows the object's depth.
  s.hero->SetDepth(-3);
  EXPECT_FLOAT_EQ(node.lock()->GetPositionZ(), -3);

  s.hero->ReleaseImposter();
  EXPECT_FALSE(s.hero->imposter);
  EXPECT_EQ(s.scene->camera->Children().size(), cameraChildren);  // out of the camera's list
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
  EXPECT_EQ(RenderTexture::PoolFreeCount(), 2u);
  EXPECT_TRUE(copy.expired());
  EXPECT_TRUE(node.expired());
  s.hero->ReleaseImposter();  // nothing left
  EXPECT_EQ(RenderTexture::PoolFreeCount(), 2u);
  // The camera's own destruction does not meet the imposter's node again.
  s.scene->camera->Destroy();
}

TEST(ObjectImposterTest, ReleaseAfterTheCameraIsGoneTouchesNothingFreed) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  ImposterScene s;
  auto imposter = s.MakeImposter();
  ASSERT_TRUE(imposter->node);
  std::weak_ptr<SceneCamera> camera = s.scene->camera;
  s.hero.reset();  // the object's root node leaves nothing behind that points at the camera
  s.scene->camera.reset();
  ASSERT_TRUE(camera.expired());
  imposter->Destroy();  // under AddressSanitizer a use of the freed camera would show here
  EXPECT_FALSE(imposter->node);
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
}

}  // namespace
}  // namespace Scenara::Player::Testing
