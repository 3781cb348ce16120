/*
 * Keeps a small model of the dialogue state (text reveal, offered choices, open popup) next to the
 * transcript, so that a play can be answered without a drawn view. Calls from the story update the
 * model, write a record and then go to the forward view if one is set. Answers come back either
 * through the reader methods here or through the drawn view's buttons, whose popup callbacks are
 * wrapped so that both routes clear the same popup record.
 */
#include "player/headless/RecordingContentView.h"

#include <cmath>

#include "player/modules/text/TypewriterText.h"

namespace Scenara::Player {

RecordingContentView::RecordingContentView(Transcript& transcript, float charsPerSecond)
    : transcript_(transcript), charsPerSecond_(charsPerSecond) {}

void RecordingContentView::SetTextBoxVisible(bool visible) {
  textBoxVisible_ = visible;
  transcript_.Add({{"call", "SetTextBoxVisible"}, {"visible", visible}});
  if (forward_) forward_->SetTextBoxVisible(visible);
}

void RecordingContentView::SetText(const std::string& speaker, const std::string& text) {
  speaker_ = speaker;
  text_ = text;
  visibleCount_ = Scene2DNodes::TypewriterText(std::string_view(text)).VisibleCount();
  elapsed_ = 0;
  // Text with nothing visible, or a rate of 0 or less, counts as revealed at once, and no Revealed
  // record follows.
  revealing_ = visibleCount_ > 0 && charsPerSecond_ > 0;
  transcript_.Add({{"call", "SetText"}, {"speaker", speaker}, {"text", text}});
  if (forward_) {
    forward_->SetText(speaker, text);
    // Asked only after the view has received the new text, since its answer would otherwise
    // concern the previous one.
    revealing_ = !forward_->IsTypingDone();
  }
}

void RecordingContentView::SetBackgroundAlpha(float alpha) {
  // Rounded to three decimals in double, so that 0.1f is written as 0.1 and not with its float
  // error.
  transcript_.Add({{"call", "SetBackgroundAlpha"}, {"alpha", std::round(static_cast<double>(alpha) * 1000) / 1000}});
  if (forward_) forward_->SetBackgroundAlpha(alpha);
}

void RecordingContentView::CompleteTyping() {
  // Clearing the flag here keeps Update from adding a Revealed record for a reveal that was cut
  // short.
  revealing_ = false;
  transcript_.Add({{"call", "CompleteTyping"}});
  if (forward_) forward_->CompleteTyping();
}

bool RecordingContentView::IsTypingDone() { return forward_ ? forward_->IsTypingDone() : !revealing_; }

// With a forward view this can turn false before the next Update has written the Revealed record.
bool RecordingContentView::Revealing() const { return forward_ ? !forward_->IsTypingDone() : revealing_; }

void RecordingContentView::ShowAutoMode(bool on) {
  transcript_.Add({{"call", "ShowAutoMode"}, {"on", on}});
  if (forward_) forward_->ShowAutoMode(on);
}

void RecordingContentView::SetReadyIconVisible(bool visible) {
  readyIcon_ = visible;
  transcript_.Add({{"call", "SetReadyIconVisible"}, {"visible", visible}});
  if (forward_) forward_->SetReadyIconVisible(visible);
}

void RecordingContentView::ClearChoices() {
  choices_.clear();
  transcript_.Add({{"call", "ClearChoices"}});
  if (forward_) forward_->ClearChoices();
}

void RecordingContentView::AddQuestion(const std::string& text, const std::string& purchaseId,
                                       std::function<void()> onChosen) {
  // The callback is copied into the record because the original is moved to the forward view
  // below; either route can then run it.
  choices_.push_back({text, purchaseId, onChosen});
  transcript_.Add({{"call", "AddQuestion"}, {"text", text}, {"purchaseId", purchaseId}});
  if (forward_) forward_->AddQuestion(text, purchaseId, std::move(onChosen));
}

void RecordingContentView::DismissModal() {
  popup_.reset();
  // Outdates the callbacks handed out for the dismissed popup, so a late press cannot clear the
  // record of a newer one.
  ++*popupSerial_;
  transcript_.Add({{"call", "DismissModal"}});
  if (forward_) forward_->DismissModal();
}

void RecordingContentView::ShowPopup(const std::string& title, const std::string& text,
                                     std::function<void()> onClosed) {
  popup_ = Popup{false, onClosed, nullptr};
  const uint64_t serial = ++*popupSerial_;
  transcript_.Add({{"call", "ShowPopup"}, {"title", title}, {"text", text}});
  if (forward_) forward_->ShowPopup(title, text, Answered(serial, std::move(onClosed)));
}

void RecordingContentView::ShowYesNo(const std::string& title, const std::string& text, std::function<void()> onYes,
                                     std::function<void()> onNo) {
  popup_ = Popup{true, onYes, onNo};
  const uint64_t serial = ++*popupSerial_;
  transcript_.Add({{"call", "ShowYesNo"}, {"title", title}, {"text", text}});
  if (forward_) forward_->ShowYesNo(title, text, Answered(serial, std::move(onYes)), Answered(serial, std::move(onNo)));
}

// Wraps a popup action for the forward view. The weak pointer tells whether this view still
// exists, since it holds the lasting owner of the counter; 'this' is touched only if the lock
// succeeds. Example: popup 1 is replaced by popup 2, then a late press on 1 finds 2 in the
// counter, leaves the record of 2 alone and still runs its own action.
std::function<void()> RecordingContentView::Answered(uint64_t serial, std::function<void()> action) {
  // The drawn view's button answered: the popup is gone from the record too.
  std::weak_ptr<uint64_t> current = popupSerial_;
  return [this, current, serial, action = std::move(action)] {
    // The record is cleared before the action runs, because the action may open another popup,
    // whose record must stay.
    if (auto s = current.lock(); s && *s == serial) popup_.reset();
    if (action) action();
  };
}

void RecordingContentView::Update(float dt) {
  if (!revealing_) return;
  if (forward_) {
    if (forward_->IsTypingDone()) {
      revealing_ = false;
      transcript_.Add({{"call", "Revealed"}});
    }
    return;
  }
  elapsed_ += dt;
  // At 40 characters per second, 20 visible units and steps of 0.25 s, the first call gives 10 and
  // the second 20, which ends the reveal.
  const auto shown = static_cast<long long>(elapsed_ * charsPerSecond_);
  if (shown >= visibleCount_) {
    revealing_ = false;
    transcript_.Add({{"call", "Revealed"}});
  }
}

// Indexes count from 0: with three choices, 3 returns false. The list is not cleared here; that is
// left to ClearChoices.
bool RecordingContentView::Choose(size_t index) {
  if (index >= choices_.size()) return false;
  auto action = choices_[index].onChosen;  // the action may clear the list
  if (action) action();
  return true;
}

bool RecordingContentView::AnswerYes() {
  if (!popup_ || !popup_->yesNo) return false;
  // Moved out and the popup closed first, so that the action does not run from storage it may
  // overwrite by showing a new popup, and that new popup stays recorded.
  auto action = std::move(popup_->first);
  popup_.reset();
  if (action) action();
  return true;
}

bool RecordingContentView::AnswerNo() {
  if (!popup_ || !popup_->yesNo) return false;
  auto action = std::move(popup_->second);
  popup_.reset();
  if (action) action();
  return true;
}

bool RecordingContentView::ClosePopup() {
  // A yes/no popup cannot be closed this way; it needs one of the two answers.
  if (!popup_ || popup_->yesNo) return false;
  auto action = std::move(popup_->first);
  popup_.reset();
  if (action) action();
  return true;
}

}  // namespace Scenara::Player
