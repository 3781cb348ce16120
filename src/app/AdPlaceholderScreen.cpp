/*
 * Builds a dark panel and a text over the main camera's view under one root object, so removing
 * the root takes both away. Show starts with Hide, so a second call replaces the first screen, and
 * the countdown component then rewrites the text each frame the whole second changes.
 */
#include "app/AdPlaceholderScreen.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Component.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/SpriteRenderer.h"
#include "runtime/gfx/TextRenderer.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player::DramaApp {

using namespace Scenara::Runtime;

namespace {

// Counts the seconds left on the placeholder's text.
class PlaceholderCountdown : public ClonableComponent<PlaceholderCountdown> {
 public:
  TextRenderer* text = nullptr;
  std::string label;
  double endsAt = 0;
  // No countdown value is negative, so -1 makes the first Refresh write the text.
  int shown = -1;

  void Refresh() {
    // Rounds up, so 0.2 s left still shows 1. The tiny subtraction keeps a rounding error such as
    // 5.0000000001 from showing 6.
    const int left = std::max(0, static_cast<int>(std::ceil(endsAt - Time::GameTime() - 1e-6)));
    if (left == shown || !text) return;
    shown = left;
    text->SetText("<b>Advertisement</b>\n" + label + "\n<color=#9ab0ff>" + std::to_string(left) + " s</color>");
  }

 protected:
  void Update() override { Refresh(); }
};

}  // namespace

void AdPlaceholderScreen::Show(const std::string& label, double seconds) {
  Hide();
  Camera* camera = Camera::Main(world_);
  if (!camera) {
    Log::Warning("Ad placeholder: no main camera to show it on");
    return;
  }
  const Vector3 at = camera->GetTransform()->Position();
  // The orthographic size is half the view height: size 5 with aspect 0.5625 gives a view 10 high
  // and 5.625 wide.
  const float height = 2.0f * camera->OrthographicSize();
  const float width = height * camera->Aspect();

  root_ = world_.CreateObject("Ad placeholder");
  root_->GetTransform().SetLocalPosition({at.x, at.y, at.z + 1.0f});

  auto panel = world_.CreateObject("Panel", root_.get());
  panel->GetTransform().SetLocalScale({width, height, 1});
  auto sprite = panel->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(Texture::White(), static_cast<float>(Texture::White()->Width())));
  sprite->SetColor({0.06f, 0.07f, 0.1f, 0.94f});
  sprite->SetSortingOrder(kSortingOrder);

  auto label3d = world_.CreateObject("Label", root_.get());
  auto text = label3d->AddComponent<TextRenderer>();
  // Treats the view as 960 pixels high whatever the camera size, so the font size keeps its
  // proportion to the screen.
  const float unitsPerPixel = height / 960.0f;
  text->SetUnitsPerPixel(unitsPerPixel);
  text->SetSize({width / unitsPerPixel * 0.9f, 400});
  text->SetFontSize(44);
  text->SetColor({1, 1, 1, 1});
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetSortingOrder(kSortingOrder + 1);

  auto countdown = label3d->AddComponent<PlaceholderCountdown>();
  countdown->text = text.get();
  countdown->label = label;
  countdown->endsAt = Time::GameTime() + std::max(0.0, seconds);
  countdown->Refresh();
}

void AdPlaceholderScreen::Hide() {
  if (!root_) return;
  root_->Destroy();
  root_.reset();
}

}  // namespace Scenara::Player::DramaApp
