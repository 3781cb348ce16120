// Between two frames the application takes replies as they arrive and resumes the routines
// waiting for them, so a chain of requests (each sent when the one before has answered) takes
// one frame gap, not one frame per link; and it stays deterministic on a stepped clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/core/BetweenFrames.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Routine.h"
#include "runtime/core/World.h"
#include "runtime/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace Scenara::Runtime {
namespace {

using Testing::LoopbackHttpServer;

constexpr int kLinks = 10;

// Sends kLinks GETs one after another, each once the one before has answered.
Routine Chain(World& world, std::string url, bool arrivals, int& answered) {
  auto client = HttpClient::Of(world);
  for (int i = 0; i < kLinks; ++i) {
    auto done = std::make_shared<bool>(false);
    client->Get(url, {}, [done, &answered](const HttpResponse& r) {
      if (r.Ok()) ++answered;
      *done = true;
    });
    auto arrived = [done] { return *done; };
    if (arrivals) co_await WaitUntilArrived(arrived);
    else co_await WaitUntil(arrived);
  }
}

struct ChainRun {
  int answered = 0;
  int64_t frames = 0;
};

ChainRun RunChain(bool arrivals, int64_t frameBudget) {
  LoopbackHttpServer server;
  server.PutFile("/link", std::string("ok"));
  Application app(std::make_unique<HeadlessHost>());
  ChainRun run;
  app.GetWorld().Routines().Start(Chain(app.GetWorld(), server.Url("/link"), arrivals, run.answered));
  while (run.answered < kLinks && run.frames < frameBudget) run.frames += app.RunFrames(1);
  return run;
}

TEST(BetweenFrames, AChainOfRequestsAnswersWithinOneFrameGap) {
  const ChainRun run = RunChain(true, 3);
  EXPECT_EQ(run.answered, kLinks);
  EXPECT_EQ(run.frames, 1);
}

TEST(BetweenFrames, AWaitCheckedOncePerFrameTakesAFramePerLink) {
  // The contrast that shows what the arrival wait is for.
  const ChainRun run = RunChain(false, 100);
  EXPECT_EQ(run.answered, kLinks);
  EXPECT_GE(run.frames, kLinks);
}

TEST(BetweenFrames, PostedWorkRunsBeforeTheNextFrameOnASteppedClock) {
  Application app(std::make_unique<HeadlessHost>());
  World& world = app.GetWorld();
  std::atomic<bool> release{false};
  bool ran = false;
  // A decoder thread posts its result a while after the frame; the source says it is in flight.
  BetweenFramesSource source;
  source.busy = [&] { return !ran; };
  const int id = BetweenFrames::Of(world).AddSource(std::move(source));
  std::thread worker([&] {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    MainThread::Post([&] { ran = true; });
  });
  release = true;
  const double before = world.GetClock().MonotonicSeconds();
  app.RunFrames(1);
  worker.join();
  EXPECT_TRUE(ran);
  // The stepped clock moved by one frame only, however long the thread took.
  EXPECT_NEAR(world.GetClock().MonotonicSeconds() - before, 1.0 / 30, 1e-9);
  BetweenFrames::Of(world).RemoveSource(id);
}

TEST(BetweenFrames, WorkThatKeepsMakingWorkDoesNotHoldTheNextFrameForever) {
  Application app(std::make_unique<HeadlessHost>());
  CapturingLogSink log;
  int posts = 0;
  std::function<void()> again = [&] {
    ++posts;
    MainThread::Post(again);
  };
  MainThread::Post(again);
  EXPECT_EQ(app.RunFrames(2), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "keeps making more work"));
  EXPECT_GT(posts, 0);
  again = [] {};  // the copy still queued posts this one, which posts nothing
  MainThread::Drain();
  MainThread::Drain();
}

TEST(BetweenFrames, AStoppedRoutineIsNotResumedByAnArrival) {
  Application app(std::make_unique<HeadlessHost>());
  World& world = app.GetWorld();
  bool arrived = false, resumed = false;
  auto waiting = [&]() -> Routine {
    co_await WaitUntilArrived([&] { return arrived; });
    resumed = true;
  };
  RoutineHandle handle = world.Routines().Start(waiting());
  EXPECT_EQ(world.Routines().ArrivalWaits(), 1u);
  world.Routines().Stop(handle);
  arrived = true;
  EXPECT_EQ(world.Routines().RunArrivalPhase(), 0u);
  app.RunFrames(1);
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace Scenara::Runtime
