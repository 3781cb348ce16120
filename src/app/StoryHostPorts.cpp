/*
 * Adapts the game server client and the menu presenter to the two interfaces a story session host
 * is given. Calls go straight through: server requests to client_, menu calls to presenter_.
 * Nothing is cached, checked or retried here, so timing, threading and error handling are those of
 * the object behind.
 */
#include "app/StoryHostPorts.h"

#include "app/AppMenuPresenter.h"
#include "server/client/GameServerClient.h"

namespace Scenara::Player::DramaApp {

// Neither callback is run here; both are moved on, and the client decides when one is called.
void GameServerStoryHostServer::GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished,
                                                 Failure onFailure) {
  client_.GetLocalProducts(std::move(onFinished), std::move(onFailure));
}

// A missing key and the count go on as given, with no range check at this level.
void GameServerStoryHostServer::RequestLocalPurchase(std::optional<std::string> key, int32_t count,
                                                     std::function<void(std::vector<LocalProduct>, UserStatus)> onFinished,
                                                     Failure onFailure) {
  client_.RequestLocalPurchase(std::move(key), count, std::move(onFinished), std::move(onFailure));
}

void GameServerStoryHostServer::EndChapter(SavePtr data, std::function<void(LoginBonus, UserStatus)> onFinished,
                                           Failure onFailure) {
  client_.EndChapter(std::move(data), std::move(onFinished), std::move(onFailure));
}

void GameServerStoryHostServer::NextChapter(SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished,
                                            Failure onFailure) {
  client_.NextChapter(std::move(data), std::move(onFinished), std::move(onFailure));
}

// The id is taken by value and moved on, so the request does not lean on the caller's string.
void GameServerStoryHostServer::JumpToChapter(std::string chapterId, SavePtr data,
                                              std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) {
  client_.JumpToChapter(std::move(chapterId), std::move(data), std::move(onFinished), std::move(onFailure));
}

// Here the completion's user status is optional, unlike in the other chapter calls, so a receiver
// must test it before reading.
void GameServerStoryHostServer::RestartChapter(SavePtr data,
                                               std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                                               Failure onFailure) {
  client_.RestartChapter(std::move(data), std::move(onFinished), std::move(onFailure));
}

// The completion carries a save and no user status, so displayed balances cannot be refreshed from
// this answer alone.
void GameServerStoryHostServer::ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished,
                                                  Failure onFailure) {
  client_.ResetGameProgress(std::move(data), std::move(onFinished), std::move(onFailure));
}

// No flag is remembered here; a caller that wants to restore an earlier visibility has to keep it
// itself.
void PresenterStoryHostMenu::SetRubiesVisible(bool visible) { presenter_.SetRubiesVisible(visible); }
void PresenterStoryHostMenu::SetTicketsVisible(bool visible) { presenter_.SetTicketsVisible(visible); }
void PresenterStoryHostMenu::SetButtonsVisible(bool visible) { presenter_.SetButtonsVisible(visible); }
void PresenterStoryHostMenu::SetMenuVisible(bool visible) { presenter_.SetMenuVisible(visible); }
void PresenterStoryHostMenu::SetBackHandler(std::function<bool()> handler) { presenter_.SetBackHandler(std::move(handler)); }

// Assigns the presenter's single handler, so a later call replaces the earlier one and an empty
// function removes it.
void PresenterStoryHostMenu::SetResetProgressHandler(std::function<void()> action) {
  presenter_.onResetProgress = std::move(action);
}

// The answer is the return value, not a callback. The amounts are plain ints with rubies first:
// (5, 2, 0) means 5 rubies, 2 tickets and 0 points.
bool PresenterStoryHostMenu::CheckRequiredAssets(int rubies, int tickets, int points,
                                                 const std::optional<std::string>& messageKey) {
  return presenter_.CheckRequiredAssets(rubies, tickets, points, messageKey);
}

// Tickets come first here, the reverse of CheckRequiredAssets: (5, 2) means 5 tickets and 2
// rubies. The compiler cannot catch a swap.
void PresenterStoryHostMenu::PresentEpisodeBonus(int tickets, int rubies, std::function<void()> onDone) {
  presenter_.PresentEpisodeBonus(tickets, rubies, std::move(onDone));
}

// The choice arrives through onResult, so code that depends on it belongs in the callback, not
// after the call.
void PresenterStoryHostMenu::AskConfirmation(const std::string& title, const std::string& text,
                                             std::function<void(bool)> onResult) {
  presenter_.AskConfirmation(title, text, std::move(onResult));
}

void PresenterStoryHostMenu::OpenSeasonSelection(bool closable) { presenter_.OpenSeasonSelection(closable); }
void PresenterStoryHostMenu::OpenAppList() { presenter_.OpenAppList(); }
void PresenterStoryHostMenu::ShowReview(std::function<void(int)> onReview) { presenter_.ShowReview(std::move(onReview)); }

}  // namespace Scenara::Player::DramaApp
