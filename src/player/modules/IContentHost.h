#pragma once
// What the Content module reports to the app's story host: taps that take the story on, choice
// confirmations (the host settles paid choices), chapter and episode ends, chapter jumps and
// pausing. The story host implements it and hands it to Content::SetHost. Main thread only.
#include <string>

namespace Scenara::Player {

class IContentHost {
 public:
  virtual ~IContentHost() = default;
  // A tap is about to take the story on from a wait for input to this id.
  virtual void OnInput(const std::string& nextId) = 0;
  // May the chosen choice go ahead? false stops it.
  virtual bool ConfirmChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) = 0;
  virtual void OnChapterEnd(const std::string& commandId) = 0;
  virtual void OnJumpToChapter(const std::string& commandId, const std::string& chapterId) = 0;
  virtual void OnEpisodeEnd(const std::string& commandId) = 0;
  virtual void OnPausedChanged(bool paused) = 0;
};

}  // namespace Scenara::Player
