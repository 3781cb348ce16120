// The slot machine on a bare canvas with a seeded random source and a stepped clock: set-up and
// its refusals, the symbol choice, the phases and their taps, leaving and reopening a play, the
// win and loss effects on the game's timeline, the per-frame decoration, the back key and sound.
#include "app/minigame/Jackpot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/minigame/JackpotRig.h"
#include "runtime/core/Log.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::JackpotRig;

int Count(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

// An open game whose fade-in has ended.
void OpenIdle(JackpotRig& rig, bool available = true) {
  // A failed assertion here ends only this helper, and the calling test goes on with a game that
  // is not open.
  ASSERT_TRUE(rig.Setup());
  rig.registry.SetAvailable(available);
  rig.Open();
  // 51 frames of 10 ms, enough to outlast the fade-in. While it runs the game is busy and refuses
  // taps.
  rig.AdvanceMs(510);
  ASSERT_FALSE(rig.game->IsBusy());
}

// Each case spoils one thing in a complete set of parts before Setup sees it, so the message can
// only come from that one check.
TEST(JackpotSetupTest, PartsThatCannotMakeAGameAreRefusedWithOneErrorAndNothingRegistered) {
  struct Case {
    const char* name;
    void (*spoil)(JackpotParts&);
    const char* message;
  } cases[] = {
      {"one symbol", [](JackpotParts& p) { p.slotImages.resize(1), p.slotNames.resize(1); }, "at least two symbols"},
      {"no symbols", [](JackpotParts& p) { p.slotImages.clear(), p.slotNames.clear(); }, "at least two symbols"},
      {"a name short", [](JackpotParts& p) { p.slotNames.pop_back(); }, "symbol names"},
      {"a missing picture", [](JackpotParts& p) { p.slotImages[3] = nullptr; }, "symbol 3 has no picture"},
      {"two reels", [](JackpotParts& p) { p.slotRects.pop_back(); }, "3 reel windows"},
      {"a reel of no width",
       [](JackpotParts& p) { p.slotRects[1]->GetRectTransform()->SetSizeDelta({0, 150}); }, "reel window 1 has no width"},
  };
  // Keeps the expected errors off the console; the capturing sink below still counts them.
  Runtime::ScopedConsoleLog quiet(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sink for each case, made before the rig, so the count of one error covers that case
    // alone.
    Runtime::CapturingLogSink log;
    JackpotRig rig;
    c.spoil(rig.parts);
    EXPECT_FALSE(rig.Setup());
    EXPECT_EQ(log.Count(Runtime::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, c.message));
    EXPECT_TRUE(rig.registry.GetNames().empty());
    EXPECT_FALSE(rig.game->IsSetUp());
    rig.Open();  // nothing is registered, so nothing opens
    // Hiding the object belongs to a successful set-up, so after a refusal it is still active.
    EXPECT_TRUE(rig.gameObject->ActiveSelf());
    EXPECT_EQ(rig.requests, 0);
  }
}

TEST(JackpotSetupTest, SetupRegistersTheHiddenGameWithItsCanvasActiveAndOneReelPerWindow) {
  JackpotRig rig;
  // Switched off beforehand to prove that Setup turns the canvas on itself. Afterwards the game's
  // object is what hides it, and opening has only that object to activate.
  rig.parts.canvas->SetActive(false);
  ASSERT_TRUE(rig.Setup());
  EXPECT_EQ(rig.registry.GetNames(), std::vector<std::string>{"slot"});
  EXPECT_FALSE(rig.gameObject->ActiveSelf());
  EXPECT_TRUE(rig.parts.canvas->ActiveSelf());
  ASSERT_EQ(rig.game->Reels().size(), 3u);
  for (const auto& reel : rig.game->Reels()) EXPECT_EQ(reel->SymbolCount(), 8u);
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Idle);
  rig.registry.SetPoints(140);
  // Points set in the registry reach the text even though the game is hidden and has not been
  // opened.
  EXPECT_EQ(rig.parts.pointsText->GetText(), "140");
}

