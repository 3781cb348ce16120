/*
 * Builds three canvases, for the cover, the HUD and the loading dialogs, and ties them together
 * with one LoadingUI on the cover canvas's root object. The bar, the amount label and the HUD
 * start inactive and are turned on by later calls to the loading components. Both busy rings share
 * one sprite, painted pixel by pixel on first use, and a small component turns each of them.
 */
#include "ui/menus/LoadingScene.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"
#include "ui/UiCanvas.h"
#include "ui/menus/LoadingUI.h"
#include "ui/modals/ModalMessage.h"
#include "ui/modals/ModalScene.h"

namespace Scenara::Player::UI {

using namespace Runtime;
using namespace Runtime::UI;

namespace {

// Turns its object steadily (the busy ring), on unscaled time so a paused game still shows it.
class TurningRing : public Component {
 protected:
  void Update() override {
    // Scaling by the frame's duration keeps the speed independent of the frame rate: 270 degrees
    // per second is a full turn in about 1.33 seconds.
    if (Object* o = GetObject()) o->GetTransform().SetLocalRotationZ(o->GetTransform().LocalRotationZ() - 270.0f * Time::UnscaledDeltaTime());
  }
};

// A ring whose opacity fades along three quarters of its turn, white (tinted by the image).
std::shared_ptr<Sprite> RingSprite() {
  static std::shared_ptr<Sprite> sprite;
  if (sprite) return sprite;
  constexpr int kSize = 96;
  auto texture = Texture::Create(kSize, kSize, TextureFormat::RGBA32);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The half pixel samples at pixel centres, so both coordinates run from about -0.495 to
      // 0.495 around the middle of the picture.
      const float dx = (x + 0.5f) / kSize - 0.5f, dy = (y + 0.5f) / kSize - 0.5f;
      const float r = std::hypot(dx, dy);
      // The band is centred on radius 0.4 and reaches 0.06 to each side. Scaling by kSize turns
      // the distance to its edge into pixels, so the clamp softens only the last pixel: at r = 0.4
      // the value 5.76 clamps to 1, at r = 0.455 it is 0.48, and from 0.46 outwards it is 0.
      const float edge = std::clamp((0.06f - std::fabs(r - 0.4f)) * kSize, 0.0f, 1.0f);
      const float turn = (std::atan2(dy, dx) + 3.14159265f) / (2 * 3.14159265f);  // 0..1
      // The first quarter of the turn stays clear and the rest rises evenly: turn 0.25 gives 0,
      // 0.625 gives 0.5 and 1 gives 1.
      const float tail = std::clamp((turn - 0.25f) / 0.75f, 0.0f, 1.0f);
      texture->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(255 * edge * tail))});
    }
  texture->Apply();
  sprite = Sprite::Create(texture, 100.0f);
  return sprite;
}

// Changes a by-value copy, so the theme's shared colour keeps its own alpha.
Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace

