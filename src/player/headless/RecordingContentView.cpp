#include "player/headless/RecordingContentView.h"

#include <cmath>

#include "player/modules/text/TypewriterText.h"

namespace Scenara::Player {

RecordingContentView::RecordingContentView(Transcript& transcript, float charsPerSecond)
    : transcript_(transcript), charsPerSecond_(charsPerSecond) {}

void RecordingContentView::SetTextBoxVisible(bool visible) {
  textBoxVisible_ = visible;
  transcript_.Add({{"call", "SetTextBoxVisible"}, {"visible", visible}});
}

void RecordingContentView::SetText(const std::string& speaker, const std::string& text) {
  speaker_ = speaker;
  text_ = text;
  visibleCount_ = Scene2DNodes::TypewriterText(std::string_view(text)).VisibleCount();
  elapsed_ = 0;
  revealing_ = visibleCount_ > 0 && charsPerSecond_ > 0;
  transcript_.Add({{"call", "SetText"}, {"speaker", speaker}, {"text", text}});
}

void RecordingContentView::SetBackgroundAlpha(float alpha) {
  transcript_.Add({{"call", "SetBackgroundAlpha"}, {"alpha", std::round(static_cast<double>(alpha) * 1000) / 1000}});
}

void RecordingContentView::CompleteTyping() {
  revealing_ = false;
  transcript_.Add({{"call", "CompleteTyping"}});
}

bool RecordingContentView::IsTypingDone() { return !revealing_; }

void RecordingContentView::ShowAutoMode(bool on) { transcript_.Add({{"call", "ShowAutoMode"}, {"on", on}}); }

void RecordingContentView::SetReadyIconVisible(bool visible) {
  readyIcon_ = visible;
  transcript_.Add({{"call", "SetReadyIconVisible"}, {"visible", visible}});
}

void RecordingContentView::ClearChoices() {
  choices_.clear();
  transcript_.Add({{"call", "ClearChoices"}});
}

void RecordingContentView::AddQuestion(const std::string& text, const std::string& purchaseId,
                                       std::function<void()> onChosen) {
  choices_.push_back({text, purchaseId, std::move(onChosen)});
  transcript_.Add({{"call", "AddQuestion"}, {"text", text}, {"purchaseId", purchaseId}});
}

void RecordingContentView::DismissModal() {
  popup_.reset();
  transcript_.Add({{"call", "DismissModal"}});
}

void RecordingContentView::ShowPopup(const std::string& title, const std::string& text,
                                     std::function<void()> onClosed) {
  popup_ = Popup{false, std::move(onClosed), nullptr};
  transcript_.Add({{"call", "ShowPopup"}, {"title", title}, {"text", text}});
}

void RecordingContentView::ShowYesNo(const std::string& title, const std::string& text, std::function<void()> onYes,
                                     std::function<void()> onNo) {
  popup_ = Popup{true, std::move(onYes), std::move(onNo)};
  transcript_.Add({{"call", "ShowYesNo"}, {"title", title}, {"text", text}});
}

void RecordingContentView::Update(float dt) {
  if (!revealing_) return;
  elapsed_ += dt;
  const auto shown = static_cast<long long>(elapsed_ * charsPerSecond_);
  if (shown >= visibleCount_) {
    revealing_ = false;
    transcript_.Add({{"call", "Revealed"}});
  }
}

bool RecordingContentView::Choose(size_t index) {
  if (index >= choices_.size()) return false;
  auto action = choices_[index].onChosen;  // the action may clear the list
  if (action) action();
  return true;
}

bool RecordingContentView::AnswerYes() {
  if (!popup_ || !popup_->yesNo) return false;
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
  if (!popup_ || popup_->yesNo) return false;
  auto action = std::move(popup_->first);
  popup_.reset();
  if (action) action();
  return true;
}

}  // namespace Scenara::Player
