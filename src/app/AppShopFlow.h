#pragma once
// AppShopFlow: the shop set-up of the start sequence and the currency exchange. InitShop turns
// the server's exchange offers into the shop's exchange tab; when they cannot be had it gives
// the shop a loader that tries again when the shop is opened (and hides the loading HUD again
// once that retry has answered). Exchange trades through the server and shows the result as a
// notice; the counters change only through the status of the reply.
//
// Owned by the app controller; the account flow carries the new user status. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppFlowPorts.h"

namespace Scenara::Player::DramaApp {

class AppAccountFlow;

class AppShopFlow {
 public:
  using MenuAccess = std::function<IAppFlowMenu*()>;

  AppShopFlow(IAppFlowServer& server, AppAccountFlow& account, MenuAccess menu);
  ~AppShopFlow();
  AppShopFlow(const AppShopFlow&) = delete;
  AppShopFlow& operator=(const AppShopFlow&) = delete;

  // Never holds up the sequence: onFinished runs after the shop has its items or its loader.
  void InitShop(std::function<void()> onFinished);
  void Exchange(const ExchangeProduct& offer);
  void TryAgainLater();

  // "ruby", "ticket", "pt"; anything else the empty text.
  static std::string ConvertCurrency(Currency currency);
  // The exchange tab's item for one offer; its click runs onClick.
  static UI::ShopOffer MakeShopOffer(const ExchangeProduct& offer, std::function<void()> onClick);

 private:
  IAppFlowMenu* Menu() const;

  IAppFlowServer& server_;
  AppAccountFlow& account_;
  MenuAccess menu_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Scenara::Player::DramaApp
