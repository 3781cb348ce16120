#pragma once
// A slot machine on a bare canvas for logic tests: small symbol textures named like the real ones,
// three reel windows, the texts, images, buttons, sound sources and clips the game uses, a seeded
// random source, stored preferences in a temp folder and a world on a stepped clock. The owner's
// side (the app controller's request, result and exit actions) is recorded. No drawing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/minigame/Jackpot.h"
#include "content/TempFolder.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Player::DramaApp::Testing {

inline const std::vector<std::string>& SymbolNames() {
  static const std::vector<std::string> names = {"cherry", "heart", "lemon", "rabbit", "Corvel", "kun", "chan", "seven"};
  return names;
}

inline const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names = {"click001", "click002", "click003", "charge001",
                                                 "win001",   "coins001", "chest001", "win003"};
  return names;
}

// Coins: an endless stream; stars: one burst.
inline constexpr const char* kAtlas =
    R"({"frames": {"dot": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"w": 4, "h": 4},
       "pivot": {"x": 0.5, "y": 0.5}}}, "meta": {"image": "white.png"}})";
inline constexpr const char* kBundle = R"({"emitters": [
    {"id": 1, "name": "coins", "infinite": true, "spawnFrequencyMin": 0.1, "spawnFrequencyMax": 0.1,
     "spawnCountMin": 2, "spawnCountMax": 3,
     "particleSettings": {"componentID": "dot", "durationMin": 1, "durationMax": 1,
                          "componentParams": {"anchorX": 0.5, "anchorY": 0.5}}},
    {"id": 2, "name": "stars", "duration": 0, "spawnCountMin": 5, "spawnCountMax": 6,
     "particleSettings": {"componentID": "dot", "durationMin": 1, "durationMax": 1,
                          "componentParams": {"anchorX": 0.5, "anchorY": 0.5}}}]})";

class JackpotRig {
 public:
  // Timeline-exact frame lengths: the timeline counts whole milliseconds per frame.
  static constexpr double kTick10 = 0.0100001;
  static constexpr double kTick1 = 0.0010001;

  explicit JackpotRig(uint64_t seed = 7, std::vector<std::string> names = SymbolNames())
      : clock(std::make_shared<Runtime::SteppedClock>()),
        world(clock),
        random(seed),
        prefs(std::make_unique<Runtime::Preferences>(folder.Path() / "preferences.json")) {
    gameObject = world.CreateObject("Jackpot");
    game = gameObject->AddComponent<Jackpot>();
    parts = MakeParts(std::move(names));
    canvasObject->SetParent(gameObject.get(), false);
  }

  JackpotParts MakeParts(std::vector<std::string> names) {
    JackpotParts p;
    auto canvas = Runtime::UI::CreateCanvas(world, "Jackpot canvas");
    canvasObject = canvas->GetObject();
    Runtime::Object& root = *canvasObject;
    p.canvas = canvasObject->shared_from_this();
    auto image = [&](const std::string& name) { return Runtime::UI::AddImage(root, name, Runtime::Color::White()); };
    auto text = [&](const std::string& name) { return Runtime::UI::AddText(root, name, name); };
    p.bkg = image("bkg");
    for (size_t i = 0; i < p.glows.size(); ++i) {
      p.glows[i] = image("glow" + std::to_string(i));
      p.glows[i]->SetColor({1.0f, 0.8f, 0.2f, 0.9f});
    }
    for (size_t i = 0; i < names.size(); ++i) {
      auto t = Runtime::Texture::Create(8, 8, Runtime::TextureFormat::RGBA32);
      t->SetName(names[i]);
      p.slotImages.push_back(t);
    }
    p.slotNames = names;
    for (int i = 0; i < Jackpot::kReelCount; ++i) {
      auto window = Runtime::UI::CreateUiObject("reel" + std::to_string(i), &root);
      window->GetRectTransform()->SetSizeDelta({100, 150});
      p.slotRects.push_back(window);
    }
    p.chestClosed = image("chestClosed");
    p.chestOpened = image("chestOpened");
    p.availableText = text("available");
    p.unavailableText = text("unavailable");
    p.loseText = text("lose");
    p.pointsText = text("points");
    p.winPoints = text("winPoints");
    p.muteBtn = image("mute");
    p.muteBtn->SetColor({0.5f, 1.0f, 1.0f, 0.8f});
    p.unmuteBtn = image("unmute");
    p.exitBtn = Runtime::UI::CreateUiObject("exit", &root);
    p.fade = image("fade");
    p.fade->SetColor(Runtime::Color::Black());
    auto bundle = Particles::ParticleBundle::FromDocuments(kBundle, kAtlas, Runtime::Texture::White());
    for (auto [field, emitter] : {std::pair{&p.coins, "coins"}, std::pair{&p.stars, "stars"}}) {
      auto holder = Runtime::UI::CreateUiObject(emitter, &root);
      *field = holder->AddComponent<JackpotParticles>();
      (*field)->Setup(bundle, emitter, &random);
    }
    auto sound = world.CreateObject("sound", canvasObject);
    p.bgmSource = sound->AddComponent<Runtime::AudioSource>();
    p.bgmSource->SetClip(Clip("music"));
    p.bgmSource->SetLoop(true);
    p.sfxSource = sound->AddComponent<Runtime::AudioSource>();
    for (const auto& name : ClipNames()) p.sfx.push_back(Clip(name));
    return p;
  }

