// The start-up hooks: the build record into the crash-report metadata and the log, the loading
// of the build list's scenes one after another before the launch, and the lifecycle relay.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AppLifecycleRelay.h"
#include "app/BuildInfo.h"
#include "app/Init.h"
#include "platform/CrashReportMetadata.h"
#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"
#include "runtime/core/World.h"
#include "support/CaseName.h"

namespace Scenara::Player::DramaApp {
namespace {

using Platform::CrashReportMetadata;
using Runtime::CapturingLogSink;

struct BuildInfoCase {
  const char* name;
  std::optional<std::string> text;  // none: the resource is missing
  std::optional<std::string> buildID, gitCommit;  // expected metadata (none: not set)
  const char* logLine;                            // expected, or "" for none starting "BuildInfo: "
};

class BuildInfoTest : public ::testing::TestWithParam<BuildInfoCase> {};

TEST_P(BuildInfoTest, SetsTheMetadataAndTheLogLine) {
  const auto& c = GetParam();
  CrashReportMetadata::Clear();
  CapturingLogSink log;
  BuildInfo::Initialize([&] { return c.text; });
  EXPECT_EQ(CrashReportMetadata::Get("buildID"), c.buildID);
  EXPECT_EQ(CrashReportMetadata::Get("gitCommit"), c.gitCommit);
  bool found = false;
  int lines = 0;
  for (const auto& e : log.Entries()) {
    if (e.message.rfind("BuildInfo: ", 0) != 0 || e.level != Runtime::LogLevel::Info) continue;
    ++lines;
    found = found || e.message == c.logLine;
  }
  if (*c.logLine) {
    EXPECT_TRUE(found) << "no log line '" << c.logLine << "'";
    EXPECT_EQ(lines, 1);
  } else {
    EXPECT_EQ(lines, 0);
  }
  CrashReportMetadata::Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildInfoTest,
    ::testing::Values(
        BuildInfoCase{"Good", R"({"buildID":"ci-41","date":"2026-01-02","gitCommit":"abc123"})", "ci-41", "abc123",
                      "BuildInfo: ci-41 commit abc123 date 2026-01-02"},
        BuildInfoCase{"FieldsMissing", R"({"buildID":"b7"})", "b7", "", "BuildInfo: b7 commit  date "},
        BuildInfoCase{"Missing", std::nullopt, std::nullopt, std::nullopt, ""},
        BuildInfoCase{"Empty", "  \n", std::nullopt, std::nullopt, ""},
        BuildInfoCase{"Null", "null", std::nullopt, std::nullopt, ""},
        BuildInfoCase{"NotJson", "{buildID: 3", "unknown", std::nullopt, "BuildInfo: unknown"},
        BuildInfoCase{"NotAnObject", "[1,2]", "unknown", std::nullopt, "BuildInfo: unknown"},
        BuildInfoCase{"FieldNotText", R"({"buildID":41,"gitCommit":"x"})", "unknown", std::nullopt,
                      "BuildInfo: unknown"},
        BuildInfoCase{"NestedTooDeep", std::string(100, '[') + std::string(100, ']'), "unknown", std::nullopt,
                      "BuildInfo: unknown"}),
    Testing::CaseName());

TEST(BuildInfo, ALoaderThatThrowsGivesUnknown) {
  CrashReportMetadata::Clear();
  BuildInfo::Initialize([]() -> std::optional<std::string> { throw std::runtime_error("disk gone"); });
  EXPECT_EQ(CrashReportMetadata::Get("buildID"), "unknown");
  CrashReportMetadata::Clear();
}

// The scene-loading routine over a build list: what loaded, in what order, which scene is active
// at the launch.
struct SceneRun {
  std::vector<std::string> built;   // factories run, in order
  std::string activeAtLaunch;
  int launches = 0;
  int framesToLaunch = -1;
};

SceneRun LoadScenes(const std::vector<std::string>& names, const std::vector<int>& preloaded) {
  SceneRun run;
  Runtime::World world;
  auto& scenes = world.Scenes();
  for (const auto& name : names)
    scenes.Register(name, [&run, name](Runtime::Scene&) { run.built.push_back(name); });
  // Only the first scene becomes active as the engine loads it.
  for (int index : preloaded) scenes.LoadAdditive(index)->activateWhenLoaded = index == 0;
  world.Step(1.0 / 30);  // the engine has loaded what it loads itself
  run.built.push_back("|");
  Init::SetLaunchAction([&] {
    ++run.launches;
    run.activeAtLaunch = scenes.Active().Name();
    run.framesToLaunch = static_cast<int>(world.GetTime().frameCount) - 1;
  });
  Init::Setup();
  for (int i = 0; i < 20 && run.launches == 0; ++i) world.Step(1.0 / 30);
  return run;
}

TEST(InitSetup, OneSceneLaunchesAtOnce) {
  const SceneRun run = LoadScenes({"Boot"}, {0});
  EXPECT_EQ(run.launches, 1);
  EXPECT_EQ(run.framesToLaunch, 0);  // during Setup itself, before any further frame
  EXPECT_EQ(run.built, (std::vector<std::string>{"Boot", "|"}));
  EXPECT_EQ(run.activeAtLaunch, "Boot");
}

TEST(InitSetup, LoadsTheOthersOneAfterAnotherAndTheLastIsActive) {
  const SceneRun run = LoadScenes({"Boot", "Menus", "Minigame"}, {0});
  EXPECT_EQ(run.launches, 1);
  EXPECT_EQ(run.built, (std::vector<std::string>{"Boot", "|", "Menus", "Minigame"}));
  EXPECT_EQ(run.activeAtLaunch, "Minigame");
  EXPECT_EQ(run.framesToLaunch, 2);  // one frame per load
}

TEST(InitSetup, ASceneAlreadyLoadedIsNeitherLoadedAgainNorMadeActive) {
  // The engine loaded the boot scene and the last one; the routine loads only "Menus".
  const SceneRun run = LoadScenes({"Boot", "Menus", "Minigame"}, {0, 2});
  EXPECT_EQ(run.launches, 1);
  EXPECT_EQ(run.built, (std::vector<std::string>{"Boot", "Minigame", "|", "Menus"}));
  EXPECT_EQ(run.activeAtLaunch, "Menus");
}

TEST(InitSetup, SetsTheFramePacing) {
  Runtime::Application app(std::make_unique<Runtime::HeadlessHost>());
  app.SetTargetFrameRate(60);
  Init::SetLaunchAction([] {});
  Init::Setup();
  EXPECT_EQ(app.TargetFrameRate(), 30);
  EXPECT_EQ(app.VSyncCount(), -1);
}

TEST(InitSetup, LaunchWithoutAnActionSaysSo) {
  Runtime::World world;
  CapturingLogSink log;
  Init::Launch();
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "nothing to launch"));
}

