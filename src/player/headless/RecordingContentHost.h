#pragma once
// A story host for headless play: records every call, confirms choices (refusing one when told,
// or pausing play while confirming, as a purchase dialog would) and notes how the play ended.
// Main thread.
#include <functional>
#include <optional>
#include <string>

#include "player/modules/IContentHost.h"
#include "player/headless/Transcript.h"

namespace Scenara::Player {

class RecordingContentHost : public IContentHost {
 public:
  // pausePlay is called with true when a confirmation pauses play (`choose N paused`).
  RecordingContentHost(Transcript& transcript, std::function<void(bool)> pausePlay);

  void OnInput(const std::string& nextId) override;
  bool ConfirmChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) override;
  void OnChapterEnd(const std::string& commandId) override;
  void OnJumpToChapter(const std::string& commandId, const std::string& chapterId) override;
  void OnEpisodeEnd(const std::string& commandId) override;
  void OnPausedChanged(bool paused) override;

  void RefuseNextConfirmation() { refuseNext_ = true; }
  void PauseOnNextConfirmation() { pauseNext_ = true; }
  // "ChapterEnd", "JumpToChapter" or "EpisodeEnd" once the story reached one.
  const std::optional<std::string>& Ending() const { return ending_; }
  int Confirmations() const { return confirmations_; }

 private:
  Transcript& transcript_;
  std::function<void(bool)> pausePlay_;
  bool refuseNext_ = false;
  bool pauseNext_ = false;
  int confirmations_ = 0;
  std::optional<std::string> ending_;
};

}  // namespace Scenara::Player
