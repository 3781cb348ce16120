/*
 * Shows a short burst of dots wherever the pointer goes down. Create builds a camera and a canvas
 * on a layer of their own and puts the GraphicRaycasterFX component on that canvas. While enabled,
 * the component observes pointer presses through the EventSystem, and OnPress adds one child
 * object per burst, with the particles and a TapEffectInstance on it. That instance watches the
 * particles each Update and destroys the child when the burst is over, so bursts need no list:
 * LiveBursts counts the children.
 */
#include "app/GraphicRaycasterFX.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/minigame/JackpotParticles.h"
#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"

namespace Scenara::Player::DramaApp {
namespace {

// The layer of the effect's own camera and canvas, which no other camera draws.
constexpr int kEffectLayer = 29;
// Side of the dot texture in pixels. kAtlas repeats it as its frame size, so the two must change
// together.
constexpr int kDot = 32;

// One emitter "tap": a single burst of 7 to 10 dots flying 90 to 170 UI units outwards in
// 0.35 to 0.5 s, shrinking and fading.
constexpr const char* kBundle = R"({"name": "tap", "emitters": [{
  "id": 1, "name": "tap", "core": {"type": "circle", "params": {"radius": 6, "radial": true}},
  "spawnFrequencyMin": 10, "spawnFrequencyMax": 10, "spawnCountMin": 7, "spawnCountMax": 11,
  "duration": 0.05, "infinite": false,
  "particleSettings": {"componentType": 0, "componentID": "dot",
    "durationMin": 0.35, "durationMax": 0.5, "distanceMin": 90, "distanceMax": 170, "distanceEase": "easeOutQuad",
    "useMotion": true, "useAlpha": true, "alphaStartMin": 0.9, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0,
    "useScale": true, "uniformScale": true, "scaleStartMin": 1.8, "scaleStartMax": 2.4, "scaleEndMin": 0.6, "scaleEndMax": 0.8,
    "blendMode": 1}}], "sequences": []})";

// The frame name "dot" is what the emitter's componentID in kBundle refers to; rename both or
// neither.
constexpr const char* kAtlas = R"({"frames": {"dot": {"frame": {"x": 0, "y": 0, "w": 32, "h": 32},
  "spriteSourceSize": {"w": 32, "h": 32}, "pivot": {"x": 0.5, "y": 0.5}}}, "meta": {"image": "dot.png"}})";

// A soft white dot: full in the middle, fading to nothing at the rim.
std::shared_ptr<Runtime::Texture> DotTexture() {
  auto texture = Runtime::Texture::Create(kDot, kDot, Runtime::TextureFormat::RGBA32);
  std::vector<Runtime::Color32> pixels(static_cast<size_t>(kDot * kDot));
  const float c = (kDot - 1) / 2.0f;
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      const float d = std::hypot(x - c, y - c) / (kDot / 2.0f);
      // With the centre at 15.5, pixel (15, 15) gets alpha 255 and (0, 15) gets 15. In the corners
      // d is above 1, and the clamp keeps alpha from going negative.
      const float a = std::clamp(1.0f - d * d, 0.0f, 1.0f);
      pixels[static_cast<size_t>(y * kDot + x)] = {255, 250, 235, static_cast<uint8_t>(std::lround(a * 255))};
    }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

}  // namespace

std::shared_ptr<Particles::ParticleBundle> GraphicRaycasterFX::DefaultTapBundle() {
  std::string error;
  auto bundle = Particles::ParticleBundle::FromDocuments(kBundle, kAtlas, DotTexture(), &error);
  if (!bundle) Runtime::Log::Error("the tap effect could not be made: " + error);
  return bundle;
}

