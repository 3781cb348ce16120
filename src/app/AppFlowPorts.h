/*
 * Separates the flows from the concrete services: a flow calls a virtual method, an adapter passes
 * the call to the object it wraps, and the result comes back through the callbacks the flow
 * supplied. The adapters hold one reference each and own nothing, so lifetimes are the business of
 * whoever creates them. The server and menu adapters are implemented in the source file, while the
 * ads adapter is small enough to be inline. A new operation has to be added to the interface, to
 * its adapter and to every fake that implements the interface.
 */
#pragma once
// What the app controller's account, shop and menu-hook flows (AppAccountFlow, AppShopFlow,
// AppMenuHooks) ask of the game server, the menu presenter and the ads manager, as three narrow
// interfaces: the app passes its GameServerClient, AppMenuPresenter and AdsManager through the
// adapters, tests pass recording fakes. Each server operation answers exactly once, through its
// success or its failure callback, later or at once. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/DramaData.h"
#include "player/storage/SaveData.h"
#include "server/client/GameServerRecords.h"
#include "services/AdsManager.h"
#include "ui/menus/ShopUI.h"

namespace Scenara::Player::DramaApp {

// Declarations are enough for these three because the header only binds references to them or
// names a shared pointer to one. An inline body that calls a member of one of them would need its
// full header here.
class AppMenuPresenter;
class GameServerClient;
class LocalUserSettings;

// The server operations of login, status, uploads, the shop exchange, the promotion data, the
// video bonus and the minigame.
class IAppFlowServer {
 public:
  using Failure = std::function<void(const std::string& message)>;
  using SavePtr = std::shared_ptr<SaveData>;
  using DramaPtr = std::shared_ptr<Drama::DramaData>;

  // Virtual so that an owner holding just the interface can delete an adapter or a fake through
  // it. The other two interfaces do the same.
  virtual ~IAppFlowServer() = default;
  // The four results arrive in one callback, so the receiver has the constants and the login bonus
  // in hand when it handles the status. As an answer may come at once, onFinished or onFailure can
  // run before Login returns: a caller must have its own state ready before it calls. The same
  // holds for the other operations.
  virtual void Login(std::optional<std::string> playerId, std::optional<std::string> packageName,
                     std::optional<std::string> referrer,
                     std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished,
                     Failure onFailure) = 0;
  virtual void GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure) = 0;
  // Success carries a flag beside the status, so reaching onFinished does not by itself mean that
  // the flag is true. RequestVideoBonus has the same shape.
  virtual void RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) = 0;
  // The shared pointer lets an implementation keep the save alive while the upload is pending,
  // even if the caller drops its own. Both sides then see one object, so a later edit is not
  // hidden from the upload.
  virtual void SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) = 0;
  // The list itself can be absent, which differs from an empty one, so a receiver has to test the
  // optional before it loops. GetAdBanners answers in the same way.
  virtual void GetShopProducts(std::function<void(std::optional<std::vector<ExchangeProduct>>)> onFinished,
                               Failure onFailure) = 0;
  virtual void RequestExchange(std::string productId, std::function<void(UserStatus)> onFinished,
                               Failure onFailure) = 0;
  virtual void GetSocialUrls(std::function<void(SocialUrls)> onFinished, Failure onFailure) = 0;
  virtual void GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished,
                            Failure onFailure) = 0;
  virtual void RequestVideoBonus(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) = 0;
  virtual void RequestMinigameStart(std::function<void(MinigameResult, UserStatus)> onFinished,
                                    Failure onFailure) = 0;
  virtual void RequestMinigameAdBonus(std::function<void(UserStatus)> onFinished, Failure onFailure) = 0;
};

// The menu presenter's operations and handler slots that the flows use.
class IAppFlowMenu {
 public:
  using ShopLoader = std::function<void(std::function<void()> onDone)>;