// The expected numbers are positions in the rig's symbol list, so lemon is 2 and seven is 7. An
// unknown name, no name and an empty name all fall back to a symbol of the game's own choice,
// shown on all three reels.
TEST(JackpotSymbolTest, WinsShowThreeEqualSymbolsAndTheServerSymbolWhenTheGameKnowsIt) {
  struct Case {
    std::optional<std::string> symbol;
    int expected;  // -1: any symbol, the same on all three reels
  } cases[] = {{"lemon", 2}, {"seven", 7}, {"Corvel", 4}, {"dragon", -1}, {std::nullopt, -1}, {"", -1}};
  for (const Case& c : cases) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(c.symbol.value_or("(none)") + " seed " + std::to_string(seed));
      JackpotRig rig(seed);
      OpenIdle(rig);
      rig.PlayToResult(25, c.symbol);
      const std::vector<int> t = rig.Targets();
      EXPECT_EQ(t[0], t[1]);
      EXPECT_EQ(t[1], t[2]);
      if (c.expected >= 0) {
        EXPECT_EQ(t[0], c.expected);
      }
      // A target of -1 means no symbol has been chosen, so the fallback cases also need a real
      // index.
      EXPECT_GE(t[0], 0);
      // The target is what the reel was told to show and the centred symbol is what its position
      // shows; the two must agree after landing.
      for (const auto& reel : rig.game->Reels()) EXPECT_EQ(reel->CentredSymbol(), reel->Target());
    }
  }
}

TEST(JackpotSymbolTest, LossesNeverShowEqualNeighboursButTheOuterReelsMayMatch) {
  int outerMatches = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // With three symbols, two independent even picks would match one time in three, so a broken
    // neighbour rule could hardly get through 60 seeds.
    JackpotRig rig(seed, {"cherry", "heart", "lemon"});  // few symbols: matches would be common
    OpenIdle(rig);
    rig.PlayToResult(0, "cherry");  // a loss ignores the symbol
    const std::vector<int> t = rig.Targets();
    ASSERT_NE(t[0], t[1]) << "seed " << seed;
    ASSERT_NE(t[1], t[2]) << "seed " << seed;
    if (t[0] == t[2]) ++outerMatches;
  }
  // Shows that only neighbours are kept different. A rule that made all three reels differ would
  // pass the checks in the loop and fail here.
  EXPECT_GT(outerMatches, 0);
}

// With two symbols the only possible loss is a pattern such as cherry, heart, cherry. A rule
// asking for three different symbols would have nothing left for the third reel.
TEST(JackpotSymbolTest, TwoSymbolsAreEnoughForALoss) {
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    JackpotRig rig(seed, {"cherry", "heart"});
    OpenIdle(rig);
    rig.PlayToResult(0, std::nullopt);
    const std::vector<int> t = rig.Targets();
    EXPECT_NE(t[0], t[1]);
    EXPECT_NE(t[1], t[2]);
  }
}

