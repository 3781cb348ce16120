/*
 * Builds the slot machine's object tree from loaded content and hands its parts to a Jackpot.
 * Builder makes the root with the game component, then the camera, canvas, screen and sound,
 * gathering the pieces in one JackpotParts; Setup comes last, once they are all there. Parts with
 * a placement of their own are registered with JackpotLayout, which applies the portrait or the
 * landscape one and does so again when the screen's shape changes. Taps and button clicks reach
 * the game through weak pointers.
 */
#include "app/minigame/JackpotScene.h"

#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "ui/Theme.h"

namespace Scenara::Player::DramaApp {

using Runtime::Color;
using Runtime::Object;
using Runtime::Vector2;
namespace UI = Runtime::UI;

namespace {

// Placements are in the canvas units of the shared look's reference sizes: 1080 x 1920 for
// portrait screens, 1920 x 1080 for landscape ones.
const Color kGold{1.0f, 0.84f, 0.3f, 1.0f};
const Color kCream{1.0f, 0.96f, 0.86f, 1.0f};
const Color kPink{1.0f, 0.62f, 0.8f, 1.0f};

// The screen's tap: the background takes every tap that no button takes.
class JackpotTapArea : public Runtime::Component, public UI::IPointerClickHandler {
 public:
  std::function<void()> onTap;
  void OnPointerClick(UI::PointerEventData&) override {
    if (onTap) onTap();
  }
};

// With anchor and pivot both {1, 1} and position {-40, -40}, a rect's top right corner lies 40
// units in from its parent's top right corner.
struct Placement {
  Vector2 anchor{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{};
  Vector2 size{100, 100};
  // Zero leaves the text's size as it is.
  int font = 0;  // texts only
};

// Places the screen's parts for the shape of the screen, and again when the shape changes.
class JackpotLayout : public Runtime::Component {
 public:
  // The pointers own nothing: they aim at objects below the canvas that carries this component. An
  // object destroyed while the layout lives on must have its entry removed first.
  struct Part {
    Runtime::RectTransform* rect;
    UI::Text* text;
    Placement portrait, landscape;
  };
  std::vector<Part> parts;
  UI::CanvasScaler* scaler = nullptr;

  // Places the parts for the screen's shape; again only when the shape changed, unless forced.
  void Apply(bool force = false) {
    const int w = Runtime::Input::ScreenWidth(), h = Runtime::Input::ScreenHeight();
    const bool landscape = Player::UI::Theme::ShapeOf(w, h) == Player::UI::ScreenShape::Landscape;
    // Without applied_, a first unforced call on a portrait screen would be skipped, because
    // landscape_ starts out false.
    if (!force && applied_ && landscape == landscape_) return;
    applied_ = true;
    landscape_ = landscape;
    // The two placements are written for different reference sizes, so the scaler has to change
    // together with them.
    if (scaler) Player::UI::Theme::FitScaler(*scaler, w, h);
    for (const Part& p : parts) {
      const Placement& at = landscape ? p.landscape : p.portrait;
      UI::Place(*p.rect, at.anchor, at.pivot, at.position, at.size);
      if (p.text && at.font > 0) p.text->SetFontSize(at.font);
    }
  }

 protected:
  // Checked each frame so that a turned screen is noticed; while the shape stays the same, Apply
  // returns early.
  void LateUpdate() override { Apply(); }

 private:
  bool applied_ = false;
  bool landscape_ = false;
};

// No texture gives no sprite, so a picture that failed to load still gets its object and its
// placement.
std::shared_ptr<Runtime::Sprite> SpriteOf(const std::shared_ptr<Runtime::Texture>& texture) {
  return texture ? Runtime::Sprite::Create(texture, 100.0f) : nullptr;
}

// Good for one Build. The helpers use canvasObject_ and layout_, so the canvas has to be made
// before they are called.
class Builder {
 public:
  Builder(Runtime::World& world, const JackpotContent& content, const JackpotSceneOptions& options)
      : world_(world), content_(content), options_(options) {}

