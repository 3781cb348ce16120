#pragma once
// AppMenuPresenter: what the menus do. The menu screens (MenuUI: main menu, season selection,
// shop, settings panels, menu dialogs) only show things and report taps; the presenter decides
// what each main-menu button does, keeps the data the menus show (user status, settings,
// languages, social links, banners, season count, minigame badge) and gives the app controller
// and the story host a small set of operations:
//   - the main menu's buttons, laid out for one season (Profile shown, Seasons hidden, Settings
//     opening the game settings) or for several (Seasons shown, Profile hidden, Settings opening
//     the general panel with the profile);
//   - the settings sliders and toggle (every reported change stored and passed to
//     onSettingsChanged), the profile with the name input and the language list;
//   - the counters and the gained-points notice (UpdateStatus), the login and chapter bonus dialogs;
//   - the currency check before a paid action (CheckRequiredAssets), the shop with its loader,
//     the review prompt, the weighted cross-promotion banners and links to other apps (OpenApp).
//
// The five handlers (onLanguageSelected, onNameEntered, onSettingsChanged, onEarnPoints,
// onResetProgress) start as an action that logs "Not implemented"; the app controller and the
// story host replace them.
//
// Links go through the platform URL opener; times come from the current world's clock
// (UnixTimeNow); the banner draw from the current world's random source unless one is given.
// Callbacks the presenter gives to the menus and dialogs do nothing once it is destroyed.
// Created by the app controller when it first builds the UI, after the menus exist, and kept for
// the app's lifetime; the story host uses it during play. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Routine.h"
#include "server/client/GameServerRecords.h"
#include "ui/menus/MenuUI.h"

namespace Scenara::Platform {
class IUrlOpener;
}

namespace Scenara::Player {
class DiskCachedResourceProvider;
}

namespace Scenara::Player::DramaApp {

class AnalyticsHub;
class LocalUserSettings;

// The values the presenter sends with analytics events.
namespace MenuMetricNames {
inline constexpr const char* kAd = "ad";
inline constexpr const char* kClick = "click";
inline constexpr const char* kDisplay = "disp";
inline constexpr const char* kJump = "jump";
inline constexpr const char* kAppList = "gl_url";
inline constexpr const char* kFacebook = "fb";
inline constexpr const char* kTwitter = "twitter";
inline constexpr const char* kVk = "vk";
inline constexpr const char* kInstagram = "newsvk";
}  // namespace MenuMetricNames

class AppMenuPresenter {
 public:
  using ShopLoader = std::function<void(std::function<void()> onDone)>;
  using MenuClosedListener = std::function<void(bool closedByUser)>;
  // A whole number from 1 to total, both included (total is at least 1).
  using BannerDraw = std::function<int64_t(int64_t total)>;

  static constexpr int kMaxNameLength = 10;                      // code points
  static constexpr int64_t kReviewAgainAfterSeconds = 604799;   // more than this: ask again (7 days)
  static constexpr int64_t kPerfectMarkKeptSeconds = 5443200;   // more than this: the 5-star mark goes (63 days)

  struct Options {
    // None: links are logged and not opened.
    std::shared_ptr<Platform::IUrlOpener> urlOpener;
    // None: Runtime::Random::Shared() of the current world.
    BannerDraw drawBanner;
    // The banner image cache; empty: "adbanners" in the cache folder.
    std::string bannerCacheFolder;
  };

  // Takes the current world's menu (MenuUI::Instance()), then lays out the main menu.
  explicit AppMenuPresenter(AnalyticsHub* analytics, Options options = {});
  ~AppMenuPresenter();
  AppMenuPresenter(const AppMenuPresenter&) = delete;
  AppMenuPresenter& operator=(const AppMenuPresenter&) = delete;

  // The handlers.
  std::function<void(const std::string& languageTitle)> onLanguageSelected;
  std::function<void(const std::string& name)> onNameEntered;
  std::function<void(const std::shared_ptr<LocalUserSettings>& settings)> onSettingsChanged;
  std::function<void()> onEarnPoints;
  std::function<void()> onResetProgress;

  // Seconds OpenApp waits before the web link (the server constant "app_open_timeout"); a
  // negative value counts as 0.
  float openAppDelay = 1.0f;
  // The app is in the background (set by the app controller on pause and resume).
  bool appPaused = false;
  // The name the name input offers.
  std::string playerName;

  // Main menu, settings and profile.
  void UpdateMainMenu();
  void AskPlayerName(bool closable);
  void SetSeasons(const std::optional<std::vector<UI::SeasonEntry>>& seasons);
  void SetSocialUrls(const std::optional<SocialUrls>& links);
  void SetMinigames(int badgeCount, std::function<void()> onMinigames);
  void SetBanners(std::optional<std::vector<AdBanner>> banners) { banners_ = std::move(banners); }
  // None keeps the current record.
  void SetSettings(std::shared_ptr<LocalUserSettings> settings);
  void SetLanguages(std::optional<std::vector<std::string>> languages) { languages_ = std::move(languages); }