TEST(JackpotPhaseTest, APlayStepsThroughItsPhasesWithTapsRefusedWhileTheTimelineRuns) {
  JackpotRig rig;
  ASSERT_TRUE(rig.Setup());
  rig.registry.SetAvailable(true);
  rig.Open();
  EXPECT_TRUE(rig.gameObject->ActiveSelf());
  // The bare rig has no camera, so the game must also open with a null one.
  EXPECT_TRUE(rig.parts.camera == nullptr || rig.parts.camera->IsEnabled());
  EXPECT_TRUE(rig.Shown(rig.parts.fade));

  // A tap during the fade-in is ignored.
  rig.AdvanceMs(200);
  EXPECT_TRUE(rig.game->IsBusy());
  rig.Tap();
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Idle);
  EXPECT_EQ(rig.requests, 0);
  // Together with the 200 ms above this makes 510 ms, just past the end of the fade-in.
  rig.AdvanceMs(310);
  EXPECT_FALSE(rig.Shown(rig.parts.fade));

  // One row for each tap: the phase it leads to and its sound. The second tap falls while the
  // request is still waiting and the last while the reels settle, so neither may change the phase
  // or play a clip.
  struct Step {
    JackpotPhase after;
    const char* clip;  // played by the tap, or none
  } steps[] = {
      {JackpotPhase::Requesting, "click003"}, {JackpotPhase::Requesting, nullptr},
      // (the answer comes here)
      {JackpotPhase::StopReel2, "click001"},  {JackpotPhase::StopReel3, "click001"},
      {JackpotPhase::Settling, "click001"},   {JackpotPhase::Settling, nullptr},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    // The owner's answer, not a tap, moves the game from Requesting to StopReel1 and sets the
    // reels spinning, each at a speed between 0.9 and 1.1.
    if (i == 2) {
      rig.Answer(10, "seven");
      EXPECT_EQ(rig.game->Phase(), JackpotPhase::StopReel1);
      for (const auto& reel : rig.game->Reels()) {
        EXPECT_GE(reel->Speed(), 0.9f);
        EXPECT_LE(reel->Speed(), 1.1f);
      }
    }
    // No frame runs between this count and the next one, so an added clip can only come from the
    // tap itself.
    const size_t before = rig.Played().size();
    rig.Tap();
    SCOPED_TRACE(i);
    EXPECT_EQ(rig.game->Phase(), steps[i].after);
    const auto played = rig.Played();
    if (steps[i].clip) {
      ASSERT_EQ(played.size(), before + 1);
      EXPECT_EQ(played.back(), steps[i].clip);
    } else {
      EXPECT_EQ(played.size(), before);
    }
    if (i == 0) {
      // The first tap hides the exit button for the length of the play, and -1 marks that no
      // result is known yet, which sets it apart from a loss with 0 points.
      EXPECT_FALSE(rig.parts.exitBtn->ActiveSelf());
      EXPECT_FALSE(rig.Shown(rig.parts.availableText));
      EXPECT_EQ(rig.game->ResultPoints(), -1);
    }
  }
  EXPECT_EQ(rig.requests, 1);

  // The result effect starts by itself once the third reel has landed.
  rig.AdvanceMs(1500);
  // No time passed between the stopping taps, so the reels run out together: 1.5 s after them the
  // game still settles, and by 1.7 s the last reel has landed.
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Settling);
  rig.AdvanceMs(200);
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Result);
  // The taps play only click003 and click001, so these clips come from the reels' own run.
  EXPECT_GE(Count(rig.Played(), "click002"), 3);
  rig.Seconds(7);
  rig.Tap();  // refused: the win effect runs
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Result);
  // 7 and 9 seconds make 16, past the 15.3 s that a win effect lasts.
  rig.Seconds(9);
  EXPECT_FALSE(rig.game->IsBusy());
  // The end of the effect does not report to the owner. The result action waits for the tap that
  // closes the play, which also brings the exit button back.
  EXPECT_EQ(rig.results, 0);
  rig.Tap();
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Idle);
  EXPECT_EQ(rig.results, 1);
  EXPECT_TRUE(rig.parts.exitBtn->ActiveSelf());
  EXPECT_TRUE(rig.Shown(rig.parts.availableText));
  for (const auto& glow : rig.parts.glows) EXPECT_FALSE(rig.Shown(glow));
  EXPECT_FALSE(rig.Shown(rig.parts.winPoints));
}

TEST(JackpotPhaseTest, NoPlayStartsWhileUnavailableOrWithoutTheOwnersActions) {
  JackpotRig rig;
  OpenIdle(rig, /*available=*/false);
  EXPECT_TRUE(rig.Shown(rig.parts.unavailableText));
  EXPECT_FALSE(rig.Shown(rig.parts.availableText));
  rig.Tap();
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Idle);
  EXPECT_EQ(rig.requests, 0);

  rig.registry.SetAvailable(true);
  // A change of availability swaps the two texts at once, while the game is open.
  EXPECT_TRUE(rig.Shown(rig.parts.availableText));
  rig.game->OnExit();
  rig.AdvanceMs(510);
  // The game does open with null actions, but with no request to make the tap has to leave it in
  // Idle instead of waiting for an answer that cannot come.
  rig.registry.StartGame(Jackpot::kName, nullptr, nullptr, nullptr);
  rig.AdvanceMs(510);
  rig.Tap();
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Idle);
}

TEST(JackpotPhaseTest, AFailedRequestKeepsTheGameRequestingWithOnlyTheBackKeyToLeave) {
  JackpotRig rig;
  OpenIdle(rig);
  rig.Tap();
  // Dropping the callback stands for the failure: the game is not told of it and goes on waiting.
  rig.pending = nullptr;  // the request failed: no answer ever comes
  for (int i = 0; i < 3; ++i) rig.Tap();
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Requesting);
  EXPECT_FALSE(rig.parts.exitBtn->ActiveSelf());
  rig.BackKey();
  rig.AdvanceMs(510);
  EXPECT_FALSE(rig.game->IsOpen());
  EXPECT_EQ(rig.exits, 1);
  // The phase carries over to the next opening.
  rig.Open();
  rig.AdvanceMs(510);
  rig.Tap();
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Requesting);
  // Neither the extra taps nor the second opening sends another request, as the first one still
  // counts as waiting.
  EXPECT_EQ(rig.requests, 1);
  EXPECT_FALSE(rig.parts.exitBtn->ActiveSelf());
}