TEST(AppLifecycleRelay, RelaysStartUpdateEnableAndPause) {
  Runtime::Application app(std::make_unique<Runtime::HeadlessHost>());
  std::vector<std::string> calls;
  auto relay = std::make_unique<AppLifecycleRelay>(
      [&] { calls.push_back("start"); }, [&] { calls.push_back("update"); },
      [&](bool on) { calls.push_back(on ? "enabled" : "disabled"); },
      [&](bool paused) { calls.push_back(paused ? "paused" : "resumed"); });
  ASSERT_NE(relay->Behaviour(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"enabled"}));  // the callbacks were in place
  app.RunFrames(2);
  app.SetPaused(true);
  app.SetPaused(false);
  relay->Behaviour()->SetEnabled(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"enabled", "start", "update", "update", "paused", "resumed", "disabled"}));
  relay.reset();
  app.RunFrames(1);  // gone with its owner: nothing more is heard
  EXPECT_EQ(calls.size(), 7u);
}

TEST(AppLifecycleRelay, EmptyCallbacksAreSkipped) {
  Runtime::Application app(std::make_unique<Runtime::HeadlessHost>());
  int updates = 0;
  AppLifecycleRelay relay(nullptr, [&] { ++updates; }, nullptr, nullptr);
  app.RunFrames(3);
  app.SetPaused(true);
  app.SetPaused(false);
  EXPECT_EQ(updates, 3);
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
