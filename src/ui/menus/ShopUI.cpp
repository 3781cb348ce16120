/*
 * Lists the offers of one tab at a time and keeps the currency counters and promotion panels in
 * step with that tab. UpdateProducts rebuilds the list from offers_, copying a hidden template per
 * offer and giving the copy its price, amount, icon and click action. SelectTab works through the
 * tab toggles once the prototype root exists; before that it only notes the tab for Start to
 * apply. Labels that hold localisation keys are collected on the first enable and translated again
 * when the shop is shown.
 */
#include "ui/menus/ShopUI.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "ui/i18n/TextFormat.h"
#include "ui/menus/CountdownLabelUI.h"
#include "ui/menus/NoBreakText.h"
#include "ui/menus/ScreenParts.h"

namespace Scenara::Player::UI {

using Runtime::Handle;
using Runtime::Object;
using Runtime::UI::Text;

namespace {

void SetActive(Object* o, bool active) {
  if (o && o->ActiveSelf() != active) o->SetActive(active);
}

}  // namespace

// --- ShopItemUI ---

ShopItemUI::ShopItemUI(const ShopItemUI& other)
    : ClonableComponent(other),
      _price(other._price.CopyFor(other.GetObject())),
      _info(other._info.CopyFor(other.GetObject())),
      _icon(other._icon.CopyFor(other.GetObject())),
      _currency(other._currency) {}

// The copy constructor brings no click action along, so a new copy ignores taps until
// UpdateProducts sets one.
void ShopItemUI::Awake() {
  if (auto button = GetComponent<Runtime::UI::Button>())
    button->OnClick().AddListener([self = Handle<ShopItemUI>(std::static_pointer_cast<ShopItemUI>(shared_from_this()))] {
      if (auto item = self.Lock()) item->OnClick();
    });
}

void ShopItemUI::SetAmount(int amount) {
  // The currency word comes from the item's own _currency, which a copy takes from its template;
  // picking the template therefore also picks the word.
  if (auto info = _info.Get(GetObject())) info->SetText(TextFormat::WithAmount(I18nText::GetText(_currency), amount));
}

void ShopItemUI::SetPrice(const std::string& text) {
  if (auto price = _price.Get(GetObject())) price->SetText(text);
}

void ShopItemUI::SetIcon(const std::shared_ptr<Runtime::Sprite>& sprite) {
  if (auto icon = _icon.Get(GetObject())) icon->SetSprite(sprite);
}

void ShopItemUI::OnClick() {
  // Runs a copy, because the action may lead to a rebuild or a new onClick_ while it is still
  // running.
  if (auto action = onClick_) action();
}

// --- ShopHotDealUI ---

void ShopHotDealUI::SetAmount(int amount) {
  if (auto title = _title.Lock()) title->SetText(TextFormat::WithAmount(I18nText::GetText(_currency), amount));
}

void ShopHotDealUI::SetPrice(const std::string& text) {
  if (auto price = _price.Lock()) price->SetText(text);
}

void ShopHotDealUI::OnClick() {
  if (auto action = onClick_) action();
}

void ShopHotDealUI::SetVisible(bool visible) { SetActive(GetObject(), visible); }

// --- ShopEarnPointsUI ---

void ShopEarnPointsUI::SetEarnPoints(int points) {
  if (auto label = _points.Lock()) label->SetText(std::to_string(points));
}

void ShopEarnPointsUI::OnClick() {
  if (auto action = onClick_) action();
}

void ShopEarnPointsUI::SetVisible(bool visible) { SetActive(GetObject(), visible); }

void ShopEarnPointsUI::OnEnable() {
  if (auto label = _buttonText.Lock()) label->SetText(NoBreakText::Apply(I18nText::GetText(label->GetText())));
}

// --- ShopHeaderUI ---

void ShopHeaderUI::SetRubyCount(int count) {
  if (auto label = _ruby.Lock()) label->SetText(std::to_string(count));
}

void ShopHeaderUI::SetTicketCount(int count) {
  if (auto label = _ticket.Lock()) label->SetText(std::to_string(count));
}

void ShopHeaderUI::SetRubiesVisible(bool visible) { SetActive(_rubyRect.Lock().get(), visible); }

void ShopHeaderUI::SetTicketsVisible(bool visible) { SetActive(_ticketRect.Lock().get(), visible); }

void ShopHeaderUI::SetVisible(bool visible) { SetActive(GetObject(), visible); }

bool ShopHeaderUI::IsVisible() const { return GetObject() && GetObject()->ActiveSelf(); }

void ShopHeaderUI::SetTicketCountdown(int seconds) {
  if (auto counter = _counter.Lock()) counter->SetTimer(seconds);
}

int ShopHeaderUI::GetTicketCountdownSeconds() const {
  auto counter = _counter.Lock();
  // Without a counter the countdown reads as finished.
  return counter ? counter->SecondsLeft() : 0;
}

// --- ShopUI ---

void ShopUI::SetVisible(bool visible) {
  SetActive(GetObject(), visible);
  // This also runs when the shop was already visible, so a repeated call refreshes the label
  // texts.
  if (!visible || !labelBindings_) return;
  for (const auto& [label, binder] : *labelBindings_)
    if (auto l = label.Lock()) l->SetText(I18nText::GetText(binder));
}

bool ShopUI::IsVisible() const { return GetObject() && GetObject()->ActiveSelf(); }

void ShopUI::OnEnable() {
  if (labelBindings_) return;
  // Creating the list even if it stays empty marks the walk as done. It must not run twice: after
  // the first translation the labels show text instead of their keys.
  labelBindings_.emplace();
  // Depth first, a node before its children, children in order.
  std::vector<Object*> stack{GetObject()};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o) continue;
    // The key is stored beside the label because SetVisible overwrites the label's text; text that
    // is no known key is left alone.
    if (auto label = o->GetComponent<Text>(); label && I18nText::HasText(label->GetText()))
      labelBindings_->emplace_back(Handle<Text>(label), I18nText(label->GetText()));
    const auto& children = o->Children();
    // The stack returns the last push first, so children go on in reverse: for A, B the pushes are
    // B, A, and A is visited first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

void ShopUI::Start() {
  // Needed before any tab is selected, since SelectTab only notes the tab while there is no root.
  EnsurePrototypeRoot();
  // Turning the tabs on below can render them and change currentTab_, so the tab asked for earlier
  // is saved first.
  const ShopTab noted = currentTab_;
  for (const auto& tab : {_exchangeTab, _ticketsTab, _rubiesTab})
    if (auto t = tab.Lock()) t->SetIsOn(true);
  // With Tickets noted and Rubies left current by the loop, this goes back to Tickets; if Rubies
  // was noted, nothing more is needed.
  if (noted != currentTab_) SelectTab(noted);
  I18nText::Register(_title.Lock());
}

void ShopUI::EnsurePrototypeRoot() {
  // The templates are moved only once; later calls find the root alive and return.
  if (prototypeRoot_.IsAlive() || !GetObject()) return;
  std::vector<Object*> templates;
  for (const auto& item : {_rubyItem, _ticketItem, _rubyExchangeItem, _ticketExchangeItem})
    if (auto i = item.Lock()) templates.push_back(i->GetObject());
  prototypeRoot_ = ScreenParts::MakePrototypeRoot(*GetObject(), templates);
}

void ShopUI::SelectTab(ShopTab tab) {
  if (!prototypeRoot_.IsAlive()) {
    currentTab_ = tab;
    return;
  }
  const Handle<Runtime::UI::Toggle>& toggle =
      tab == ShopTab::Rubies ? _rubiesTab : (tab == ShopTab::Tickets ? _ticketsTab : _exchangeTab);
  if (auto t = toggle.Lock()) t->SetIsOn(true);  // renders the tab when it was off
  // A toggle that was already on renders nothing, so the tab and the header are also set directly.
  currentTab_ = tab;
  UpdateHeaderCounters(tab);
}

void ShopUI::UpdateHeaderCounters(ShopTab tab) {
  auto header = _shopHeader.Lock();
  if (!header) return;
  // The exchange tab deals in both currencies and shows both counters; the other two tabs show
  // only their own.
  header->SetRubiesVisible(tab != ShopTab::Tickets);
  header->SetTicketsVisible(tab != ShopTab::Rubies);
}

void ShopUI::UpdateProducts(ShopTab tab) {
  // Products can arrive before Start, and the templates must be out of the list before it is
  // cleared.
  EnsurePrototypeRoot();
  UpdateHeaderCounters(tab);
  currentTab_ = tab;
  auto content = _content.Lock();
  ScreenParts::ClearChildren(content.get());
  if (!offers_) return;
  const ShopOffer* hotDeal = nullptr;
  size_t rubies = 0, tickets = 0;
  for (const ShopOffer& offer : *offers_) {
    if (offer.tab != tab) continue;
    // The tab's first offer is the fallback, and each flagged offer replaces the choice, so the
    // last flagged one wins: for A, B flagged, C, D flagged the choice goes A, B, B, D. The chosen
    // offer is still listed as an ordinary item. The pointer refers into offers_, which this loop
    // does not change.
    if (!hotDeal || offer.hotDeal) hotDeal = &offer;
    const bool ruby = offer.currency == ShopCurrency::Ruby;
    const Handle<ShopItemUI>& source = tab == ShopTab::Exchange ? (ruby ? _rubyExchangeItem : _ticketExchangeItem)
                                                                : (ruby ? _rubyItem : _ticketItem);
    auto templateItem = source.Lock();
    if (!templateItem || !content) {
      Runtime::Log::Error("Shop: the item template or the list is missing; an offer is not listed");
      continue;
    }
    auto copy = Object::Instantiate(*templateItem->GetObject(), content.get());
    auto item = copy->GetComponent<ShopItemUI>();
    if (!item) continue;
    item->SetPrice(NoBreakText::Apply(offer.priceText));
    item->SetAmount(offer.amount);
    item->SetOnClick(offer.onClick);
    const auto& icons = ruby ? _rubyIcons : _ticketIcons;
    size_t& placed = ruby ? rubies : tickets;
    // Icons are given out by position within a currency, and the last one repeats: with three
    // icons, the fifth ruby item has placed = 4 and gets index 2. The empty check matters because
    // size() - 1 would wrap around for an empty list.
    if (!icons.empty()) item->SetIcon(icons[std::min(placed, icons.size() - 1)]);
    // Counted only for items really placed, so a skipped offer uses up no icon.
    ++placed;
  }
  auto earn = _earnPoints.Lock();
  auto rubyDeal = _rubyHotDeal.Lock();
  auto ticketDeal = _ticketHotDeal.Lock();
  // Both panels are hidden first, so a deal from the previous tab or in the other currency does
  // not stay visible.
  if (rubyDeal) rubyDeal->SetVisible(false);
  if (ticketDeal) ticketDeal->SetVisible(false);
  // The exchange tab offers earning points in place of a hot deal.
  if (tab == ShopTab::Exchange) {
    if (earn) earn->SetVisible(true);
    return;
  }
  if (earn) earn->SetVisible(false);
  if (!hotDeal) return;
  auto panel = hotDeal->currency == ShopCurrency::Ruby ? rubyDeal : ticketDeal;
  if (!panel) return;
  panel->SetVisible(true);
  panel->SetPrice(hotDeal->priceText);
  panel->SetAmount(hotDeal->amount);
  panel->SetOnClick(hotDeal->onClick);
}

void ShopUI::SetEarnPoints(int points) {
  if (auto earn = _earnPoints.Lock()) earn->SetEarnPoints(points);
}

void ShopUI::SetEarnPointsAction(std::function<void()> action) {
  if (auto earn = _earnPoints.Lock()) earn->SetOnClick(std::move(action));
}

std::vector<std::shared_ptr<ShopItemUI>> ShopUI::ListedItems() const {
  std::vector<std::shared_ptr<ShopItemUI>> out;
  // Items cleared in this frame are still children until it ends; skipping those pending
  // destruction leaves the current list, in the order it was built.
  if (auto content = _content.Lock())
    for (const auto& child : content->Children())
      if (!child->IsDestroyPending())
        if (auto item = child->GetComponent<ShopItemUI>()) out.push_back(item);
  return out;
}

}  // namespace Scenara::Player::UI
