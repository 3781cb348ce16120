#pragma once
// RecordingMinigame: a minigame that records what it is asked and lets a test play it by hand:
// ask for a result, show it, close. The tests of the registry, the story host and the app
// controller use it in place of the slot machine. Owned by the test (hold it in a shared_ptr and
// register it). Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/minigame/Minigame.h"

namespace Scenara::Player::DramaApp {

class RecordingMinigame : public Minigame {
 public:
  explicit RecordingMinigame(std::string name = "slot") : name_(std::move(name)) {}

  std::string GetName() const override { return name_; }
  void StartGame(MinigameResultRequest requestResult, std::function<void()> onResult,
                 std::function<void()> onExit) override;
  void Stop() override;
  void SetAvailable(bool available) override;
  void SetPoints(int points) override;

  // Plays one round: runs the stored requestResult; false when the game is not open or has none.
  // The answer lands in `result` (none until the owner answers).
  bool RequestResult();
  // The result shown and dismissed: runs the stored onResult; false when there is none.
  bool FinishPlay();
  // The game closes (its fade has ended): runs the stored exit action once; false when not open.
  bool Close();

  // What was asked, in order: "start", "stop", "available 1" / "available 0", "points N".
  std::vector<std::string> calls;
  bool open = false;
  bool available = false;
  int points = 0;
  struct Result {
    int points;
    std::optional<std::string> symbol;
  };
  std::optional<Result> result;
  // When true (the default) Stop closes at once; when false Stop is refused, as a game does while
  // an effect plays, and the test closes it later with Close.
  bool closesOnStop = true;

 private:
  std::string name_;
  MinigameResultRequest requestResult_;
  std::function<void()> onResult_;
  std::function<void()> onExit_;
};

}  // namespace Scenara::Player::DramaApp
