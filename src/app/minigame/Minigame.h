#pragma once
// Minigame: what every minigame of the app offers the registry (MinigameRegistry.h) and, through
// it, the app controller and the story host: its name, opening with the three actions of a play,
// leaving, and the availability and points shown on its screen. A game is owned by whoever made
// it (the slot machine by its scene object); the registry holds it weakly. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace Scenara::Player::DramaApp {

// Delivers the result of one play: the points won (0 or less is a loss) and the symbol to show
// (none when the server named none).
using MinigameResultCallback = std::function<void(int points, std::optional<std::string> symbol)>;
// Asks the owner (the app controller) for the result of one play; the owner answers through the
// callback once the server has decided, or never when the request failed.
using MinigameResultRequest = std::function<void(MinigameResultCallback onResult)>;

class Minigame {
 public:
  virtual ~Minigame() = default;

  // The registry name ("slot" for the slot machine).
  virtual std::string GetName() const = 0;
  // Opens the game. requestResult is run to get the result of each play; onResult after a play's
  // result has been shown and dismissed; onExit once the game has closed.
  virtual void StartGame(MinigameResultRequest requestResult, std::function<void()> onResult,
                         std::function<void()> onExit) = 0;
  // Leaves the game as its exit button does.
  virtual void Stop() = 0;
  // Whether a play is available now.
  virtual void SetAvailable(bool available) = 0;
  // The user's current points, for display.
  virtual void SetPoints(int points) = 0;
};

}  // namespace Scenara::Player::DramaApp
