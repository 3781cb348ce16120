/*
 * Runs the application on a headless host, where time, input, pause and quit are under the test's
 * control, and checks what reaches the components and the renderer. A watcher component and a
 * recording renderer append to one shared log, so the order of game updates, drawing and lifecycle
 * calls can be compared as a single list. The fixture points the global log pointer at its own
 * vector for the length of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Component.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"

using namespace Scenara::Runtime;

namespace {

// A global because AddComponent builds the watcher without arguments. It must be set whenever a
// watcher or recording renderer is called, also while the application is torn down.
std::vector<std::string>* gLog = nullptr;

class Watcher : public Component {
 public:
  int backPresses = 0;
  std::vector<Vector2> presses;

 protected:
  void Update() override {
    if (Input::BackKeyDown()) ++backPresses;
    if (Input::PointerPressed()) presses.push_back(Input::PointerPosition());
    gLog->push_back("update" + std::to_string(Time::FrameCount()));
  }
  void OnApplicationPause(bool paused) override { gLog->push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { gLog->push_back("quit"); }
};

class RecordingRenderer : public IFrameRenderer {
 public:
  void Attach(const HostSurface& s) override { gLog->push_back("attach" + std::to_string(s.width)); }
  void Render(World&) override { gLog->push_back("render"); }
  void Present() override { gLog->push_back("present"); }
  void Detach() override { gLog->push_back("detach"); }
  void SetVSyncCount(int count) override { gLog->push_back("vsync" + std::to_string(count)); }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
};

TEST_F(ApplicationTest, HeadlessFramesStepTheClockAndFeedScriptedInput) {
  HeadlessHostOptions options;
  options.screenWidth = 400;
  options.screenHeight = 300;
  auto host = std::make_unique<HeadlessHost>(options);
  HeadlessHost* h = host.get();
  h->Script().Tap(2, {10, 20}).KeyTap(3, Key::Escape);
  Application app(std::move(host));
  auto watcher = Object::Create("w")->AddComponent<Watcher>();
  EXPECT_EQ(app.RunFrames(4), 4);
  EXPECT_EQ(watcher->backPresses, 1);
  ASSERT_EQ(watcher->presses.size(), 1u);
  EXPECT_EQ(watcher->presses[0], Vector2(10, 20));
  EXPECT_EQ(app.GetWorld().GetInput().screenWidth, 400);
  // 30 frames per second by default, so four frames are 4/30 s of game and wall time.
  EXPECT_NEAR(app.GetWorld().GetTime().time, 4.0 / 30.0, 1e-9);
  EXPECT_NEAR(app.GetWorld().RealtimeSinceStartup(), 4.0 / 30.0, 1e-9);
  // The UTC clock is the host's start plus simulated time, so the machine's clock plays no part.
  EXPECT_DOUBLE_EQ(Time::UtcNowSeconds(), options.utcStart + 4.0 / 30.0);
}

TEST_F(ApplicationTest, TheVSyncCountReachesTheAttachedRenderer) {
  RecordingRenderer renderer;  // outlives the application, which detaches it
  Application app(std::make_unique<HeadlessHost>());
  app.SetFrameRenderer(&renderer);
  app.SetVSyncCount(1);  // before the first frame: kept until the renderer is attached
  app.RunFrames(1);
  app.SetVSyncCount(-1);
  EXPECT_EQ(app.VSyncCount(), -1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "vsync1"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "vsync-1"), 1);
}

TEST_F(ApplicationTest, RendererHookPauseAndQuit) {
  auto host = std::make_unique<HeadlessHost>();
  // The application takes the host over, so this pointer must not be used once the application is
  // gone.
  HeadlessHost* h = host.get();
  RecordingRenderer renderer;
  {
    Application app(std::move(host));
    app.SetFrameRenderer(&renderer);
    Object::Create("w")->AddComponent<Watcher>();
    app.RunFrames(1);
    h->RequestPause(true);
    app.RunFrames(2);  // paused: no updates
    h->RequestPause(false);
    app.RunFrames(1);
    // Quit comes before Run, so Run returns the exit code 3 without another frame. FramesRun stays
    // at 2, since the two paused frames do not count.
    app.Quit(3);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(app.FramesRun(), 2);
  }
  // Compared after the application is gone, so that calls made while it is torn down are in the
  // log. The update numbers go from 1 to 2 across the pause: the frame count stands still too.
  EXPECT_EQ(log, (std::vector<std::string>{"attach1080", "update1", "render", "present", "pause", "resume", "update2",
                                           "render", "present", "quit", "detach"}));
}

TEST_F(ApplicationTest, FixedDeltaAndTimeScale) {
  HeadlessHostOptions options;
  options.fixedDelta = 0.25;
  Application app(std::make_unique<HeadlessHost>(options));
  app.RunFrames(1);
  Time::SetTimeScale(0.5);
  app.RunFrames(1);
  // Frame one adds 0.25 at scale 1 and frame two 0.25 × 0.5 = 0.125, so game time is 0.375 and
  // unscaled time 0.5.
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 0.375);
  EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 0.5);
  // A long stall is clamped so that game logic never jumps by more than a third of a second.
  app.GetWorld().Step(10.0);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 3.0, 1e-6);
}

}  // namespace
