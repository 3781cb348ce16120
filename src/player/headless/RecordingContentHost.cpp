/*
 * Writes each story callback to the transcript and answers choice confirmations from two flags
 * armed beforehand, one to refuse and one to pause. The callbacks that end a story also store a
 * reason, which stays readable through Ending().
 */
#include "player/headless/RecordingContentHost.h"

namespace Scenara::Player {

RecordingContentHost::RecordingContentHost(Transcript& transcript, std::function<void(bool)> pausePlay)
    : transcript_(transcript), pausePlay_(std::move(pausePlay)) {}

void RecordingContentHost::OnInput(const std::string& nextId) {
  transcript_.Add({{"call", "OnInput"}, {"nextId", nextId}});
}

bool RecordingContentHost::ConfirmChoice(const std::string& choiceId, const std::string& nextId,
                                         const std::string& purchaseId) {
  ++confirmations_;
  const bool ok = !refuseNext_;
  // One refusal per arming: the next confirmation is accepted again.
  refuseNext_ = false;
  transcript_.Add({{"call", "ConfirmChoice"},
                   {"choiceId", choiceId},
                   {"nextId", nextId},
                   {"purchaseId", purchaseId},
                   {"result", ok}});
  // A refused confirmation leaves an armed pause in place for the next accepted one. The flag is
  // cleared before the callback runs, and the confirmation is already recorded, so records the
  // pause causes come after it.
  if (ok && pauseNext_) {
    pauseNext_ = false;
    if (pausePlay_) pausePlay_(true);
  }
  return ok;
}

void RecordingContentHost::OnChapterEnd(const std::string& commandId) {
  // A later ending of another kind would replace this one.
  ending_ = "ChapterEnd";
  transcript_.Add({{"call", "OnChapterEnd"}, {"commandId", commandId}});
}

void RecordingContentHost::OnJumpToChapter(const std::string& commandId, const std::string& chapterId) {
  ending_ = "JumpToChapter";
  transcript_.Add({{"call", "OnJumpToChapter"}, {"commandId", commandId}, {"chapterId", chapterId}});
}

void RecordingContentHost::OnEpisodeEnd(const std::string& commandId) {
  ending_ = "EpisodeEnd";
  transcript_.Add({{"call", "OnEpisodeEnd"}, {"commandId", commandId}});
}

void RecordingContentHost::OnPausedChanged(bool paused) {
  transcript_.Add({{"call", "OnPausedChanged"}, {"paused", paused}});
}

}  // namespace Scenara::Player
