// The save store under kill -9: a child process writes reading positions through the local save
// store (some at once, some through its throttle) and reports each one written; it is killed at a
// seeded random moment, and the next start must read back a whole save at the last reported
// position or later. Repeated from where each start found the save. SCENARA_KILL_COUNT sets how
// many kills (100 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "content/UserDataFiles.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp {
namespace {

constexpr const char* kSaveFile = "English/save.data";
constexpr int kStarted = -1;  // what the child reports once it has read the save

// Story variables large enough that a write takes a while, so kills land inside writes.
SaveData::Variables ManyVariables() {
  SaveData::Variables v;
  for (int i = 0; i < 300; ++i) v["flag_" + std::to_string(i)] = std::string(24, static_cast<char>('a' + i % 26));
  return v;
}

// The number of a position "p<n>"; -1 for anything else.
int PositionNumber(const std::shared_ptr<SaveData>& s) {
  const std::string id = s && s->commandId ? *s->commandId : "";
  if (id.size() < 2 || id[0] != 'p') return -1;
  return std::atoi(id.c_str() + 1);
}

// The child: writes positions after `from` until killed, reporting each written one on `fd`.
[[noreturn]] void WriteUntilKilled(int fd, int from, pid_t parent) {
  LocalSaveStore store;
  store.SetVariablesSource([] { return std::optional<SaveData::Variables>(ManyVariables()); });
  store.Load("u", "English");
  if (!store.GetSaveData() || !store.GetSaveData()->chapterId) {
    auto s = std::make_shared<SaveData>();
    s->episodeId = "ep1";
    s->chapterId = "ep1-ch1";
    s->commandId = "p0";
    store.SetSaveData(s);
  }
  auto report = [fd](int n) {
    if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(3);
  };
  report(kStarted);
  for (int n = from + 1; n < from + 100000 && ::getppid() == parent; ++n) {
    // Two of three through the throttle (written at every sixth or after the delay), one at once.
    store.SetCommandId("p" + std::to_string(n), n % 3 != 0, [report, n] { report(n); });
    store.Tick(0.1f);
  }
  ::_exit(2);
}

int64_t KillCount() {
  const char* v = std::getenv("SCENARA_KILL_COUNT");
  return v && std::atoll(v) > 0 ? std::atoll(v) : 100;
}

TEST(SaveUnderKill, EveryStartReadsAWholeSaveAtTheLastWrittenPositionOrLater) {
  Runtime::ScopedConsoleLog quiet(false);
  // The data folder is a world's setting: without a world the store would write into the
  // default user data folder, which other tests and runs share.
  Runtime::World world;
  Player::Testing::TempFolder temp;
  AppDataFolder::Set(temp.String());
  std::mt19937_64 random(20261230);
  const int64_t kills = KillCount();
  int position = 0, fromBackup = 0, killedBeforeAnyWrite = 0;
  bool everWritten = false;
  for (int64_t k = 0; k < kills && !HasFailure(); ++k) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      WriteUntilKilled(fds[1], position, parent);
    }
    ::close(fds[1]);
    // The moment: up to 60 ms after the child has read the save.
    int n = 0;
    ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
    ASSERT_EQ(n, kStarted);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: status " << status;
    int last = position;
    bool reported = false;
    while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n, reported = true;
    ::close(fds[0]);
    killedBeforeAnyWrite += reported ? 0 : 1;

    // The next start. Before the first write ever reported, there may be no save yet.
    if (!everWritten && !reported && !UserDataFiles::Read(kSaveFile, true)) continue;
    everWritten = true;
    if (!UserDataFiles::Read(kSaveFile, false)) ++fromBackup;
    ASSERT_TRUE(UserDataFiles::Read(kSaveFile, true)) << "kill " << k << ": neither the save nor its backup reads back whole";
    LocalSaveStore store;
    store.Load("u", "English");
    const int found = PositionNumber(store.GetSaveData());
    ASSERT_GE(found, last) << "kill " << k << ": the save went back behind the last position written";
    ASSERT_EQ(store.GetSaveData()->variables, ManyVariables()) << "kill " << k;
    position = found;
  }
  std::cout << "kill -9 " << kills << " times: reached position " << position << ", " << fromBackup
            << " starts read the backup, " << killedBeforeAnyWrite << " kills came before that round's first reported write\n";
  EXPECT_GT(position, 0) << "the writer made progress";
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
