// The transitions as the story engine plays them over the real scene module: the module signs
// in when it is enabled, the engine hands it a state's Blend, the start captures the scene
// through Scene2D's render-to-texture, and the drawn middle frame is the mix of the two pictures.
// A state that starts while a transition runs hides it and gives every capture back.
#include <gtest/gtest.h>

#include <cmath>

#include "content/ResourceProvider.h"
#include "player/data/Chapter.h"
#include "player/engine/Engine.h"
#include "player/engine/StoryEngine.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "scene2d/Scene2D.h"
#include "scene2d/transitions/SceneTransitions.h"
#include "scene2d/transitions/TransitionTestSupport.h"
#include "support/MemoryProvider.h"
#include "support/SceneStage.h"

namespace Scenara::Player::Testing {
namespace {

using namespace Scenara::Runtime;

constexpr int kWidth = 160, kHeight = 100;

// A solid rectangle in scene units on the camera's transform for a layer.
ObjectPtr SolidRect(Scene2D& scene, const std::string& layer, Color32 c, Vector2 centre, Vector2 size) {
  Transform* parent = scene.camera->GetOrAdd(layer);
  if (!parent) return nullptr;
  auto o = Object::Create("Rect", &parent->GetObject());
  o->SetLayer(parent->GetObject().Layer());
  o->GetTransform().SetLocalPosition({centre.x, centre.y, 0});
  o->GetTransform().SetLocalScale({size.x, size.y, 1});
  auto t = Texture::Create(4, 4, TextureFormat::RGBA32);
  t->Fill(c);
  t->Apply();
  o->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(t, 4.0f));
  return o;
}

std::shared_ptr<Chapter> TwoStates(CommandList first) {
  auto chapter = std::make_shared<Chapter>();
  chapter->id = "ch";
  chapter->states.emplace();
  for (auto& [id, commands] : std::vector<std::pair<std::string, CommandList>>{{"S1", std::move(first)}, {"S2", {}}}) {
    auto s = std::make_shared<CommandState>();
    s->id = id;
    s->commands = commands;
    chapter->states->push_back(s);
  }
  return chapter;
}

struct PlayFixture {
  World world;
  ShippedAssets assets;
  std::unique_ptr<StoryEngine> engine;
  std::shared_ptr<Scene2D> scene;
  std::shared_ptr<SceneTransitions> transitions;
  ObjectPtr red, blue;

  PlayFixture() {
    ResourceProvider::provider = std::make_shared<Scenara::Testing::MemoryProvider>();
    Engine::ResetRegistry();
    engine = std::make_unique<StoryEngine>();
    Scenara::Testing::ReportScreen(world, kWidth, kHeight);
    scene = Scenara::Testing::CreateScene(kWidth, kHeight, {Scenara::Testing::Layer("bg")});
    red = SolidRect(*scene, "bg", {255, 0, 0, 255}, {80, 50}, {160, 100});
    blue = SolidRect(*scene, "bg", {0, 0, 255, 255}, {80, 50}, {160, 100});
    blue->SetActive(false);
    transitions = SceneTransitions::Create(nullptr, scene);
  }
  ~PlayFixture() {
    engine.reset();
    Engine::ResetRegistry();
    RenderTexture::ClearPool();
  }
  void Frame() {
    world.Step(1.0 / 30);
    Engine::Frame(1.0f / 30);
  }
};

TEST(SceneTransitionsPlayTest, EnginePlaysABlendOverTheSceneModule) {
  SCENARA_REQUIRE_GL();
  device->SetScreenSize(kWidth, kHeight);
  PlayFixture f;
  // The scene's cameras leave the overlays to the overlay camera (else they are drawn twice).
  for (auto* camera : {f.scene->_mainCamera.get(), f.scene->_sceneRenderCamera.get()})
    EXPECT_EQ(camera->CullingMask() & (1 << SceneTransitions::kOverlayLayer), 0);
  auto modules = Engine::Modules();
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules.back().get(), static_cast<IEngineModule*>(f.transitions.get()));  // signed in at the end

  Engine::SetChapter(TwoStates({MakeTransition<ST::Blend>("blend", 0, 1)}));
  Engine::StartAtStateOrCommand(std::nullopt);
  auto& overlay = *f.transitions->_blendTransition;
  for (int i = 0; i < 5 && !overlay.IsShown(); ++i) f.Frame();
  ASSERT_TRUE(overlay.IsShown());
  ASSERT_EQ(f.transitions->renderTextures.size(), 1u);
  // The live scene changes behind the frozen picture.
  f.red->SetActive(false);
  f.blue->SetActive(true);
  float progress = 0;
  for (int i = 0; i < 40 && progress < 0.5f; ++i) {
    f.Frame();
    progress = overlay.material->GetFloat("_k");
  }
  ASSERT_GT(progress, 0.45f);
  ASSERT_LT(progress, 0.6f);
  SceneRenderer::RenderCameras(f.world);
  const Color32 mid = device->ReadPixel(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(mid.r, 255 * (1 - progress), 8);
  EXPECT_EQ(mid.g, 0);
  EXPECT_NEAR(mid.b, 255 * progress, 8);

  // The next state starts while the blend runs: hidden, and every capture back in the pool.
  Engine::JumpWhenIdle(std::string("S2"));
  for (int i = 0; i < 3; ++i) f.Frame();
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_TRUE(f.transitions->renderTextures.empty());
  EXPECT_EQ(RenderTexture::PoolInUseCount(), 0u);
  SceneRenderer::RenderCameras(f.world);
  const Color32 after = device->ReadPixel(kWidth / 2, kHeight / 2);
  EXPECT_EQ(after.r, 0);
  EXPECT_EQ(after.b, 255);
}

}  // namespace
}  // namespace Scenara::Player::Testing
