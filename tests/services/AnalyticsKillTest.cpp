// The analytics writer killed with SIGKILL at arbitrary moments: the stored queue must load
// after every kill, because a write never destroys the last good copy.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "player/data/ServiceRecords.h"
#include "runtime/core/Log.h"
#include "services/AnalyticsHub.h"
#include "services/ServicesTestSupport.h"

namespace Scenara::Player::DramaApp {
namespace {

// Writes the queue once per frame forever, keeping it between 1 and 200 events.
[[noreturn]] void WriteForever() {
  Runtime::Log::SetConsoleEnabled(false);
  Runtime::RoutineScheduler scheduler;
  Testing::FramePump pump(scheduler);
  AnalyticsHub hub(scheduler, AnalyticsConfig{}, AnalyticsServices{});
  for (int i = 0;; ++i) {
    hub.LogMetric("kill", {std::to_string(i)});
    if (hub.Events().size() > 200) hub.Remove(std::set<std::string>{*hub.Events().front()->id});
    pump.Step(1.1);
  }
}

TEST(AnalyticsKill, QueueLoadsAfterEveryKill) {
  Testing::UserDataScope data;
  const auto file = data.UserData(AnalyticsHub::kFileName);
  std::mt19937 random(20261230);
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const bool existedBefore = std::filesystem::exists(file);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) WriteForever();
    // Wait (bounded) for the first write of this child, then kill it at a random moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!existedBefore && !std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(file) || std::filesystem::exists(file + ".backup"));

    Runtime::RoutineScheduler scheduler;
    AnalyticsHub hub(scheduler, AnalyticsConfig{}, AnalyticsServices{});
    EXPECT_FALSE(hub.Events().empty());
    for (const auto& e : hub.Events()) {
      ASSERT_TRUE(e && e->id);
      EXPECT_EQ(e->id->size(), 8u);
    }
  }
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
