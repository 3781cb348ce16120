/*
 * Stores the actions given at the start and fires them only when a test calls the matching method,
 * while starts, stops, availability and points are logged as text.
 */
#include "app/minigame/RecordingMinigame.h"

namespace Scenara::Player::DramaApp {

void RecordingMinigame::StartGame(MinigameResultRequest requestResult, std::function<void()> onResult,
                                  std::function<void()> onExit) {
  calls.push_back("start");
  requestResult_ = std::move(requestResult);
  onResult_ = std::move(onResult);
  onExit_ = std::move(onExit);
  open = true;
}

void RecordingMinigame::Stop() {
  calls.push_back("stop");
  if (closesOnStop) Close();
}

void RecordingMinigame::SetAvailable(bool on) {
  calls.push_back(on ? "available 1" : "available 0");
  available = on;
}

void RecordingMinigame::SetPoints(int n) {
  calls.push_back("points " + std::to_string(n));
  points = n;
}

bool RecordingMinigame::RequestResult() {
  if (!open || !requestResult_) return false;
  // Cleared first, so an old answer can't pass for this round's; an owner that answers within the
  // call fills it before the return.
  result.reset();
  // Copied: the owner's callback may start the game again, replacing the stored action.
  MinigameResultRequest request = requestResult_;
  request([this](int won, std::optional<std::string> symbol) { result = Result{won, std::move(symbol)}; });
  return true;
}

bool RecordingMinigame::FinishPlay() {
  if (!onResult_) return false;
  std::function<void()> done = onResult_;
  done();
  return true;
}

bool RecordingMinigame::Close() {
  if (!open) return false;
  // Marked closed and emptied before the action runs: an exit that starts the game again keeps its
  // new actions, and a nested Close returns false.
  open = false;
  std::function<void()> exit = std::move(onExit_);
  onExit_ = nullptr;
  if (exit) exit();
  return true;
}

}  // namespace Scenara::Player::DramaApp