  virtual ~IAppFlowMenu() = default;
  // The counters; the points notice shows only when onDone is given.
  virtual void UpdateStatus(const std::optional<UserStatus>& status, std::function<void()> onDone) = 0;
  virtual void SetAppPaused(bool paused) = 0;
  // Despite its name, onOk takes a bool and can be called with false, so the callback has to look
  // at the value before it grants anything.
  virtual void ShowAd(AdPlacement placement, std::function<void(bool)> onOk) = 0;
  // The loader receives a callback of its own: whoever runs it passes onDone and learns through it
  // that loading has ended. A loader must therefore run onDone on its failure path too, or the
  // caller is left waiting.
  virtual void SetShopProducts(std::optional<std::vector<UI::ShopOffer>> products, ShopLoader loader) = 0;
  // Answers directly, not through a callback. The order is rubies, tickets, points, all plain
  // ints, so a swapped pair still compiles.
  virtual bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) = 0;
  // The title may be absent but the text may not; onClosed is where a flow continues after the
  // notice.
  virtual void ShowNotice(const std::optional<std::string>& title, const std::string& text,
                          std::function<void()> onClosed) = 0;
  virtual void AskConfirmation(const std::string& title, const std::string& text,
                               std::function<void(bool)> onResult) = 0;

  virtual void SetSettings(std::shared_ptr<LocalUserSettings> settings) = 0;
  virtual void SetLanguages(std::optional<std::vector<std::string>> languages) = 0;
  virtual void SetSocialUrls(const std::optional<SocialUrls>& links) = 0;
  virtual void SetBanners(std::optional<std::vector<AdBanner>> banners) = 0;
  // Here tickets come before rubies, unlike in CheckRequiredAssets. A bonus of 2 tickets and 10
  // rubies is passed as 2, 10.
  virtual void PresentLoginBonus(int tickets, int rubies, std::function<void()> onDone) = 0;
  virtual void SetOpenAppDelay(float seconds) = 0;

  // The handler gets a reference to the shared pointer, so one that keeps the settings past the
  // call should copy the pointer. The const covers the pointer, not the settings, which can still
  // be changed through it.
  virtual void SetSettingsChangedHandler(std::function<void(const std::shared_ptr<LocalUserSettings>&)> handler) = 0;
  // The choice comes back as its title, not as an index, so two languages with equal titles could
  // not be told apart.
  virtual void SetLanguageSelectedHandler(std::function<void(const std::string& title)> handler) = 0;
  virtual void SetEarnPointsHandler(std::function<void()> handler) = 0;
  virtual void SetMenuOpenedHandler(std::function<void()> handler) = 0;
  // The listener hears true when the user closed the menu, false when the app did.
  virtual void OnMenuClosed(std::function<void(bool closedByUser)> listener) = 0;
  virtual void SetExitHandler(std::function<void()> handler) = 0;
  virtual void SetVideoAdAction(std::function<void()> action) = 0;
  virtual void SetMinigames(int badgeCount, std::function<void()> onMinigames) = 0;
  virtual void HideMenu() = 0;
  virtual void CloseMenu() = 0;
};

// The ads manager's operations that the flows use.
class IAppFlowAds {
 public:
  virtual ~IAppFlowAds() = default;
  virtual AdKind GetAvailableAdKind() const = 0;
  // Takes a kind and reports through two separate callbacks, without a message. The menu's ShowAd
  // differs: it takes a placement and reports through one bool.
  virtual void ShowAd(AdKind kind, std::function<void()> onDone, std::function<void()> onFailed) = 0;
  virtual void ShowOfferWall(std::function<void()> onDone, std::function<void()> onFailed) = 0;
};

// The game-server client as the flows' server. The client must outlive the adapter.
class GameServerAppFlowServer final : public IAppFlowServer {
 public:
  // Being explicit keeps a bare client from turning into a temporary adapter where an
  // IAppFlowServer is expected.
  explicit GameServerAppFlowServer(GameServerClient& client) : client_(client) {}