// A play left while reel 2 was to be stopped, finished after reopening the game: the landed reel
// keeps its symbol, the others spin on, and the result obeys the symbol rule.
TEST(JackpotReopenTest, APlayLeftInStopReel2CarriesOnWithItsReelsAfterReopening) {
  // The three cases take the three ways a symbol is chosen: named by the answer, picked by the
  // game for an unknown name, and kept different from its neighbour for a loss.
  struct Case {
    const char* name;
    int points;
    std::optional<std::string> symbol;
  } cases[] = {{"win", 20, "rabbit"}, {"win of an unknown symbol", 20, "dragon"}, {"loss", 0, std::nullopt}};
  for (const Case& c : cases) {
    for (uint64_t seed : {3u, 4u, 5u, 6u}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      JackpotRig rig(seed, {"cherry", "heart", "lemon", "rabbit"});
      OpenIdle(rig);
      rig.Tap();
      rig.Answer(c.points, c.symbol);
      rig.Tap();  // reel 1 stops
      ASSERT_EQ(rig.game->Phase(), JackpotPhase::StopReel2);
      // Long enough for the first reel to land while the other two spin on.
      rig.AdvanceMs(1700);
      const int first = rig.game->Reels()[0]->Target();
      ASSERT_GE(first, 0);
      // Kept for an exact comparison after reopening: equal values show that the speeds were
      // carried over, since a new random draw would hardly repeat both.
      const float speeds[] = {rig.game->Reels()[1]->Speed(), rig.game->Reels()[2]->Speed()};
      rig.BackKey();
      rig.AdvanceMs(510);
      ASSERT_FALSE(rig.game->IsOpen());
      EXPECT_EQ(rig.exits, 1);

      rig.Open();
      rig.AdvanceMs(510);
      EXPECT_EQ(rig.game->Phase(), JackpotPhase::StopReel2);
      EXPECT_EQ(rig.game->Reels()[0]->Target(), first);
      EXPECT_EQ(rig.game->Reels()[0]->CentredSymbol(), first);
      EXPECT_EQ(rig.game->Reels()[1]->Speed(), speeds[0]);
      EXPECT_EQ(rig.game->Reels()[2]->Speed(), speeds[1]);
      EXPECT_GT(speeds[0], 0.0f);

      rig.Tap();  // the next tap stops reel 2
      EXPECT_EQ(rig.game->Phase(), JackpotPhase::StopReel3);
      rig.Tap();
      // One frame of 10 ms for each turn, so a game that never reaches its result ends the loop
      // after 5 s instead of hanging the test.
      for (int guard = 0; guard < 500 && rig.game->Phase() != JackpotPhase::Result; ++guard) rig.AdvanceMs(10);
      ASSERT_EQ(rig.game->Phase(), JackpotPhase::Result);
      const std::vector<int> t = rig.Targets();
      if (c.points > 0) {
        // Rabbit is symbol 3 in this shorter list. For the unknown name, reels 2 and 3 have to
        // repeat what reel 1 already shows, so the choice made before leaving must survive the
        // closing.
        EXPECT_EQ(t, std::vector<int>(3, c.symbol == "rabbit" ? 3 : first));
      } else {
        EXPECT_NE(t[0], t[1]);
        EXPECT_NE(t[1], t[2]);
      }
      for (const auto& reel : rig.game->Reels()) EXPECT_EQ(reel->CentredSymbol(), reel->Target());
      // Just past the two effect lengths, 15.3 s for a win and 3 s for a loss, because a tap
      // before the end would be refused.
      rig.Seconds(c.points > 0 ? 15.4 : 3.1);
      rig.Tap();
      EXPECT_EQ(rig.game->Phase(), JackpotPhase::Idle);
      EXPECT_EQ(rig.results, 1);
    }
  }
}

