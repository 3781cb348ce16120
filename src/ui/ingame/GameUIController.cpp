/*
 * Turns calls from the content module and the session host into calls on the parts of the in-game
 * view. Methods lock the view handle anew, so a destroyed view or an absent part becomes a no-op,
 * a default answer or a logged error. Lambdas created here carry a weak copy of alive_ and do
 * nothing once the controller is gone. A choice runs from AddQuestion through the tap to
 * ProcessQuestion, which may pass through the host's purchase and come back. The backlog runs from
 * the view's callback to OnBacklogVisible and from there back to the view.
 */
#include "ui/ingame/GameUIController.h"

#include <cctype>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Camera.h"
#include "player/modules/Content.h"
#include "ui/ingame/BacklogUI.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIView.h"
#include "ui/ingame/QuestionUI.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;

namespace {

// Absent, empty and whitespace-only text all count as blank; for an empty string the loop body
// never runs.
bool IsBlank(const std::optional<std::string>& text) {
  if (!text) return true;
  // The bytes are read as unsigned char because std::isspace is undefined for negative values,
  // which UTF-8 bytes above 0x7F become where char is signed.
  for (unsigned char c : *text)
    if (!std::isspace(c)) return false;
  return true;
}

}  // namespace

// The view is looked up only here, so one built later is not picked up by this controller.
GameUIController::GameUIController() {
  auto view = GameUIView::Instance();
  if (!view) Log::Error("GameUIController: no in-game view in this world; build the in-game interface first");
  view_ = Handle<GameUIView>(view);
  if (view) {
    // The view can outlive the controller; the lambda tests this weak copy before it touches the
    // captured this.
    std::weak_ptr<bool> alive = alive_;
    view->onBacklogVisible = [this, alive](bool visible) {
      if (!alive.expired()) OnBacklogVisible(visible);
    };
  }
  Content::SetTextView(this);
}

GameUIController::~GameUIController() {
  // Expiring the token comes first, so callbacks still held by the view, a choice button or a
  // pending purchase find it gone.
  alive_.reset();
  // Another controller may have registered itself since; clearing without this test would sign
  // that one out.
  if (Content::View() == this) Content::SetTextView(nullptr);
  if (auto view = View()) view->onBacklogVisible = nullptr;
}

// --- IContentView ---

void GameUIController::SetTextBoxVisible(bool visible) {
  if (auto view = View())
    if (auto box = view->TextBox()) box->SetVisible(visible);
  // The host is told the requested state even when there is no view or box to apply it to.
  if (host) host->NotifyTextBoxVisible(visible);
}

void GameUIController::SetText(const std::string& speaker, const std::string& text) {
  auto view = View();
  auto box = view ? view->TextBox() : nullptr;
  if (!box) return;
  box->SetSpeaker(speaker);
  box->SetText(text);
}

void GameUIController::SetBackgroundAlpha(float alpha) {
  if (auto view = View())
    if (auto box = view->TextBox()) box->SetBackgroundOpacity(alpha);
}

void GameUIController::CompleteTyping() {
  if (auto view = View())
    if (auto box = view->TextBox()) (void)box->FinishTyping();
}

// No view or no box counts as done, so a caller that waits for the typing is not held up by a box
// that cannot type.
bool GameUIController::IsTypingDone() {
  auto view = View();
  auto box = view ? view->TextBox() : nullptr;
  return !box || box->IsComplete();
}

void GameUIController::ShowAutoMode(bool on) {
  if (auto view = View())
    if (auto box = view->TextBox()) box->SetAutoIndicator(on);
}

void GameUIController::SetReadyIconVisible(bool visible) {
  if (auto view = View())
    if (auto box = view->TextBox()) box->SetReadyIcon(visible);
}

void GameUIController::ClearChoices() {
  if (auto view = View())
    if (auto questions = view->Questions()) {
      questions->Clear();
      questions->SetVisible(false);
    }
  if (host) host->NotifyQuestionsVisible(false);
}

void GameUIController::AddQuestion(const std::string& text, const std::string& purchaseId,
                                   std::function<void()> onChosen) {
  auto view = View();
  auto questions = view ? view->Questions() : nullptr;
  // Without a list the choice is dropped: onChosen never runs and the host gets no notice.
  if (!questions) {
    Log::Error("GameUIController: no choice list; choice \"" + text + "\" not shown");
    return;
  }
  // ClearChoices left the list hidden, so adding a choice shows it again. This repeats for each
  // choice; the list ignores a state it already has, while the host gets one notice per choice.
  questions->SetVisible(true);
  if (host) host->NotifyQuestionsVisible(true);
  if (!host && !purchaseId.empty())
    Log::Warning("GameUIController: no host to price choice \"" + text + "\"; it is offered free");
  const int price = host ? host->GetChoicePrice(purchaseId) : 0;
  std::weak_ptr<bool> alive = alive_;
  // The id is captured, not the price, so the tap asks the host again. A choice labelled 30 whose
  // product was bought in the meantime is then priced 0 and goes on without a charge.
  questions->AddChoice(text, price, [this, alive, purchaseId, onChosen = std::move(onChosen)] {
    if (!alive.expired()) ProcessQuestion(purchaseId, onChosen);
  });
}

