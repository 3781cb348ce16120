#pragma once
// The modal layer of the in-game view (a ModalUI): the story's popups (messages and yes/no
// questions) and the two end-of-story dialogs, the chapter end (restart, free or for a ticket;
// continue; the drama list) and the game end (restart the chapter or the episode, choose a
// season when there is a next one, the drama list). Popup messages that are mostly CJK text are
// wrapped at _jpCharsPerLine characters with no-break spaces. The end dialogs ignore the back key
// and never close themselves: their actions belong to the session host, which closes the layer
// (GameUIController::HideModal) once it has moved on.
// The layer lives on a screen canvas of its own over the in-game view and under the menu screens
// and the loading HUD (CanvasOrder::kGameModals).
// Owned by their objects; main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Handle.h"
#include "runtime/core/World.h"
#include "ui/modals/ModalMessage.h"
#include "ui/modals/ModalUI.h"
#include "ui/modals/ModalView.h"

namespace Scenara::Player::UI {

class ModalChapterEnd : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Text> _message;
  Runtime::Handle<Runtime::Object> _restartFree, _restartTicket, _continue, _dramaList;

  // The free restart button shows (and the ticket one hides) when free.
  void SetFreeRestart(bool free);
  void SetCallbacks(std::function<void()> restart, std::function<void()> next, std::function<void()> dramaList);
  // Both restart buttons run the restart action; which shows only tells whether it costs a ticket.
  void OnRestart();
  void OnContinue();
  void OnDramaList();

 protected:
  void RegisterLabels() override;
  void ForgetCallback() override;

 private:
  std::function<void()> restart_, continue_, dramaList_;
};

class ModalChapterEndRequest : public IModalRequest {
 public:
  ModalChapterEndRequest(Runtime::Handle<ModalChapterEnd> view, bool freeRestart, std::function<void()> restart,
                         std::function<void()> next, std::function<void()> dramaList);
  void Show() override;
  void Hide() override;
  void Back() override {}  // the back key never closes it

 private:
  Runtime::Handle<ModalChapterEnd> view_;
  bool free_;
  std::function<void()> restart_, next_, dramaList_;
};

class ModalGameEnd : public ModalView {
 public:
  Runtime::Handle<Runtime::UI::Text> _message;
  Runtime::Handle<Runtime::Object> _restartChapter, _restartEpisode, _selectSeason, _dramaList;

  void SetCallbacks(std::function<void()> restartChapter, std::function<void()> restartEpisode,
                    std::function<void()> dramaList);
  // The select-season button shows only with an action.
  void SetSelectSeason(std::function<void()> selectSeason);
  void OnRestartChapter();
  void OnRestartEpisode();
  void OnSelectSeason();
  void OnDramaList();

 protected:
  void RegisterLabels() override;
  void ForgetCallback() override;

 private:
  std::function<void()> restartChapter_, restartEpisode_, selectSeason_, dramaList_;
};

class ModalGameEndRequest : public IModalRequest {
 public:
  ModalGameEndRequest(Runtime::Handle<ModalGameEnd> view, std::function<void()> restartChapter,
                      std::function<void()> restartEpisode, std::function<void()> selectSeason,
                      std::function<void()> dramaList);
  void Show() override;
  void Hide() override;
  void Back() override {}

 private:
  Runtime::Handle<ModalGameEnd> view_;
  std::function<void()> restartChapter_, restartEpisode_, selectSeason_, dramaList_;
};

class GameModalUI : public ModalUI {
 public:
  // The layer with its four views on a screen canvas of its own in world, for a screen of
  // width x height pixels.
  static std::shared_ptr<GameModalUI> Build(Runtime::World& world, int width, int height);

  Runtime::Handle<ModalConfirm> _confirm;
  Runtime::Handle<ModalChapterEnd> _chapterEnd;
  Runtime::Handle<ModalGameEnd> _gameEnd;
  int _jpCharsPerLine = 16;

  // Wraps a mostly-CJK message first, then as every layer.
  ModalEntryPtr ShowMessage(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                            std::function<void()> onOk) override;
  // Yes runs onYes, no (or back) onNo, whichever is given, once.
  ModalEntryPtr ShowYesNoModal(const std::optional<std::string>& caption, const std::optional<std::string>& message,
                               std::function<void()> onYes, std::function<void()> onNo);
  ModalEntryPtr ShowChapterEnd(bool freeRestart, std::function<void()> restart, std::function<void()> next,
                               std::function<void()> dramaList);
  ModalEntryPtr ShowGameEnd(std::function<void()> restartChapter, std::function<void()> restartEpisode,
                            std::function<void()> selectSeason, std::function<void()> dramaList);
};

}  // namespace Scenara::Player::UI
