#pragma once
// What the story session host asks of the game server and of the menu presenter, as two narrow
// interfaces: the app passes its GameServerClient and AppMenuPresenter through the adapters below,
// tests pass recording fakes. Each server operation answers exactly once, through its success or
// its failure callback, later or at once. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/storage/SaveData.h"
#include "server/client/GameServerRecords.h"

namespace Scenara::Player::DramaApp {

class AppMenuPresenter;
class GameServerClient;

// The server operations of play: premium products, the chapter end and the requests that move
// the reading position (each answering with the save to play from).
class IStoryHostServer {
 public:
  using Failure = std::function<void(const std::string& message)>;
  using SavePtr = std::shared_ptr<SaveData>;

  virtual ~IStoryHostServer() = default;
  virtual void GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure) = 0;
  virtual void RequestLocalPurchase(std::optional<std::string> key, int32_t count,
                                    std::function<void(std::vector<LocalProduct>, UserStatus)> onFinished,
                                    Failure onFailure) = 0;
  // The bonus granted for the chapter travels in the LoginBonus record's Tickets and Rubies.
  virtual void EndChapter(SavePtr data, std::function<void(LoginBonus, UserStatus)> onFinished, Failure onFailure) = 0;
  virtual void NextChapter(SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) = 0;
  virtual void JumpToChapter(std::string chapterId, SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished,
                             Failure onFailure) = 0;
  virtual void RestartChapter(SavePtr data, std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                              Failure onFailure) = 0;
  virtual void ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) = 0;
};

// The menu operations of play: the shop header's counters, the home button, the whole menu, the
// back key and the main menu's restart, the currency check, the bonus dialog, confirmations, the
// season selection, the app list and the review prompt.
class IStoryHostMenu {
 public:
  virtual ~IStoryHostMenu() = default;
  virtual void SetRubiesVisible(bool visible) = 0;
  virtual void SetTicketsVisible(bool visible) = 0;
  virtual void SetButtonsVisible(bool visible) = 0;
  virtual void SetMenuVisible(bool visible) = 0;
  // Asked for a back key that no menu dialog or screen took; true when it dealt with the key.
  virtual void SetBackHandler(std::function<bool()> handler) = 0;
  // Run when the player confirmed the main menu's restart.
  virtual void SetResetProgressHandler(std::function<void()> action) = 0;
  // False after a shortage dialog that leads to the shop.
  virtual bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) = 0;
  virtual void PresentEpisodeBonus(int tickets, int rubies, std::function<void()> onDone) = 0;
  virtual void AskConfirmation(const std::string& title, const std::string& text, std::function<void(bool)> onResult) = 0;
  virtual void OpenSeasonSelection(bool closable) = 0;
  virtual void OpenAppList() = 0;
  virtual void ShowReview(std::function<void(int)> onReview) = 0;
};

// The game-server client as the story host's server. The client must outlive the adapter.
class GameServerStoryHostServer final : public IStoryHostServer {
 public:
  explicit GameServerStoryHostServer(GameServerClient& client) : client_(client) {}

  void GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure) override;
  void RequestLocalPurchase(std::optional<std::string> key, int32_t count,
                            std::function<void(std::vector<LocalProduct>, UserStatus)> onFinished,
                            Failure onFailure) override;
  void EndChapter(SavePtr data, std::function<void(LoginBonus, UserStatus)> onFinished, Failure onFailure) override;
  void NextChapter(SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) override;
  void JumpToChapter(std::string chapterId, SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished,
                     Failure onFailure) override;
  void RestartChapter(SavePtr data, std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                      Failure onFailure) override;
  void ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) override;

 private:
  GameServerClient& client_;
};

// The menu presenter as the story host's menu. The presenter must outlive the adapter.
class PresenterStoryHostMenu final : public IStoryHostMenu {
 public:
  explicit PresenterStoryHostMenu(AppMenuPresenter& presenter) : presenter_(presenter) {}

  void SetRubiesVisible(bool visible) override;
  void SetTicketsVisible(bool visible) override;
  void SetButtonsVisible(bool visible) override;
  void SetMenuVisible(bool visible) override;
  void SetBackHandler(std::function<bool()> handler) override;
  void SetResetProgressHandler(std::function<void()> action) override;
  bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) override;
  void PresentEpisodeBonus(int tickets, int rubies, std::function<void()> onDone) override;
  void AskConfirmation(const std::string& title, const std::string& text, std::function<void(bool)> onResult) override;
  void OpenSeasonSelection(bool closable) override;
  void OpenAppList() override;
  void ShowReview(std::function<void(int)> onReview) override;

 private:
  AppMenuPresenter& presenter_;
};

}  // namespace Scenara::Player::DramaApp