// With a price of 30 the first pass calls PurchaseChoice and returns; the success callback enters
// again, reads 0 and runs onComplete. The loop ends only when the host reports a price below 1
// after the purchase, so a host must update its price before it calls back.
void GameUIController::ProcessQuestion(const std::string& purchaseId, std::function<void()> onComplete) {
  const int price = host ? host->GetChoicePrice(purchaseId) : 0;
  // With no host the price is 0, so this branch also keeps the host call below from using a null
  // pointer.
  if (price < 1) {
    if (onComplete) onComplete();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // The id and onComplete are captured by copy because the purchase may be answered after this
  // call has returned and its parameters are gone.
  host->PurchaseChoice(purchaseId, [this, alive, purchaseId, onComplete] {
    if (!alive.expired()) ProcessQuestion(purchaseId, onComplete);
  });
}

void GameUIController::DismissModal() {
  if (auto view = View())
    if (auto modal = view->Modal()) modal->CloseAll();
}

// Without a modal layer onClosed is dropped uncalled, so the caller must not count on it to
// continue.
void GameUIController::ShowPopup(const std::string& title, const std::string& text, std::function<void()> onClosed) {
  auto view = View();
  auto modal = view ? view->Modal() : nullptr;
  if (!modal) {
    Log::Error("GameUIController: no in-game modal layer; popup \"" + title + "\" not shown");
    return;
  }
  modal->ShowMessage(title, text, std::move(onClosed));
}

// As with ShowPopup, neither callback runs when there is no modal layer.
void GameUIController::ShowYesNo(const std::string& title, const std::string& text, std::function<void()> onYes,
                                 std::function<void()> onNo) {
  auto view = View();
  auto modal = view ? view->Modal() : nullptr;
  if (!modal) {
    Log::Error("GameUIController: no in-game modal layer; question \"" + title + "\" not shown");
    return;
  }
  modal->ShowYesNoModal(title, text, std::move(onYes), std::move(onNo));
}

// --- IRenderTextureUser ---

int GameUIController::GetDepth() {
  auto view = View();
  auto camera = view ? view->GetCamera() : nullptr;
  // The cast cuts the fraction off toward zero, so a depth of 1.9 is reported as 1; no camera
  // gives 0.
  return camera ? static_cast<int>(camera->Depth()) : 0;
}

void GameUIController::RenderToTexture(RenderTexture* texture) {
  if (auto view = View()) view->RenderToTexture(texture);
}

void GameUIController::SetVisible(bool visible) {
  auto view = View();
  Object* o = view ? view->GetObject() : nullptr;
  if (o && o->ActiveSelf() != visible) o->SetActive(visible);
}

// --- Host operations ---

void GameUIController::SetJapaneseText(bool on) {
  auto view = View();
  if (!view) return;
  if (auto box = view->TextBox()) box->SetJapanese(on);
  // The list reads this flag while it builds a button, so choices already on screen keep their
  // wrapping.
  if (auto questions = view->Questions()) questions->japaneseWrap = on;
}

bool GameUIController::IsJapaneseTextShown() const {
  auto view = View();
  auto box = view ? view->TextBox() : nullptr;
  return box && box->IsJapanese();
}

void GameUIController::ShowChapterEndModal(bool freeRestart, std::function<void()> onRestart,
                                           std::function<void()> onContinue, std::function<void()> onDramaList) {
  auto view = View();
  if (auto modal = view ? view->Modal() : nullptr)
    modal->ShowChapterEnd(freeRestart, std::move(onRestart), std::move(onContinue), std::move(onDramaList));
}

void GameUIController::ShowGameEndModal(std::function<void()> onRestartChapter, std::function<void()> onRestartEpisode,
                                        std::function<void()> onSelectSeason, std::function<void()> onDramaList) {
  auto view = View();
  if (auto modal = view ? view->Modal() : nullptr)
    modal->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                       std::move(onDramaList));
}

bool GameUIController::TryCloseTopmostModal() {
  auto view = View();
  auto modal = view ? view->Modal() : nullptr;
  return modal && modal->TryCloseTopmost();
}

// Hides the panel directly and then runs the same callback that the panel's own closing uses, so
// the host hears of it either way.
void GameUIController::CloseBacklog() {
  auto view = View();
  if (!view) return;
  if (auto backlog = view->Backlog()) backlog->SetVisible(false);
  if (view->onBacklogVisible) {
    // Running a copy keeps the function object alive if the action replaces or clears the view's
    // callback.
    auto action = view->onBacklogVisible;
    action(false);
  }
}

void GameUIController::HideModal() {
  if (auto view = View())
    if (auto modal = view->Modal()) modal->CloseAll();
}

bool GameUIController::IsModalShown() const {
  auto view = View();
  auto modal = view ? view->Modal() : nullptr;
  return modal && modal->IsAnyOpen();
}

void GameUIController::OnBacklogVisible(bool visible) {
  if (!host) return;
  if (!visible) {
    host->NotifyBacklogVisible(false);
    return;
  }
  const std::optional<std::string> text = host->GetBacklogText();
  auto view = View();
  // With nothing to read the panel stays shut, and the host is told false so that it does not take
  // the button press for an open backlog.
  if (IsBlank(text) || !view) {
    host->NotifyBacklogVisible(false);
    return;
  }
  // The panel is opened before the host hears true.
  view->ShowBacklog(text);
  host->NotifyBacklogVisible(true);
}

}  // namespace Scenara::Player::UI