  void Login(std::optional<std::string> playerId, std::optional<std::string> packageName,
             std::optional<std::string> referrer,
             std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished,
             Failure onFailure) override;
  void GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure) override;
  void RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) override;
  void SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) override;
  void GetShopProducts(std::function<void(std::optional<std::vector<ExchangeProduct>>)> onFinished,
                       Failure onFailure) override;
  void RequestExchange(std::string productId, std::function<void(UserStatus)> onFinished, Failure onFailure) override;
  void GetSocialUrls(std::function<void(SocialUrls)> onFinished, Failure onFailure) override;
  void GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished, Failure onFailure) override;
  void RequestVideoBonus(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) override;
  void RequestMinigameStart(std::function<void(MinigameResult, UserStatus)> onFinished, Failure onFailure) override;
  void RequestMinigameAdBonus(std::function<void(UserStatus)> onFinished, Failure onFailure) override;

 private:
  // A reference member makes the adapter impossible to reassign to another client; a copy of the
  // adapter shares the same client.
  GameServerClient& client_;
};

// The menu presenter as the flows' menu: the handler setters fill the presenter's handler
// fields. The presenter must outlive the adapter.
class PresenterAppFlowMenu final : public IAppFlowMenu {
 public:
  explicit PresenterAppFlowMenu(AppMenuPresenter& presenter) : presenter_(presenter) {}
  // Not part of IAppFlowMenu, so it is there just for code that holds the concrete adapter, and a
  // fake needs no presenter.
  AppMenuPresenter& Presenter() { return presenter_; }

  void UpdateStatus(const std::optional<UserStatus>& status, std::function<void()> onDone) override;
  void SetAppPaused(bool paused) override;
  void ShowAd(AdPlacement placement, std::function<void(bool)> onOk) override;
  void SetShopProducts(std::optional<std::vector<UI::ShopOffer>> products, ShopLoader loader) override;
  bool CheckRequiredAssets(int rubies, int tickets, int points, const std::optional<std::string>& messageKey) override;
  void ShowNotice(const std::optional<std::string>& title, const std::string& text,
                  std::function<void()> onClosed) override;
  void AskConfirmation(const std::string& title, const std::string& text, std::function<void(bool)> onResult) override;
  void SetSettings(std::shared_ptr<LocalUserSettings> settings) override;
  void SetLanguages(std::optional<std::vector<std::string>> languages) override;
  void SetSocialUrls(const std::optional<SocialUrls>& links) override;
  void SetBanners(std::optional<std::vector<AdBanner>> banners) override;
  void PresentLoginBonus(int tickets, int rubies, std::function<void()> onDone) override;
  void SetOpenAppDelay(float seconds) override;
  void SetSettingsChangedHandler(std::function<void(const std::shared_ptr<LocalUserSettings>&)> handler) override;
  void SetLanguageSelectedHandler(std::function<void(const std::string& title)> handler) override;
  void SetEarnPointsHandler(std::function<void()> handler) override;
  void SetMenuOpenedHandler(std::function<void()> handler) override;
  void OnMenuClosed(std::function<void(bool closedByUser)> listener) override;
  void SetExitHandler(std::function<void()> handler) override;
  void SetVideoAdAction(std::function<void()> action) override;
  void SetMinigames(int badgeCount, std::function<void()> onMinigames) override;
  void HideMenu() override;
  void CloseMenu() override;

 private:
  AppMenuPresenter& presenter_;
};

// The ads manager as the flows' ads. The manager must outlive the adapter.
class AdsManagerAppFlowAds final : public IAppFlowAds {
 public:
  explicit AdsManagerAppFlowAds(AdsManager& ads) : ads_(ads) {}
  // The manager is asked on each call and nothing is cached, so the answer can differ from one
  // call to the next.
  AdKind GetAvailableAdKind() const override { return ads_.GetAvailableAdKind(); }
  void ShowAd(AdKind kind, std::function<void()> onDone, std::function<void()> onFailed) override {
    ads_.ShowAd(kind, std::move(onDone), std::move(onFailed));
  }
  void ShowOfferWall(std::function<void()> onDone, std::function<void()> onFailed) override {
    ads_.ShowOfferWall(std::move(onDone), std::move(onFailed));
  }

 private:
  AdsManager& ads_;
};

}  // namespace Scenara::Player::DramaApp
