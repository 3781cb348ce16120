#pragma once
// Jackpot: the app's minigame, a three-reel slot machine on its own canvas and camera. The server
// decides every play: a tap asks the owner for a result (points and the symbol to show) through
// the request action given at the start; the reels then spin, the next three taps stop them one
// by one, and they land on symbols that agree with the result (three equal symbols for a win, no
// equal neighbours for a loss). A win or a loss effect plays on the game's own timeline; the tap
// after it ends the play. Fades, effects and the reels' landings all run on timelines stepped by
// the game's per-frame step, so a fake clock drives them exactly.
//
// A play left before its end (the back key, Stop) carries on where it was when the game is opened
// again: reels that had landed keep their symbols, spinning ones spin on. Only a game that is idle
// or waiting for its result starts with fresh reels.
//
// The component sits on the game's object, which is hidden while the game is closed; its parts
// (JackpotParts) are objects and components of the same world, made by the scene builder
// (JackpotScene.h) or by a test. Setup checks them and registers the game with the minigame
// registry; a game with fewer than two symbols, not one name per symbol, or not three reel windows
// of some width is refused with one error and never registered. Main thread only.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/minigame/JackpotParticles.h"
#include "app/minigame/JackpotReel.h"
#include "app/minigame/Minigame.h"
#include "app/minigame/MinigameRegistry.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Component.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/Random.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime::UI {
class Graphic;
class Image;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::DramaApp {

enum class JackpotPhase { Idle, Requesting, StopReel1, StopReel2, StopReel3, Settling, Result };
const char* JackpotPhaseName(JackpotPhase phase);

// The scene parts of the game. Every part but the symbols, their names and the reel windows may be
// absent (a test's bare scene); the game then leaves that part alone.
struct JackpotParts {
  Runtime::ObjectPtr canvas;                   // activated when the game is set up
  std::shared_ptr<Runtime::Camera> camera;     // enabled only while the game is open
  Runtime::ObjectPtr exitBtn;                  // hidden during a play
  std::shared_ptr<Runtime::UI::Text> availableText, unavailableText, loseText, pointsText, winPoints;
  std::shared_ptr<Runtime::UI::Image> fade, bkg, chestClosed, chestOpened, muteBtn, unmuteBtn;
  std::array<std::shared_ptr<Runtime::UI::Image>, 4> glows;
  std::vector<std::shared_ptr<Runtime::Texture>> slotImages;  // symbol i is texture i
  std::vector<std::string> slotNames;                          // matched against the server's symbol
  std::vector<Runtime::ObjectPtr> slotRects;                   // the three reel windows
  std::shared_ptr<JackpotParticles> coins, stars;
  std::shared_ptr<Runtime::AudioSource> bgmSource, sfxSource;
  std::vector<std::shared_ptr<Runtime::AudioClip>> sfx;       // found by clip name
};

struct JackpotOptions {
  Runtime::Random* random = nullptr;            // reel speeds and symbol draws; the world's when none
  Runtime::Preferences* preferences = nullptr;  // "jackpot.mute"; the running application's when none
  MinigameRegistry* registry = nullptr;         // the world's when none
};

class Jackpot : public Runtime::Component, public Minigame {
 public:
  static constexpr const char* kName = "slot";
  static constexpr const char* kMutePreference = "jackpot.mute";
  static constexpr int kReelCount = 3;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kWinSeconds = 15.3f;
  static constexpr float kLossSeconds = 3.0f;
  static constexpr float kShade = 0.7f;

  // Takes the parts, hides the game's object, activates the canvas, makes the reels, captures the
  // values the effects start from and registers the game. False (one error logged, nothing
  // registered) when the parts cannot make a game.
  bool Setup(JackpotParts parts, JackpotOptions options = {});
  bool IsSetUp() const { return setUp_; }

  // Minigame.
  std::string GetName() const override { return kName; }
  void StartGame(MinigameResultRequest requestResult, std::function<void()> onResult,
                 std::function<void()> onExit) override;
  void Stop() override { OnExit(); }
  void SetAvailable(bool available) override;
  void SetPoints(int points) override;

  // The screen's tap.
  void OnInput() { UpdatePhase(); }
  // The exit button (and the back key, and Stop): fades out and closes, unless the game's timeline
  // is busy (a fade or an effect is playing).
  void OnExit();
  void OnMute() { SetSound(false); }
  void OnUnmute() { SetSound(true); }

  void SetWinGameObjecsVisible(bool on);
  void WinFX();
  void LostFX();
  void PlaySFX(const std::string& name);
  void SetSound(bool on);

  // State, for the app and for tests.
  JackpotPhase Phase() const { return phase_; }
  bool IsOpen() const;
  // A fade or an effect is playing (taps and exits are refused).
  bool IsBusy() const { return timeline_->GetRemainingTime() > 0.0f; }
  bool Available() const { return available_; }
  int ResultPoints() const { return resultPoints_; }
  const std::optional<std::string>& ResultSymbol() const { return resultSymbol_; }
  const std::vector<std::unique_ptr<JackpotReel>>& Reels() const { return reels_; }
  const JackpotParts& Parts() const { return parts_; }
  size_t SymbolCount() const { return parts_.slotImages.size(); }

 protected:
  void Update() override;

 private:
  void UpdatePhase();
  void OnResult(int points, std::optional<std::string> symbol);
  void RollSlot(int reel);
  int RandomSymbol();
  void Rotate(Runtime::UI::Image* first, Runtime::UI::Image* second, float speed, float dt);
  void SetYScale(Runtime::Object* object, float y);
  void SetShown(const std::shared_ptr<Runtime::UI::Graphic>& graphic, bool shown);
  void ApplyShade(bool on);
  Runtime::Preferences* Prefs();
  Runtime::Random& Rng();
  std::shared_ptr<Jackpot> Self();

  JackpotParts parts_;
  JackpotOptions options_;
  bool setUp_ = false;
  JackpotPhase phase_ = JackpotPhase::Idle;
  MinigameResultRequest requestResult_;
  std::function<void()> onResult_;
  std::function<void()> onExit_;
  bool available_ = false;
  std::vector<std::unique_ptr<JackpotReel>> reels_;
  int resultPoints_ = 0;
  std::optional<std::string> resultSymbol_;
  std::shared_ptr<TimelineAnimator> timeline_ = std::make_shared<TimelineAnimator>();
  std::map<std::string, std::shared_ptr<Runtime::AudioClip>> clips_;
  // Captured at set-up.
  Runtime::Vector3 availableScale_{1.0f, 1.0f, 1.0f};
  std::array<Runtime::Color, 4> glowColors_{};
  Runtime::Color muteColor_ = Runtime::Color::White();
  // Answers that arrive after a newer request (or after the game is gone) are dropped.
  uint64_t request_ = 0;
  bool warnedNoPreferences_ = false;
};

}  // namespace Scenara::Player::DramaApp
