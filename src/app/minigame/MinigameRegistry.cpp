/*
 * Routes opening, stopping, availability and points to games held by weak pointer. Opening a game
 * marks it as current and wraps the caller's exit action with a number taken from a counter.
 * Stopping one moves the counter on, so an exit that arrives late can no longer clear a newer
 * opening. Availability is passed on and not kept, while points are stored and given to a game
 * right after it opens.
 */
#include "app/minigame/MinigameRegistry.h"

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {

MinigameRegistry& MinigameRegistry::Shared() {
  Runtime::World* world = Runtime::World::Current();
  if (!world) throw Runtime::Error("the minigame registry belongs to a World, and none exists");
  return *world->Services().GetOrCreate<MinigameRegistry>([] { return std::make_shared<MinigameRegistry>(); });
}

void MinigameRegistry::Register(const std::shared_ptr<Minigame>& game) {
  if (!game) {
    Runtime::Log::Error("Error: an absent minigame cannot be registered at Minigames");
    return;
  }
  const std::string name = game->GetName();
  for (const Entry& entry : games_) {
    if (entry.name == name) {
      Runtime::Log::Error("Error: minigame " + name + " is already registered at Minigames");
      return;
    }
  }
  games_.push_back({name, game});
}

std::vector<std::string> MinigameRegistry::GetNames() const {
  std::vector<std::string> names;
  for (const Entry& entry : games_) {
    if (!entry.game.expired()) names.push_back(entry.name);
  }
  return names;
}

// Gives the caller's loop strong pointers, so neither a new registration nor an owner letting go
// can upset the pass.
std::vector<std::shared_ptr<Minigame>> MinigameRegistry::LiveGames() const {
  std::vector<std::shared_ptr<Minigame>> live;
  for (const Entry& entry : games_) {
    if (auto game = entry.game.lock()) live.push_back(std::move(game));
  }
  return live;
}

void MinigameRegistry::StartGame(const std::string& name, MinigameResultRequest requestResult,
                                 std::function<void()> onResult, std::function<void()> onExit) {
  if (name.empty()) return;
  std::shared_ptr<Minigame> game;
  for (const Entry& entry : games_) {
    if (entry.name != name) continue;
    game = entry.game.lock();
    if (!game) {
      Runtime::Log::Warning("Minigames: minigame " + name + " was registered but no longer exists");
      return;
    }
    break;
  }
  if (!game) return;
  // Set before the game starts, so that an exit run inside StartGame finds this opening in place
  // and clears it.
  current_ = game;
  const uint64_t opening = ++opening_;
  // A game may outlive the registry that opened it (a test's scoped registry): its exit then
  // only runs onExit.
  auto exit = [this, alive = std::weak_ptr<int>(alive_), opening, onExit = std::move(onExit)] {
    // The liveness check comes first, since opening_ lies in the registry. Example: opened as 1,
    // stopped (2), opened again as 3; the first exit still carries 1 and leaves current_ alone.
    if (!alive.expired() && opening_ == opening) current_.reset();
    if (onExit) onExit();
  };
  game->StartGame(std::move(requestResult), std::move(onResult), std::move(exit));
  game->SetPoints(points_);
}

void MinigameRegistry::Stop() {
  std::shared_ptr<Minigame> game = current_.lock();
  if (!game) return;
  // Forgotten before the call, so IsRunning is already false if the game closes inside Stop.
  current_.reset();
  ++opening_;
  game->Stop();
}

void MinigameRegistry::SetAvailable(bool available) {
  for (const auto& game : LiveGames()) game->SetAvailable(available);
}

void MinigameRegistry::SetPoints(int points) {
  for (const auto& game : LiveGames()) game->SetPoints(points);
  points_ = points;
}

}  // namespace Scenara::Player::DramaApp
