// The whole app headless: StoryApp over the real loading layers, menus and presenter, the in-game
// view, the story engine with its modules and 2D scene, and the local game server on 127.0.0.1
// serving the demo. A reader coming back (language chosen, season count known, a saved position
// with a nickname) goes from the start sequence straight to the demo's first story frame, and a
// language change from the menu runs it all again. The first frame is written as a PNG for a look
// (its rain runs on the content's own clock, so it is not compared with a reference).
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/AppMenuPresenter.h"
#include "app/StoryApp.h"
#include "app/StoryAppController.h"
#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "platform/UrlOpener.h"
#include "player/engine/Engine.h"
#include "player/engine/EngineComponent.h"
#include "player/modules/Content.h"
#include "player/modules/General.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Log.h"
#include "runtime/core/Preferences.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/ui/Text.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/transitions/SceneTransitions.h"
#include "server/client/GameServerClient.h"
#include "server/client/HttpExchange.h"
#include "server/local/LocalGameServer.h"
#include "services/AdsManager.h"
#include "services/AnalyticsHub.h"
#include "services/UserIdentity.h"
#include "ui/MenuTestSupport.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIView.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/LoadingUI.h"
#include "ui/menus/MenuScene.h"
#include "ui/menus/MenuUI.h"
#include "ui/modals/MenuModalUI.h"

namespace Scenara::Player::DramaApp {
namespace {

namespace fs = std::filesystem;

// The server and its folder outlive the world, whose content runners close their connections first.
struct ServerPart {
  Player::Testing::TempFolder temp;
  std::unique_ptr<Local::LocalGameServer> server;
  ~ServerPart() {
    if (server) server->Stop();
  }
};

struct AppHarness : ServerPart {
  static constexpr int kW = 540, kH = 960;
  Runtime::ScopedConsoleLog quiet{false};
  UI::Testing::TestScreen screen{kW, kH};
  std::unique_ptr<Runtime::Preferences> prefs;
  std::unique_ptr<GameServerClient> client;
  std::unique_ptr<UserIdentity> identity;
  std::unique_ptr<AdsManager> ads;
  std::unique_ptr<AnalyticsHub> analytics;
  LocalSaveStore save;
  UI::LoadingLayers loading;
  UI::MenuLayers menus;
  std::shared_ptr<UI::GameUIView> view;
  Runtime::ObjectPtr story;
  std::shared_ptr<Scene2D> scene;
  std::shared_ptr<SceneTransitions> transitions;
  std::shared_ptr<Platform::RecordingUrlOpener> urls = std::make_shared<Platform::RecordingUrlOpener>();
  std::unique_ptr<StoryApp> app;
  std::vector<std::pair<std::string, std::string>> events;

  AppHarness() {
    AppDataFolder::Set((temp.Path() / "app").string());
    Local::LocalServerOptions o;
    o.port = 0;
    o.dataDir = temp.Path() / "server";
    const int64_t now = std::time(nullptr);
    o.now = [now] { return now; };
    o.seed = 7;
    server = std::make_unique<Local::LocalGameServer>(o);
    server->Start();
    prefs = std::make_unique<Runtime::Preferences>(temp.Path() / "prefs.json");
    identity = std::make_unique<UserIdentity>(*prefs);
    ads = std::make_unique<AdsManager>(screen.world.Routines(), AdsConfig{}, AdNetworks{}, identity->Uuid());
    AnalyticsConfig analyticsConfig;
    analyticsConfig.packageIdentifier = server->Drama().packageName;
    analytics = std::make_unique<AnalyticsHub>(screen.world.Routines(), analyticsConfig, AnalyticsServices{});
    GameServerConfig config;
    config.apiUrl = server->ApiUrl();
    config.tokenUrl = server->TokenUrl();
    config.transport = TransportOptions{std::make_shared<CurlHttpExchange>(), screen.clock};
    client = std::make_unique<GameServerClient>(server->Drama().packageName, identity->Uuid(), identity->Guid(),
                                                nullptr, config);
    loading = UI::CreateLoadingLayers(screen.world, kW, kH, std::nullopt);
    menus = UI::CreateMenuLayers(screen.world, kW, kH);
    view = UI::GameUIView::Build(screen.world, kW, kH);
    story = screen.world.CreateObject("StoryPlayer");
    story->AddComponent<EngineComponent>();
    story->AddComponent<Content>();
    story->AddComponent<General>();
    RegisterNodeKinds();
    scene = Scene2D::CreateInWorld(story.get());
    transitions = SceneTransitions::Create(nullptr, scene);
    screen.Step();
  }
  ~AppHarness() {
    app.reset();
    client.reset();
  }

