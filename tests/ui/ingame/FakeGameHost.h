#pragma once
// A scripted session host for the in-game UI: prices per purchase id, a wallet of rubies, and
// purchases that either complete at once, fail, or stay pending until the test answers them;
// a bought product then costs 0. Every call is counted. While a purchase is pending it shows a
// cover that takes every tap, as the loading HUD does (coverShown).
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/ingame/IGameUIHost.h"

namespace Scenara::Player::UI::Testing {

class FakeGameHost : public IGameUIHost {
 public:
  enum class Answer { Succeed, Fail, Hold };

  std::map<std::string, int> prices;
  std::set<std::string> bought;
  int rubies = 100;
  Answer answer = Answer::Succeed;
  std::optional<std::string> backlog;
  // When set, the backlog text comes from here (a player's backlog module).
  std::function<std::optional<std::string>()> backlogSource;
  // Told when a purchase starts and ends (true: a cover over the screen).
  std::function<void(bool)> onCover;
  // Told when the backlog opens or closes (a session host pauses the story meanwhile).
  std::function<void(bool)> onBacklogVisible;

  int priceAsks = 0, purchases = 0, textBoxVisible = -1, questionsVisible = -1, backlogVisible = -1;
  std::vector<std::string> notices;

  int GetChoicePrice(const std::string& id) override {
    ++priceAsks;
    if (id.empty() || bought.count(id)) return 0;
    auto it = prices.find(id);
    return it == prices.end() ? 0 : it->second;
  }
  void PurchaseChoice(const std::string& id, std::function<void()> onPurchased) override {
    ++purchases;
    pendingId_ = id;
    pending_ = std::move(onPurchased);
    if (onCover) onCover(true);
    if (answer != Answer::Hold) Complete(answer == Answer::Succeed);
  }
  // Answers the pending purchase.
  void Complete(bool success) {
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (onCover) onCover(false);
    if (!done) return;
    if (success && rubies >= prices[pendingId_]) {
      rubies -= prices[pendingId_];
      bought.insert(pendingId_);
      done();
    }
  }
  bool Pending() const { return static_cast<bool>(pending_); }
  std::optional<std::string> GetBacklogText() override { return backlogSource ? backlogSource() : backlog; }
  void NotifyTextBoxVisible(bool v) override { textBoxVisible = v, notices.push_back(v ? "box+" : "box-"); }
  void NotifyQuestionsVisible(bool v) override { questionsVisible = v, notices.push_back(v ? "choices+" : "choices-"); }
  void NotifyBacklogVisible(bool v) override {
    backlogVisible = v, notices.push_back(v ? "backlog+" : "backlog-");
    if (onBacklogVisible) onBacklogVisible(v);
  }

 private:
  std::string pendingId_;
  std::function<void()> pending_;
};

}  // namespace Scenara::Player::UI::Testing
