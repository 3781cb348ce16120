// Content delivery speed, each beside its anchor in the same run:
// - downloading files from a loopback server into the content cache (bulk download, one file
//   after another, with the hash-header check) against libcurl writing the same files to disk;
// - reading a cached file through the manifest provider against a plain read() of it.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/content/ContentServer.h"
#include "../tests/content/TempFolder.h"
#include "content/ContentDigest.h"
#include "content/ManifestResourceProvider.h"
#include "runtime/core/World.h"

namespace {

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;
namespace fs = std::filesystem;

constexpr int kFiles = 16;
constexpr size_t kFileBytes = 4u << 20;

struct Setup {
  ContentServer server;
  TempFolder folder;
  std::vector<ManifestEntry> entries;
  std::vector<std::string> names;
  Setup() {
    for (int i = 0; i < kFiles; ++i) {
      std::string body(kFileBytes, '\0');
      uint32_t x = 7u + static_cast<uint32_t>(i);
      for (char& c : body) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
      }
      ManifestEntry e;
      e.path = "chapter/asset" + std::to_string(i) + ".bin";
      e.hash = server.Put("/asset" + std::to_string(i), body);
      e.url = server.Url("/asset" + std::to_string(i));
      e.sizeKb = static_cast<int>(kFileBytes / 1024);
      entries.push_back(e);
      names.push_back(e.path);
    }
  }
};

Setup& S() {
  static Setup setup;
  return setup;
}

void ClearFolder(const fs::path& dir) {
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec)) fs::remove(f.path(), ec);
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The anchor: libcurl fetching the same files one after another over one connection, each
// written to its own file, as `curl -o` does.
void BM_CurlWritesFiles(benchmark::State& state) {
  Setup& s = S();
  const fs::path dir = s.folder.Path() / "curl";
  fs::create_directories(dir);
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      FILE* out = std::fopen((dir / s.entries[i].hash).c_str(), "wb");
      curl_easy_setopt(curl, CURLOPT_URL, s.entries[i].url.c_str());
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
      curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1");
      if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
      std::fclose(out);
    }
    state.PauseTiming();
    ClearFolder(dir);
    state.ResumeTiming();
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}
BENCHMARK(BM_CurlWritesFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bulk download into the cache: request runner, .tmp write and rename, and with argument 1
// the MD5 check of the hash header that the content server sends (argument 0: no header).
void BM_ManifestBulkDownload(benchmark::State& state) {
  Setup& s = S();
  const bool hashHeader = state.range(0) != 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string hash = s.entries[i].hash;
    s.server.Change("/asset" + std::to_string(i), [&](ContentServer::File& f) {
      if (hashHeader) f.hashHeader = hash;
      else f.hashHeader.reset();
    });
  }
  const fs::path dir = s.folder.Path() / "cache";
  Scenara::Runtime::World world;
  ManifestResourceProvider p(s.entries, true, dir.string());
  p.SetFreeSpaceQuery([](const std::string&) { return int64_t(-1); });
  for (auto _ : state) {
    bool finished = false;
    bool ok = false;
    p.Download(s.names, [&](int done, int total, bool, bool f) {
      finished = f;
      ok = f && done == total;
    }, 0);
    while (!finished) world.Step(1.0 / 30.0);
    if (!ok) state.SkipWithError("download failed");
    state.PauseTiming();
    ClearFolder(dir);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}
BENCHMARK(BM_ManifestBulkDownload)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cached reads of one file of the given size through the sized load (files up to 4 MiB borrow
// the shared array; larger ones get their own).
void BM_ManifestCachedRead(benchmark::State& state) {
  Setup& s = S();
  const size_t size = static_cast<size_t>(state.range(0));
  const fs::path dir = s.folder.Path() / ("read" + std::to_string(size));
  fs::create_directories(dir);
  Bytes body(size, 0x5a);
  ManifestEntry e;
  e.path = "big.bin";
  e.hash = ContentDigest::Md5Hex(body);
  WriteAll(dir / e.hash, body);
  ManifestResourceProvider p({e}, false, dir.string());
  for (auto _ : state) {
    size_t got = 0;
    p.LoadDataImplementation("big.bin", SizedDataLoadedCallback([&](Bytes* data, size_t n, std::function<void()> dispose) {
      got = n;
      benchmark::DoNotOptimize(data);
      if (dispose) dispose();
    }));
    if (got != size) state.SkipWithError("cached read failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_ManifestCachedRead)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20);

// The anchor: open, read() into a reused buffer, close.
void BM_PlainFileRead(benchmark::State& state) {
  Setup& s = S();
  const size_t size = static_cast<size_t>(state.range(0));
  const fs::path file = s.folder.Path() / ("plain" + std::to_string(size));
  WriteAll(file, Bytes(size, 0x5a));
  std::vector<uint8_t> buffer(size);
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, buffer.data() + got, size - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_PlainFileRead)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20);

}  // namespace
