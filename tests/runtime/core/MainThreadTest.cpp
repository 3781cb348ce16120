// Handing work back to the main thread: posts from other threads arrive in the next frame, in
// order; the task pool runs work off the main thread and posts results back; the Application
// owns the pool and its preferences and delivers what the pool posted before it goes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/ServiceSet.h"
#include "runtime/core/TaskPool.h"
#include "runtime/core/World.h"
#include "runtime/core/WorldService.h"

using namespace Scenara::Runtime;

namespace {

TEST(MainThreadTest, WorkPostedFromAnotherThreadRunsInTheNextFrameInOrder) {
  World world;
  world.Step(1.0 / 30);
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<int> seen;
  std::vector<std::thread::id> ranOn;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i)
      MainThread::Post([&, i] {
        seen.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
  });
  poster.join();
  EXPECT_TRUE(seen.empty());  // nothing runs until a frame drains the queue
  EXPECT_EQ(MainThread::PendingCount(), 3u);
  world.Step(1.0 / 30);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  for (const auto& id : ranOn) EXPECT_EQ(id, mainId);
  EXPECT_EQ(MainThread::PendingCount(), 0u);
}

TEST(MainThreadTest, PostsFromInsideADrainWaitForTheNextFrameAndAThrowDoesNotStopTheOthers) {
  World world;
  CapturingLogSink logs;
  int chained = 0, after = 0;
  std::function<void()> again = [&] {
    ++chained;
    MainThread::Post(again);  // would spin forever if a drain ran what it posted
  };
  MainThread::Post(again);
  MainThread::Post([] { throw Error("decoder blew up"); });
  MainThread::Post([&] { ++after; });
  world.Step(1.0 / 30);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "decoder blew up"));
  world.Step(1.0 / 30);
  EXPECT_EQ(chained, 2);
  MainThread::Drain();  // the chain keeps posting; the last link stays queued for nothing
}

TEST(TaskPoolTest, RunDoesTheWorkOffTheMainThreadAndHandsTheResultBack) {
  World world;
  TaskPool pool(2);
  const std::thread::id mainId = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  std::vector<int> results;
  for (int i = 0; i < 8; ++i)
    pool.Run<int>(
        [&, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          return i * i;
        },
        [&](int r) {
          EXPECT_EQ(std::this_thread::get_id(), mainId);
          results.push_back(r);
        });
  pool.WaitIdle();
  EXPECT_EQ(offMain.load(), 8);
  EXPECT_TRUE(results.empty());
  world.Step(1.0 / 30);
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49}));
  EXPECT_LE(pool.ThreadCount(), TaskPool::kMaxThreads);
}

TEST(TaskPoolTest, AThrowingTaskIsLoggedAndDestroyingThePoolDropsTasksNotStarted) {
  CapturingLogSink logs;
  std::atomic<bool> release{false}, started{false};
  std::atomic<int> ran{0};
  bool doneCalled = false;
  std::thread releaser;
  {
    TaskPool pool(1);
    pool.Run<int>([]() -> int { throw Error("bad bytes"); }, [&](int) { doneCalled = true; });
    pool.WaitIdle();
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "bad bytes"));
    pool.Submit([&] {
      started = true;
      while (!release) std::this_thread::yield();
      ++ran;
    });
    for (int i = 0; i < 5; ++i) pool.Submit([&] { ++ran; });
    while (!started) std::this_thread::yield();
    EXPECT_EQ(pool.BusyCount(), 6u);
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
    // ~TaskPool drops the five queued tasks and waits for the running one.
  }
  releaser.join();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_EQ(MainThread::Drain(), 0u);
  EXPECT_FALSE(doneCalled);
}

