/*
 * Builds the in-game modal layer and shows its message, yes / no, chapter end and game end
 * dialogs. Build makes one view per kind of dialog, and these views are reused. The chapter end
 * and game end calls wrap their callbacks in a request and push it on the layer; the request's
 * Show fills the view and makes it visible, and its Hide hides it again. A button click reaches
 * the view through a weak handle and runs the callback that was set last, so a request has to set
 * all of the view's callbacks each time it is shown.
 */
#include "ui/ingame/GameModalUI.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "player/modules/text/TextLineBreaker.h"
#include "player/modules/text/TypewriterText.h"
#include "ui/UiCanvas.h"
#include "ui/i18n/I18nText.h"
#include "ui/Theme.h"
#include "ui/menus/NoBreakText.h"
#include "ui/modals/ModalScene.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;
using Scene2DNodes::TextLineBreaker;

namespace {

void Run(const std::function<void()>& action) {
  if (action) {
    auto copy = action;  // the action may close the layer and this view's callbacks with it
    copy();
  }
}

// A button's label: the "Text" child every dialog button has.
void LocalizeButton(const Handle<Object>& button) {
  auto o = button.Lock();
  // A button that is gone, or has no such child or no text on it, is passed over.
  auto label = o ? o->FindChild("Text") : nullptr;
  if (auto text = label ? label->GetComponent<RUI::Text>() : nullptr) I18nText::Register(text);
}

}  // namespace

// --- ModalChapterEnd ---

void ModalChapterEnd::SetFreeRestart(bool free) {
  // Exactly one of the two restart buttons is shown. Both lead to OnRestart, so the choice changes
  // what the reader sees, not which callback runs.
  SetObjectActive(_restartFree, free);
  SetObjectActive(_restartTicket, !free);
}

void ModalChapterEnd::SetCallbacks(std::function<void()> restart, std::function<void()> next,
                                   std::function<void()> dramaList) {
  restart_ = std::move(restart);
  continue_ = std::move(next);
  dramaList_ = std::move(dramaList);
}

void ModalChapterEnd::OnRestart() { Run(restart_); }
void ModalChapterEnd::OnContinue() { Run(continue_); }
void ModalChapterEnd::OnDramaList() { Run(dramaList_); }

void ModalChapterEnd::RegisterLabels() {
  // Build leaves keys, not translations, as the text of the message and the buttons. Registration
  // takes that text as the key, so it has to come before anything else writes to these labels.
  RegisterLabel(_message);
  for (const auto& button : {_restartFree, _restartTicket, _continue, _dramaList}) LocalizeButton(button);
}

void ModalChapterEnd::ForgetCallback() {
  // Releases whatever the callbacks captured. A click that comes afterwards does nothing, since
  // Run skips an empty function.
  restart_ = nullptr;
  continue_ = nullptr;
  dramaList_ = nullptr;
}

ModalChapterEndRequest::ModalChapterEndRequest(Handle<ModalChapterEnd> view, bool freeRestart,
                                               std::function<void()> restart, std::function<void()> next,
                                               std::function<void()> dramaList)
    : view_(std::move(view)),
      free_(freeRestart),
      restart_(std::move(restart)),
      next_(std::move(next)),
      dramaList_(std::move(dramaList)) {}

void ModalChapterEndRequest::Show() {
  auto view = view_.Lock();
  // The request holds the view weakly: if the layer's view is gone, nothing is shown and none of
  // the callbacks runs.
  if (!view) return;
  view->SetFreeRestart(free_);
  // The callbacks are copied, not moved, so the request keeps its own and can be shown again after
  // a Hide. They are set before the view becomes visible, so no click can meet those of an earlier
  // request.
  view->SetCallbacks(restart_, next_, dramaList_);
  view->SetVisible(true);
}

void ModalChapterEndRequest::Hide() {
  if (auto view = view_.Lock()) view->SetVisible(false);
}

// --- ModalGameEnd ---

void ModalGameEnd::SetCallbacks(std::function<void()> restartChapter, std::function<void()> restartEpisode,
                                std::function<void()> dramaList) {
  restartChapter_ = std::move(restartChapter);
  restartEpisode_ = std::move(restartEpisode);
  dramaList_ = std::move(dramaList);
}

void ModalGameEnd::SetSelectSeason(std::function<void()> selectSeason) {
  // The button is shown only if there is something to run. This has to be tested before the move
  // below, after which the parameter no longer tells whether a callback was given.
  SetObjectActive(_selectSeason, static_cast<bool>(selectSeason));
  selectSeason_ = std::move(selectSeason);
}

