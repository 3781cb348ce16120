// The minigame registry with recording games: registration and the duplicate message, points and
// availability reaching every game, the wrapped exit action, Stop forgetting the open game at once.
#include "app/minigame/MinigameRegistry.h"

#include <gtest/gtest.h>

#include "app/minigame/RecordingMinigame.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {
namespace {

using Strings = std::vector<std::string>;

// Three registrations use two names. The third call reuses "slot", so it is refused with an error,
// and the name list stays in registration order with one entry for each accepted game.
TEST(MinigameRegistryTest, DuplicateNameIsRefusedWithTheMessageAndTheFirstGameStays) {
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  MinigameRegistry registry;
  auto first = std::make_shared<RecordingMinigame>("slot");
  auto second = std::make_shared<RecordingMinigame>("slot");
  auto other = std::make_shared<RecordingMinigame>("cards");
  registry.Register(first);
  registry.Register(other);
  registry.Register(second);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Error: minigame slot is already registered at Minigames"));
  EXPECT_EQ(registry.GetNames(), (Strings{"slot", "cards"}));

  // Starting by name shows which object the registry kept. An empty call list on the second game
  // also proves that the refused registration never reached it.
  registry.StartGame("slot", nullptr, nullptr, nullptr);
  EXPECT_TRUE(first->open);
  EXPECT_FALSE(second->open);
  EXPECT_TRUE(second->calls.empty());
}

// An exit action belongs to a game that really opened, so a start that finds no game must drop it
// without running it. "Slot" differs from the registered "slot" only in case, which pins the
// lookup as case-sensitive.
TEST(MinigameRegistryTest, EmptyOrUnknownNameIsIgnoredAndOnExitDoesNotRun) {
  MinigameRegistry registry;
  auto game = std::make_shared<RecordingMinigame>("slot");
  registry.Register(game);
  int exits = 0;
  for (const char* name : {"", "cards", "Slot"}) {
    registry.StartGame(name, nullptr, nullptr, [&] { ++exits; });
    EXPECT_FALSE(registry.IsRunning()) << name;
  }
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(game->calls.empty());
}

// Points and availability go to both registered games although neither is open. The start then
// sends the points once more, to the opened game only and after its "start" call, so slot ends
// with four recorded calls while cards stays at two.
TEST(MinigameRegistryTest, PointsSetBeforeTheStartReachTheGameAfterItsStart) {
  MinigameRegistry registry;
  auto slot = std::make_shared<RecordingMinigame>("slot");
  auto cards = std::make_shared<RecordingMinigame>("cards");
  registry.Register(slot);
  registry.Register(cards);
  registry.SetPoints(40);
  registry.SetAvailable(true);
  EXPECT_EQ(cards->calls, (Strings{"points 40", "available 1"}));

  registry.StartGame("slot", nullptr, nullptr, nullptr);
  EXPECT_EQ(slot->calls, (Strings{"points 40", "available 1", "start", "points 40"}));
  EXPECT_EQ(cards->calls.size(), 2u);
  EXPECT_EQ(registry.Points(), 40);
}

TEST(MinigameRegistryTest, ExitForgetsTheOpenGameBeforeOnExitRuns) {
  MinigameRegistry registry;
  auto game = std::make_shared<RecordingMinigame>("slot");
  registry.Register(game);
  // The callback stores what IsRunning says rather than checking it there. Comparing with a
  // one-element list at the end proves both the value and that the exit action ran exactly once.
  std::vector<bool> runningAtExit;
  int results = 0;
  registry.StartGame(
      "slot", [](MinigameResultCallback done) { done(25, "seven"); }, [&] { ++results; },
      [&] { runningAtExit.push_back(registry.IsRunning()); });
  EXPECT_TRUE(registry.IsRunning());
  // These two are assertions because the lines after them dereference the result.
  ASSERT_TRUE(game->RequestResult());
  ASSERT_TRUE(game->result);
  EXPECT_EQ(game->result->points, 25);
  EXPECT_EQ(game->result->symbol, "seven");
  EXPECT_TRUE(game->FinishPlay());
  EXPECT_EQ(results, 1);
  EXPECT_TRUE(game->Close());
  EXPECT_EQ(runningAtExit, (std::vector<bool>{false}));
}

TEST(MinigameRegistryTest, StopForgetsTheGameAtOnceEvenWhenItRefusesToClose) {
  MinigameRegistry registry;
  auto game = std::make_shared<RecordingMinigame>("slot");
  // With this flag off, the game stays open when told to stop, so its exit arrives only at the
  // explicit Close further down.
  game->closesOnStop = false;  // an effect is running
  registry.Register(game);
  int exits = 0;
  registry.StartGame("slot", nullptr, nullptr, [&] { ++exits; });
  registry.Stop();
  EXPECT_FALSE(registry.IsRunning());
  EXPECT_EQ(game->calls.back(), "stop");
  EXPECT_EQ(exits, 0);
  registry.Stop();  // nothing open: the game is not asked again
  EXPECT_EQ(std::count(game->calls.begin(), game->calls.end(), "stop"), 1);

  // Opened again before the first opening's exit came: that late exit runs its onExit but leaves
  // the new opening running.
  int secondExits = 0;
  // Each exit has to be matched to its own opening. The late Close of slot raises exits to 1 but
  // must not clear cards, which is the open game by then; only the Close of cards ends the running
  // state.
  auto cards = std::make_shared<RecordingMinigame>("cards");
  registry.Register(cards);
  registry.StartGame("cards", nullptr, nullptr, [&] { ++secondExits; });
  EXPECT_TRUE(game->Close());
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(registry.IsRunning());
  EXPECT_TRUE(cards->Close());
  EXPECT_EQ(secondExits, 1);
  EXPECT_FALSE(registry.IsRunning());
}

TEST(MinigameRegistryTest, SharedRegistryBelongsToTheCurrentWorldAndHoldsGamesWeakly) {
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  {
    Runtime::World world;
    auto game = std::make_shared<RecordingMinigame>("slot");
    MinigameRegistry::Shared().Register(game);
    EXPECT_EQ(MinigameRegistry::Shared().GetNames(), (Strings{"slot"}));
    // This drops the last strong reference. A registry that owned its games would still list
    // "slot"; this one skips the expired entry, and a start by that name gives a warning and opens
    // nothing.
    game.reset();
    EXPECT_TRUE(MinigameRegistry::Shared().GetNames().empty());
    MinigameRegistry::Shared().StartGame("slot", nullptr, nullptr, nullptr);
    EXPECT_FALSE(MinigameRegistry::Shared().IsRunning());
    EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "minigame slot was registered but no longer exists"));
  }
  // The first world is gone at the end of the block above, so a new world must begin with an empty
  // shared registry.
  Runtime::World fresh;
  EXPECT_TRUE(MinigameRegistry::Shared().GetNames().empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
