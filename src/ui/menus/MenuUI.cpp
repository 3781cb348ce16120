/*
 * Switches between the menu's screens so that opening one hides the rest, and decides where
 * closing or the back key leads. The openers go through SetMenuOpen, which hides everything under
 * the menu root, and then show their own screen. They also set returnToMainMenu_, which the close
 * button and back key read to choose between going home and closing the menu. Screens, header and
 * modal are held by handles locked at each use, so a call to a part that is gone does nothing. The
 * setters pass game data on to those parts.
 */
#include "ui/menus/MenuUI.h"

#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/ui/Text.h"
#include "services/CategoryLog.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/VideoAdsBtnUI.h"
#include "ui/modals/MenuModalUI.h"

namespace Scenara::Player::UI {

using DramaApp::CategoryLog;
using Runtime::Handle;
using Runtime::Object;

namespace {

// Kept per world, so each world has its own current menu; the handle does not keep that menu
// alive.
struct MenuInstance {
  Handle<MenuUI> menu;
};

// An expired handle is ignored, and an object already in the wanted state is left alone.
void SetActive(const Handle<Object>& o, bool active) {
  if (auto object = o.Lock(); object && object->ActiveSelf() != active) object->SetActive(active);
}

}  // namespace

// Null when there is no current world, no menu has registered, or the registered one is gone. The
// raw pointer does not extend the menu's life, so fetch it again rather than storing it.
MenuUI* MenuUI::Instance() {
  Runtime::World* world = Runtime::World::Current();
  if (!world) return nullptr;
  auto found = world->Services().Find<MenuInstance>();
  return found ? found->menu.Lock().get() : nullptr;
}

void MenuUI::Awake() {
  if (Runtime::World* world = GetWorld())
    world->Extension<MenuInstance>().menu = std::static_pointer_cast<MenuUI>(shared_from_this());
}

// Clears the entry while it still names this menu. If A wakes, then B, destroying A leaves B
// registered.
void MenuUI::OnDestroy() {
  if (Runtime::World* world = GetWorld())
    if (auto found = world->Services().Find<MenuInstance>(); found && found->menu.Lock().get() == this) found->menu.Reset();
}

void MenuUI::Update() {
  if (Runtime::Input::KeyDown(Runtime::Key::Escape)) OnBackKey();
}

bool MenuUI::ShopActive() const {
  auto shop = _shop.Lock();
  return shop && shop->IsVisible();
}

bool MenuUI::MainMenuVisible() const {
  auto main = _mainMenu.Lock();
  return main && main->IsVisible();
}

// A pending return home counts as open even before any visibility is checked. A season selection
// that can't be closed does not count, so the close button and back key leave it on screen.
bool MenuUI::IsAnyScreenOpen() const {
  if (returnToMainMenu_ || ShopActive() || MainMenuVisible()) return true;
  auto seasons = _seasonSelection.Lock();
  return seasons && seasons->IsVisible() && seasons->IsClosable();
}

// Both directions hide every child of the root; with true, the caller must show its screen
// afterwards or only the backdrop appears.
void MenuUI::SetMenuOpen(bool show) {
  if (show) {
    // Runs on each switch too: going from the main menu to the shop calls OnOpened again with no
    // OnClosed between. The local copy keeps the callback alive if it replaces the member while
    // running.
    if (auto opened = OnOpened) opened();
  } else {
    CategoryLog::LogUi("");
    const bool wasOpen = IsAnyScreenOpen();  // before anything is hidden
    // The screen that asked to return home is gone with the menu.
    returnToMainMenu_ = false;
    // Closing an already closed menu stays silent.
    if (wasOpen)
      if (auto closed = OnClosed) closed();
  }
  if (auto root = _menuRoot.Lock())
    for (const auto& child : root->Children()) child->SetActive(false);
  SetActive(_fade, show);
  if (auto header = _shopHeader.Lock()) {
    header->SetRubiesVisible(showRubies_);
    header->SetTicketsVisible(showTickets_);
  }
}

void MenuUI::OpenSeasonSelection(bool closable) {
  CategoryLog::LogUi("ss");
  // Must be read before SetMenuOpen hides the main menu; afterwards it would be false, and the way
  // back home would be lost.
  const bool fromMainMenu = MainMenuVisible();
  SetMenuOpen(true);
  auto seasons = _seasonSelection.Lock();
  if (seasons) seasons->SetVisible(true);
  returnToMainMenu_ = fromMainMenu;
  if (seasons) {
    seasons->SetBackButtonVisible(fromMainMenu);
    seasons->SetClosable(closable);
  }
}

void MenuUI::OpenShop(ShopTab tab) {
  CategoryLog::LogUi("sh");
  auto shop = _shop.Lock();
  // An open shop just changes tab, so OnOpened is not called again and the earlier return target
  // is kept.
  if (shop && shop->IsVisible()) {
    shop->SelectTab(tab);
    return;
  }
  const bool fromMainMenu = MainMenuVisible();
  SetMenuOpen(true);
  if (auto header = _shopHeader.Lock()) header->SetVisible(true);
  if (shop) {
    shop->SetVisible(true);
    shop->SelectTab(tab);
  }
  returnToMainMenu_ = fromMainMenu;
}

void MenuUI::OpenGameSettings() {
  CategoryLog::LogUi("gs");
  SetMenuOpen(true);
  if (auto screen = _gameSettings.Lock()) screen->SetVisible(true);
  // Set whatever was showing before, so closing any of the three settings screens leads to the
  // main menu.
  returnToMainMenu_ = true;
}

void MenuUI::OpenUserSettings() {
  CategoryLog::LogUi("us");
  SetMenuOpen(true);
  if (auto screen = _userSettings.Lock()) screen->SetVisible(true);
  returnToMainMenu_ = true;
}

void MenuUI::OpenGeneralSettings() {
  CategoryLog::LogUi("gns");
  SetMenuOpen(true);
  if (auto screen = _generalSettings.Lock()) screen->SetVisible(true);
  returnToMainMenu_ = true;
}

void MenuUI::OnHomeBtn() {
  CategoryLog::LogUi("mm");
  SetMenuOpen(true);
  if (auto main = _mainMenu.Lock()) main->SetVisible(true);
  // Ends the way back here. From main menu to shop the flag is true; the first back press comes
  // home and clears it, the second closes the menu.
  returnToMainMenu_ = false;
}

void MenuUI::OnCloseBtn() {
  if (returnToMainMenu_) OnHomeBtn();
  else if (IsAnyScreenOpen()) SetMenuOpen(false);
}

// Skips the stop at the main menu that OnCloseBtn makes.
void MenuUI::OnCloseAllBtn() {
  if (IsAnyScreenOpen()) SetMenuOpen(false);
}

// One press does one thing, tried from the top layer down: close a modal, go home, close the menu,
// let BackKeyHandler take the key, and last ask about exit.
void MenuUI::OnBackKey() {
  if (auto modal = _modal.Lock(); modal && modal->IsAnyOpen()) {
    modal->CloseTopmost();
    return;
  }
  if (returnToMainMenu_) {
    OnHomeBtn();
    return;
  }
  if (IsAnyScreenOpen()) {
    SetMenuOpen(false);
    return;
  }
  if (BackKeyHandler && BackKeyHandler()) return;
  // With no exit action set, the question would lead nowhere, so it is not asked.
  if (!OnExitConfirmed) return;
  auto modal = _modal.Lock();
  if (!modal) return;
  // The answer comes later, when the menu may be destroyed; the handle lets the callback notice
  // that, where a captured this would dangle.
  Handle<MenuUI> self(std::static_pointer_cast<MenuUI>(shared_from_this()));
  modal->ShowConfirm(std::nullopt, I18nText::GetText("TXT_CONFIRM_EXIT"), [self](bool yes) {
    auto menu = self.Lock();
    if (!yes || !menu) return;
    if (auto exit = menu->OnExitConfirmed) exit();
  });
}

void MenuUI::SetVisible(bool visible) {
  if (Object* o = GetObject(); o && o->ActiveSelf() != visible) o->SetActive(visible);
}

void MenuUI::SetButtonsVisible(bool visible) { SetActive(_buttons, visible); }

MenuModalUI* MenuUI::GetModal() const { return _modal.Lock().get(); }

void MenuUI::SetMainMenuButtonAction(MainMenuUI::ButtonID id, std::function<void()> action, bool badge) {
  if (auto main = _mainMenu.Lock()) main->SetButton(id, std::move(action), badge);
}

void MenuUI::SetSettingsButtonAction(UserSettingsUI::ButtonID id, std::function<void()> action) {
  // Passed by copy because both settings screens need the action; moving it here could leave the
  // second one empty.
  if (auto user = _userSettings.Lock()) user->SetButton(id, action);
  if (auto general = _generalSettings.Lock()) general->SetButton(id, action);
}

void MenuUI::SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChange) {
  if (auto game = _gameSettings.Lock()) game->SetSlider(id, value, onChange);
  if (auto general = _generalSettings.Lock()) general->SetSlider(id, value, onChange);
}