TEST(JackpotReopenTest, AResultArrivingWhileClosedSpinsTheReelsAndReopeningKeepsThemSpinning) {
  JackpotRig rig;
  OpenIdle(rig);
  rig.Tap();
  rig.BackKey();  // the exit button is hidden, the back key still leaves
  rig.AdvanceMs(510);
  ASSERT_FALSE(rig.game->IsOpen());
  // The callback is used while the game is closed, so it must work on the hidden object: the phase
  // moves on and the reels get their speeds at once.
  rig.Answer(30, "kun");
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::StopReel1);
  std::vector<float> speeds;
  for (const auto& reel : rig.game->Reels()) speeds.push_back(reel->Speed());
  rig.Open();
  rig.AdvanceMs(510);
  for (size_t i = 0; i < speeds.size(); ++i) {
    EXPECT_GT(speeds[i], 0.0f);
    EXPECT_EQ(rig.game->Reels()[i]->Speed(), speeds[i]);
    // A reel has no target until its stopping tap, even though the answer is already known.
    EXPECT_EQ(rig.game->Reels()[i]->Target(), -1);
  }
  for (int i = 0; i < 3; ++i) rig.Tap();
  rig.AdvanceMs(1800);
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Result);
  // Kun is at position 5 of the rig's full symbol list.
  EXPECT_EQ(rig.Targets(), std::vector<int>(3, 5));
}

TEST(JackpotReopenTest, AnIdleGameOpensWithFreshReelsAndASecondAnswerIsIgnored) {
  Runtime::ScopedConsoleLog quiet(false);
  JackpotRig rig;
  OpenIdle(rig);
  rig.PlayToResult(0, std::nullopt);
  rig.Seconds(3.1);
  rig.Tap();
  ASSERT_EQ(rig.game->Phase(), JackpotPhase::Idle);
  rig.game->OnExit();
  rig.AdvanceMs(510);
  rig.Open();
  for (const auto& reel : rig.game->Reels()) {
    // The play before was finished, so opening from Idle starts the reels over: no target and
    // position 0. A play left halfway keeps its reels instead.
    EXPECT_EQ(reel->Target(), -1);
    EXPECT_EQ(reel->Position(), 0.0f);
  }
  // An owner that answers twice: the second answer changes nothing.
  rig.AdvanceMs(510);
  MinigameResultCallback answer;
  // Stopping an idle game closes it, and after the fade-out it can be started again with other
  // actions.
  rig.registry.Stop();
  rig.AdvanceMs(510);
  rig.registry.StartGame(
      Jackpot::kName, [&](MinigameResultCallback a) { answer = a; }, [] {}, [] {});
  rig.AdvanceMs(510);
  rig.Tap();
  // The callback is called twice below, so it is kept here; the rig's Answer would move it out on
  // the first use.
  ASSERT_TRUE(answer);
  answer(5, "heart");
  // Stops the first reel, so that a second answer wrongly taken would show as a step back from
  // StopReel2 to StopReel1.
  rig.Tap();
  Runtime::CapturingLogSink log;
  answer(50, "seven");
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::StopReel2);
  EXPECT_EQ(rig.game->ResultPoints(), 5);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "second result"));
}

