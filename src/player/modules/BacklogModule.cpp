/*
 * Keeps the dialogue twice, as text and as speaker/text entries, each split into history and
 * pending. Apply schedules RecordLine at the start time of a Text command, and RecordLine appends
 * to the pending pair. CollectResources moves that pair to the history, and OnTimelineStart drops
 * whatever is pending at that point. LoadBuffer has to run before SaveBuffer, because it sets the
 * path that is written.
 */
#include "player/modules/BacklogModule.h"

#include <algorithm>
#include <iterator>

#include "content/UserDataFiles.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/text/TextLineBreaker.h"
#include "player/modules/text/TypewriterText.h"

namespace Scenara::Player {

// Moves cut past one newline at a time and erases once at the end: with 1002 short lines it passes
// two newlines and removes two lines. An unfinished last line counts as a line. A single line
// longer than kMaxBytes is dropped whole, which leaves the buffer empty.
void BacklogModule::TrimToLimits(std::string& buffer) {
  size_t lines = static_cast<size_t>(std::count(buffer.begin(), buffer.end(), '\n'));
  if (!buffer.empty() && buffer.back() != '\n') ++lines;
  size_t cut = 0;
  while ((lines > kMaxLines || buffer.size() - cut > kMaxBytes) && cut < buffer.size()) {
    const size_t nl = buffer.find('\n', cut);
    cut = nl == std::string::npos ? buffer.size() : nl + 1;
    --lines;
  }
  if (cut > 0) buffer.erase(0, cut);
}

void BacklogModule::LoadBuffer(const std::string& path) {
  path_ = path;
  history_.clear();
  historyEntries_.clear();
  // A missing or empty file leaves the history empty. Pending lines are not touched.
  if (auto text = UserDataFiles::ReadText(path); text && !text->empty()) {
    history_ = *text;
    TrimToLimits(history_);
  }
}

void BacklogModule::SaveBuffer() {
  TrimToLimits(history_);
  UserDataFiles::WriteText(path_, history_);
}

std::string BacklogModule::GetText() const { return history_ + pending_; }

std::vector<BacklogModule::Entry> BacklogModule::Entries() const {
  std::vector<Entry> all(historyEntries_.begin(), historyEntries_.end());
  all.insert(all.end(), pendingEntries_.begin(), pendingEntries_.end());
  return all;
}

void BacklogModule::ClearBuffers() {
  history_.clear();
  pending_.clear();
  historyEntries_.clear();
  pendingEntries_.clear();
}

void BacklogModule::CollectResources(const CommandList&, IResourceCollector&) {
  history_ += pending_;
  pending_.clear();
  TrimToLimits(history_);
  historyEntries_.insert(historyEntries_.end(), std::make_move_iterator(pendingEntries_.begin()),
                         std::make_move_iterator(pendingEntries_.end()));
  pendingEntries_.clear();
  while (historyEntries_.size() > kMaxLines) historyEntries_.pop_front();
}

bool BacklogModule::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) {
  auto text = std::dynamic_pointer_cast<Commands::UI::Text>(command);
  if (!text) return false;
  std::weak_ptr<BacklogModule> weak = weak_from_this();
  timeline.AddEvent(std::nullopt, text->startTime, [weak, text](float) {
    if (auto self = weak.lock()) self->RecordLine(*text);
  });
  return false;
}

void BacklogModule::OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) {
  pending_.clear();
  pendingEntries_.clear();
}

void BacklogModule::RecordLine(const Commands::UI::Text& c) {
  const std::string raw = c.text.value_or(std::string());
  // Skips a line shown again without typing. The comparison uses the text before substitution, so
  // a changed variable alone does not make it a new line.
  if (c.disableTyping && raw == lastText_) return;
  lastText_ = raw;
  const std::string speaker = Engine::SubstituteTextVariables(c.speaker).value_or(std::string());
  const std::string text = Engine::SubstituteTextVariables(c.text).value_or(std::string());
  std::string line = speaker.empty() ? text : speaker + ": " + text;
  if (stripMarkup && wrapWidth > 0) {
    Scene2DNodes::TypewriterText typed{std::string_view(line)};
    line = Scene2DNodes::TextLineBreaker::InsertLineBreaks(std::string_view(typed.GetVisibleTextUtf8()), wrapWidth);
  }
  pending_ += line;
  pending_ += '\n';
  // A single state cannot grow the buffer without bound either.
  if (pending_.size() > kMaxBytes) TrimToLimits(pending_);
  if (pendingEntries_.size() >= kMaxLines) pendingEntries_.pop_front();
  // Entries keep the text with its markup and without added line breaks, whatever was done to the
  // line above.
  pendingEntries_.push_back({speaker, text});
}

}  // namespace Scenara::Player
