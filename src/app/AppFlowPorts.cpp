/*
 * Passes each server and menu call on to the wrapped client or presenter, with no state, checks or
 * error handling of its own. Callbacks are moved along unwrapped, so an answer goes from the
 * wrapped object straight to the flow and does not come back through the adapter. Most menu calls
 * reach a presenter method, but five assign presenter fields instead: the pause flag, the open-app
 * delay and three of the handlers. The bodies stand here because they need the full client and
 * presenter types, which the header only declares.
 */
#include "app/AppFlowPorts.h"

#include "app/AppMenuPresenter.h"
#include "server/client/GameServerClient.h"

namespace Scenara::Player::DramaApp {

void GameServerAppFlowServer::Login(std::optional<std::string> playerId, std::optional<std::string> packageName,
                                    std::optional<std::string> referrer,
                                    std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished,
                                    Failure onFailure) {
  // The parameters are spent once they are moved, so code added after this call must not read
  // them. An absent string is passed on as absent, not as an empty string.
  client_.Login(std::move(playerId), std::move(packageName), std::move(referrer), std::move(onFinished),
                std::move(onFailure));
}

void GameServerAppFlowServer::GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure) {
  client_.GetUserStatus(std::move(onFinished), std::move(onFailure));
}

// A false flag is not turned into a failure here: it reaches the caller through onFinished,
// together with the status.
void GameServerAppFlowServer::RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) {
  client_.RequestTicketRefill(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished,
                                               Failure onFailure) {
  // Moving the pointer hands over the same save object, not a copy of the save. A caller that
  // keeps its own pointer and edits the save during the upload edits what was handed over.
  client_.SaveGameProgress(std::move(data), std::move(onFinished), std::move(onFailure));
}

// An absent list and an empty list stay two different answers on the way through.
void GameServerAppFlowServer::GetShopProducts(
    std::function<void(std::optional<std::vector<ExchangeProduct>>)> onFinished, Failure onFailure) {
  client_.GetShopProducts(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::RequestExchange(std::string productId, std::function<void(UserStatus)> onFinished,
                                              Failure onFailure) {
  client_.RequestExchange(std::move(productId), std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::GetSocialUrls(std::function<void(SocialUrls)> onFinished, Failure onFailure) {
  client_.GetSocialUrls(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished,
                                           Failure onFailure) {
  client_.GetAdBanners(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::RequestVideoBonus(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) {
  client_.RequestVideoBonus(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::RequestMinigameStart(std::function<void(MinigameResult, UserStatus)> onFinished,
                                                   Failure onFailure) {
  client_.RequestMinigameStart(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::RequestMinigameAdBonus(std::function<void(UserStatus)> onFinished, Failure onFailure) {
  client_.RequestMinigameAdBonus(std::move(onFinished), std::move(onFailure));
}

// The presenter

void PresenterAppFlowMenu::UpdateStatus(const std::optional<UserStatus>& status, std::function<void()> onDone) {
  // onDone has to arrive empty when the caller gave none, because the points notice depends on
  // that. Wrapping it in a lambda here would make it look given on every call.
  presenter_.UpdateStatus(status, std::move(onDone));
}
// An assignment to a field, so the new value counts from the next time the presenter reads it.
void PresenterAppFlowMenu::SetAppPaused(bool paused) { presenter_.appPaused = paused; }
void PresenterAppFlowMenu::ShowAd(AdPlacement placement, std::function<void(bool)> onOk) {
  presenter_.ShowAd(placement, std::move(onOk));
}
void PresenterAppFlowMenu::SetShopProducts(std::optional<std::vector<UI::ShopOffer>> products, ShopLoader loader) {
  presenter_.SetShopProducts(std::move(products), std::move(loader));
}
bool PresenterAppFlowMenu::CheckRequiredAssets(int rubies, int tickets, int points,
                                               const std::optional<std::string>& messageKey) {
  // Three ints in a row: the compiler would not notice a swap. With 0, 1, 0 the presenter is asked
  // about one ticket.
  return presenter_.CheckRequiredAssets(rubies, tickets, points, messageKey);
}
void PresenterAppFlowMenu::ShowNotice(const std::optional<std::string>& title, const std::string& text,
                                      std::function<void()> onClosed) {
  presenter_.ShowNotice(title, text, std::move(onClosed));
}
void PresenterAppFlowMenu::AskConfirmation(const std::string& title, const std::string& text,
                                           std::function<void(bool)> onResult) {
  presenter_.AskConfirmation(title, text, std::move(onResult));
}
void PresenterAppFlowMenu::SetSettings(std::shared_ptr<LocalUserSettings> settings) {
  presenter_.SetSettings(std::move(settings));
}
void PresenterAppFlowMenu::SetLanguages(std::optional<std::vector<std::string>> languages) {
  presenter_.SetLanguages(std::move(languages));
}
void PresenterAppFlowMenu::SetSocialUrls(const std::optional<SocialUrls>& links) { presenter_.SetSocialUrls(links); }
void PresenterAppFlowMenu::SetBanners(std::optional<std::vector<AdBanner>> banners) {
  presenter_.SetBanners(std::move(banners));
}
void PresenterAppFlowMenu::PresentLoginBonus(int tickets, int rubies, std::function<void()> onDone) {
  // Tickets come first here, the reverse of CheckRequiredAssets, where rubies lead.
  presenter_.PresentLoginBonus(tickets, rubies, std::move(onDone));
}
// The delay is not clamped, so zero or a negative number reaches the field as given.
void PresenterAppFlowMenu::SetOpenAppDelay(float seconds) { presenter_.openAppDelay = seconds; }
void PresenterAppFlowMenu::SetSettingsChangedHandler(
    std::function<void(const std::shared_ptr<LocalUserSettings>&)> handler) {
  // Assigning replaces the handler set before, so the last one set is the one that stays. An empty
  // function clears the slot.
  presenter_.onSettingsChanged = std::move(handler);
}
void PresenterAppFlowMenu::SetLanguageSelectedHandler(std::function<void(const std::string& title)> handler) {
  presenter_.onLanguageSelected = std::move(handler);
}
void PresenterAppFlowMenu::SetEarnPointsHandler(std::function<void()> handler) {
  presenter_.onEarnPoints = std::move(handler);
}
void PresenterAppFlowMenu::SetMenuOpenedHandler(std::function<void()> handler) {
  // From here on the handlers go through presenter methods, not fields, so what setting one does
  // is decided in the presenter.
  presenter_.SetMenuOpenedHandler(std::move(handler));
}
void PresenterAppFlowMenu::OnMenuClosed(std::function<void(bool closedByUser)> listener) {
  presenter_.OnMenuClosed(std::move(listener));
}
void PresenterAppFlowMenu::SetExitHandler(std::function<void()> handler) {
  presenter_.SetExitHandler(std::move(handler));
}
void PresenterAppFlowMenu::SetVideoAdAction(std::function<void()> action) {
  presenter_.SetVideoAdAction(std::move(action));
}
void PresenterAppFlowMenu::SetMinigames(int badgeCount, std::function<void()> onMinigames) {
  // The count and the action travel together: a change of the count alone still needs the action
  // passed again.
  presenter_.SetMinigames(badgeCount, std::move(onMinigames));
}
void PresenterAppFlowMenu::HideMenu() { presenter_.HideMenu(); }
void PresenterAppFlowMenu::CloseMenu() { presenter_.CloseMenu(); }

}  // namespace Scenara::Player::DramaApp
