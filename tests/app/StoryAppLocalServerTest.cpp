// The start sequence against the local game server on 127.0.0.1 with the real game-server client,
// the real manifest provider (the demo's content downloaded from the server) and the real story
// data loader: the language choice, the season pick, the name input and the play start; a server
// that fails once at every step; the maintenance and update-required notices during start-up and
// during play; the language change that runs the whole sequence again.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <set>

#include "app/StartFakes.h"
#include "app/StoryAppController.h"
#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "player/data/StoryDataLoader.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Log.h"
#include "runtime/core/Preferences.h"
#include "server/client/GameServerClient.h"
#include "server/client/HttpExchange.h"
#include "server/local/LocalGameServer.h"
#include "ui/UiWorld.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

using Player::Testing::TempFolder;

constexpr const char* kUuid = "0123456789abcdef0123456789abcdef";
constexpr const char* kGuid = "fedcba9876543210fedcba9876543210";

// Loads the scene description and the chapter script for real, through the provider that the
// sequence made current; the engine's part is recorded.
class LoadingPlayStage : public FakePlayStage {
 public:
  void LoadScene(const std::string& name, std::function<void(std::shared_ptr<Drama::Scene2DData>)> done) override {
    sceneLoads.push_back(name);
    StoryDataLoader::LoadScene2DData(name, std::move(done));
  }
  void LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> done) override {
    chapterLoads.push_back(path);
    StoryDataLoader::LoadChapter(path, [this, done](std::shared_ptr<Chapter> chapter) {
      loadedChapter = chapter;
      done(chapter);
    });
  }
  bool HasCommandId(const std::string& id) override { return !id.empty(); }
  std::shared_ptr<Chapter> loadedChapter;
};

// Fails the first call of each named operation on the real server: the server answers every
// request with a failure until the client reports it.
class FailOnceServer : public IStartServer {
 public:
  FailOnceServer(IStartServer& inner, Local::LocalGameServer& server) : inner_(inner), server_(server) {}
  std::set<std::string> failOnce;
  int failuresGiven = 0;

  void OnMaintenance(GameServerClient::MaintenanceHandler h) override { inner_.OnMaintenance(std::move(h)); }
  void OnUpdateRequired(std::function<void()> h) override { inner_.OnUpdateRequired(std::move(h)); }
  std::optional<Texts> GetI18nData() override { return inner_.GetI18nData(); }
  void DownloadLanguageList(std::function<void(std::vector<std::string>)> ok, Failure fail) override {
    inner_.DownloadLanguageList(std::move(ok), Arm("DownloadLanguageList", std::move(fail)));
  }
  void SetLanguage(const std::string& title, std::function<void()> ok, Failure fail) override {
    inner_.SetLanguage(title, std::move(ok), Arm("SetLanguage", std::move(fail)));
  }
  void DownloadI18N(std::function<void(Texts)> ok, Failure fail) override {
    inner_.DownloadI18N(std::move(ok), Arm("DownloadI18N", std::move(fail)));
  }
  void DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> ok, Failure fail) override {
    inner_.DownloadResourcesList(std::move(ok), Arm("DownloadResourcesList", std::move(fail)));
  }
  void LoadGameProgress(const std::optional<std::string>& episode, std::function<void(SavePtr)> ok,
                        Failure fail) override {
    inner_.LoadGameProgress(episode, std::move(ok), Arm("LoadGameProgress", std::move(fail)));
  }
  // Arms the server's fault for the named call when it is still to fail once.
  Failure Arm(const std::string& name, Failure fail) {
    if (!failOnce.erase(name)) return fail;
    Local::FaultOptions faults;
    faults.rate = 1.0;
    faults.kinds = {Local::FaultKind::Unavailable};
    server_.SetFaults(faults);
    return [this, fail](const std::string& e) {
      server_.SetFaults({});
      ++failuresGiven;
      fail(e);
    };
  }

 private:
  IStartServer& inner_;
  Local::LocalGameServer& server_;
};

// The server and its folder outlive the world, whose content runners close their connections
// first; a server stopped before them waits for those connections to time out.
struct ServerHolder {
  TempFolder temp;
  std::unique_ptr<Local::LocalGameServer> server;
  ~ServerHolder() {
    if (server) server->Stop();
  }
};