TEST(JackpotEffectTest, AWinOf37PointsCountsUpAndEndsAt15Point3Seconds) {
  JackpotRig rig;
  OpenIdle(rig);
  rig.PlayToResult(37, "seven");
  // Marks where the reels' clips end, so that the list at the bottom holds only what the effect
  // played.
  const size_t reelClips = rig.Played().size();
  rig.AdvanceMs(10);
  EXPECT_TRUE(rig.Shown(rig.parts.glows[0]));
  // The white background is multiplied by 0.7 in its colour channels only; alpha stays at 1.
  EXPECT_EQ(rig.parts.bkg->GetColor(), (Runtime::Color{0.7f, 0.7f, 0.7f, 1.0f}));
  EXPECT_TRUE(rig.parts.coins->IsVisible());
  // The coins are visible from the start of the effect but emit nothing until 5 s, so visibility
  // and emission are checked separately.
  EXPECT_FALSE(rig.parts.coins->IsEmitting());
  EXPECT_FALSE(rig.Shown(rig.parts.chestClosed));
  rig.AdvanceMs(4990);  // 5 s: the coins start
  EXPECT_TRUE(rig.Shown(rig.parts.chestClosed));
  EXPECT_TRUE(rig.parts.coins->IsEmitting());
  rig.AdvanceMs(1000);
  EXPECT_GT(rig.parts.coins->LiveParticles(), 0u);
  EXPECT_FALSE(rig.Shown(rig.parts.winPoints));
  rig.AdvanceMs(5000);  // 11 s
  EXPECT_TRUE(rig.Shown(rig.parts.winPoints));
  EXPECT_EQ(rig.parts.winPoints->GetText(), "0 pts");
  EXPECT_FALSE(rig.Shown(rig.parts.chestClosed));
  EXPECT_TRUE(rig.Shown(rig.parts.chestOpened));
  // The steps so far add up to 11 s, so this one ends at 12.649 s: 164 frames of 10 ms and nine of
  // 1 ms.
  rig.AdvanceMs(1649);  // halfway through the count: 18.5 rounds to the even 18
  EXPECT_EQ(rig.parts.winPoints->GetText(), "18 pts");
  rig.AdvanceMs(651);  // 13.3 s
  EXPECT_EQ(rig.parts.winPoints->GetText(), "37 pts");
  rig.AdvanceMs(1990);  // 15.29 s
  // One frame before the end. The effect has to stay busy until exactly 15.3 s, and the stars come
  // with that last frame.
  EXPECT_TRUE(rig.game->IsBusy());
  EXPECT_FALSE(rig.parts.stars->IsVisible());
  rig.AdvanceMs(10);
  EXPECT_FALSE(rig.game->IsBusy());
  EXPECT_TRUE(rig.parts.stars->IsVisible());
  // The stars are a single burst whose particles live one second, so they are counted in the very
  // next frame.
  rig.AdvanceMs(10);
  EXPECT_GT(rig.parts.stars->LiveParticles(), 0u);
  const auto played = rig.Played();
  const std::vector<std::string> effect(played.begin() + static_cast<long>(reelClips), played.end());
  // The order is part of the check, including coins001 played on both sides of chest001.
  EXPECT_EQ(effect, (std::vector<std::string>{"charge001", "win001", "coins001", "chest001", "coins001", "click002",
                                              "win003"}));
  // The tap that ends the play takes the decoration away.
  rig.Tap();
  EXPECT_FALSE(rig.parts.coins->IsVisible());
  EXPECT_FALSE(rig.parts.stars->IsVisible());
  EXPECT_EQ(rig.parts.bkg->GetColor(), Runtime::Color::White());
}

// Sampled halfway through the eased parts of the win effect (ms from its start): each follows its
// curve, kind 11 back out, 17 elastic out, 10 back in, 7 exponential in, 8 exponential out.
TEST(JackpotEffectTest, TheWinEffectsEasedPartsFollowTheirCurves) {
  // The expected values put a progress of 0.5 into each curve. Back out gives 1 + 0.25 * (1.70158
  // - 1.35079) = 1.0876975, so a glow whose final alpha is 0.9 stands at about 0.979 and
  // overshoots its end. Exponential in gives 2^-5 = 0.03125, so points growing from 1 to 1.5 have
  // only reached about 1.016.
  JackpotRig rig;
  OpenIdle(rig);
  rig.PlayToResult(37, "seven");
  const Runtime::Color glow = rig.parts.glows[1]->GetColor();  // the colour reached at its end
  auto yOf = [](const std::shared_ptr<Runtime::UI::Graphic>& g) { return g->GetObject()->GetTransform().LocalScale().y; };
  struct Sample {
    int ms;
    const char* what;
    float expected;
  } samples[] = {
      {1500, "glow alpha", 0.9f * 1.0876975f},  {3999, "closed chest", 1.015625f},
      {10499, "closed chest", 1.0f - 0.5f * -0.0876975f}, {11499, "opened chest", 0.5f + 0.5f * 1.0876975f},
      {13799, "points", 1.0f + 0.5f * 0.03125f}, {14799, "points", 1.5f - 0.5f * 0.96875f},
  };
  int at = 0;
  // The times count from the start of the effect, so each turn advances by the difference, for
  // example 3999 - 1500 = 2499 ms. The samples must stay in rising order, as a negative step would
  // run no frame.
  for (const Sample& s : samples) {
    rig.AdvanceMs(s.ms - at);
    at = s.ms;
    float value = 0;
    const std::string what = s.what;
    if (what == "glow alpha") value = rig.parts.glows[1]->GetColor().a;
    else if (what == "closed chest") value = yOf(rig.parts.chestClosed);
    else if (what == "opened chest") value = yOf(rig.parts.chestOpened);
    else value = yOf(rig.parts.winPoints);
    EXPECT_NEAR(value, s.expected, 0.004f) << s.what << " at " << s.ms;
  }
  (void)glow;
}

