#pragma once
// A content view without a screen: it records every call into a transcript and reveals text at a
// fixed rate (characters per second, UTF-16 units of the visible text), so that typing, taps and
// auto mode behave as with a real dialogue box. The headless player drives it once per frame and
// answers choices and popups through it. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/modules/IContentView.h"
#include "player/headless/Transcript.h"

namespace Scenara::Player {

class RecordingContentView : public IContentView {
 public:
  RecordingContentView(Transcript& transcript, float charsPerSecond);

  void SetTextBoxVisible(bool visible) override;
  void SetText(const std::string& speaker, const std::string& text) override;
  void SetBackgroundAlpha(float alpha) override;
  void CompleteTyping() override;
  bool IsTypingDone() override;
  void ShowAutoMode(bool on) override;
  void SetReadyIconVisible(bool visible) override;
  void ClearChoices() override;
  void AddQuestion(const std::string& text, const std::string& purchaseId, std::function<void()> onChosen) override;
  void DismissModal() override;
  void ShowPopup(const std::string& title, const std::string& text, std::function<void()> onClosed) override;
  void ShowYesNo(const std::string& title, const std::string& text, std::function<void()> onYes,
                 std::function<void()> onNo) override;

  // Advances the reveal by the frame's real time.
  void Update(float dt);

  // The reader's side. Each returns false when there is nothing to answer.
  bool Choose(size_t index);
  bool AnswerYes();
  bool AnswerNo();
  bool ClosePopup();

  size_t ChoiceCount() const { return choices_.size(); }
  bool PopupOpen() const { return popup_.has_value(); }
  bool YesNoOpen() const { return popup_ && popup_->yesNo; }
  bool ReadyIconVisible() const { return readyIcon_; }
  bool TextBoxVisible() const { return textBoxVisible_; }
  bool Revealing() const { return revealing_; }
  const std::string& Text() const { return text_; }

 private:
  struct Choice {
    std::string text;
    std::string purchaseId;
    std::function<void()> onChosen;
  };
  struct Popup {
    bool yesNo = false;
    std::function<void()> first;   // closed, or yes
    std::function<void()> second;  // no
  };

  Transcript& transcript_;
  float charsPerSecond_;
  std::string speaker_;
  std::string text_;
  int visibleCount_ = 0;
  float elapsed_ = 0;
  bool revealing_ = false;
  bool textBoxVisible_ = false;
  bool readyIcon_ = false;
  std::vector<Choice> choices_;
  std::optional<Popup> popup_;
};

}  // namespace Scenara::Player
