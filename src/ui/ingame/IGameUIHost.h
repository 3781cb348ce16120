#pragma once
// What the in-game UI asks of the story session host (the app's PlayerHostCallbacks): the price of
// a paid choice and its purchase, the backlog text, and notices of what the reader can see (the
// host shows the menu's in-game buttons only while the text box, the choices or the chapter end
// show, and pauses the story while the backlog is open). Operations in this slot order.
// Implemented by the host, which outlives the controller it is attached to. Main thread.
#include <functional>
#include <optional>
#include <string>

namespace Scenara::Player::UI {

class IGameUIHost {
 public:
  virtual ~IGameUIHost() = default;
  // Rubies the choice still costs; 0 when it costs nothing (no id, no such product) or was bought.
  virtual int GetChoicePrice(const std::string& purchaseId) = 0;
  // Charges the price; calls onPurchased only after a successful purchase, otherwise never.
  virtual void PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased) = 0;
  // The whole backlog: earlier lines and this session's, one line per shown dialogue line.
  virtual std::optional<std::string> GetBacklogText() = 0;
  virtual void NotifyTextBoxVisible(bool visible) = 0;
  virtual void NotifyQuestionsVisible(bool visible) = 0;
  virtual void NotifyBacklogVisible(bool visible) = 0;
};

}  // namespace Scenara::Player::UI
