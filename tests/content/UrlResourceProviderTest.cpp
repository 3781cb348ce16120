/*
 * Tests how UrlResourceProvider turns names into URLs and fetches them, and how
 * DiskCachedResourceProvider answers repeated loads from files. Resolution is a plain table
 * without a network; the other tests use a local ContentServer that counts requests and can hold
 * back its answers. A fetched result arrives only while StepUntil steps the world, so it cannot be
 * read straight after StartLoad. A load marked synchronous was answered without that stepping,
 * which is how the tests tell a refusal or a cache hit from a request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/ContentDigest.h"
#include "content/ContentRequestRunner.h"
#include "content/ContentServer.h"
#include "content/TempFolder.h"
#include "content/UrlResourceProvider.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;
namespace fs = std::filesystem;

namespace {

class UrlProviderTest : public ::testing::Test {
 protected:
  // Steps the world until the load's callback has run. EXPECT is used because ASSERT cannot stand
  // in a function that returns a value; on a timeout the test is marked failed and the bytes are
  // returned as they are.
  std::optional<std::string> LoadNow(ResourceProvider& p, const std::string& name) {
    auto load = StartLoad(p, name);
    EXPECT_TRUE(StepUntil(world, [&] { return load->called; }));
    return load->bytes;
  }
  // Members are destroyed in reverse order: the world goes first, while the server it may still
  // have requests with and the folder exist.
  TempFolder folder;
  ContentServer server;
  Scenara::Runtime::World world;
};

TEST(UrlResolutionTest, NamesResolveAgainstTheBaseUrl) {
  struct Case {
    const char* base;  // nullptr: the constructor without a base
    bool allowAbsolute;
    const char* name;
    // None means that the name is refused.
    std::optional<std::string> url;
  } cases[] = {
      {nullptr, false, "anything at all", "anything at all"},
      {"not a url", false, "a.png", "a.png"},  // a base that is not absolute is dropped
      {"/srv/dir", false, "a.png", "a.png"},
      {"https://cdn.test/dir", false, "a.png", "https://cdn.test/dir/a.png"},
      {"https://cdn.test/dir/", false, "a.png", "https://cdn.test/dir/a.png"},
      {"https://cdn.test/dir", false, "/a.png", "/a.png"},
      {"https://cdn.test/dir", false, "sub/b.png", "https://cdn.test/dir/sub/b.png"},
      {"https://cdn.test/dir", false, "b.png?v=2", "https://cdn.test/dir/b.png?v=2"},
      // A relative name that would climb out of the base is refused, plainly or encoded.
      {"https://cdn.test/dir", false, "../secret.png", std::nullopt},
      {"https://cdn.test/dir", false, "sub/%2e%2e/%2e%2e/secret.png", std::nullopt},
      {"https://cdn.test/dir", false, "https://cdn.test/dir/x.png", "https://cdn.test/dir/x.png"},
      {"https://cdn.test/dir", false, "HTTPS://CDN.TEST:443/dir/x.png", "HTTPS://CDN.TEST:443/dir/x.png"},
      {"https://cdn.test/dir", false, "https://cdn.test/dir", "https://cdn.test/dir"},
      {"https://cdn.test", false, "https://cdn.test/any/x.png", "https://cdn.test/any/x.png"},
      // Another origin or a path beside the base is refused without allowAbsoluteUrls ...
      {"https://cdn.test/dir", false, "https://other.test/x.png", std::nullopt},
      {"https://cdn.test", false, "https://cdn.test.evil/x.png", std::nullopt},
      {"https://cdn.test", false, "https://cdn.test@evil.test/x.png", std::nullopt},
      {"https://cdn.test/dir", false, "https://cdn.test/dir2/x.png", std::nullopt},
      {"https://cdn.test/dir", false, "https://cdn.test/dir/../secret", std::nullopt},
      {"https://cdn.test/dir", false, "https://cdn.test/dir/%2E%2E/secret", std::nullopt},
      {"https://cdn.test/dir", false, "http://cdn.test/dir/x.png", std::nullopt},
      {"https://cdn.test/dir", false, "https://cdn.test:8443/dir/x.png", std::nullopt},
      {"https://cdn.test/dir", false, "file:///etc/passwd", std::nullopt},
      // ... and accepted with it.
      {"https://cdn.test/dir", true, "https://other.test/x.png", "https://other.test/x.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base ? c.base : "(none)") + " + " + c.name);
    UrlResourceProvider p = c.base ? UrlResourceProvider(c.base, c.allowAbsolute) : UrlResourceProvider();
    EXPECT_EQ(p.Resolve(c.name), c.url);
    std::optional<std::string> path;
    // The query is answered even for a refused name, so the return value is true in both cases and
    // only path shows the refusal.
    EXPECT_TRUE(p.TryGetLocalPathImplementation(c.name, path));
    EXPECT_EQ(path, c.url);
  }
}

TEST_F(UrlProviderTest, FetchesUnderTheBaseAndRefusesWhatItMayNotFetch) {
  server.Put("/dir/a.png", "A");
  UrlResourceProvider p(server.Url("/dir"), false);
  EXPECT_EQ(LoadNow(p, "a.png"), "A");
  EXPECT_EQ(server.Requests("/dir/a.png"), 1);
  // In order: a name that resolves to itself and has no scheme, another host, a folder whose name
  // merely begins like the base, and an empty name. Each has to end inside StartLoad without
  // reaching the server.
  for (const std::string& name : {std::string("/dir/a.png"), std::string("http://127.0.0.2:1/dir/a.png"),
                                 server.Url("/dirx/a.png"), std::string("")}) {
    SCOPED_TRACE(name);
    auto load = StartLoad(p, name);
    EXPECT_TRUE(load->synchronous);
    EXPECT_FALSE(load->bytes);
  }
  // Without a base every name is a URL; only http and https are requested.
  UrlResourceProvider any;
  EXPECT_EQ(LoadNow(any, server.Url("/dir/a.png")), "A");
  auto file = StartLoad(any, "file:///etc/hostname");
  EXPECT_TRUE(file->synchronous);
  EXPECT_FALSE(file->bytes);
  // A failed request is not retried.
  EXPECT_FALSE(LoadNow(any, server.Url("/missing.png")));
  // Two good loads of a.png and one of missing.png make three. A retry or a request for a refused
  // name would raise the total.
  EXPECT_EQ(server.TotalRequests(), 3);
  EXPECT_EQ(server.Requests("/dir/a.png"), 2);
}

TEST_F(UrlProviderTest, TenLoadsInOneFrameRunNineRequestsAtOnce) {
  for (int i = 0; i < 10; ++i) server.Put("/b" + std::to_string(i), "banner" + std::to_string(i));
  UrlResourceProvider p;
  // Set before the loads start, so that requests pile up at the server and the limit becomes
  // visible.
  server.Hold();
  std::vector<std::shared_ptr<Load>> loads;
  for (int i = 0; i < 10; ++i) loads.push_back(StartLoad(p, server.Url("/b" + std::to_string(i))));
  ASSERT_TRUE(StepUntil(world, [&] { return server.Waiting() == 9; }));
  // Nine waiting could be a passing moment; ten more frames give a tenth request time to show up
  // if nothing held it back.
  StepFrames(world, 10);
  EXPECT_EQ(server.Waiting(), 9);
  EXPECT_EQ(server.TotalRequests(), 9);
  // One answer frees one place, and the queued tenth load has to take it without a new call.
  server.ReleaseOne();
  ASSERT_TRUE(StepUntil(world, [&] { return server.TotalRequests() == 10; }));
  server.Release();
  ASSERT_TRUE(StepUntil(world, [&] {
    for (auto& l : loads)
      if (!l->called) return false;
    return true;
  }));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(loads[i]->bytes, "banner" + std::to_string(i));
  auto runner = UrlResourceProvider::GetRunner();
  // The runner counts its active requests and the server counts those waiting on it, so the limit
  // is confirmed from both ends.
  EXPECT_EQ(runner->PeakActive(), 9);
  EXPECT_EQ(server.PeakWaiting(), 9);
  EXPECT_EQ(runner->Active(), 0);
}

TEST_F(UrlProviderTest, ASecondBannerLoadIsServedFromDiskWithoutARequest) {
  const std::string cacheDir = (folder.Path() / "adbanners").string();
  DiskCachedResourceProvider p(cacheDir);
  ASSERT_TRUE(fs::is_directory(cacheDir));

  // Names whose plain Base64 holds '/', and one too long for a file name, are stored too.
  std::string slashy = server.Url("/banner.png?v=");
  while (ContentDigest::Base64(slashy).find('/') == std::string::npos) slashy += '?';
  // 300 bytes alone take 400 Base64 characters, well over the 255 checked below.
  const std::string longName = server.Url("/long.png?" + std::string(300, 'x'));
  const std::string plain = server.Url("/banner.png");
  for (const std::string& url : {plain, slashy, longName}) {
    SCOPED_TRACE(url);
    const std::string path = url.substr(url.find('/', 8));
    server.Put(path.substr(0, path.find('?')), "image bytes");
    const int before = server.TotalRequests();
    EXPECT_EQ(LoadNow(p, url), "image bytes");
    // The plain and the slashy URL share a server path but differ in their query, so each needs
    // its own request and its own cache file.
    EXPECT_EQ(server.TotalRequests(), before + 1);
    const std::string file = DiskCachedResourceProvider::CacheFileName(url);
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_LE(file.size(), 255u);
    EXPECT_TRUE(fs::exists(fs::path(cacheDir) / file));
    auto again = StartLoad(p, url);
    EXPECT_TRUE(again->synchronous);
    EXPECT_EQ(again->bytes, "image bytes");
    EXPECT_EQ(server.TotalRequests(), before + 1);
  }
  // A short name without awkward characters is stored as its plain Base64.
  EXPECT_EQ(DiskCachedResourceProvider::CacheFileName("abc"), "YWJj");
  // The path query still gives the URL, not the cache file.
  std::optional<std::string> path;
  p.TryGetLocalPathImplementation(plain, path);
  EXPECT_EQ(path, plain);
  // A failed fetch stores nothing.
  EXPECT_FALSE(LoadNow(p, server.Url("/absent.png")));
  EXPECT_FALSE(fs::exists(fs::path(cacheDir) / DiskCachedResourceProvider::CacheFileName(server.Url("/absent.png"))));
  for (const auto& f : fs::directory_iterator(cacheDir)) EXPECT_NE(f.path().string().back(), '_');
}

}  // namespace