TEST(JackpotEffectTest, ALossTurnsItsTextIntoViewOverThreeSeconds) {
  JackpotRig rig;
  OpenIdle(rig);
  rig.PlayToResult(0, std::nullopt);
  Runtime::Object& text = *rig.parts.loseText->GetObject();
  // The same back out curve as in the win effect, written out so that the angle can be worked out
  // at any moment. At 0.5 it gives 1.0877, which makes the angle 90 * -0.0877, about -7.9 degrees,
  // beyond the front-facing 0.
  auto backOut = [](float t) { return 1.0f + (t - 1.0f) * (t - 1.0f) * (2.70158f * (t - 1.0f) + 1.70158f); };
  rig.AdvanceMs(10);
  EXPECT_TRUE(text.ActiveSelf());
  EXPECT_NEAR(text.GetTransform().LocalEulerAngles().y, 90.0f * (1.0f - backOut(0.01f / 3.0f)), 0.05f);
  rig.AdvanceMs(1490);  // halfway: back out overshoots past the front
  EXPECT_NEAR(text.GetTransform().LocalEulerAngles().y, 90.0f * (1.0f - backOut(0.5f)), 0.05f);
  EXPECT_TRUE(rig.game->IsBusy());
  // 10, 1490 and 1500 ms make the full 3 s, so the effect ends with this step.
  rig.AdvanceMs(1500);
  EXPECT_FALSE(rig.game->IsBusy());
  EXPECT_NEAR(text.GetTransform().LocalEulerAngles().y, 0.0f, 0.1f);
  EXPECT_FALSE(rig.Shown(rig.parts.glows[0]));
  rig.Tap();
  EXPECT_FALSE(text.ActiveSelf());
  EXPECT_EQ(rig.results, 1);
}

TEST(JackpotEffectTest, GlowsTurnOnlyWhileShownAndThePairsTurnTogether) {
  JackpotRig rig;
  OpenIdle(rig);
  auto angle = [&](int i) { return rig.parts.glows[static_cast<size_t>(i)]->GetObject()->GetTransform().LocalRotationZ(); };
  rig.Seconds(1);
  // A second has passed with the glows hidden, so an angle of exactly 0 shows that they do not
  // turn out of sight.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(angle(i), 0.0f);
  rig.PlayToResult(37, "seven");
  rig.Seconds(2);
  // The rates are 13.3 and -17.1 degrees a second, giving 26.6 and -34.2 after 2 s. The tolerance
  // allows for about one frame, since 10 ms at the faster rate is 0.17 degrees.
  EXPECT_NEAR(angle(0), 13.3f * 2.0f, 0.2f);
  EXPECT_NEAR(angle(1), -17.1f * 2.0f, 0.2f);
  // Compared exactly: glows 0 and 2 share one angle and glows 1 and 3 the other, so a pair cannot
  // drift apart.
  EXPECT_EQ(angle(2), angle(0));
  EXPECT_EQ(angle(3), angle(1));
  rig.Seconds(13.4);
  rig.Tap();
  const float stopped = angle(0);
  rig.Seconds(1);
  EXPECT_EQ(angle(0), stopped);
}

TEST(JackpotFrameTest, TheAvailableTextPulsesWithTheAppsGameClock) {
  JackpotRig rig;
  // Set before Setup, so the pulse has to multiply the scale the text came with instead of
  // replacing it.
  rig.parts.availableText->GetObject()->GetTransform().SetLocalScale({2, 2, 1});
  OpenIdle(rig);
  for (double t : {1.0, 2.5, 4.0}) {
    while (rig.world.GetTime().time < t - 1e-9) rig.Frame(std::min(0.25, t - rig.world.GetTime().time));
    // The phase follows the world's time, which also counts the time before the game opened. At 1
    // s the factor is 0.9 + 0.1 * sin(1.5), about 0.99975, and the scale about 1.9995.
    const float pulse = 0.9f + 0.1f * std::sin(1.5f * static_cast<float>(rig.world.GetTime().time));
    EXPECT_NEAR(rig.parts.availableText->GetObject()->GetTransform().LocalScale().x, 2.0f * pulse, 1e-4f) << t;
  }
}