  std::shared_ptr<Jackpot> Build() {
    root_ = world_.CreateObject("Jackpot");
    root_->GetTransform().SetPosition(options_.origin);
    // The game component comes before its parts because the click handlers made in BuildScreen
    // need a weak pointer to it.
    auto game = root_->AddComponent<Jackpot>();

    auto cameraObject = world_.CreateObject("Jackpot Camera", root_.get());
    cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
    parts_.camera = cameraObject->AddComponent<Runtime::Camera>();
    // A large view keeps one canvas unit many world units wide, so the far origin costs no
    // precision (screen mapping and the reel windows' clipping work in world units).
    parts_.camera->SetOrthographicSize(1000.0f);
    parts_.camera->SetClipPlanes(0.1f, 100.0f);
    parts_.camera->SetDepth(options_.cameraDepth);
    parts_.camera->SetClearFlags(Runtime::CameraClearFlags::SolidColor);
    parts_.camera->SetBackgroundColor(Color::Black());
    // One bit for one layer: layer 5 gives the mask 32, and the camera draws that layer alone.
    parts_.camera->SetCullingMask(1 << options_.layer);

    auto canvas = UI::CreateCanvas(world_, "Jackpot Canvas", UI::CanvasRenderMode::Camera);
    canvas->GetObject()->SetParent(root_.get(), false);
    canvas->SetCamera(parts_.camera);
    // The camera stands at -10 from the root, so a distance of 10 puts the canvas at the root's
    // own depth, well inside the clip range of 0.1 to 100.
    canvas->SetPlaneDistance(10.0f);
    canvasObject_ = canvas->GetObject();
    parts_.canvas = canvasObject_->shared_from_this();
    layout_ = canvasObject_->AddComponent<JackpotLayout>();
    layout_->scaler = canvasObject_->GetComponent<UI::CanvasScaler>().get();

    BuildScreen(*game);
    BuildSound();
    // This has to follow the building steps, since it reaches the objects that are below the root
    // at this moment.
    root_->SetLayerRecursively(options_.layer);
    // Setup makes the reels, and a reel reads its window's width to scale and space its symbols,
    // so the sizes must be in place before it.
    layout_->Apply(true);

    if (!game->Setup(parts_, options_.game)) {
      // The camera, canvas and sound hang below the root and go with it, so a refused game leaves
      // nothing in the world.
      root_->Destroy();
      return nullptr;
    }
    return game;
  }

 private:
  UI::Image& Picture(std::shared_ptr<UI::Image>& out, const std::string& name,
                     const std::shared_ptr<Runtime::Texture>& texture, Placement portrait, Placement landscape,
                     const Color& color = Color::White(), Object* parent = nullptr) {
    out = UI::AddImage(parent ? *parent : *canvasObject_, name, color);
    out->SetSprite(SpriteOf(texture));
    // Pictures let taps through to the background; ButtonOf turns this on again for those that are
    // buttons.
    out->SetRaycastTarget(false);
    Add(out->GetRectTransform(), nullptr, portrait, landscape);
    return *out;
  }

  std::shared_ptr<UI::Text> Label(const std::string& name, const std::string& text, const Color& color,
                                  Placement portrait, Placement landscape) {
    // The text starts at the portrait size; the layout sets the landscape one when it applies.
    auto label = Player::UI::Theme::Label(*canvasObject_, name, text, portrait.font, color, Runtime::TextAnchor::MiddleCenter);
    label->SetStyle(Runtime::FontStyle::Bold);
    Add(label->GetRectTransform(), label.get(), portrait, landscape);
    return label;
  }

  std::shared_ptr<UI::Button> ButtonOf(UI::Image& image, std::function<void()> onClick) {
    // Without this the tap would fall through to the background and count as a tap of the game.
    image.SetRaycastTarget(true);
    auto button = image.GetObject()->AddComponent<UI::Button>();
    button->SetColors(Player::UI::Theme::ButtonTints());
    button->OnClick().AddListener(std::move(onClick));
    return button;
  }

  void Add(Runtime::RectTransform& rect, UI::Text* text, Placement portrait, Placement landscape) {
    layout_->parts.push_back({&rect, text, portrait, landscape});
  }