struct LocalRig : ServerHolder {
  Runtime::ScopedConsoleLog quiet{false};
  UI::Testing::UiWorld w{270, 480};
  std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(std::time(nullptr));
  std::shared_ptr<Runtime::SteppedClock> transportClock = std::make_shared<Runtime::SteppedClock>();
  std::unique_ptr<GameServerClient> client;
  std::unique_ptr<GameServerStartServer> startServer;
  std::unique_ptr<FailOnceServer> faulty;
  RecordingStartScreen screen;
  RecordingStartMenu menu;
  LoadingPlayStage stage;
  std::unique_ptr<Runtime::Preferences> prefs;
  std::unique_ptr<StoryAppController> app;
  int logins = 0;
  std::vector<bool> uploadStates;

  LocalRig() {
    AppDataFolder::Set((temp.Path() / "app").string());
    Local::LocalServerOptions o;
    o.port = 0;
    o.dataDir = temp.Path() / "server";
    o.now = [now = now] { return now->load(); };
    server = std::make_unique<Local::LocalGameServer>(o);
    server->Start();
    GameServerConfig config;
    config.apiUrl = server->ApiUrl();
    config.tokenUrl = server->TokenUrl();
    config.transport = TransportOptions{std::make_shared<CurlHttpExchange>(), transportClock};
    client = std::make_unique<GameServerClient>(server->Drama().packageName, kUuid, kGuid, nullptr, config);
    startServer = std::make_unique<GameServerStartServer>(*client);
    faulty = std::make_unique<FailOnceServer>(*startServer, *server);
    prefs = std::make_unique<Runtime::Preferences>(temp.Path() / "prefs.json");

    StoryAppController::StartSteps steps;
    steps.login = [this](const std::string& package, StoryAppController::LoginFinished done) { Login(package, done); };
    steps.onPlayState = [this](bool uploads, bool) { uploadStates.push_back(uploads); };
    StoryAppController::Options options;
    options.packageName = server->Drama().packageName;
    options.dataFolder = (temp.Path() / "app").string();
    options.cacheFolder = (temp.Path() / "cache").string();
    options.storeHost = "https://store.example";
    StoryAppController::Wiring wiring{*faulty, screen,  menu,    stage,         *prefs, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, std::move(steps), options};
    app = std::make_unique<StoryAppController>(std::move(wiring));
  }
  ~LocalRig() {
    app.reset();
    client.reset();
  }

  void Login(const std::string& package, StoryAppController::LoginFinished done) {
    ++logins;
    auto fail = faulty->Arm("Login", [this, package, done](const std::string& e) {
      app->ShowNetworkError(e, [this, package, done] { Login(package, done); });
    });
    client->Login(
        std::string(kUuid), package, std::string(""),
        [done](auto drama, auto constants, auto bonus, auto status) { done(drama, constants, bonus, status); }, fail);
  }

