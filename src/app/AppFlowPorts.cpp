#include "app/AppFlowPorts.h"

#include "server/client/GameServerClient.h"

namespace Scenara::Player::DramaApp {

void GameServerAppFlowServer::Login(std::optional<std::string> playerId, std::optional<std::string> packageName,
                                    std::optional<std::string> referrer,
                                    std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished,
                                    Failure onFailure) {
  client_.Login(std::move(playerId), std::move(packageName), std::move(referrer), std::move(onFinished),
                std::move(onFailure));
}

void GameServerAppFlowServer::GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure) {
  client_.GetUserStatus(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) {
  client_.RequestTicketRefill(std::move(onFinished), std::move(onFailure));
}

void GameServerAppFlowServer::SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished,
                                               Failure onFailure) {
  client_.SaveGameProgress(std::move(data), std::move(onFinished), std::move(onFailure));
}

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

}  // namespace Scenara::Player::DramaApp
