// A process that is downloading into the content cache is killed with SIGKILL at random moments;
// afterwards every file under a cache name must hold exactly the content that name stands for,
// and every load from the cache must give the right bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content/ContentDigest.h"
#include "content/ContentServer.h"
#include "content/ManifestResourceProvider.h"
#include "content/TempFolder.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 12;
constexpr const char* kUrlVar = "SCENARA_KILL_TEST_URL";
constexpr const char* kCacheVar = "SCENARA_KILL_TEST_CACHE";
constexpr const char* kReadyVar = "SCENARA_KILL_TEST_READY_FD";

std::string Body(int i) {
  // 0.5 to 3 MiB that differ in every file and every 4 KiB block.
  std::string block(4096, '\0');
  uint32_t x = 2166136261u ^ static_cast<uint32_t>(i);
  for (char& c : block) {
    x = x * 16777619u + 0x9e3779b9u;
    c = static_cast<char>(x >> 24);
  }
  const size_t size = static_cast<size_t>(512 * 1024 * (1 + i % 6));
  std::string body;
  body.reserve(size);
  for (uint64_t n = 0; body.size() < size; ++n) {
    std::memcpy(block.data(), &n, sizeof n);
    body += block;
  }
  return body;
}

std::vector<ManifestEntry> Entries(const std::string& baseUrl) {
  std::vector<ManifestEntry> entries;
  for (int i = 0; i < kFiles; ++i) {
    const std::string body = Body(i);
    ManifestEntry e;
    e.path = "data/file" + std::to_string(i) + (i % 4 == 0 ? ".mp4" : ".bin");
    e.hash = ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    e.url = baseUrl + "/file" + std::to_string(i);
    e.sizeKb = static_cast<int>(body.size() / 1024);
    entries.push_back(e);
  }
  return entries;
}

std::vector<std::string> Names(const std::vector<ManifestEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.path);
  return names;
}

}  // namespace

// The downloading process: bulk-downloads every file, empties the cache and starts over, until it
// is killed. Runs only when started by the test below.
TEST(CacheKillTest, DownloadingChild) {
  const char* url = std::getenv(kUrlVar);
  const char* cache = std::getenv(kCacheVar);
  if (url == nullptr || cache == nullptr) GTEST_SKIP() << "started only by KilledDownloadsNeverLeaveAWrongFile";
  Scenara::Runtime::World world;
  const auto entries = Entries(url);
  ManifestResourceProvider p(entries, true, std::string(cache));
  p.SetFreeSpaceQuery([](const std::string&) { return int64_t(-1); });
  if (const char* ready = std::getenv(kReadyVar)) {
    const int fd = std::atoi(ready);
    ASSERT_EQ(write(fd, "r", 1), 1);
    close(fd);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    bool finished = false;
    p.Download(Names(entries), [&](int, int, bool, bool f) { finished = finished || f; }, 0);
    while (!finished && std::chrono::steady_clock::now() < deadline) world.Step(1.0 / 30.0);
    p.PurgeCache(std::set<std::string>{});  // keeps the entries' files
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(cache, ec)) fs::remove(f.path(), ec);
  }
}

TEST(CacheKillTest, KilledDownloadsNeverLeaveAWrongFile) {
  if (std::getenv(kUrlVar) != nullptr) GTEST_SKIP() << "this is the child";
  ContentServer server;
  for (int i = 0; i < kFiles; ++i) server.Put("/file" + std::to_string(i), Body(i));
  TempFolder folder;
  const std::string cacheDir = (folder.Path() / "cache").string();
  const auto entries = Entries(server.Url(""));
  std::map<std::string, std::string> expectedByFile;
  std::vector<size_t> sizes;
  for (int i = 0; i < kFiles; ++i) {
    expectedByFile[*ManifestResourceProvider::CacheFileName(entries[i])] = entries[i].hash;
    sizes.push_back(Body(i).size());
  }

  std::mt19937 rng(20261230);
  int filesSeen = 0;
  int partialSeen = 0;
  for (int round = 0; round < 100; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      setenv(kUrlVar, server.Url("").c_str(), 1);
      setenv(kCacheVar, cacheDir.c_str(), 1);
      setenv(kReadyVar, std::to_string(ready[1]).c_str(), 1);
      execl("/proc/self/exe", "cache-kill-child", "--gtest_filter=CacheKillTest.DownloadingChild", nullptr);
      _exit(127);
    }
    close(ready[1]);
    // Once it is downloading (start-up takes a while under sanitizers), kill it mid-flight.
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    EXPECT_EQ(got, 1) << "the child did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 250000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;

    // Every file under a cache name holds the content of that name; leftovers are temporaries.
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(cacheDir, ec)) {
      const std::string name = f.path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
        ++partialSeen;
        continue;
      }
      auto expected = expectedByFile.find(name);
      ASSERT_NE(expected, expectedByFile.end()) << "unexpected file " << name;
      const Bytes bytes = ReadBytes(f.path());
      ASSERT_EQ(ContentDigest::Md5Hex(bytes), expected->second) << "round " << round << ": " << name;
      ++filesSeen;
    }
    // And what the provider serves from the cache is right too (no downloads here).
    ManifestResourceProvider offline(entries, false, cacheDir);
    for (const auto& e : entries) {
      offline.LoadDataImplementation(e.path, SizedDataLoadedCallback([&](Bytes* data, size_t size, std::function<void()>) {
        if (data == nullptr) return;  // not cached: fine
        ASSERT_EQ(size, sizes[static_cast<size_t>(&e - &entries[0])]);
        EXPECT_EQ(ContentDigest::Md5Hex(std::span<const uint8_t>(data->data(), size)), e.hash) << e.path;
      }));
    }
  }
  // The kills did land while files were being fetched and written.
  EXPECT_GT(filesSeen, 0);
  RecordProperty("cachedFilesChecked", filesSeen);
  RecordProperty("temporariesSeen", partialSeen);
  std::printf("checked %d cached files, saw %d temporary files\n", filesSeen, partialSeen);
}
