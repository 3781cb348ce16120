/*
 * Turns each virtual host operation into a call of the matching std::function member through one
 * shared helper. An operation first tests its member, since calling an empty std::function throws;
 * those with a result fall back to a fixed one when it is unset.
 */
#include "app/PlayerHostCallbacks.h"

namespace Scenara::Player::DramaApp {

namespace {

// Calls a copy of the callback: the call may replace the object that holds it.
template <class F, class... Args>
auto Call(const F& callback, Args&&... args) {
  // The copy and its captures live until the return, even if the member is reassigned or destroyed
  // during the call. The operations touch no member afterwards, and must keep to that. State a
  // callback captures by value changes only in the copy and is lost with it.
  F copy = callback;
  return copy(std::forward<Args>(args)...);
}

}  // namespace

void PlayerHostCallbacks::OnInput(const std::string& nextId) {
  if (onInput) Call(onInput, nextId);
}

bool PlayerHostCallbacks::ConfirmChoice(const std::string& choiceId, const std::string& nextId,
                                        const std::string& purchaseId) {
  return onChoice ? Call(onChoice, choiceId, nextId, purchaseId) : true;
}

void PlayerHostCallbacks::OnChapterEnd(const std::string& commandId) {
  if (onChapterEnd) Call(onChapterEnd, commandId);
}

void PlayerHostCallbacks::OnJumpToChapter(const std::string& commandId, const std::string& chapterId) {
  if (onJumpToChapter) Call(onJumpToChapter, commandId, chapterId);
}

void PlayerHostCallbacks::OnEpisodeEnd(const std::string& commandId) {
  if (onEpisodeEnd) Call(onEpisodeEnd, commandId);
}

void PlayerHostCallbacks::OnPausedChanged(bool paused) {
  if (onPaused) Call(onPaused, paused);
}

int PlayerHostCallbacks::GetChoicePrice(const std::string& purchaseId) {
  return getChoicePrice ? Call(getChoicePrice, purchaseId) : 0;
}

void PlayerHostCallbacks::PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased) {
  // With no callback set, onPurchased is dropped uncalled, so a caller must not depend on hearing
  // back.
  if (purchaseChoice) Call(purchaseChoice, purchaseId, std::move(onPurchased));
}

std::optional<std::string> PlayerHostCallbacks::GetBacklogText() {
  return getBacklogText ? Call(getBacklogText) : std::nullopt;
}

void PlayerHostCallbacks::NotifyTextBoxVisible(bool visible) {
  if (notifyTextBoxVisible) Call(notifyTextBoxVisible, visible);
}

void PlayerHostCallbacks::NotifyQuestionsVisible(bool visible) {
  if (notifyQuestionsVisible) Call(notifyQuestionsVisible, visible);
}

void PlayerHostCallbacks::NotifyBacklogVisible(bool visible) {
  if (notifyBacklogVisible) Call(notifyBacklogVisible, visible);
}

}  // namespace Scenara::Player::DramaApp