  void Frame() {
    w.world.Step(1.0 / 30.0);
    transportClock->Advance(0.5);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Answers what the start sequence asks on the way (the language, the season, the name, the
  // error dialogs) until the engine started, or about `seconds` of real time passed.
  bool DriveToPlay(size_t starts = 1, double seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    size_t answered = 0;
    while (stage.startedAt.size() < starts) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frame();
      if (screen.onChosen) screen.Choose(std::string("English"));
      if (menu.seasonSelections > 0 && menu.seasons && !picked) {
        picked = true;
        menu.Pick("ep1");
      }
      if (menu.nameInputs > 0 && !named) {
        named = true;
        menu.onNameEntered("Mia");
      }
      if (screen.messages.size() > answered && !noticeExpected) {
        answered = screen.messages.size();
        screen.CloseLast();
      }
    }
    return true;
  }
  bool picked = false, named = false, noticeExpected = false;
};

TEST(StoryAppLocalServerTest, AFreshStartChoosesReadsAndPlaysTheDemosFirstChapter) {
  LocalRig rig;
  rig.app->StartSequence();
  ASSERT_TRUE(rig.DriveToPlay());
  EXPECT_TRUE(rig.screen.messages.empty());
  EXPECT_EQ(rig.screen.choices.size(), 1u);  // English and Deutsch are offered
  EXPECT_EQ(rig.menu.seasonSelections, 1);
  EXPECT_EQ(rig.menu.nameInputs, 1);
  ASSERT_NE(rig.stage.loadedChapter, nullptr);  // the script came through the manifest provider
  ASSERT_EQ(rig.stage.chapterLoads.size(), 1u);
  EXPECT_EQ(rig.app->LocalSave()->GetSaveData()->nickName, "Mia");
  EXPECT_EQ(rig.app->LocalSave()->GetSaveData()->episodeId, "ep1");
  EXPECT_EQ(rig.prefs->GetInt("ep_count", -1), 2);
  EXPECT_EQ(rig.app->Settings()->language, "English");
  EXPECT_TRUE(rig.app->UploadsEnabled());

  // The language change from the menu runs the whole sequence again, from the language list
  // through the login; the saved language, season and name now carry it straight to play.
  const size_t choices = rig.screen.choices.size();
  rig.uploadStates.clear();
  rig.app->StartSequence();
  ASSERT_TRUE(rig.DriveToPlay(2));
  EXPECT_EQ(rig.uploadStates, (std::vector<bool>{false, true, true}));  // login cleared it until play
  EXPECT_EQ(rig.logins, 2);
  EXPECT_EQ(rig.screen.choices.size(), choices);
  EXPECT_EQ(rig.menu.seasonSelections, 1);
  EXPECT_EQ(rig.menu.nameInputs, 1);
  EXPECT_TRUE(rig.app->UploadsEnabled());
}

TEST(StoryAppLocalServerTest, AServerFailingOnceAtEveryStepShowsOneDialogPerStepAndStillPlays) {
  LocalRig rig;
  // The login's reply carries the resources list, so that step sends no request of its own (its
  // retry is shown against the scripted server).
  rig.faulty->failOnce = {"DownloadLanguageList", "SetLanguage", "DownloadI18N", "Login", "LoadGameProgress"};
  rig.app->StartSequence();
  ASSERT_TRUE(rig.DriveToPlay());
  EXPECT_EQ(rig.faulty->failuresGiven, 5);
  for (const auto& left : rig.faulty->failOnce) ADD_FAILURE() << "not failed: " << left;
  EXPECT_EQ(rig.screen.messages.size(), 5u);
  for (const auto& m : rig.screen.messages) EXPECT_EQ(m.text, "Something went wrong. Please try again later.");
}

TEST(StoryAppLocalServerTest, MaintenanceAndUpdateRequiredEndInTheirNoticeDuringStartUpAndPlay) {
  struct Case {
    const char* name;
    bool maintenance;
    bool duringPlay;
    std::string text;
  };
  const std::string maintenance = "We\u2019re currently performing maintenance";
  const std::string update = "Seems like you are using an older app version.";
  const std::vector<Case> cases = {
      {"maintenance_at_start", true, false, maintenance},
      {"update_at_start", false, false, update},
      {"maintenance_in_play", true, true, maintenance},
      {"update_in_play", false, true, update},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalRig rig;
    Local::FaultOptions faults;
    if (c.maintenance)
      faults.maintenanceUntil = rig.now->load() + 3600;
    else
      faults.updateRequired = true;
    if (c.duringPlay) {
      rig.app->StartSequence();
      ASSERT_TRUE(rig.DriveToPlay());
      rig.server->SetFaults(faults);
      bool answered = false;
      rig.client->GetUserStatus([&](UserStatus) { answered = true; }, [&](const std::string&) { answered = true; });
    } else {
      rig.server->SetFaults(faults);
      rig.app->StartSequence();
    }
    rig.noticeExpected = true;
    for (int i = 0; i < 600 && rig.screen.messages.empty(); ++i) rig.Frame();
    ASSERT_EQ(rig.screen.messages.size(), 1u);
    EXPECT_NE(rig.screen.messages[0].text.find(c.text), std::string::npos) << rig.screen.messages[0].text;
    EXPECT_TRUE(rig.screen.screen);
    // It comes back after every close, and the sequence does not go on.
    const size_t started = rig.stage.startedAt.size();
    for (int i = 0; i < 3; ++i) {
      rig.screen.CloseLast();
      for (int f = 0; f < 5; ++f) rig.Frame();
    }
    EXPECT_EQ(rig.screen.messages.size(), 4u);
    EXPECT_EQ(rig.screen.messages.back().text, rig.screen.messages[0].text);
    EXPECT_EQ(rig.stage.startedAt.size(), started);
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
