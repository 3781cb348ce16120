#pragma once
// MinigameRegistry: the minigames of the app by name, the open one, and the user's points. Each
// game registers itself when it is made; the app controller shows the menu's Minigame button when
// the game the server offers is registered and opens it by name; the story host's back key asks
// IsRunning and Stop first. Availability and points reach every game.
//
// One registry per World (MinigameRegistry::Shared(), a service of World::Current()), so a test's
// world starts with an empty one and no game outlives the world it was made in. Games are held
// weakly: a game whose owner is gone is skipped (with a warning when it is asked to start).
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/minigame/Minigame.h"

namespace Scenara::Player::DramaApp {

class MinigameRegistry {
 public:
  MinigameRegistry() = default;
  MinigameRegistry(const MinigameRegistry&) = delete;
  MinigameRegistry& operator=(const MinigameRegistry&) = delete;

  // The registry of World::Current(), made on first use; throws Runtime::Error without a world.
  static MinigameRegistry& Shared();

  // Adds the game under its name. A name already taken is logged as an error and the first game
  // stays.
  void Register(const std::shared_ptr<Minigame>& game);
  // The registered names (of games still alive), in registration order.
  std::vector<std::string> GetNames() const;
  // Opens the named game with an exit action that first forgets the open game and then runs
  // onExit, then gives it the stored points. An empty or unknown name does nothing (onExit does
  // not run).
  void StartGame(const std::string& name, MinigameResultRequest requestResult, std::function<void()> onResult,
                 std::function<void()> onExit);
  // True while a game is open.
  bool IsRunning() const { return !current_.expired(); }
  // Asks the open game to leave and forgets it at once, without waiting for it to close (its
  // later exit still runs the onExit given at the start).
  void Stop();
  void SetAvailable(bool available);
  // Passes n to every game and keeps it for the games opened later.
  void SetPoints(int points);
  int Points() const { return points_; }

 private:
  struct Entry {
    std::string name;
    std::weak_ptr<Minigame> game;
  };
  // The live games, copied first: a game's callbacks may register another one.
  std::vector<std::shared_ptr<Minigame>> LiveGames() const;

  std::vector<Entry> games_;
  std::weak_ptr<Minigame> current_;
  // Tells an exit action whether its opening is still the current one: a game stopped and opened
  // again must not have its first opening's late exit clear the second.
  uint64_t opening_ = 0;
  int points_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Scenara::Player::DramaApp
