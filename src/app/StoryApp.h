#pragma once
// StoryApp: the app controller with everything it drives, put together once at launch. It makes,
// in this order, and drops in reverse: the start sequence's ports (the game server, the loading
// layer, the story engine's play start), the menu presenter over the current world's menus with
// its adapters for the flows, the start sequence and the story host, the story session host, the
// account, shop and menu-hook flows, and the controller, whose steps run those flows. The
// services it is given (game-server client, analytics, ads, identity, save store, preferences)
// belong to the composition root and must outlive it.
//
// The root calls Start once the scenes are loaded (the menus must exist: the presenter takes the
// current world's), Update every frame and OnApplicationPause on pause and resume. Main thread.
#include <functional>
#include <memory>
#include <string>

namespace Scenara::Platform {
class IUrlOpener;
}
namespace Scenara::Runtime {
class Preferences;
}

namespace Scenara::Player::DramaApp {

class AdsManager;
class AnalyticsHub;
class AppAccountFlow;
class AppMenuHooks;
class AppMenuPresenter;
class AppShopFlow;
class EnginePlayStage;
class GameServerClient;
class LocalSaveStore;
class StoryAppController;
class StorySessionHost;
class UserIdentity;

struct StoryAppServices {
  GameServerClient& gameServer;
  AnalyticsHub& analytics;
  AdsManager& ads;
  UserIdentity& identity;
  LocalSaveStore& localSave;
  Runtime::Preferences& preferences;
  std::string packageName;
  // Links of the menus and the notices; none: links are logged and not opened.
  std::shared_ptr<Platform::IUrlOpener> urlOpener;
  // Host address of the store's app page; empty: no store link.
  std::string storeHost;
  // The app's quit path (the menu's confirmed exit).
  std::function<void()> quit;
  // The transcript: kind ("modal", "screen") and value; none: nothing is recorded.
  std::function<void(const std::string& kind, const std::string& value)> onEvent;
};

class StoryApp {
 public:
  explicit StoryApp(StoryAppServices services);
  ~StoryApp();
  StoryApp(const StoryApp&) = delete;
  StoryApp& operator=(const StoryApp&) = delete;

  void Start();
  void Update(float deltaSeconds);
  void OnApplicationPause(bool paused);

  StoryAppController& Controller() { return *controller_; }
  AppMenuPresenter& Presenter() { return *presenter_; }
  EnginePlayStage& Stage();

 private:
  struct Ports;
  StoryAppServices services_;
  std::unique_ptr<Ports> ports_;
  std::unique_ptr<AppMenuPresenter> presenter_;
  std::unique_ptr<StorySessionHost> sessionHost_;
  std::unique_ptr<AppAccountFlow> account_;
  std::unique_ptr<AppShopFlow> shop_;
  std::unique_ptr<AppMenuHooks> hooks_;
  std::unique_ptr<StoryAppController> controller_;
};

}  // namespace Scenara::Player::DramaApp
