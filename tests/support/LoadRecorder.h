#pragma once
// Resources for tests that record their loads and unloads in one log and answer when the test
// says: the resource sets, the story engine's preparation and the scene's live updates are tested
// with them. The log is process-wide, like the resource kinds that write it; a test clears it in
// its set-up. Main thread.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/TypedResource.h"

namespace Scenara::Testing {

struct LoadLog {
  std::vector<std::string> loads;          // each load's paths, joined with '+'
  std::vector<std::string> unloads;        // each unload's paths, joined with '+'
  std::deque<std::function<void()>> held;  // answers held back until the test gives them

  void Clear();
  // Gives the answers held now, oldest first (loads that they start stay held).
  void AnswerHeld();
  // Gives held answers until none is left, also those of loads that answers start.
  void AnswerAllHeld();
};

LoadLog& RecordedLoads();

std::string JoinPaths(const std::vector<std::string>& paths);

// A resource of text values that records its loads and unloads; its value is its paths joined
// with '+'. A load whose first path begins with "async/" is held; any other answers at once. An
// answer given after the resource was destroyed does nothing.
class RecordingResource : public Player::TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override;

 protected:
  void Record(const std::vector<std::string>& paths, std::function<void()> onComplete, bool hold);

 private:
  std::string key_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The same, with every load held.
class HeldResource : public RecordingResource {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
    Record(paths, std::move(onComplete), true);
  }
};

}  // namespace Scenara::Testing
