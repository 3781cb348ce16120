/*
 * Fills the shop's exchange tab from the server and carries out the trades made there. InitShop
 * asks for the offers and hands the menus either items or, through TryAgainLater, a loader that
 * calls InitShop again, so a failed retry installs the next loader. A click on an item leads to
 * Exchange, whose reply updates the account and shows a notice. Replies can come after this object
 * is gone, so the callbacks hold a weak copy of alive_ and test it before they touch members.
 */
#include "app/AppShopFlow.h"

#include <utility>

#include "app/AppAccountFlow.h"
#include "runtime/core/AppTranscript.h"
#include "runtime/core/Log.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp {

AppShopFlow::AppShopFlow(IAppFlowServer& server, AppAccountFlow& account, MenuAccess menu)
    : server_(server), account_(account), menu_(std::move(menu)) {}

AppShopFlow::~AppShopFlow() = default;

// Asked for afresh at each use, as replies can arrive before the menus exist; callers must expect
// null.
IAppFlowMenu* AppShopFlow::Menu() const { return menu_ ? menu_() : nullptr; }

std::string AppShopFlow::ConvertCurrency(Currency currency) {
  switch (currency) {
    case Currency::Ruby:
      return "ruby";
    case Currency::Ticket:
      return "ticket";
    case Currency::Point:
      return "pt";
    default:
      return "";
  }
}

UI::ShopOffer AppShopFlow::MakeShopOffer(const ExchangeProduct& offer, std::function<void()> onClick) {
  UI::ShopOffer item;
  item.tab = UI::ShopTab::Exchange;
  // The second icon stands for every currency that is not rubies.
  item.currency = offer.Currency == Currency::Ruby ? UI::ShopCurrency::Ruby : UI::ShopCurrency::Ticket;
  // The icon above follows what is bought, the price what is paid: 300 points give "300 pt".
  item.priceText = std::to_string(offer.ExchangeAmount) + " " + ConvertCurrency(offer.ExchangeCurrency);
  item.amount = offer.Amount;
  item.hotDeal = false;
  item.onClick = std::move(onClick);
  return item;
}

void AppShopFlow::InitShop(std::function<void()> onFinished) {
  std::weak_ptr<char> alive = alive_;
  server_.GetShopProducts(
      [this, alive, onFinished](std::optional<std::vector<ExchangeProduct>> offers) {
        if (alive.expired()) return;
        std::vector<UI::ShopOffer> items;
        // A reply without offers still counts as an answer: it gives an empty list and no loader.
        if (offers) {
          items.reserve(offers->size());
          for (const ExchangeProduct& offer : *offers)
            items.push_back(MakeShopOffer(offer, [this, alive, offer] {
              if (!alive.expired()) Exchange(offer);
            }));
        }
        if (IAppFlowMenu* menu = Menu())
          menu->SetShopProducts(std::move(items), nullptr);
        else
          Runtime::Log::Warning("Shop offers arrived before the menus exist; they are not shown");
        if (onFinished) onFinished();
      },
      [this, alive, onFinished](const std::string& error) {
        if (alive.expired()) return;
        Runtime::Log::Error("Shop offers could not be loaded: " + error);
        // The loader goes in before onFinished, so that the shop has it when the sequence goes on.
        TryAgainLater();
        if (onFinished) onFinished();
      });
}

void AppShopFlow::TryAgainLater() {
  IAppFlowMenu* menu = Menu();
  if (!menu) {
    Runtime::Log::Warning("No menus to give the shop loader to");
    return;
  }
  std::weak_ptr<char> alive = alive_;
  menu->SetShopProducts(std::nullopt, [this, alive](std::function<void()> onDone) {
    if (alive.expired()) {
      // The shop still gets its answer, though nothing is loaded.
      if (onDone) onDone();
      return;
    }
    UI::LoadingUI::SetHudVisible(true);
    InitShop([onDone] {
      // The retry has answered (with items or with a new loader): the busy indicator goes
      // before the shop continues.
      UI::LoadingUI::SetHudVisible(false);
      if (onDone) onDone();
    });
  });
}

void AppShopFlow::Exchange(const ExchangeProduct& offer) {
  IAppFlowMenu* menu = Menu();
  // Only points are checked here; the server decides on rubies and tickets.
  if (offer.ExchangeCurrency == Currency::Point && menu &&
      !menu->CheckRequiredAssets(0, 0, offer.ExchangeAmount, std::nullopt))
    return;
  UI::LoadingUI::SetHudVisible(true);
  std::weak_ptr<char> alive = alive_;
  server_.RequestExchange(
      offer.Id,
      [this, alive](UserStatus status) {
        // The indicator is shared and not part of this object, so it is hidden before the alive
        // test; otherwise it would stay up when the object is gone.
        UI::LoadingUI::SetHudVisible(false);
        if (alive.expired()) return;
        account_.UpdateUserStatus(status, nullptr);
        Runtime::AppTranscript::Modal("EXCHANGE_COMPLETE");
        if (IAppFlowMenu* m = Menu()) m->ShowNotice(std::nullopt, UI::I18nText::GetText("EXCHANGE_COMPLETE"), nullptr);
      },
      [this, alive, id = offer.Id](const std::string& error) {
        UI::LoadingUI::SetHudVisible(false);
        Runtime::Log::Warning("Exchange " + id + " failed: " + error);
        if (alive.expired()) return;
        Runtime::AppTranscript::Modal("EXCHANGE_FAILED");
        if (IAppFlowMenu* m = Menu()) m->ShowNotice(std::nullopt, UI::I18nText::GetText("EXCHANGE_FAILED"), nullptr);
      });
}

}  // namespace Scenara::Player::DramaApp
