#pragma once
// The menu controller: the one component that owns the out-of-story menus (main menu, season
// selection, shop, game settings, user settings, general settings), the dimming backdrop, the
// shop's currency header, the rewarded-video button, the in-story button group and the menu
// modal layer. It switches between the screens, decides what close, home and back do, records
// which screen shows in the crash report ("mm", "ss", "sh", "gs", "us", "gns", "" when closed),
// and forwards what the menu presenter pushes in to the screens. It keeps no game state beyond
// three flags; every user action leaves through a callback the presenter installed.
//
// A screen opened from the main menu, and every settings screen, returns to the main menu on
// close and back (returnToMainMenu); a screen opened directly closes the menu. The flag is
// cleared whenever the menu closes, so a menu closed from a settings screen does not still count
// as open (which would report a spurious close and send the next back key to the main menu).
//
// The back key (Escape) goes, first match wins: to the topmost open dialog; home when the screen
// returns there; closing an open screen; else, unless the presenter's back-key handler takes it,
// the exit question ("TXT_CONFIRM_EXIT").
//
// Instance() is the most recently woken MenuUI of the current world. Owned by its scene object;
// main thread; the back key is polled once per frame.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "ui/menus/MainMenuUI.h"
#include "ui/menus/SeasonSelectionUI.h"
#include "ui/menus/SettingsUI.h"
#include "ui/menus/ShopUI.h"

namespace Scenara::Runtime::UI {
class Text;
}

namespace Scenara::Player::UI {

class MenuModalUI;
class VideoAdsBtnUI;

class MenuUI : public Runtime::Component {
 public:
  // Scene references, set by the builder; all required.
  Runtime::Handle<Runtime::Object> _menuRoot;
  Runtime::Handle<MainMenuUI> _mainMenu;
  Runtime::Handle<ShopUI> _shop;
  Runtime::Handle<GameSettingsUI> _gameSettings;
  Runtime::Handle<UserSettingsUI> _userSettings;
  Runtime::Handle<GeneralSettingsUI> _generalSettings;
  Runtime::Handle<SeasonSelectionUI> _seasonSelection;
  Runtime::Handle<MenuModalUI> _modal;
  Runtime::Handle<Runtime::Object> _fade, _buttons;
  Runtime::Handle<ShopHeaderUI> _shopHeader;
  Runtime::Handle<VideoAdsBtnUI> _videoBtn;
  Runtime::Handle<Runtime::UI::Text> _debugText;

  // Set by the presenter; each may be empty.
  std::function<void()> OnOpened;         // every SetMenuOpen(true)
  std::function<void()> OnClosed;         // the menu closed while a screen was open
  std::function<void()> OnExitConfirmed;  // the exit question was confirmed
  std::function<bool()> BackKeyHandler;   // true: the presenter took a back key that found nothing open

  static MenuUI* Instance();

  // The one switching step.
  void SetMenuOpen(bool show);
  bool IsAnyScreenOpen() const;
  void OpenSeasonSelection(bool closable);
  void OpenShop(ShopTab tab);
  void OpenGameSettings();
  void OpenUserSettings();
  void OpenGeneralSettings();
  void CloseMenu() { SetMenuOpen(false); }

  // Button handlers.
  void OnHomeBtn();
  void OnCloseBtn();
  void OnCloseAllBtn();
  void OnShopRuby() { OpenShop(ShopTab::Rubies); }
  void OnShopTicket() { OpenShop(ShopTab::Tickets); }
  // What the back key does.
  void OnBackKey();

  void SetVisible(bool visible);
  void SetButtonsVisible(bool visible);
  MenuModalUI* GetModal() const;

  // Forwarding to the screens.
  void SetMainMenuButtonAction(MainMenuUI::ButtonID id, std::function<void()> action, bool badge = false);
  void SetSettingsButtonAction(UserSettingsUI::ButtonID id, std::function<void()> action);
  void SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChange);
  void SetToggle(bool value, std::function<void(bool)> onChange);
  void SetUserId(const std::string& id);
  void SetSeasons(const std::optional<std::vector<SeasonEntry>>& seasons);
  void SelectSeason(const std::string& id);
  void SetShopProducts(std::optional<std::vector<ShopOffer>> offers, std::function<void()> earnPoints);
  void SetEarnPoints(int points);
  void SetRubyCount(int count);
  void SetTicketCount(int count);
  void SetTicketCountdown(int seconds);
  int GetTicketCountdownSeconds() const;
  void SetShopRubiesVisible(bool visible);
  void SetShopTicketsVisible(bool visible);
  void EnableVideoAdButton(std::function<void()> action);
  void SetVideoAdTimer(int seconds);
  void SetDebugText(const std::string& text);

  bool ReturnsToMainMenu() const { return returnToMainMenu_; }
  bool ShowRubies() const { return showRubies_; }
  bool ShowTickets() const { return showTickets_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateHeaderActive();
  bool ShopActive() const;
  bool MainMenuVisible() const;

  bool returnToMainMenu_ = false;
  bool showRubies_ = false;
  bool showTickets_ = false;
};

}  // namespace Scenara::Player::UI