void MenuUI::SetToggle(bool value, std::function<void(bool)> onChange) {
  if (auto game = _gameSettings.Lock()) game->SetToggle(value, onChange);
  if (auto general = _generalSettings.Lock()) general->SetToggle(value, onChange);
}

void MenuUI::SetUserId(const std::string& id) {
  if (auto user = _userSettings.Lock()) user->SetUserId(id);
  if (auto general = _generalSettings.Lock()) general->SetUserId(id);
}

void MenuUI::SetSeasons(const std::optional<std::vector<SeasonEntry>>& seasons) {
  if (auto screen = _seasonSelection.Lock()) screen->SetSeasons(seasons);
}

void MenuUI::SelectSeason(const std::string& id) {
  if (auto screen = _seasonSelection.Lock()) screen->SelectSeason(id);
}

void MenuUI::SetShopProducts(std::optional<std::vector<ShopOffer>> offers, std::function<void()> earnPoints) {
  auto shop = _shop.Lock();
  if (!shop) return;
  shop->SetOffers(std::move(offers));
  // The new offers must be in place before the current tab is refreshed from them.
  shop->UpdateProducts(shop->CurrentTab());
  shop->SetEarnPointsAction(std::move(earnPoints));
}

void MenuUI::SetEarnPoints(int points) {
  if (auto shop = _shop.Lock()) shop->SetEarnPoints(points);
}

