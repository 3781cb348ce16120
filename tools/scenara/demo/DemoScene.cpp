/*
 * Fills a World once with two cameras, several sprites and a text label; after that, the component
 * on the spinning square supplies the motion. The cameras are kept apart by a layer: the main one
 * masks it out and the capture one sees nothing else. They are linked by a render texture, which
 * the capture camera draws into and an ordinary sprite shows to the main camera. One checker
 * texture is shared by the background, the desaturated sprite and the spinner.
 */
#include "scenara/demo/DemoScene.h"

#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/TextRenderer.h"

namespace Scenara::Tools {
using namespace Scenara::Runtime;
namespace {

// A layer index, not a mask: the cameras use 1 << 8 = 256 or its complement, while the spinner
// takes the plain 8. All three must agree or the spinner drops out of the capture.
constexpr int kCaptureLayer = 8;

// Cells are 8 pixels wide, and b takes the cell at the origin: pixel (0,0) sums to 0 and gets b,
// (8,0) sums to 1 and gets a, (8,8) sums to 2 and gets b again. Point filtering keeps the cell
// edges hard when scaled.
std::shared_ptr<Texture> Checker(int size, Color32 a, Color32 b) {
  auto t = Texture::Create(size, size, TextureFormat::RGBA32, true);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? a : b);
  t->SetFilterMode(FilterMode::Point);
  t->Apply();
  return t;
}

// Spins its object and queues an immediate quad every frame.
class DemoMotion : public ClonableComponent<DemoMotion> {
 public:
  // Build assigns the mesh and the material after AddComponent; both must be set before the first
  // Update, which passes them straight to DrawMesh.
  std::shared_ptr<Mesh> quad;
  std::shared_ptr<Material> material;
  MaterialPropertyBlock block;

 protected:
  void Update() override {
    auto* t = GetTransform();
    float time = static_cast<float>(Time::GameTime());
    // The angle comes from total time, not from a per-frame step, so frame rate does not affect
    // the speed: at 2 seconds it is 90.
    t->SetLocalRotationZ(time * 45.0f);
    // The sine is remapped so that red stays between 0 and 1. The colour travels in the block
    // because the material is the shared default one.
    block.SetColor("_Color", {0.5f + 0.5f * std::sin(time), 0.3f, 1.0f, 0.8f});
    Graphics::DrawMesh(quad, Matrix4x4::TRS({-1.5f, -3.2f, 0}, {0, 0, 0}, {1.2f, 0.6f, 1}), material, 0, nullptr, 0,
                       &block);
  }
};

// Side 1 and centred on the origin, so the scale in a matrix is directly the drawn size. The two
// triangles share the diagonal from corner 0 to corner 2.
std::shared_ptr<Mesh> UnitQuad() {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const uint16_t idx[] = {0, 1, 2, 0, 2, 3};
  mesh->SetTriangles(idx);
  return mesh;
}

}  // namespace

