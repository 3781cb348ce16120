#pragma once
// The game UI of `scenara play --window` and `--screenshot`: the in-game interface drawn over the
// scene (dialogue box, choices, popups, the backlog, the end dialogs), with a small stand-in for
// the story host: a wallet of rubies that pays for paid choices (each purchase takes a moment,
// with the loading HUD up), the backlog text of the play, the back key (closes the backlog, else
// asks the topmost dialog to go back) and the chapter-end or game-end dialog when the story ends
// (play goes on until one of its buttons is clicked; headless, until it has shown a while).
// One per play, made once the screen size is known; main thread.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "player/data/Chapter.h"
#include "player/headless/HeadlessPlayer.h"
#include "ui/headless/DrawnPlay.h"
#include "ui/ingame/IGameUIHost.h"

namespace Scenara::Tools {

class PlayUi : public Player::UI::IGameUIHost {
 public:
  static constexpr int kPrice = 3;          // rubies per paid choice
  static constexpr int kWallet = 10;        // rubies at the start of play
  static constexpr int kPurchaseMs = 600;   // how long a purchase takes
  static constexpr int kEndShownMs = 1500;  // headless: how long the end dialog shows

  PlayUi(int width, int height, bool window) : drawn_(width, height), window_(window) {}

  // Adds the UI to options (call after the command's own hooks are set: it wraps them).
  void Install(Player::HeadlessPlayOptions& options);
  // The player whose backlog the backlog shows, and the chapter it plays (its paid choices cost
  // kPrice each).
  void Attach(Player::HeadlessPlayer& player, std::shared_ptr<Player::Chapter> chapter) {
    player_ = &player;
    chapter_ = std::move(chapter);
  }

  int GetChoicePrice(const std::string& purchaseId) override;
  void PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased) override;
  std::optional<std::string> GetBacklogText() override;
  void NotifyTextBoxVisible(bool) override {}
  void NotifyQuestionsVisible(bool) override {}
  void NotifyBacklogVisible(bool visible) override;

 private:
  bool HoldEnding(const std::string& reason);
  void AfterFrame(int ms);

  Player::UI::DrawnPlay drawn_;
  bool window_;
  Player::HeadlessPlayer* player_ = nullptr;
  std::shared_ptr<Player::Chapter> chapter_;
  int rubies_ = kWallet;
  std::set<std::string> bought_;
  std::string purchaseId_;
  std::function<void()> purchased_;
  int purchaseDoneMs_ = -1;
  int nowMs_ = 0;
  bool backlogOpen_ = false;
  bool endShown_ = false, endReleased_ = false;
  int endShownAtMs_ = 0;
};

}  // namespace Scenara::Tools