void MenuUI::SetRubyCount(int count) {
  if (auto header = _shopHeader.Lock()) header->SetRubyCount(count);
}

void MenuUI::SetTicketCount(int count) {
  if (auto header = _shopHeader.Lock()) header->SetTicketCount(count);
}

void MenuUI::SetTicketCountdown(int seconds) {
  if (auto header = _shopHeader.Lock()) header->SetTicketCountdown(seconds);
}

// Also 0 when there is no header, so 0 alone does not prove that a countdown has ended.
int MenuUI::GetTicketCountdownSeconds() const {
  auto header = _shopHeader.Lock();
  return header ? header->GetTicketCountdownSeconds() : 0;
}

// The header stays while the shop or either currency needs it: with the shop closed, rubies off
// and tickets on it shows, with both off it hides.
void MenuUI::UpdateHeaderActive() {
  if (auto header = _shopHeader.Lock()) header->SetVisible(ShopActive() || showRubies_ || showTickets_);
}

void MenuUI::SetShopRubiesVisible(bool visible) {
  // Stored first because UpdateHeaderActive reads it, and kept because SetMenuOpen applies it
  // again on every open and close.
  showRubies_ = visible;
  UpdateHeaderActive();
  if (auto header = _shopHeader.Lock()) header->SetRubiesVisible(visible);
}

void MenuUI::SetShopTicketsVisible(bool visible) {
  showTickets_ = visible;
  UpdateHeaderActive();
  if (auto header = _shopHeader.Lock()) header->SetTicketsVisible(visible);
}

void MenuUI::EnableVideoAdButton(std::function<void()> action) {
  auto button = _videoBtn.Lock();
  if (!button) return;
  button->SetVisible(true);
  button->SetTapAction(std::move(action));
}

void MenuUI::SetVideoAdTimer(int seconds) {
  if (auto button = _videoBtn.Lock()) button->Timer(seconds);
}

void MenuUI::SetDebugText(const std::string& text) {
  auto label = _debugText.Lock();
  if (!label) return;
  label->SetText(text);
  // Any call reveals the label, even one with empty text.
  label->GetObject()->SetActive(true);
}

}  // namespace Scenara::Player::UI