std::shared_ptr<GraphicRaycasterFX> GraphicRaycasterFX::Create(Runtime::World& world, int width, int height) {
  auto root = world.CreateObject("TapEffects");
  auto cameraObject = world.CreateObject("TapEffects Camera", root.get());
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto camera = cameraObject->AddComponent<Runtime::Camera>();
  camera->SetOrthographicSize(1000.0f);
  camera->SetClipPlanes(0.1f, 100.0f);
  camera->SetDepth(2.0e6f);  // after every other camera, the UI overlay's too
  // Clearing would wipe out what the earlier cameras have drawn.
  camera->SetClearFlags(Runtime::CameraClearFlags::Nothing);
  camera->SetCullingMask(1 << kEffectLayer);
  auto canvas = Runtime::UI::CreateCanvas(world, "TapEffects Canvas", Runtime::UI::CanvasRenderMode::Camera);
  canvas->GetObject()->SetParent(root.get(), false);
  canvas->SetCamera(camera);
  // The camera stands at z -10, so this puts the canvas at z 0, inside the clip planes of 0.1 and
  // 100.
  canvas->SetPlaneDistance(10.0f);
  canvas->SetSortOrder(kSortOrder);
  // In the UI's units, so a burst is the same share of the screen at any size.
  if (auto scaler = canvas->GetObject()->GetComponent<Runtime::UI::CanvasScaler>())
    UI::Theme::FitScaler(*scaler, width, height);
  auto fx = canvas->GetObject()->AddComponent<GraphicRaycasterFX>();
  fx->effect = DefaultTapBundle();
  // Comes last, because it reaches only the objects that exist by now; OnPress sets the layer of
  // each later burst itself.
  root->SetLayerRecursively(kEffectLayer);
  return fx;
}

void GraphicRaycasterFX::OnEnable() {
  Runtime::World* world = GetWorld();
  // A non-zero observer_ means already registered; a second registration would lose the first id.
  if (!world || observer_) return;
  // Held weakly, so that the observer does not keep the component alive.
  auto weak = std::weak_ptr<Runtime::Component>(shared_from_this());
  observer_ = Runtime::UI::EventSystem::Of(*world).AddPointerDownObserver([weak](const Runtime::UI::PointerEventData& e) {
    if (auto self = std::static_pointer_cast<GraphicRaycasterFX>(weak.lock())) self->OnPress(e);
  });
}

void GraphicRaycasterFX::OnDisable() {
  if (observer_ && GetWorld()) Runtime::UI::EventSystem::Of(*GetWorld()).RemovePointerDownObserver(observer_);
  // Zero lets the next OnEnable register again.
  observer_ = 0;
}

size_t GraphicRaycasterFX::LiveBursts() const {
  size_t n = 0;
  if (GetObject())
    for (const auto& child : GetObject()->Children())
      if (child->GetComponent<TapEffectInstance>() && !child->IsDestroyed()) ++n;
  return n;
}

void GraphicRaycasterFX::OnPress(const Runtime::UI::PointerEventData& press) {
  // One press may be reported more than once: click times 2.0, 2.0 and 2.1 give two bursts. The
  // time is stored before the checks below, so a press made while the effect is off is used up
  // too.
  if (lastClickTime_ && press.clickTime <= *lastClickTime_) return;
  lastClickTime_ = press.clickTime;
  if (!effectEnabled || !effect || !GetObject()) return;
  auto canvas = GetObject()->GetComponent<Runtime::UI::Canvas>();
  Runtime::Vector2 local;
  if (!canvas || !canvas->ScreenToLocal(*GetObject(), press.position, local)) return;
  auto burst = Runtime::UI::CreateUiObject("TapEffect", GetObject());
  // The effect camera draws only its own layer, so a burst left on another would not show.
  burst->SetLayer(GetObject()->Layer());
  Runtime::UI::Place(*burst->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, local, {0, 0});
  auto particles = burst->AddComponent<JackpotParticles>();
  particles->Setup(effect, emitter);
  particles->StartEmission();
  burst->AddComponent<TapEffectInstance>();
  // No player means there is nothing to draw, so the object goes at once.
  if (!particles->Player()) burst->Destroy();
}

void TapEffectInstance::Update() {
  auto particles = GetObject() ? GetObject()->GetComponent<JackpotParticles>() : nullptr;
  // Both tests are needed. The emitter runs for 0.05 s but its dots live up to 0.5 s, so emission
  // ends well before the last dot fades; and at the start there may be emission but no dot yet.
  if (!particles || (!particles->IsEmitting() && particles->LiveParticles() == 0)) GetObject()->Destroy();
}

}  // namespace Scenara::Player::DramaApp