void ModalGameEnd::OnRestartChapter() { Run(restartChapter_); }
void ModalGameEnd::OnRestartEpisode() { Run(restartEpisode_); }
void ModalGameEnd::OnSelectSeason() { Run(selectSeason_); }
void ModalGameEnd::OnDramaList() { Run(dramaList_); }

void ModalGameEnd::RegisterLabels() {
  RegisterLabel(_message);
  for (const auto& button : {_restartChapter, _restartEpisode, _selectSeason, _dramaList}) LocalizeButton(button);
}

void ModalGameEnd::ForgetCallback() {
  restartChapter_ = nullptr;
  restartEpisode_ = nullptr;
  selectSeason_ = nullptr;
  dramaList_ = nullptr;
}

ModalGameEndRequest::ModalGameEndRequest(Handle<ModalGameEnd> view, std::function<void()> restartChapter,
                                         std::function<void()> restartEpisode, std::function<void()> selectSeason,
                                         std::function<void()> dramaList)
    : view_(std::move(view)),
      restartChapter_(std::move(restartChapter)),
      restartEpisode_(std::move(restartEpisode)),
      selectSeason_(std::move(selectSeason)),
      dramaList_(std::move(dramaList)) {}

void ModalGameEndRequest::Show() {
  auto view = view_.Lock();
  if (!view) return;
  view->SetCallbacks(restartChapter_, restartEpisode_, dramaList_);
  // Set on each show, also when empty: this hides the season button again if an earlier request
  // had shown it.
  view->SetSelectSeason(selectSeason_);
  view->SetVisible(true);
}

void ModalGameEndRequest::Hide() {
  if (auto view = view_.Lock()) view->SetVisible(false);
}

// --- GameModalUI ---

ModalEntryPtr GameModalUI::ShowMessage(const std::optional<std::string>& caption,
                                       const std::optional<std::string>& message, std::function<void()> onOk) {
  std::optional<std::string> shown = message;
  // Line breaks are inserted only for a mostly CJK message and a positive limit. Any other
  // message, none included, goes on to the base layer unchanged.
  if (_jpCharsPerLine > 0 && message && TextLineBreaker::IsMostlyCjk(std::string_view(*message))) {
    Scene2DNodes::TypewriterText writer{std::string_view(*message)};
    // The breaks are placed in the writer's visible text, not in the raw message, and NoBreakText
    // is applied last, to the text that already has its line breaks.
    shown = NoBreakText::Apply(TextLineBreaker::InsertLineBreaks(writer.GetVisibleTextUtf8(), _jpCharsPerLine));
  }
  return ModalUI::ShowMessage(caption, shown, std::move(onOk));
}

ModalEntryPtr GameModalUI::ShowYesNoModal(const std::optional<std::string>& caption,
                                          const std::optional<std::string>& message, std::function<void()> onYes,
                                          std::function<void()> onNo) {
  // Folds the two callbacks into one that takes the answer, because PushWithResult works with a
  // single result. Either may be empty; that answer then runs nothing.
  auto answer = [onYes = std::move(onYes), onNo = std::move(onNo)](bool yes) {
    if (yes) Run(onYes);
    else Run(onNo);
  };
  // The factory refers to caption and message by reference, so it may run only during this call.
  // The request gets the done function handed in here, not answer itself.
  return PushWithResult(std::function<void(bool)>(answer), [&](std::function<void(bool)> done) {
    return std::make_unique<ModalConfirmRequest>(_confirm, caption, message, std::move(done));
  });
}

ModalEntryPtr GameModalUI::ShowChapterEnd(bool freeRestart, std::function<void()> restart, std::function<void()> next,
                                          std::function<void()> dramaList) {
  return Push(std::make_unique<ModalChapterEndRequest>(_chapterEnd, freeRestart, std::move(restart), std::move(next),
                                                       std::move(dramaList)));
}

ModalEntryPtr GameModalUI::ShowGameEnd(std::function<void()> restartChapter, std::function<void()> restartEpisode,
                                       std::function<void()> selectSeason, std::function<void()> dramaList) {
  // An empty selectSeason is allowed and leaves the dialog without its season button.
  return Push(std::make_unique<ModalGameEndRequest>(_gameEnd, std::move(restartChapter), std::move(restartEpisode),
                                                    std::move(selectSeason), std::move(dramaList)));
}