  // Status and bonuses. The points notice shows only when onDone is given.
  void UpdateStatus(const std::optional<UserStatus>& status, std::function<void()> onDone);
  void PresentLoginBonus(int tickets, int rubies, std::function<void()> onDone);
  void PresentEpisodeBonus(int tickets, int rubies, std::function<void()> onDone);

  // Closing the menu. The listener hears true when the user closed the menu, false when the app did.
  void OnMenuClosed(MenuClosedListener listener);
  void HideMenuNotUser();
  void HideMenu() { HideMenuNotUser(); }
  void CloseMenu();

  // Forwarders to the menu.
  void SelectSeason(const std::string& seasonId);
  void OpenSeasonSelection(bool closable);
  void SetMenuVisible(bool visible);
  void SetButtonsVisible(bool visible);
  void SetRubiesVisible(bool visible);
  void SetTicketsVisible(bool visible);
  void SetVideoAdAction(std::function<void()> action);
  void SetBackHandler(std::function<bool()> handler);
  void SetExitHandler(std::function<void()> action);
  void SetMenuOpenedHandler(std::function<void()> action);

  // Dialogs.
  void AskConfirmation(const std::string& title, const std::string& text, std::function<void(bool)> onResult);
  void ShowNotice(const std::optional<std::string>& title, const std::string& text, std::function<void()> onClosed);
  void OpenAppList();

  // Whole seconds since 1970-01-01 UTC by the current world's clock (the system clock without one).
  static int64_t UnixTimeNow();

  // Currency check against the stored status: false (after a shortage dialog, except without any
  // status) when the player holds fewer rubies, tickets or points than asked.
  bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey);
  void ShowShop(UI::ShopTab tab);
  void SetShopProducts(std::optional<std::vector<UI::ShopOffer>> products, ShopLoader loader);
  void ShowReview(std::function<void(int)> onReview);
  void ShowAd(AdPlacement placement, std::function<void(bool)> onOk);
  void OpenApp(const std::optional<std::string>& appLink, const std::optional<std::string>& webLink);

  // State (the story host, the app controller, tests).
  const std::optional<UserStatus>& Status() const { return status_; }
  const std::shared_ptr<LocalUserSettings>& Settings() const { return settings_; }
  bool HasSeveralSeasons() const { return hasSeveralSeasons_; }
  int MinigameBadgeCount() const { return minigameBadgeCount_; }
  bool IsOpenPending() const { return pendingOpen_.IsRunning(); }
  bool HasShopLoader() const { return static_cast<bool>(shopLoader_); }

  // The analytics placement name: "launch", "start", "menu", "back", "slot", else "".
  static std::string PlacementName(AdPlacement placement);

 private:
  template <class F>
  auto Guarded(F f) const;
  UI::MenuUI* Menu() const { return menu_.Lock().get(); }
  UI::MenuModalUI* Modal() const;
  void LogMetric(const std::string& key, const std::vector<std::optional<std::string>>& values);
  void Open(const std::optional<std::string>& url);
  void SetSocialButton(UI::MainMenuUI::ButtonID id, const char* metric, const std::optional<std::string>& webLink,
                       const std::optional<std::string>& appLink);
  void SetupSettings();
  void SetupProfile();
  void PresentBonus(const char* what, int tickets, int rubies, std::function<void()> onDone, bool login);
  void ShowBanner(const AdBanner& banner, AdPlacement placement, std::function<void(bool)> onOk);
  void SettingsChanged();
  int64_t DrawBanner(int64_t total);
  Runtime::Routine AsyncOpenApp(std::string appLink, std::optional<std::string> webLink);

  AnalyticsHub* analytics_;  // not owned; may be none
  Options options_;
  Runtime::Handle<UI::MenuUI> menu_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();

  std::optional<std::vector<std::string>> languages_;
  std::optional<std::vector<AdBanner>> banners_;
  std::shared_ptr<LocalUserSettings> settings_;
  bool hasSeveralSeasons_ = false;
  std::optional<UserStatus> status_;
  std::shared_ptr<DiskCachedResourceProvider> bannerCache_;
  std::optional<SocialUrls> socialUrls_;
  MenuClosedListener menuClosedListener_;
  std::function<void()> minigameAction_;
  int minigameBadgeCount_ = 0;
  ShopLoader shopLoader_;
  Runtime::RoutineHandle pendingOpen_;
};

}  // namespace Scenara::Player::DramaApp