  static std::shared_ptr<Runtime::AudioClip> Clip(const std::string& name) {
    return Runtime::AudioClip::FromSamples(name, 1, 8000, std::vector<float>(800, 0.25f));
  }

  // Sets the game up with the rig's random source, preferences and registry.
  bool Setup() { return game->Setup(parts, {&random, prefs.get(), &registry}); }

  // Opens the game through the registry with the recording owner.
  void Open() {
    registry.StartGame(
        Jackpot::kName, [this](MinigameResultCallback answer) { pending = std::move(answer); ++requests; },
        [this] { ++results; }, [this] { ++exits; });
  }
  void Answer(int points, std::optional<std::string> symbol) {
    ASSERT_TRUE(pending) << "no request is waiting";
    MinigameResultCallback answer = std::move(pending);
    pending = nullptr;
    answer(points, std::move(symbol));
  }

  void Frame(double dt) {
    clock->Advance(dt);
    world.Step(dt);
  }
  // Runs frames until the game's own clocks have moved by ms milliseconds.
  void AdvanceMs(int ms) {
    for (; ms >= 10; ms -= 10) Frame(kTick10);
    for (; ms > 0; --ms) Frame(kTick1);
  }
  void Seconds(double s) { AdvanceMs(static_cast<int>(s * 1000.0 + 0.5)); }
  void Tap() { game->OnInput(); }
  void BackKey() {
    Runtime::InputSnapshot input = world.GetInput();
    input.keysDown = {Runtime::Key::Escape};
    world.SetInput(input);
    Frame(kTick10);
    input.keysDown.clear();
    world.SetInput(input);
  }
  // From an open, idle game: a tap, the answer, three taps; returns once the third reel has landed
  // and the result effect began (its timeline at 0).
  void PlayToResult(int points, std::optional<std::string> symbol) {
    Tap();
    Answer(points, std::move(symbol));
    for (int reel = 0; reel < 3; ++reel) Tap();
    for (int guard = 0; guard < 500 && game->Phase() != JackpotPhase::Result; ++guard) Frame(kTick10);
    ASSERT_EQ(game->Phase(), JackpotPhase::Result);
  }
  std::vector<int> Targets() const {
    std::vector<int> out;
    for (const auto& reel : game->Reels()) out.push_back(reel->Target());
    return out;
  }

  // The clips played as one-shots so far, in order (the mixer keeps them: nothing mixes here).
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    auto mixer = parts.sfxSource->Mixer();
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    for (const auto& v : mixer->VoicesLocked())
      if (v.oneShot && v.clip) out.push_back(v.clip->Name());
    return out;
  }
  bool Shown(const std::shared_ptr<Runtime::UI::Graphic>& g) const { return g->GetObject()->ActiveSelf(); }

  Player::Testing::TempFolder folder;
  std::shared_ptr<Runtime::SteppedClock> clock;
  Runtime::World world;
  Runtime::Random random;
  std::unique_ptr<Runtime::Preferences> prefs;
  MinigameRegistry registry;
  Runtime::Object* canvasObject = nullptr;
  JackpotParts parts;
  Runtime::ObjectPtr gameObject;
  std::shared_ptr<Jackpot> game;
  MinigameResultCallback pending;
  int requests = 0, results = 0, exits = 0;
};

}  // namespace Scenara::Player::DramaApp::Testing