class ScopedDataDir {
 public:
  ScopedDataDir() : dir_(std::filesystem::temp_directory_path() / ("scenara-mt-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    PathOptions o;
    o.dataDir = dir_ / "data";
    o.cacheDir = dir_ / "cache";
    paths_.emplace(o);
  }
  ~ScopedDataDir() {
    paths_.reset();
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::optional<ScopedPaths> paths_;
};

TEST(ApplicationServicesTest, TheApplicationOwnsItsPreferencesAndPool) {
  ScopedDataDir dir;
  EXPECT_THROW(Preferences::Default(), Error);
  std::vector<std::string> delivered;
  {
    Application app(std::make_unique<HeadlessHost>());
    Preferences::Default().SetString("uuid", "abc");
    EXPECT_EQ(&Preferences::Default(), &app.GetPreferences());
    app.Tasks().Run<std::string>([] { return std::string("decoded"); },
                                 [&](std::string s) { delivered.push_back(s + " in a live world"); });
    app.Tasks().WaitIdle();
    app.SetPaused(true);  // pausing saves the preferences
    EXPECT_TRUE(std::filesystem::exists(dir.Dir() / "data" / "preferences.json"));
    // The application goes before any frame drained the result: it is still delivered.
    EXPECT_TRUE(delivered.empty());
  }
  EXPECT_EQ(delivered, std::vector<std::string>{"decoded in a live world"});
  EXPECT_THROW(Preferences::Default(), Error);
  Preferences reopened(dir.Dir() / "data" / "preferences.json");
  EXPECT_EQ(reopened.GetString("uuid"), "abc");
}

struct Counter {
  int value = 0;
};

TEST(ApplicationServicesTest, WorldServicesAreMadeOnceAndAScopedServiceRestoresThePreviousOne) {
  World world;
  auto made = 0;
  auto get = [&] { return world.Services().GetOrCreate<Counter>([&] { ++made; return std::make_shared<Counter>(); }); };
  auto first = get();
  first->value = 7;
  EXPECT_EQ(get(), first);
  EXPECT_EQ(made, 1);
  {
    ScopedService<Counter> fake(world.Services(), std::make_shared<Counter>());
    EXPECT_NE(get(), first);
    EXPECT_EQ(get()->value, 0);
  }
  EXPECT_EQ(get(), first);
  EXPECT_EQ(get()->value, 7);
  {
    ScopedService<Counter> none(world.Services(), nullptr);
    EXPECT_FALSE(world.Services().Find<Counter>());
  }
  EXPECT_EQ(world.Services().Find<Counter>(), first);
}

struct Holder {
  static constexpr WorldValue<std::shared_ptr<Counter>, "Holder::shared"> shared{};
  static constexpr WorldValue<int, "Holder::width"> width{};
};

// A static field's spelling that holds the current world's value: each world has its own, none
// without a world (an assignment then is dropped with a warning), and a scoped override puts the
// old value back into the world it took it from, even when another world is current by then.
TEST(ApplicationServicesTest, WorldValuesBelongToTheCurrentWorldAndOverridesGoBackWhereTheyCameFrom) {
  CapturingLogSink log;
  ScopedConsoleLog quiet(false);
  Holder::width = 5;
  EXPECT_EQ(Holder::width, 0);
  EXPECT_FALSE(Holder::shared);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Holder::width was set while no World exists"));

  auto one = std::make_shared<Counter>();
  World first;
  Holder::shared = one;
  Holder::width = 3;
  EXPECT_EQ(Holder::shared->value, 0);
  EXPECT_TRUE(Holder::shared == one);
  {
    World second;
    EXPECT_FALSE(Holder::shared);
    EXPECT_EQ(Holder::width, 0);
    Holder::width = 9;
    EXPECT_EQ(Holder::width / 2, 4);
  }
  EXPECT_EQ(Holder::width, 3);
  {
    ScopedOverride swap(Holder::shared, std::make_shared<Counter>());
    ScopedOverride taller(Holder::width, 11);
    EXPECT_FALSE(Holder::shared == one);
    EXPECT_EQ(Holder::width, 11);
  }
  EXPECT_TRUE(Holder::shared == one);
  EXPECT_EQ(Holder::width, 3);
  std::optional<ScopedOverride<int>> wider;
  wider.emplace(Holder::width, 20);
  EXPECT_EQ(Holder::width, 20);
  {
    World third;  // current while the override ends: it must not receive the old value
    wider.reset();
    EXPECT_EQ(Holder::width, 0);
  }
  EXPECT_EQ(Holder::width, 3);
  {
    auto shortLived = std::make_unique<World>();
    wider.emplace(Holder::width, 30);
    shortLived.reset();
    wider.reset();  // the world it took the value from is gone: nothing to put back, nothing touched
  }
  EXPECT_EQ(Holder::width, 3);
  Holder::shared.reset();
  EXPECT_TRUE(Holder::shared == nullptr);
}

}  // namespace