void DemoScene::Build(World& world, int width, int height) {
  // Clamping both sides to 1 avoids dividing by zero for a screen without a size.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  auto camObject = world.CreateObject("Main Camera");
  camObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = camObject->AddComponent<Camera>();
  camera->SetOrthographicSize(5.0f);
  camera->SetIsMain(true);
  camera->SetBackgroundColor({0.12f, 0.14f, 0.2f, 1});
  camera->SetCullingMask(~(1 << kCaptureLayer));

  auto checker = Checker(64, {240, 240, 240, 255}, {200, 60, 60, 255});
  auto background = world.CreateObject("Checker");
  background->GetTransform().SetLocalPosition({0, 1.5f, 5});
  background->GetTransform().SetLocalScale({3, 3, 1});
  background->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(checker, 64.0f));

  // Alpha-blended squares overlapping the checker, ordered by order in layer.
  const Color colours[] = {{0.1f, 0.6f, 1, 0.6f}, {1, 0.8f, 0.1f, 0.6f}, {0.2f, 1, 0.4f, 0.6f}};
  for (int i = 0; i < 3; ++i) {
    auto o = world.CreateObject("Square " + std::to_string(i));
    o->GetTransform().SetLocalPosition({-1.2f + i * 1.2f, 0.8f + i * 0.4f, 0});
    o->GetTransform().SetLocalScale({1.6f, 1.6f, 1});
    auto r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(Texture::White(), 4.0f));
    r->SetColor(colours[i]);
    // All three squares lie at z 0, so these orders, 1 to 3, decide which one covers another.
    r->SetSortingOrder(i + 1);
  }

  // The same checker desaturated through the SATURATION keyword.
  auto grey = world.CreateObject("Desaturated");
  // Narrow screens pull the sprite inwards: at 16:9 the limit is 7.2 and 2.6 is used, at 9:16 it
  // is about 1.73. The capture sprite mirrors this on the left.
  grey->GetTransform().SetLocalPosition({std::min(2.6f, 4.5f * aspect - 0.8f), -1.6f, 0});
  grey->GetTransform().SetLocalScale({1.2f, 1.2f, 1});
  auto greyRenderer = grey->AddComponent<SpriteRenderer>();
  greyRenderer->SetSprite(Sprite::Create(checker, 64.0f));
  if (auto base = Renderer::DefaultMaterial()) {
    // The keyword and the saturation go on a copy, as changing the default material itself would
    // affect its other users.
    auto m = base->Copy();
    m->EnableKeyword("SATURATION");
    m->SetFloat("_Saturation", 0.0f);
    greyRenderer->SetMaterial(m);
  }

  // A camera that sees only its layer renders a spinning square into a texture shown on the left.
  auto capture = RenderTexture::Create(128, 128);
  capture->SetName("Demo capture");
  auto capObject = world.CreateObject("Capture Camera");
  // The capture set stands at x = 100, far outside the main view; the camera and the spinner must
  // share this x to stay aligned.
  capObject->GetTransform().SetLocalPosition({100, 0, -10});
  auto capCamera = capObject->AddComponent<Camera>();
  capCamera->SetOrthographicSize(1.0f);
  capCamera->SetCullingMask(1 << kCaptureLayer);
  capCamera->SetTargetTexture(capture);
  capCamera->SetBackgroundColor({0.3f, 0.1f, 0.4f, 1});
  auto spinner = world.CreateObject("Spinner");
  spinner->SetLayer(kCaptureLayer);
  spinner->GetTransform().SetLocalPosition({100, 0, 0});
  auto spinRenderer = spinner->AddComponent<SpriteRenderer>();
  spinRenderer->SetSprite(Sprite::Create(checker, 64.0f));
  auto motion = spinner->AddComponent<DemoMotion>();
  motion->quad = UnitQuad();
  motion->material = Renderer::DefaultMaterial();
  auto shown = world.CreateObject("Capture Shown");
  shown->GetTransform().SetLocalPosition({std::max(-2.6f, -4.5f * aspect + 0.8f), -1.6f, 0});
  // The sprite uses the same texture object the capture camera renders into, so new frames appear
  // without copying.
  shown->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(capture, 100.0f));

  // Text in three scripts.
  auto label = world.CreateObject("Label");
  label->GetTransform().SetLocalPosition({0, 3.8f, 0});
  auto text = label->AddComponent<TextRenderer>();
  text->SetUnitsPerPixel(0.02f);
  // The size is in pixels: at 0.02 units each, 50 pixels make one unit, so the box is 9 * aspect
  // units wide, with a minimum of 100 pixels. Best fit may shrink the text from 28 down to 10 to
  // stay inside it.
  text->SetSize({std::max(100.0f, 9.0f * aspect * 50.0f), 130});
  text->SetFontSize(28);
  text->MutableSettings().resizeTextForBestFit = true;
  text->MutableSettings().resizeTextMinSize = 10;
  text->MutableSettings().resizeTextMaxSize = 28;
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetText("Scenara <b>drawing</b> — <color=#ffd040>Привет</color>, <i>мир</i>! 日本語 中文");
  text->SetSortingOrder(10);
}

}  // namespace Scenara::Tools
