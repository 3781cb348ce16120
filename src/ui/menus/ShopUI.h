#pragma once
// The shop screen: three tabs (rubies, tickets, exchange) that list offers as tappable items, a
// hot-deal panel per currency, and on the exchange tab a panel for earning points; and the
// currency header (ShopHeaderUI) shown above the shop and, on request, above other screens. The
// screen only displays offers: each carries its price text, an amount, the currency it gives and
// the action a tap runs; the app builds them and decides what a tap does.
//
// Rendering a tab: items are copies of a template chosen by the tab and the offer's currency,
// listed in offer order; the hot deal is the tab's last offer marked hot, or its first offer when
// none is (it stays in the list too); icons go by position among the offers of the same currency
// on the tab, the last icon serving every later one. A tab chosen before the screen first started
// takes effect after its start. Labels whose text is a key of the loaded language are collected
// on the first enable and refreshed on every show.
// Owned by their scene objects; main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/ui/UiRef.h"
#include "ui/i18n/I18nText.h"

namespace Scenara::Runtime::UI {
class Image;
class Text;
class Toggle;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

class CountdownLabelUI;

enum class ShopTab : int32_t { Rubies = 0, Tickets = 1, Exchange = 2 };
enum class ShopCurrency : int32_t { Ruby = 0, Ticket = 1 };

// One offer as the app gives it.
struct ShopOffer {
  ShopTab tab = ShopTab::Rubies;
  ShopCurrency currency = ShopCurrency::Ruby;
  std::string priceText;
  int amount = 0;
  bool hotDeal = false;
  std::function<void()> onClick;
};

// A listed offer: the price, the amount text (the translation of `_currency` with the amount in
// its "{0}") and the icon.
class ShopItemUI : public Runtime::ClonableComponent<ShopItemUI> {
 public:
  ShopItemUI() = default;
  ShopItemUI(const ShopItemUI& other);

  Runtime::UI::UiRef<Runtime::UI::Text> _price, _info;
  Runtime::UI::UiRef<Runtime::UI::Image> _icon;
  std::string _currency;  // localisation key of the amount text

  void SetAmount(int amount);
  void SetPrice(const std::string& text);
  void SetIcon(const std::shared_ptr<Runtime::Sprite>& sprite);
  void SetOnClick(std::function<void()> action) { onClick_ = std::move(action); }
  void OnClick();

 protected:
  // Binds the item's own button (copies carry no listeners).
  void Awake() override;

 private:
  std::function<void()> onClick_;
};

class ShopHotDealUI : public Runtime::Component {
 public:
  Runtime::Handle<Runtime::UI::Text> _price, _title;
  std::string _currency;

  void SetAmount(int amount);
  void SetPrice(const std::string& text);
  void SetOnClick(std::function<void()> action) { onClick_ = std::move(action); }
  void OnClick();
  void SetVisible(bool visible);

 private:
  std::function<void()> onClick_;
};

class ShopEarnPointsUI : public Runtime::Component {
 public:
  Runtime::Handle<Runtime::UI::Text> _points, _buttonText;

  void SetEarnPoints(int points);
  void SetOnClick(std::function<void()> action) { onClick_ = std::move(action); }
  void OnClick();
  void SetVisible(bool visible);

 protected:
  // The button's label: the translation of its text with no-break spaces.
  void OnEnable() override;

 private:
  std::function<void()> onClick_;
};

class ShopHeaderUI : public Runtime::Component {
 public:
  Runtime::Handle<Runtime::UI::Text> _ruby, _ticket;
  Runtime::Handle<Runtime::Object> _rubyRect, _ticketRect;
  Runtime::Handle<CountdownLabelUI> _counter;

  void SetRubyCount(int count);
  void SetTicketCount(int count);
  void SetRubiesVisible(bool visible);
  void SetTicketsVisible(bool visible);
  void SetVisible(bool visible);
  bool IsVisible() const;
  // Starts the countdown to the next ticket.
  void SetTicketCountdown(int seconds);
  int GetTicketCountdownSeconds() const;
};

class ShopUI : public Runtime::Component {
 public:
  Runtime::Handle<Runtime::UI::Text> _title;
  Runtime::Handle<Runtime::Object> _content;
  Runtime::Handle<Runtime::UI::Toggle> _rubiesTab, _ticketsTab, _exchangeTab;
  Runtime::Handle<ShopItemUI> _rubyItem, _ticketItem, _rubyExchangeItem, _ticketExchangeItem;
  Runtime::Handle<ShopHotDealUI> _rubyHotDeal, _ticketHotDeal;
  Runtime::Handle<ShopEarnPointsUI> _earnPoints;
  Runtime::Handle<ShopHeaderUI> _shopHeader;
  std::vector<std::shared_ptr<Runtime::Sprite>> _rubyIcons, _ticketIcons;

  // Activates or deactivates the screen; showing refreshes the collected labels.
  void SetVisible(bool visible);
  bool IsVisible() const;
  void SelectTab(ShopTab tab);
  // Renders a tab from the offers last given.
  void UpdateProducts(ShopTab tab);
  void SetOffers(std::optional<std::vector<ShopOffer>> offers) { offers_ = std::move(offers); }
  ShopTab CurrentTab() const { return currentTab_; }
  void OnTabRubies() { UpdateProducts(ShopTab::Rubies); }
  void OnTabTickets() { UpdateProducts(ShopTab::Tickets); }
  void OnTabExchange() { UpdateProducts(ShopTab::Exchange); }
  void SetEarnPoints(int points);
  void SetEarnPointsAction(std::function<void()> action);
  // The item copies listed now, in order (tests, diagnostics).
  std::vector<std::shared_ptr<ShopItemUI>> ListedItems() const;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void EnsurePrototypeRoot();
  void UpdateHeaderCounters(ShopTab tab);

  std::optional<std::vector<std::pair<Runtime::Handle<Runtime::UI::Text>, I18nText>>> labelBindings_;
  std::optional<std::vector<ShopOffer>> offers_;
  ShopTab currentTab_ = ShopTab::Rubies;
  Runtime::ObjectHandle prototypeRoot_;
};

}  // namespace Scenara::Player::UI
