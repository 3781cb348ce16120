// The composition root: headless, it loads the build list's scenes and launches the controller
// with its own parts in the context; quitting (a call, or a signal's request) runs the pause path
// and takes the work it started, then writes a deferred local save, before the run ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AppLifecycleRelay.h"
#include "app/AppRoot.h"
#include "app/StoryStage.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/BetweenFrames.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Paths.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {
namespace {

namespace fs = std::filesystem;

class AppRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("scenara_approot_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    saved_ = Runtime::Paths::Options();
    Runtime::Paths::Configure({dir_ / "data", dir_ / "cache"});
  }
  void TearDown() override {
    Runtime::Paths::Configure(saved_);
    fs::remove_all(dir_);
  }

  // A root whose controller records the pauses it hears.
  std::unique_ptr<AppRoot> Root(std::vector<std::string>& heard) {
    AppRootOptions o;
    o.width = 180;
    o.height = 320;
    o.server.apiUrl = "http://127.0.0.1:9/api";  // never asked here
    o.server.tokenUrl = "http://127.0.0.1:9/oauth/token";
    o.launch = [&heard](AppContext&) -> std::shared_ptr<void> {
      return std::make_shared<AppLifecycleRelay>(nullptr, nullptr, nullptr, [&heard](bool paused) {
        heard.push_back(paused ? "pause" : "resume");
      });
    };
    return std::make_unique<AppRoot>(std::move(o));
  }
  static bool Launch(AppRoot& root) {
    for (int i = 0; i < 60 && !root.Launched(); ++i) root.StepFrame();
    return root.Launched();
  }

  fs::path dir_;
  Runtime::PathOptions saved_;
};

TEST_F(AppRootTest, LaunchesOnceTheScenesHaveLoadedWithItsOwnParts) {
  std::vector<std::string> heard;
  auto root = Root(heard);
  ASSERT_TRUE(Launch(*root));
  AppContext& context = *root->Context();
  EXPECT_EQ(&context.application, &root->Application());
  EXPECT_EQ(&context.gameServer, &root->GameServer());
  EXPECT_EQ(&context.stage, &root->Stage());
  EXPECT_TRUE(context.stage.IsBuilt());
  EXPECT_EQ(context.clock, root->Application().Host().Clock());
  EXPECT_EQ(root->Application().TargetFrameRate(), 30);
  EXPECT_EQ(root->Application().VSyncCount(), -1);
}

TEST_F(AppRootTest, QuittingRunsThePausePathAndTakesWhatItStarted) {
  std::vector<std::string> heard;
  auto root = Root(heard);
  ASSERT_TRUE(Launch(*root));
  // What the pause starts (an upload on its way) answers from another thread a while later.
  Runtime::World& world = root->Application().GetWorld();
  std::atomic<bool> answered{false};
  std::thread upload;
  Runtime::BetweenFramesSource inFlight;
  inFlight.busy = [&] { return !answered.load(); };
  const int source = Runtime::BetweenFrames::Of(world).AddSource(std::move(inFlight));
  heard.clear();
  auto relay = std::make_unique<AppLifecycleRelay>(nullptr, nullptr, nullptr, [&](bool paused) {
    heard.push_back(paused ? "pause" : "resume");
    if (!paused) return;
    upload = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Runtime::MainThread::Post([&] { answered = true; });
    });
  });
  root->Context()->quit();
  if (upload.joinable()) upload.join();
  EXPECT_TRUE(root->IsQuitting());
  EXPECT_EQ(heard, (std::vector<std::string>{"pause", "pause"}));  // the controller's relay and this one
  EXPECT_TRUE(answered.load());  // taken before the run ended
  Runtime::BetweenFrames::Of(world).RemoveSource(source);
  EXPECT_EQ(root->Run(), 0);  // the run is over
}

TEST_F(AppRootTest, QuittingWritesTheDeferredLocalSave) {
  std::vector<std::string> heard;
  auto root = Root(heard);
  ASSERT_TRUE(Launch(*root));
  LocalSaveStore& store = root->Context()->localSave;
  store.Load("user-1", "English");
  auto save = std::make_shared<SaveData>();
  save->episodeId = "ep1";
  save->chapterId = "ep1-ch1";
  store.SetSaveData(save);
  store.SetCommandId(std::string("c7"), true);
  ASSERT_TRUE(store.IsPending());  // it would wait 2 s of frames for more
  root->Quit(0);
  EXPECT_FALSE(store.IsPending());
  bool written = false;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "data"))
    written = written || e.path().filename() == LocalSaveStore::kFileName;
  EXPECT_TRUE(written);
}

TEST_F(AppRootTest, ASignalsRequestQuitsAtTheNextFrame) {
  std::vector<std::string> heard;
  auto root = Root(heard);
  ASSERT_TRUE(Launch(*root));
  AppRoot::RequestQuit();
  EXPECT_FALSE(root->IsQuitting());  // nothing happens inside the handler
  root->StepFrame();
  EXPECT_TRUE(root->IsQuitting());
  EXPECT_EQ(heard, (std::vector<std::string>{"pause"}));
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