namespace {

// A column of buttons in a dialog's body, each with the height of the dialog buttons.
Handle<Object> ColumnButton(Object& body, const std::string& name, const std::string& key, bool primary,
                            const ThemeMetrics& m, std::function<void()> onClick) {
  auto button = AddDialogButton(body, name, key, primary, m, std::move(onClick));
  // The height is given through a layout element, for the layout of the body the buttons are
  // stacked in.
  button->GetObject()->AddComponent<RUI::LayoutElement>()->SetPreferredHeight(m.buttonHeight);
  // Only a handle is returned, so the view does not keep its buttons alive.
  return button->GetObject()->GetHandle();
}

}  // namespace

std::shared_ptr<GameModalUI> GameModalUI::Build(World& world, int width, int height) {
  const ThemeMetrics& m = Theme::MetricsFor(width, height);
  auto canvas = CreateScreenCanvas(world, "In-game modals", CanvasOrder::kGameModals, width, height);
  auto layerObject = CreateModalLayerObject(*canvas->GetObject(), "GameModalUI");
  auto layer = layerObject->AddComponent<GameModalUI>();
  // The message view is handed to the base layer, whose ShowMessage displays it; the other views
  // are kept in this class's own fields.
  layer->SetMessageView(CreateMessageView(*layerObject, m));
  layer->_confirm = CreateConfirmView(*layerObject, m);

  {
    DialogParts parts = CreateDialogParts(*layerObject, "ChapterEnd", false, true, m);
    auto view = parts.view->AddComponent<ModalChapterEnd>();
    // This is a key; RegisterLabels later binds the label to it.
    parts.message->SetText("CHAPTER_END_MESSAGE");
    view->_message = parts.message;
    // The click actions capture this weak handle. The buttons sit below the view's own object, so
    // a shared pointer in them would form a cycle that keeps the view alive. Inside the actions, m
    // is the locked view and hides the metrics of the same name.
    Handle<ModalChapterEnd> v(view);
    view->_restartFree = ColumnButton(*parts.body, "RestartFree", "BUTTON_RESTART_FREE", false, m, [v] {
      if (auto m = v.Lock()) m->OnRestart();
    });
    // Runs the same OnRestart as the free button; SetFreeRestart decides which of the two can be
    // seen.
    view->_restartTicket = ColumnButton(*parts.body, "RestartTicket", "BUTTON_RESTART_TICKET", false, m, [v] {
      if (auto m = v.Lock()) m->OnRestart();
    });
    view->_continue = ColumnButton(*parts.body, "Continue", "BUTTON_CONTINUE", true, m, [v] {
      if (auto m = v.Lock()) m->OnContinue();
    });
    view->_dramaList = ColumnButton(*parts.body, "DramaList", "BUTTON_DRAMA_LIST", false, m, [v] {
      if (auto m = v.Lock()) m->OnDramaList();
    });
    // The dialog's own button row stays hidden, since the buttons of this dialog are stacked in
    // the body.
    parts.buttons->SetActive(false);
    layer->_chapterEnd = view;
  }
  {
    DialogParts parts = CreateDialogParts(*layerObject, "GameEnd", false, true, m);
    auto view = parts.view->AddComponent<ModalGameEnd>();
    parts.message->SetText("GAME_END_MESSAGE");
    view->_message = parts.message;
    // As for the chapter end, the buttons reach their view weakly, and a click after the view is
    // gone does nothing.
    Handle<ModalGameEnd> v(view);
    view->_restartChapter = ColumnButton(*parts.body, "RestartChapter", "RESTART_CHAPTER", false, m, [v] {
      if (auto m = v.Lock()) m->OnRestartChapter();
    });
    view->_restartEpisode = ColumnButton(*parts.body, "RestartEpisode", "RESTART_EPISODE", false, m, [v] {
      if (auto m = v.Lock()) m->OnRestartEpisode();
    });
    // Built like the others, but its visibility depends on each request through SetSelectSeason.
    view->_selectSeason = ColumnButton(*parts.body, "SelectSeason", "BUTTON_SELECT_SEASON", true, m, [v] {
      if (auto m = v.Lock()) m->OnSelectSeason();
    });
    view->_dramaList = ColumnButton(*parts.body, "DramaList", "BUTTON_DRAMA_LIST", false, m, [v] {
      if (auto m = v.Lock()) m->OnDramaList();
    });
    parts.buttons->SetActive(false);
    layer->_gameEnd = view;
  }
  return layer;
}

}  // namespace Scenara::Player::UI