LoadingLayers CreateLoadingLayers(World& world, int width, int height, const std::optional<std::string>& version) {
  const ThemeMetrics& m = Theme::MetricsFor(width, height);
  const ThemeColors& c = Theme::Colors();
  LoadingLayers layers;

  // The cover.
  layers.screenCanvas = CreateScreenCanvas(world, "Loading", CanvasOrder::kLoadingScreen, width, height);
  Object& root = *layers.screenCanvas->GetObject();
  auto coverObject = CreateUiObject("Cover", &root);
  Stretch(*coverObject->GetRectTransform());
  auto backdrop = coverObject->AddComponent<Image>();
  // Alpha is forced to 1, whatever the theme's text box uses, so the menus behind do not show
  // through the cover.
  backdrop->SetColor(WithAlpha(c.textBox, 1.0f));
  backdrop->SetRaycastTarget(true);
  auto screen = coverObject->AddComponent<LoadingScreenUI>();
  auto title = Theme::Label(*coverObject, "Title", "Scenara", m.titleFont * 2, c.text, TextAnchor::MiddleCenter);
  title->SetStyle(FontStyle::Bold);
  Place(*title->GetObject()->GetRectTransform(), {0.5f, 0.6f}, {0.5f, 0.5f}, {0, 0}, {m.reference.x, m.titleFont * 3.0f});
  auto ring = AddImage(*coverObject, "Ring", c.accent);
  ring->SetSprite(RingSprite());
  ring->SetRaycastTarget(false);
  Place(*ring->GetObject()->GetRectTransform(), {0.5f, 0.42f}, {0.5f, 0.5f}, {0, 0}, {m.iconSize * 1.4f, m.iconSize * 1.4f});
  ring->GetObject()->AddComponent<TurningRing>();
  // Takes 70% of the reference width, capped: with a reference width of 1000 and a dialogMaxWidth
  // of 600, the bar is 600 wide and not 700.
  const float barWidth = std::min(m.reference.x * 0.7f, m.dialogMaxWidth);
  auto bar = CreateSlider(*coverObject, "Progress", {barWidth, m.spacing});
  Place(*bar->GetObject()->GetRectTransform(), {0.5f, 0.25f}, {0.5f, 0.5f}, {0, 0}, {barWidth, m.spacing});
  bar->SetInteractable(false);
  bar->SetRange(0, 1);
  if (auto fill = bar->GetObject()->FindChild("Fill Area/Fill")) fill->GetComponent<Image>()->SetColor(c.accent);
  if (auto track = bar->GetObject()->FindChild("Background")) track->GetComponent<Image>()->SetColor(WithAlpha(c.textMuted, 0.35f));
  // The slider serves as a display only, so its handle is hidden in addition to the interaction
  // being turned off.
  if (auto handle = bar->GetObject()->FindChild("Handle Slide Area")) handle->SetActive(false);
  auto amount = Theme::Label(*coverObject, "Amount", "", m.bodyFont, c.text, TextAnchor::MiddleCenter);
  Place(*amount->GetObject()->GetRectTransform(), {0.5f, 0.25f}, {0.5f, 1}, {0, -m.spacing * 1.5f}, {barWidth, m.bodyFont * 1.6f});
  auto versionLabel = Theme::Label(*coverObject, "Version", "", m.smallFont, c.textMuted, TextAnchor::LowerRight);
  Place(*versionLabel->GetObject()->GetRectTransform(), {1, 0}, {1, 0}, {-m.margin, m.margin}, {m.reference.x * 0.5f, m.smallFont * 1.5f});
  // LoadingScreenUI reaches its parts only through these handles and skips an unset one silently,
  // so a missed assignment shows up as a part that never updates.
  screen->_dataSize = amount;
  screen->_progressBar = bar;
  screen->_version = versionLabel;
  // SetDataSize and SetProgress turn these on along with their first values, so no empty label or
  // bar shows before that.
  amount->GetObject()->SetActive(false);
  bar->GetObject()->SetActive(false);

  // The HUD: a full-screen target of its own, above every screen, below the dialogs.
  layers.hudCanvas = CreateScreenCanvas(world, "Loading HUD", CanvasOrder::kLoadingHud, width, height);
  Object& hud = *layers.hudCanvas->GetObject();
  auto blocker = AddImage(hud, "Blocker", WithAlpha(c.scrim, 0.2f));
  Stretch(*blocker->GetObject()->GetRectTransform());
  blocker->SetRaycastTarget(true);
  auto badge = Theme::Panel(hud, "Badge", c.textBox, m.radius);
  Place(*badge->GetObject()->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {m.iconSize * 2.4f, m.iconSize * 2.4f});
  auto hudRing = AddImage(*badge->GetObject(), "Ring", c.accent);
  hudRing->SetSprite(RingSprite());
  hudRing->SetRaycastTarget(false);
  Place(*hudRing->GetObject()->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {m.iconSize * 1.5f, m.iconSize * 1.5f});
  hudRing->GetObject()->AddComponent<TurningRing>();
  // Stays hidden until LoadingUI::Refresh finds the HUD wanted and the cover not wanted.
  hud.SetActive(false);

  // The loading dialogs.
  layers.modalCanvas = CreateScreenCanvas(world, "Loading modals", CanvasOrder::kLoadingModals, width, height);
  auto modalObject = CreateModalLayerObject(*layers.modalCanvas->GetObject(), "Loading modal layer");
  auto modal = modalObject->AddComponent<LoadingModalUI>();
  modal->SetMessageView(CreateMessageView(*modalObject, m));
  modal->_list = CreateListView(*modalObject, m);

  // Sits on the canvas root and not on the cover, because LoadingScreenUI::SetVisible deactivates
  // the cover's object and a component there would go inactive with it.
  layers.loading = root.AddComponent<LoadingUI>();
  layers.loading->_loadingScreen = screen;
  layers.loading->_modal = modal;
  layers.loading->_loadingHUD = hud.shared_from_this();
  // LoadingUI::Start hands this text to the cover, so it has to be set before Start runs.
  layers.loading->appVersion = version;
  return layers;
}

}  // namespace Scenara::Player::UI
