#pragma once
// What the composition root (AppRoot) hands the app controller when the start-up hooks launch it:
// everything the app has once, made by the root in this order before the controller exists and
// torn down by it in reverse after the controller is gone:
//   the runtime (Application: world, clock, stored preferences), the device identity, the ads
//   manager, the analytics hub, the game-server client (its content through the manifest
//   provider, its analytics through the hub), the local save store, the story stage (the story
//   engine with its modules, the 2D scene and the in-game view) and the loaded scenes' layers
//   (loading cover and HUD, menus, the slot machine).
// The controller keeps references only; none of these is replaced during the run. Main thread.
#include <functional>
#include <memory>
#include <string>

namespace Scenara::Runtime {
class Application;
class IClock;
}  // namespace Scenara::Runtime

namespace Scenara::Player {
namespace UI {
struct LoadingLayers;
struct MenuLayers;
}  // namespace UI
}  // namespace Scenara::Player

namespace Scenara::Player::DramaApp {

class AdsManager;
class AnalyticsHub;
class GameServerClient;
class LocalSaveStore;
class StoryStage;
class UserIdentity;

struct AppContext {
  Runtime::Application& application;
  // The app's one clock (the runtime's; a headless run steps it 1/30 s per frame). The local game
  // server that runs in the same process reads it too.
  std::shared_ptr<Runtime::IClock> clock;
  // The app's package identifier (the game server's drama package).
  std::string packageName;
  UserIdentity& identity;
  AdsManager& ads;
  AnalyticsHub& analytics;
  GameServerClient& gameServer;
  LocalSaveStore& localSave;
  StoryStage& stage;
  UI::LoadingLayers& loading;
  UI::MenuLayers& menus;
  // Ends the app the way every quit does (the menu's confirmed exit, the window closed, SIGINT or
  // SIGTERM): the pause path runs (the controller uploads what is due), what it started is taken
  // for a while, a deferred local save is written, then the run ends.
  std::function<void()> quit;
};

}  // namespace Scenara::Player::DramaApp
