#include "app/StoryHostPorts.h"

#include "server/client/GameServerClient.h"

namespace Scenara::Player::DramaApp {

void GameServerStoryHostServer::GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished,
                                                 Failure onFailure) {
  client_.GetLocalProducts(std::move(onFinished), std::move(onFailure));
}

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

void GameServerStoryHostServer::JumpToChapter(std::string chapterId, SavePtr data,
                                              std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) {
  client_.JumpToChapter(std::move(chapterId), std::move(data), std::move(onFinished), std::move(onFailure));
}

void GameServerStoryHostServer::RestartChapter(SavePtr data,
                                               std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                                               Failure onFailure) {
  client_.RestartChapter(std::move(data), std::move(onFinished), std::move(onFailure));
}

void GameServerStoryHostServer::ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished,
                                                  Failure onFailure) {
  client_.ResetGameProgress(std::move(data), std::move(onFinished), std::move(onFailure));
}

}  // namespace Scenara::Player::DramaApp
