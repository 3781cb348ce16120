/*
 * Runs a three-reel slot machine as a phase machine whose outcome comes from the owner, not from
 * the reels. UpdatePhase takes one step per call: it asks for a result, stops the reels one after
 * another, and after the win or loss effect reports back and returns to Idle. Update drives the
 * timeline and the reels every frame and moves the Settling phase on by itself. All fades and
 * effects share one timeline, which is reset before each new sequence. Setup must succeed before
 * anything else has an effect on play.
 */
#include "app/minigame/Jackpot.h"

#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/Time.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

namespace Scenara::Player::DramaApp {

using Runtime::Log;

namespace {

constexpr float kPi = 3.14159265358979f;
// The count's progress carries single-precision noise (650 ms of 1.3 s is 0.50000006): a product
// this close to a half counts as the half, which goes to the even integer.
constexpr double kHalfTolerance = 1e-4;

// Rounds the running count to a whole number. With 5 points at k = 0.50000006 the product is
// 2.5000003; it is taken as 2.5 and gives 2, where plain rounding would give 3.
long CountedPoints(int points, float k) {
  const double v = static_cast<double>(points) * static_cast<double>(k);
  const double below = std::floor(v);
  if (std::fabs(v - below - 0.5) < kHalfTolerance) return std::lrint(below + 0.5);
  return std::lrint(v);
}

// A loss draws until the symbol differs from the reel before; with two or more symbols that ends
// at once almost surely, and this bound keeps a broken random source from hanging the game.
constexpr int kMaxDraws = 64;

// Accepts a null object, so optional parts need no check at the call, and leaves an object alone
// that is already in the wanted state.
void ShowObject(Runtime::Object* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

template <class C>
Runtime::Object* ObjectOf(const std::shared_ptr<C>& component) {
  return component ? component->GetObject() : nullptr;
}

}  // namespace

const char* JackpotPhaseName(JackpotPhase phase) {
  switch (phase) {
    case JackpotPhase::Idle: return "Idle";
    case JackpotPhase::Requesting: return "Requesting";
    case JackpotPhase::StopReel1: return "StopReel1";
    case JackpotPhase::StopReel2: return "StopReel2";
    case JackpotPhase::StopReel3: return "StopReel3";
    case JackpotPhase::Settling: return "Settling";
    case JackpotPhase::Result: return "Result";
  }
  return "?";
}

// ---- set-up -------------------------------------------------------------------------------------

bool Jackpot::Setup(JackpotParts parts, JackpotOptions options) {
  // All checks come before the first change to the members, so a refused set-up leaves the machine
  // as it was and Setup can be called again with other parts.
  auto refuse = [](const std::string& why) {
    Log::Error("Jackpot: " + why + "; the slot machine is not registered");
    return false;
  };
  if (setUp_) return refuse("it was set up already");
  if (!GetObject()) return refuse("it is not on an object");
  const size_t n = parts.slotImages.size();
  // A losing reel must differ from the one before it, which is impossible with a single symbol.
  if (n < 2) return refuse("it needs at least two symbols, and has " + std::to_string(n));
  for (size_t i = 0; i < n; ++i) {
    if (!parts.slotImages[i]) return refuse("symbol " + std::to_string(i) + " has no picture");
  }
  if (parts.slotNames.size() != n) {
    return refuse("it has " + std::to_string(n) + " symbols but " + std::to_string(parts.slotNames.size()) +
                  " symbol names");
  }
  if (parts.slotRects.size() != static_cast<size_t>(kReelCount)) {
    return refuse("it needs " + std::to_string(kReelCount) + " reel windows, and has " +
                  std::to_string(parts.slotRects.size()));
  }
  for (size_t i = 0; i < parts.slotRects.size(); ++i) {
    const Runtime::Object* window = parts.slotRects[i].get();
    const Runtime::RectTransform* rect = window ? window->GetRectTransform() : nullptr;
    // Written as a negated comparison so that a width that is not a number is refused along with
    // zero and negative ones.
    if (!rect || !(rect->Size().x > 0.0f)) return refuse("reel window " + std::to_string(i) + " has no width");
  }

  parts_ = std::move(parts);
  options_ = options;
  // The machine's own object is the open/closed switch that IsOpen reads. The canvas is switched
  // on here once, and the camera stays off until StartGame.
  ShowObject(GetObject(), false);
  ShowObject(parts_.canvas.get(), true);
  if (parts_.camera) parts_.camera->SetEnabled(false);
  // Reads the pictures from parts_, because parts was moved from above.
  for (const auto& window : parts_.slotRects) reels_.push_back(std::make_unique<JackpotReel>(*window, parts_.slotImages));

  // The scale and colours the parts come with are kept as base values. Later effects compute from
  // them, so repeated pulses, glows and shading don't add up.
  if (Runtime::Object* text = ObjectOf(parts_.availableText)) availableScale_ = text->GetTransform().LocalScale();
  for (size_t i = 0; i < parts_.glows.size(); ++i) {
    if (parts_.glows[i]) glowColors_[i] = parts_.glows[i]->GetColor();
  }
  if (parts_.muteBtn) muteColor_ = parts_.muteBtn->GetColor();
  for (const auto& clip : parts_.sfx) {
    if (clip) clips_.emplace(clip->Name(), clip);  // the first clip of a name wins
  }

  MinigameRegistry& registry = options_.registry ? *options_.registry : MinigameRegistry::Shared();
  // The registry gets a pointer to the Minigame side that shares ownership with this component, so
  // a registered entry keeps the component alive.
  registry.Register(std::shared_ptr<Minigame>(Self(), static_cast<Minigame*>(this)));
  setUp_ = true;
  return true;
}

// Works only while a shared_ptr owns this component; shared_from_this throws otherwise.
std::shared_ptr<Jackpot> Jackpot::Self() { return std::static_pointer_cast<Jackpot>(shared_from_this()); }

Runtime::Random& Jackpot::Rng() { return options_.random ? *options_.random : Runtime::Random::Shared(); }

// Preferences passed in the options win over the running application's. With neither the result is
// null, which callers must check, and the warning is logged once.
Runtime::Preferences* Jackpot::Prefs() {
  if (options_.preferences) return options_.preferences;
  if (Runtime::Application* app = Runtime::Application::Current()) return &app->GetPreferences();
  if (!warnedNoPreferences_) {
    warnedNoPreferences_ = true;
    Log::Warning("Jackpot: no stored preferences (no application runs); the sound setting is not kept");
  }
  return nullptr;
}

bool Jackpot::IsOpen() const { return GetObject() && GetObject()->ActiveSelf(); }

// ---- Minigame -----------------------------------------------------------------------------------

void Jackpot::StartGame(MinigameResultRequest requestResult, std::function<void()> onResult,
                        std::function<void()> onExit) {
  if (!setUp_) {
    Log::Error("Jackpot: the slot machine was started before it was set up");
    return;
  }
  // The callbacks are replaced on every start, also when an unfinished play carries on, so that
  // play reports to the latest owner.
  requestResult_ = std::move(requestResult);
  onResult_ = std::move(onResult);
  onExit_ = std::move(onExit);
  if (parts_.camera) parts_.camera->SetEnabled(true);
  ShowObject(GetObject(), true);
  if (parts_.bgmSource && parts_.bgmSource->IsActiveAndEnabled()) parts_.bgmSource->Play();

  ShowObject(ObjectOf(parts_.loseText), false);
  SetWinGameObjecsVisible(false);

  ShowObject(ObjectOf(parts_.fade), true);
  timeline_->Reset();
  // The cover's alpha is 1 - k: opaque at k = 0, 0.75 at k = 0.25 and clear at k = 1.
  timeline_->AddLerp(std::nullopt, 0.0f, kFadeSeconds, [this](float k) {
    if (!parts_.fade) return;
    Runtime::Color c = parts_.fade->GetColor();
    c.a = 1.0f - k;
    parts_.fade->SetColor(c);
  });
  // Placed at the timeline's end so that the cover is hidden only after its fade.
  timeline_->AddEvent(std::nullopt, timeline_->GetEndTime(), [this](float) { ShowObject(ObjectOf(parts_.fade), false); });

  // A play left in one of its reel phases carries on with the reels as they were: reset them and
  // landed reels would show symbol 0, spinning ones would stand still, and the next reel's symbol
  // choice would find no symbol on the reel before it.
  if (phase_ == JackpotPhase::Idle || phase_ == JackpotPhase::Requesting) {
    for (const auto& reel : reels_) reel->Reset();
  }

  const Runtime::Preferences* prefs = Prefs();
  // Sound is on unless the stored value is 1, so missing preferences or a missing entry mean on.
  // SetSound also writes the value back.
  SetSound(!(prefs && prefs->GetInt(kMutePreference, 0) == 1));
}

void Jackpot::SetAvailable(bool available) {
  // Kept as well as shown, because the Idle phase refuses a new play without it and the Result
  // phase uses it to decide whether the text returns.
  available_ = available;
  ShowObject(ObjectOf(parts_.availableText), available);
  ShowObject(ObjectOf(parts_.unavailableText), !available);
}

void Jackpot::SetPoints(int points) {
  if (parts_.pointsText) parts_.pointsText->SetText(std::to_string(points));
}

// ---- phases -------------------------------------------------------------------------------------

void Jackpot::UpdatePhase() {
  if (!setUp_ || IsBusy()) return;
  switch (phase_) {
    case JackpotPhase::Idle: {
      // Without availability or either callback the press does nothing: no sound, no phase change.
      if (!available_ || !requestResult_ || !onResult_) return;
      PlaySFX("click003");
      // Clears the last play's outcome, so that an old win or symbol cannot steer this one.
      resultPoints_ = -1;
      resultSymbol_.reset();
      // Set before the request goes out, since the answer may arrive inside the call and OnResult
      // accepts it only in Requesting.
      phase_ = JackpotPhase::Requesting;
      ShowObject(parts_.exitBtn.get(), false);
      ShowObject(ObjectOf(parts_.availableText), false);
      // Each play has its own number. If play 1 is answered a second time while play 2 waits, that
      // answer carries 1 against a current 2 and is dropped.
      const uint64_t request = ++request_;
      // The weak pointer lets the machine be destroyed while a request is outstanding; the late
      // answer is then only logged.
      std::weak_ptr<Jackpot> weak = Self();
      MinigameResultRequest ask = requestResult_;  // the owner may start the game again meanwhile
      ask([weak, request](int points, std::optional<std::string> symbol) {
        if (auto self = weak.lock()) {
          if (request == self->request_) return self->OnResult(points, std::move(symbol));
        }
        Log::Warning("Jackpot: a play's result came after its play had ended; it is ignored");
      });
      return;
    }
    case JackpotPhase::Requesting:
      return;
    case JackpotPhase::StopReel1:
      RollSlot(0);
      phase_ = JackpotPhase::StopReel2;
      return;
    case JackpotPhase::StopReel2:
      RollSlot(1);
      phase_ = JackpotPhase::StopReel3;
      return;
    case JackpotPhase::StopReel3:
      RollSlot(2);
      phase_ = JackpotPhase::Settling;
      return;
    case JackpotPhase::Settling:
      // Update calls this phase every frame, so the effect starts without another press once the
      // last reel, the last to be told to stop, has come to rest.
      if (reels_.back()->IsRolling()) return;
      phase_ = JackpotPhase::Result;
      // Zero and negative points both count as a loss.
      if (resultPoints_ < 1) LostFX();
      else WinFX();
      return;
    case JackpotPhase::Result: {
      // The machine is back in Idle with its display cleared before the owner hears of it, so the
      // owner may start the game from the callback.
      phase_ = JackpotPhase::Idle;
      ShowObject(parts_.exitBtn.get(), true);
      if (available_) ShowObject(ObjectOf(parts_.availableText), true);
      ShowObject(ObjectOf(parts_.loseText), false);
      SetWinGameObjecsVisible(false);
      // Called through a copy, because the callback may call StartGame, which replaces onResult_
      // while it would still be running.
      std::function<void()> done = onResult_;
      if (done) done();
      return;
    }
  }
}

void Jackpot::OnResult(int points, std::optional<std::string> symbol) {
  // The request number can't catch two answers to the same play, as both carry the current one;
  // the phase does, since the first answer has already left Requesting.
  if (phase_ != JackpotPhase::Requesting) {
    Log::Warning("Jackpot: a second result for one play is ignored");
    return;
  }
  resultPoints_ = points;
  resultSymbol_ = std::move(symbol);
  phase_ = JackpotPhase::StopReel1;
  for (const auto& reel : reels_) reel->Spin(Rng().Range(0.9f, 1.1f));
}

int Jackpot::RandomSymbol() { return Rng().Range(0, static_cast<int>(SymbolCount())); }

// On a win all reels show the named symbol. On a loss each reel only has to differ from the one
// before it: 2, 0, 2 is possible, but three alike are not.
void Jackpot::RollSlot(int i) {
  PlaySFX("click001");
  const int n = static_cast<int>(SymbolCount());
  // The first reel has no neighbour and gets -1, which no symbol index equals.
  const int previous = i >= 1 ? reels_[static_cast<size_t>(i - 1)]->Target() : -1;
  int symbol = -1;
  if (resultPoints_ >= 1) {
    if (resultSymbol_ && !resultSymbol_->empty()) {
      for (int k = 0; k < n; ++k) {
        if (parts_.slotNames[static_cast<size_t>(k)] == *resultSymbol_) {
          symbol = k;
          break;
        }
      }
    }
    // A win whose symbol is missing, empty or unknown still lines up: the first reel draws at
    // random and the later ones copy their neighbour.
    if (symbol < 0 && i >= 1 && previous >= 0) symbol = previous;
  }
  if (symbol < 0) {
    symbol = RandomSymbol();
    // The draw above counts as the first, so at most 64 are made.
    for (int draws = 1; symbol == previous && draws < kMaxDraws; ++draws) symbol = RandomSymbol();
    // The fallback takes the next symbol and wraps around: with 4 symbols, 3 becomes (3 + 1) % 4 =
    // 0.
    if (symbol == previous) symbol = (previous + 1) % n;
  }
  reels_[static_cast<size_t>(i)]->RollTo(symbol, [this] { PlaySFX("click002"); });
}

void Jackpot::OnExit() {
  // A second exit during the fade-out depends on IsBusy to be refused, because the object stays
  // active, and IsOpen true, until the fade ends.
  if (!setUp_ || !IsOpen() || IsBusy()) return;
  ShowObject(ObjectOf(parts_.fade), true);
  timeline_->Reset();
  timeline_->AddLerp(std::nullopt, 0.0f, kFadeSeconds, [this](float k) {
    if (!parts_.fade) return;
    Runtime::Color c = parts_.fade->GetColor();
    c.a = k;
    parts_.fade->SetColor(c);
  });
  // Hides the machine and turns its camera off before telling the owner. The phase is left as it
  // is, so a play in progress can be resumed by the next StartGame.
  timeline_->AddEvent(std::nullopt, timeline_->GetEndTime(), [this](float) {
    ShowObject(GetObject(), false);
    if (parts_.camera) parts_.camera->SetEnabled(false);
    // Copied for the same reason as onResult_: the owner may start the game again from inside it.
    std::function<void()> exit = onExit_;
    if (exit) exit();
  });
}

// ---- effects ------------------------------------------------------------------------------------

void Jackpot::SetShown(const std::shared_ptr<Runtime::UI::Graphic>& graphic, bool shown) {
  ShowObject(ObjectOf(graphic), shown);
}

void Jackpot::ApplyShade(bool on) {
  // Starts from the stored colour, so calling this twice shades once. Both buttons take the mute
  // button's colour, and alpha is kept.
  Runtime::Color c = muteColor_;
  if (on) c = {c.r * kShade, c.g * kShade, c.b * kShade, c.a};
  if (parts_.muteBtn) parts_.muteBtn->SetColor(c);
  if (parts_.unmuteBtn) parts_.unmuteBtn->SetColor(c);
}

void Jackpot::SetWinGameObjecsVisible(bool on) {
  if (parts_.bkg) parts_.bkg->SetColor(on ? Runtime::Color{kShade, kShade, kShade, 1.0f} : Runtime::Color::White());
  ApplyShade(on);
  for (const auto& glow : parts_.glows) SetShown(glow, on);
  // Chests, points and stars are hidden for on as well as off; WinFX reveals each at its own time.
  SetShown(parts_.chestClosed, false);
  SetShown(parts_.chestOpened, false);
  SetShown(parts_.winPoints, false);
  if (parts_.stars) parts_.stars->SetVisible(false);
  if (parts_.coins) {
    parts_.coins->SetVisible(on);
    // The coins are made visible early but without emission, which WinFX starts at 5 s.
    if (on) parts_.coins->StopEmission();
  }
}

void Jackpot::SetYScale(Runtime::Object* object, float y) {
  if (!object) return;
  Runtime::Transform& t = object->GetTransform();
  const Runtime::Vector3 s = t.LocalScale();
  t.SetLocalScale({s.x, y, s.z});
}

void Jackpot::WinFX() {
  Runtime::Object* chestClosed = ObjectOf(parts_.chestClosed);
  Runtime::Object* chestOpened = ObjectOf(parts_.chestOpened);
  Runtime::Object* winPoints = ObjectOf(parts_.winPoints);
  // Times are seconds from the start of the effect: glow from 0, closed chest from 3, coins at 5,
  // shaking from 6 to 10, open chest at 11, points counted from 12 to 13.3, then a final swell and
  // the stars.
  TimelineAnimator& t = *timeline_;
  t.Reset();
  t.AddEvent(std::nullopt, 0.0f, [this](float) {
    PlaySFX("charge001");
    SetWinGameObjecsVisible(true);
  });
  // EaseOutBack runs past 1 before it settles, so the glows briefly exceed their stored colours
  // and end on them.
  t.AddLerp(std::nullopt, 0.0f, 3.0f, EaseType::EaseOutBack, [this](float k) {
    for (size_t i = 0; i < parts_.glows.size(); ++i) {
      if (parts_.glows[i]) parts_.glows[i]->SetColor(glowColors_[i] * k);
    }
  });
  t.AddEvent(std::nullopt, 3.0f, [this, chestClosed](float) {
    PlaySFX("win001");
    ShowObject(chestClosed, true);
  });
  t.AddLerp(std::nullopt, 3.0f, 2.0f, EaseType::EaseOutElastic, [this, chestClosed](float k) { SetYScale(chestClosed, k); });
  t.AddEvent(std::nullopt, 5.0f, [this](float) {
    if (!parts_.coins) return;
    parts_.coins->SetVisible(true);
    parts_.coins->StartEmission();
  });
  t.AddEvent(std::nullopt, 6.0f, [this](float) { PlaySFX("coins001"); });
  t.AddLerp(std::nullopt, 6.0f, 4.0f, [this, chestClosed](float k) {
    // The sine is zero at every sixteenth of k, which gives 16 bounces up to 1.1 in four seconds.
    // It ends at height 1, where the next step begins.
    SetYScale(chestClosed, 1.0f + 0.1f * std::fabs(std::sin(16.0f * kPi * k)));
  });
  // Squashes the closed chest to half height; the open one starts at 0.5 too, so the swap at 11 s
  // shows no jump.
  t.AddLerp(std::nullopt, 10.0f, 1.0f, EaseType::EaseInBack,
            [this, chestClosed](float k) { SetYScale(chestClosed, 1.0f - 0.5f * k); });
  t.AddEvent(std::nullopt, 11.0f, [this, chestClosed, chestOpened, winPoints](float) {
    PlaySFX("chest001");
    ShowObject(chestClosed, false);
    ShowObject(chestOpened, true);
    if (parts_.winPoints) parts_.winPoints->SetText("0 pts");
    ShowObject(winPoints, true);
  });
  t.AddLerp(std::nullopt, 11.0f, 1.0f, EaseType::EaseOutBack,
            [this, chestOpened](float k) { SetYScale(chestOpened, 0.5f + 0.5f * k); });
  t.AddEvent(std::nullopt, 12.0f, [this](float) { PlaySFX("coins001"); });
  t.AddLerp(std::nullopt, 12.0f, 1.3f, [this, winPoints](float k) {
    const float points = static_cast<float>(resultPoints_);
    if (parts_.winPoints) parts_.winPoints->SetText(std::to_string(CountedPoints(resultPoints_, k)) + " pts");
    // The text swells once per point and is back at height 1 whenever points * k is whole: 3
    // points give three swells.
    SetYScale(winPoints, 1.0f + 0.1f * std::fabs(std::sin(kPi * points * k)));
  });
  // Stretches the text to 1.5, and the lerp at 14.3 s starts from 1.5 and brings it back to 1.
  t.AddLerp(std::nullopt, 13.3f, 1.0f, EaseType::EaseInExpo,
            [this, winPoints](float k) { SetYScale(winPoints, 1.0f + 0.5f * k); });
  t.AddEvent(std::nullopt, 14.3f, [this](float) { PlaySFX("click002"); });
  t.AddLerp(std::nullopt, 14.3f, 1.0f, EaseType::EaseOutExpo,
            [this, winPoints](float k) { SetYScale(winPoints, 1.5f - 0.5f * k); });
  t.AddEvent(std::nullopt, kWinSeconds, [this](float) {
    PlaySFX("win003");
    if (!parts_.stars) return;
    parts_.stars->SetVisible(true);
    parts_.stars->StartEmission();
  });
}

void Jackpot::LostFX() {
  Runtime::Object* loseText = ObjectOf(parts_.loseText);
  timeline_->Reset();
  timeline_->AddEvent(std::nullopt, 0.0f, [loseText](float) { ShowObject(loseText, true); });
  timeline_->AddLerp(std::nullopt, 0.0f, kLossSeconds, EaseType::EaseOutBack, [loseText](float k) {
    // Turns the text from edge-on to facing the viewer: 90 degrees at k = 0, 45 at k = 0.5, 0 at k
    // = 1.
    if (loseText) loseText->GetTransform().SetLocalEulerAngles({0.0f, (1.0f - k) * 90.0f, 0.0f});
  });
}

// ---- sound --------------------------------------------------------------------------------------

void Jackpot::PlaySFX(const std::string& name) {
  // A muted source, a missing source and a name without a clip are all silent, so effects can ask
  // for sounds without checking.
  if (!parts_.sfxSource || !parts_.sfxSource->IsActiveAndEnabled()) return;
  auto it = clips_.find(name);
  if (it == clips_.end()) return;
  parts_.sfxSource->PlayOneShot(it->second);
}

void Jackpot::SetSound(bool on) {
  // The mute button shows while sound is on and the unmute button while it is off, so the visible
  // one offers the opposite state.
  SetShown(parts_.muteBtn, on);
  SetShown(parts_.unmuteBtn, !on);
  if (parts_.sfxSource) parts_.sfxSource->SetEnabled(on);
  if (parts_.bgmSource) {
    // Enabled before the check below, which would otherwise fail on a source that had been muted.
    parts_.bgmSource->SetEnabled(on);
    if (on && parts_.bgmSource->IsActiveAndEnabled()) parts_.bgmSource->Play();
  }
  if (Runtime::Preferences* prefs = Prefs()) {
    // The stored value is inverted: 1 means muted.
    prefs->SetInt(kMutePreference, on ? 0 : 1);
    if (!prefs->Save()) Log::Warning("Jackpot: the sound setting could not be stored");
  }
}

// ---- per-frame step -----------------------------------------------------------------------------

void Jackpot::Rotate(Runtime::UI::Image* first, Runtime::UI::Image* second, float speed, float dt) {
  Runtime::Object* a = first ? first->GetObject() : nullptr;
  // A hidden glow costs nothing: neither it nor its partner is turned.
  if (!a || !a->ActiveInHierarchy()) return;
  Runtime::Transform& t = a->GetTransform();
  if (dt != 0.0f) t.SetLocalRotationZ(t.LocalRotationZ() + dt * speed);
  Runtime::Object* b = second ? second->GetObject() : nullptr;
  // The second glow copies the first one's angles instead of adding its own step, so the pair
  // can't drift apart. It is written only when it differs.
  if (b && !(b->GetTransform().LocalEulerAngles() == t.LocalEulerAngles()))
    b->GetTransform().SetLocalEulerAngles(t.LocalEulerAngles());
}

void Jackpot::Update() {
  if (!setUp_) return;
  const float dt = Runtime::Time::DeltaTime();
  if (Runtime::Object* text = ObjectOf(parts_.availableText)) {
    // The app's game clock: a scripted run that holds time while it waits for the server repeats.
    const float pulse = 0.9f + 0.1f * std::sin(1.5f * static_cast<float>(Runtime::Time::GameTime()));
    // Written only on a change: a still frame (time held) leaves the canvas untouched.
    const Runtime::Vector3 scale = availableScale_ * pulse;
    if (!(text->GetTransform().LocalScale() == scale)) text->GetTransform().SetLocalScale(scale);
  }
  // The timeline runs before the phase check and the reels after it, so a reel that comes to rest
  // in this frame's Step is noticed in the next frame.
  timeline_->TimelineUpdate(dt);
  if (phase_ == JackpotPhase::Settling) UpdatePhase();
  // The two pairs turn in opposite directions at different speeds.
  Rotate(parts_.glows[0].get(), parts_.glows[2].get(), 13.3f, dt);
  Rotate(parts_.glows[1].get(), parts_.glows[3].get(), -17.1f, dt);
  for (const auto& reel : reels_) reel->Step(dt);
  if (Runtime::Input::BackKeyDown()) OnExit();
}

}  // namespace Scenara::Player::DramaApp