  static Placement Centre(Vector2 position, Vector2 size, int font = 0) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size, font};
  }
  static Placement Stretched() { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

  void BuildScreen(Jackpot& game) {
    // The handlers sit in components below the game's own object, so a strong pointer would close
    // a cycle and keep the game alive. With a weak one, a click after the game is gone does
    // nothing.
    std::weak_ptr<Jackpot> weak = std::static_pointer_cast<Jackpot>(game.shared_from_this());
    auto call = [weak](void (Jackpot::*fn)()) {
      return [weak, fn] {
        if (auto g = weak.lock()) ((*g).*fn)();
      };
    };

    // The background fills the screen and takes its taps.
    parts_.bkg = UI::AddImage(*canvasObject_, "Background", Color::White());
    parts_.bkg->SetSprite(SpriteOf(content_.background));
    UI::Stretch(parts_.bkg->GetRectTransform());
    auto tap = parts_.bkg->GetObject()->AddComponent<JackpotTapArea>();
    tap->onTap = call(&Jackpot::OnInput);

    // Glows behind the machine: two turning ray pictures and two soft ones, shown during a win.
    const Vector2 machineP{0, 40}, machineL{0, -20};
    // Entries 0 and 2 are rays, 1 and 3 soft glows. The textures, sizes and colours are matched by
    // index, so they must be reordered together.
    const std::shared_ptr<Runtime::Texture> glowTex[4] = {content_.glowRays, content_.glowSoft, content_.glowRays,
                                                          content_.glowSoft};
    const float glowSize[4] = {1500, 1200, 900, 700};
    const Color glowColor[4] = {{1.0f, 0.85f, 0.4f, 0.85f}, {1.0f, 0.55f, 0.9f, 0.7f}, {1.0f, 1.0f, 0.8f, 0.8f},
                                {1.0f, 0.9f, 1.0f, 0.6f}};
    for (int i = 0; i < 4; ++i) {
      Picture(parts_.glows[static_cast<size_t>(i)], "Glow" + std::to_string(i), glowTex[i],
              Centre(machineP, {glowSize[i], glowSize[i]}), Centre(machineL, {glowSize[i], glowSize[i]}), glowColor[i]);
    }

    // The machine: a golden frame with three reel windows that clip their symbols.
    std::shared_ptr<UI::Image> frame;
    Picture(frame, "Machine", content_.frame, Centre(machineP, {1000, 580}), Centre(machineL, {1000, 580}));
    // Slicing keeps the corners in shape while the middle stretches to the frame's size.
    frame->SetType(UI::ImageType::Sliced);
    frame->SetBorder({40, 40, 40, 40});
    frame->SetPixelsPerUnitMultiplier(0.4f);
    for (int i = 0; i < Jackpot::kReelCount; ++i) {
      std::shared_ptr<UI::Image> window;
      // The centres are at -300, 0 and 300; with a width of 270 that leaves 30 between windows,
      // and the row spans -435 to 435 inside the 1000 wide frame. One placement serves both shapes
      // because the windows hang on the frame, which moves as a whole.
      const Placement at = Centre({static_cast<float>(i - 1) * 300.0f, 0}, {270, 420});
      Picture(window, "Reel" + std::to_string(i + 1), content_.reel, at, at, Color::White(), frame->GetObject());
      window->SetType(UI::ImageType::Sliced);
      window->SetBorder({20, 20, 20, 20});
      window->SetPixelsPerUnitMultiplier(0.5f);
      // The strip is far longer than the window, 1728 units for 8 symbols against a height of 420,
      // so the symbols must be clipped.
      window->GetObject()->AddComponent<UI::RectMask>();
      // Pushed from left to right, so a window's index here is its place in the row.
      parts_.slotRects.push_back(window->GetObject()->shared_from_this());
    }
    parts_.slotImages = content_.symbols;
    parts_.slotNames = content_.symbolNames;

    // Title and points, the points on a plate of the shared look.
    auto plate = Player::UI::Theme::Panel(*canvasObject_, "PointsPlate", Player::UI::Theme::Colors().textBox,
                                          Player::UI::Theme::Metrics(Player::UI::ScreenShape::Portrait).radius);
    // In portrait the plate covers 36 to 206 below the top edge, which is why the title starts at
    // 230. In landscape its right edge is 210 from the side, clear of the sound button, which ends
    // at 160.
    Add(plate->GetRectTransform(), nullptr, {{0.5f, 1}, {0.5f, 1}, {0, -36}, {380, 170}},
        {{1, 1}, {1, 1}, {-210, -28}, {360, 150}});
    Label("Title", JackpotScene::kTitle, kGold, {{0.5f, 1}, {0.5f, 1}, {0, -230}, {1000, 160}, 130},
          {{0.5f, 1}, {0.5f, 1}, {0, -20}, {1000, 120}, 96});
    Label("PointsLabel", JackpotScene::kPointsLabel, kPink, {{0.5f, 1}, {0.5f, 1}, {0, -50}, {400, 56}, 40},
          {{1, 1}, {1, 1}, {-230, -40}, {320, 50}, 36});
    parts_.pointsText = Label("Points", "0", kCream, {{0.5f, 1}, {0.5f, 1}, {0, -100}, {500, 90}, 72},
                              {{1, 1}, {1, 1}, {-230, -86}, {320, 80}, 64});

    // What the player may do, and the loss.
    const Placement textP = Centre({0, -430}, {1000, 140}, 84), textL{{0.5f, 0}, {0.5f, 0}, {0, 70}, {1400, 120}, 76};
    // The available, unavailable and lose texts share one place, so two shown at once would be
    // drawn over each other.
    parts_.availableText = Label("Available", JackpotScene::kAvailable, kCream, textP, textL);
    Placement smallP = textP, smallL = textL;
    smallP.font = 56, smallL.font = 56;
    parts_.unavailableText = Label("Unavailable", JackpotScene::kUnavailable, kPink, smallP, smallL);
    parts_.loseText = Label("Lose", JackpotScene::kLose, kPink, textP, textL);

    // The win: the chest grows from its base, coins fly out of it, the points appear above it.
    const Placement chestP{{0.5f, 0.5f}, {0.5f, 0.0f}, {0, -250}, {620, 564}},
        chestL{{0.5f, 0.5f}, {0.5f, 0.0f}, {0, -300}, {540, 491}};
    // The pivot is at the middle of the lower edge, so scaling leaves the base where it stands.
    // Both chests share a placement, so swapping them causes no jump. In portrait the top is at
    // -250 + 564 = 314, below the points text, which starts at 370.
    Picture(parts_.chestClosed, "ChestClosed", content_.chestClosed, chestP, chestL);
    Picture(parts_.chestOpened, "ChestOpened", content_.chestOpened, chestP, chestL);
    // The 10 x 10 size does not bound the effect; what matters is the holder's centre, from which
    // the coins fly.
    parts_.coins = Effect("Coins", content_.coins, "coins", Centre({0, 40}, {10, 10}), Centre({0, -30}, {10, 10}));
    parts_.winPoints = Label("WinPoints", "0 pts", kGold, Centre({0, 470}, {1000, 200}, 150),
                             Centre({0, 300}, {1000, 140}, 110));
    // Centred on the points text in both shapes, so the two placements must be moved together.
    parts_.stars = Effect("Stars", content_.stars, "stars", Centre({0, 470}, {10, 10}), Centre({0, 300}, {10, 10}));

    // Buttons in the top corners.
    std::shared_ptr<UI::Image> exit, mute, unmute;
    const Placement leftP{{0, 1}, {0, 1}, {40, -40}, {150, 150}}, leftL{{0, 1}, {0, 1}, {30, -30}, {130, 130}};
    const Placement rightP{{1, 1}, {1, 1}, {-40, -40}, {150, 150}}, rightL{{1, 1}, {1, 1}, {-30, -30}, {130, 130}};
    ButtonOf(Picture(exit, "Exit", content_.exitButton, leftP, leftL), call(&Jackpot::OnExit));
    parts_.exitBtn = exit->GetObject()->shared_from_this();
    // The picture shows the present state, so the button with the sound-on picture is the one that
    // mutes. Both buttons lie in the same corner and need to be shown one at a time.
    ButtonOf(Picture(parts_.muteBtn, "Mute", content_.soundOnButton, rightP, rightL), call(&Jackpot::OnMute));
    ButtonOf(Picture(parts_.unmuteBtn, "Unmute", content_.soundOffButton, rightP, rightL), call(&Jackpot::OnUnmute));

    parts_.fade = UI::AddImage(*canvasObject_, "Fade", Color::Black());
    // The fade covers the whole canvas but takes no taps, so they still reach the parts below; the
    // game itself refuses them while a fade plays.
    parts_.fade->SetRaycastTarget(false);
    UI::Stretch(parts_.fade->GetRectTransform());
    parts_.fade->GetObject()->SetActive(false);
  }

  std::shared_ptr<JackpotParticles> Effect(const std::string& name, const std::shared_ptr<Particles::ParticleBundle>& bundle,
                                           const std::string& emitter, Placement portrait, Placement landscape) {
    auto holder = UI::CreateUiObject(name, canvasObject_);
    Add(*holder->GetRectTransform(), nullptr, portrait, landscape);
    auto effect = holder->AddComponent<JackpotParticles>();
    // The random source is passed on as a plain pointer, so it must outlive the effect; null
    // selects the world's.
    effect->Setup(bundle, emitter, options_.game.random);
    // Hidden until the game shows it with SetVisible.
    holder->SetActive(false);
    return effect;
  }

  void BuildSound() {
    auto sound = world_.CreateObject("Jackpot Sound", root_.get());
    // Music and effects have a source each, so the looping music keeps its own clip and volume
    // while effects play.
    parts_.bgmSource = sound->AddComponent<Runtime::AudioSource>();
    parts_.bgmSource->SetClip(content_.music);
    parts_.bgmSource->SetLoop(true);
    parts_.bgmSource->SetVolume(0.6f);
    parts_.sfxSource = sound->AddComponent<Runtime::AudioSource>();
    parts_.sfx = content_.clips;
  }

  Runtime::World& world_;
  // Held by reference for the length of Build; the textures, bundles and clips that the parts need
  // are shared pointers and outlast it.
  const JackpotContent& content_;
  JackpotSceneOptions options_;
  Runtime::ObjectPtr root_;
  Object* canvasObject_ = nullptr;
  std::shared_ptr<JackpotLayout> layout_;
  JackpotParts parts_;
};

}  // namespace

// Returns null when the game refuses its parts, for example with fewer than two symbols loaded.
std::shared_ptr<Jackpot> JackpotScene::Build(Runtime::World& world, const JackpotContent& content,
                                             JackpotSceneOptions options) {
  return Builder(world, content, options).Build();
}

}  // namespace Scenara::Player::DramaApp