TEST(JackpotExitTest, TheBackKeyIsRefusedDuringAWinAndLeavesOnceItHasEnded) {
  JackpotRig rig;
  OpenIdle(rig);
  rig.PlayToResult(37, "seven");
  rig.Seconds(5);
  rig.BackKey();
  // Longer than a fade-out takes, so a key press that had been accepted would have closed the game
  // by now.
  rig.AdvanceMs(600);
  EXPECT_TRUE(rig.game->IsOpen());
  EXPECT_EQ(rig.exits, 0);
  // Stopping from the registry forgets the game at once although it stays open.
  rig.registry.Stop();
  EXPECT_FALSE(rig.registry.IsRunning());
  EXPECT_TRUE(rig.game->IsOpen());
  // Brings the effect past its 15.3 s; from then on the back key is accepted.
  rig.Seconds(10);
  rig.BackKey();
  EXPECT_TRUE(rig.game->IsBusy());  // the fade-out
  EXPECT_TRUE(rig.Shown(rig.parts.fade));
  rig.AdvanceMs(510);
  EXPECT_FALSE(rig.game->IsOpen());
  EXPECT_FALSE(rig.Shown(rig.parts.fade) && rig.game->IsOpen());
  EXPECT_EQ(rig.exits, 1);
  // Leaving does not finish the play: without the closing tap the phase stays at Result.
  EXPECT_EQ(rig.game->Phase(), JackpotPhase::Result);
}

TEST(JackpotSoundTest, WithTheSoundOffNoClipPlaysAndTheMusicIsOff) {
  JackpotRig rig;
  // Stored before the set-up, so the game has to read the preference itself when it starts.
  rig.prefs->SetInt(Jackpot::kMutePreference, 1);
  OpenIdle(rig);
  EXPECT_FALSE(rig.parts.bgmSource->IsEnabled());
  EXPECT_FALSE(rig.parts.sfxSource->IsEnabled());
  EXPECT_FALSE(rig.parts.bgmSource->IsPlaying());
  EXPECT_FALSE(rig.Shown(rig.parts.muteBtn));
  EXPECT_TRUE(rig.Shown(rig.parts.unmuteBtn));
  rig.PlayToResult(37, "seven");
  rig.Seconds(15.4);
  EXPECT_TRUE(rig.Played().empty());
  EXPECT_EQ(rig.prefs->GetInt(Jackpot::kMutePreference), 1);

  rig.game->OnUnmute();
  EXPECT_TRUE(rig.parts.bgmSource->IsEnabled());
  EXPECT_TRUE(rig.parts.bgmSource->IsPlaying());
  EXPECT_TRUE(rig.Shown(rig.parts.muteBtn));
  EXPECT_FALSE(rig.Shown(rig.parts.unmuteBtn));
  EXPECT_EQ(rig.prefs->GetInt(Jackpot::kMutePreference), 0);
  rig.Tap();
  rig.Tap();
  // The first tap closes the finished play without a sound and the second starts a new one with
  // click003. The win that ran while muted adds nothing afterwards.
  EXPECT_EQ(rig.Played(), std::vector<std::string>{"click003"});

  rig.game->OnMute();
  EXPECT_FALSE(rig.parts.bgmSource->IsPlaying());
  // Kept on disk for the next start of the app.
  Runtime::Preferences again(rig.prefs->File());
  // A second store opened on the same file sees the value, so muting must already have written it
  // to disk.
  EXPECT_EQ(again.GetInt(Jackpot::kMutePreference), 1);
}

TEST(JackpotSoundTest, ShadingDuringAWinDarkensTheSoundButtonsKeepingTheirAlpha) {
  JackpotRig rig;
  OpenIdle(rig);
  rig.PlayToResult(37, "seven");
  rig.AdvanceMs(10);
  // The rig colours only the mute button, (0.5, 1, 1) with alpha 0.8, and leaves the unmute button
  // white. A red of 0.5 * 0.7 = 0.35 here shows that both buttons are shaded from the mute
  // button's colour.
  const Runtime::Color shaded = rig.parts.unmuteBtn->GetColor();
  EXPECT_NEAR(shaded.r, 0.35f, 1e-5f);
  EXPECT_NEAR(shaded.g, 0.7f, 1e-5f);
  EXPECT_NEAR(shaded.a, 0.8f, 1e-5f);
  EXPECT_EQ(rig.parts.muteBtn->GetColor(), shaded);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
