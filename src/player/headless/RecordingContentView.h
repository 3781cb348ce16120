#pragma once
// A content view without a screen: it records every call into a transcript and reveals text at a
// fixed rate (characters per second, UTF-16 units of the visible text), so that typing, taps and
// auto mode behave as with a real dialogue box. The headless player drives it once per frame and
// answers choices and popups through it.
//
// With a forward view (a drawn game UI) it records every call and then passes it on: the drawn
// view does the typing reveal, and its buttons answer popups through callbacks that keep this
// view's record of the open popup up to date. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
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

  // Passes every call on to view after recording it (none: records only). Set it before the
  // first call; the forward view must outlive this one.
  void SetForward(IContentView* view) { forward_ = view; }
  IContentView* Forward() const { return forward_; }

  // Advances the reveal by the frame's real time (with a forward view: notes the end of its reveal).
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
  bool Revealing() const;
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

  std::function<void()> Answered(uint64_t serial, std::function<void()> action);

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
  IContentView* forward_ = nullptr;
  // Bumped for every popup shown or dismissed: an answer of an older popup leaves the record alone.
  std::shared_ptr<uint64_t> popupSerial_ = std::make_shared<uint64_t>(0);
};

}  // namespace Scenara::Player
