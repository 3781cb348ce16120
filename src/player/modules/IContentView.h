#pragma once
// What the Content module needs from the dialogue side of the game UI: the dialogue box with its
// typing reveal and ready icon, the choice list and the game's modal popup. The game UI
// implements it and hands itself to Content::SetTextView; headless play uses a recording view.
// Main thread only. Absent texts reach the view as empty strings.
#include <functional>
#include <string>

namespace Scenara::Player {

class IContentView {
 public:
  virtual ~IContentView() = default;
  virtual void SetTextBoxVisible(bool visible) = 0;
  // Puts the speaker's name and the line in the box and starts the typing reveal.
  virtual void SetText(const std::string& speaker, const std::string& text) = 0;
  virtual void SetBackgroundAlpha(float alpha) = 0;
  // Shows the whole line at once.
  virtual void CompleteTyping() = 0;
  // The reveal has reached the end of the line.
  virtual bool IsTypingDone() = 0;
  virtual void ShowAutoMode(bool on) = 0;
  virtual void SetReadyIconVisible(bool visible) = 0;
  // Removes every choice button and hides the choice list.
  virtual void ClearChoices() = 0;
  // Shows the choice list and adds one button; when the reader takes it (for a paid choice,
  // after its price is settled) the view runs onChosen.
  virtual void AddQuestion(const std::string& text, const std::string& purchaseId, std::function<void()> onChosen) = 0;
  // Closes the popup that is open.
  virtual void DismissModal() = 0;
  virtual void ShowPopup(const std::string& title, const std::string& text, std::function<void()> onClosed) = 0;
  virtual void ShowYesNo(const std::string& title, const std::string& text, std::function<void()> onYes,
                         std::function<void()> onNo) = 0;
};

}  // namespace Scenara::Player
