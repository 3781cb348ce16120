#pragma once
// The one object through which the story engine and the story session host drive the in-game
// interface (the view built last, GameUIView::Instance()): it is the content module's view
// (IContentView: dialogue box, choices, popups), a render-texture user (draws the interface into
// a texture), and it gives the host the operations outside the chapter script (Japanese text
// mode, the chapter-end and game-end dialogs, closing dialogs and the backlog from the back key)
// and asks the host (IGameUIHost) for choice prices, purchases and the backlog text.
//
// A paid choice is priced when it appears (its label) and again when it is tapped (the decision):
// a price of 1 or more asks the host to buy it, and after a purchase the same tap is processed
// again, now at the price the host reports for a bought product (0), so the choice goes on once.
// A purchase that fails calls nothing; the choice stays and may be tapped again. Taps while a
// purchase is outstanding are held off by the loading HUD the host shows meanwhile.
//
// Content module operations under the names they have here:
//   | content module's name | here                 |
//   |-----------------------|----------------------|
//   | SetTextBoxOpacity     | SetBackgroundAlpha   |
//   | FinishTyping          | CompleteTyping       |
//   | IsTextComplete        | IsTypingDone         |
//   | SetAutoIndicator      | ShowAutoMode         |
//   | SetReadyIcon          | SetReadyIconVisible  |
//   | ClearQuestions        | ClearChoices         |
//   | ShowYesNoPopup        | ShowYesNo            |
//   | CloseAllPopups        | DismissModal         |
//
// Made once by the session host (after the in-game view exists) and kept for the life of the
// app; it registers itself as the content module's view and signs out when destroyed. The host
// must outlive it or detach itself first. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "player/engine/IRenderTextureUser.h"
#include "player/modules/IContentView.h"
#include "runtime/core/Handle.h"
#include "ui/ingame/IGameUIHost.h"

namespace Scenara::Player::UI {

class GameUIView;

class GameUIController : public IContentView, public IRenderTextureUser {
 public:
  GameUIController();
  ~GameUIController() override;
  GameUIController(const GameUIController&) = delete;
  GameUIController& operator=(const GameUIController&) = delete;

  // The session host's answers (none: choices are free, nobody is told what shows).
  IGameUIHost* host = nullptr;

  // IContentView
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

  // IRenderTextureUser
  int GetDepth() override;
  void RenderToTexture(Runtime::RenderTexture* texture) override;
  void SetVisible(bool visible) override;

  // For the session host.
  void SetJapaneseText(bool on);
  bool IsJapaneseTextShown() const;
  void ShowChapterEndModal(bool freeRestart, std::function<void()> onRestart, std::function<void()> onContinue,
                           std::function<void()> onDramaList);
  void ShowGameEndModal(std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                        std::function<void()> onSelectSeason, std::function<void()> onDramaList);
  // Back on the topmost in-game dialog: true when it closed.
  bool TryCloseTopmostModal();
  void CloseBacklog();
  // Closes every in-game dialog at once (after a saved position was loaded).
  void HideModal();
  bool IsModalShown() const;
  // The view's backlog button (true) and the backlog's closing (false).
  void OnBacklogVisible(bool visible);
  // A tap on a choice: goes on at a price below 1, else buys first and then processes again.
  void ProcessQuestion(const std::string& purchaseId, std::function<void()> onComplete);

  std::shared_ptr<GameUIView> View() const { return view_.Lock(); }

 private:
  Runtime::Handle<GameUIView> view_;
  // Dropped with the controller, so that a purchase answered later finds nobody to process for.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Scenara::Player::UI