  // What a returning reader has: the language in "cfg.dat", the season count, a saved position.
  void ReturningReader() {
    auto settings = LocalUserSettings::Read();
    settings->language = "English";
    ASSERT_TRUE(settings->Save());
    prefs->SetInt(StoryAppController::kEpisodeCountKey, 2);
    auto position = std::make_shared<SaveData>();
    position->nickName = "Mia";
    position->episodeId = "ep1";
    position->chapterId = "ep1-ch1";
    for (const char* language : {"English", "Deutsch"}) {
      LocalSaveStore store;
      store.Load("", language);
      store.SetSaveData(position);
    }
  }
  void Launch() {
    app = std::make_unique<StoryApp>(StoryAppServices{*client, *analytics, *ads, *identity, save, *prefs,
                                                      server->Drama().packageName, urls, "", [] {},
                                                      [this](const std::string& k, const std::string& v) {
                                                        events.emplace_back(k, v);
                                                      }});
    app->Start();
  }
  void Frame() {
    if (app) app->Update(static_cast<float>(UI::Testing::TestScreen::kFrame));
    screen.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool Until(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Runs until play has started `starts` times, closing the menu dialogs on the way (bonuses,
  // banners).
  bool UntilPlaying(int starts) {
    return Until([&] {
      if (menus.menu->GetModal()->IsAnyOpen()) {
        ++closed;
        menus.menu->GetModal()->CloseTopmost();
      }
      int plays = 0;
      for (const auto& [kind, value] : events) plays += kind == "screen" && value == "play";
      return plays >= starts && !Line().empty();
    });
  }
  int closed = 0;
  std::string Line() {
    auto box = view->TextBox();
    return box && box->IsVisible() && box->ActiveText() ? box->ActiveText()->GetText() : "";
  }
};

TEST(StoryAppPlay, AReturningReaderGoesFromStartUpToTheFirstStoryFrame) {
  SCENARA_REQUIRE_GL();
  AppHarness h;
  h.ReturningReader();
  h.Launch();
  // The login bonus of the new account and the demo's launch banner wait for their close.
  ASSERT_TRUE(h.UntilPlaying(1));
  EXPECT_EQ(h.closed, 2);
  EXPECT_TRUE(h.Until([&] { return h.Line() == "The letter came on a grey morning."; }, 300)) << h.Line();
  EXPECT_FALSE(UI::LoadingUI::IsScreenWanted());
  EXPECT_TRUE(h.app->Controller().UploadsEnabled());
  EXPECT_EQ(h.app->Presenter().playerName, "Mia");
  for (const auto& [kind, value] : h.events) EXPECT_NE(kind, "modal") << value;

  h.screen.Render(*device);
  const fs::path shots = fs::temp_directory_path() / "scenara-story-app";
  fs::create_directories(shots);
  const fs::path got = shots / "app-first-frame.png";
  ASSERT_TRUE(UI::Testing::SaveReduced(*device, AppHarness::kW, AppHarness::kH, 2, got.string()));

  // The menu's language change runs the sequence again, login included, and plays on in the
  // other language's save.
  const int runs = h.app->Controller().SequenceRuns();
  h.app->Presenter().onLanguageSelected("Deutsch");
  EXPECT_EQ(h.app->Controller().SequenceRuns(), runs + 1);
  ASSERT_TRUE(h.UntilPlaying(2));
  EXPECT_FALSE(UI::LoadingUI::IsScreenWanted());
  EXPECT_TRUE(h.app->Controller().UploadsEnabled());
  EXPECT_EQ(h.app->Controller().LocalSave()->Path(), "Deutsch/save.data");
  EXPECT_EQ(h.app->Controller().LocalSave()->GetSaveData()->nickName, "Mia");
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
