/*
 * Runs a manifest-driven resource provider against a local test server and a temporary cache
 * folder, checking name lookup, downloads, caching, sealing, bulk progress and purging. Each test
 * puts bodies on the server, builds manifest entries for them, and then checks the loaded bytes,
 * the request counts and the files left in the cache. Downloads finish only while the world is
 * stepped, so tests start a load and step until its callback has run; cached reads answer inside
 * the call. Provider settings such as timeouts and retries are static and the request runner is
 * shared, so a test sets them before its first load.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "content/AvailableSpace.h"
#include "content/CacheCipher.h"
#include "content/ContentDigest.h"
#include "content/ContentRequestRunner.h"
#include "content/ManifestResourceProvider.h"
#include "content/ContentServer.h"
#include "content/TempFolder.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;
using namespace Scenara::Player::Testing;
namespace fs = std::filesystem;

namespace {

// Gives the hash in the form the entries, the server's hash header and the cache file names use:
// 32 hex digits. The span views the string's own bytes, so embedded zeros are hashed too.
std::string Md5Of(const std::string& s) {
  return ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

// Copies the full range rather than stopping at a zero byte, so padding or binary content stays
// visible in a comparison.
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

using Progress = std::tuple<int, int, bool, bool>;

// The provider settings belong to the test's world and go with it.
class ManifestProviderTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a test that needs another timeout assigns it afterwards and
  // wins.
  void SetUp() override { ManifestResourceProvider::requestTimeoutSeconds = 10; }

  // An entry served by the server with the right hash header; its size in KB is the body's
  // (rounded up) unless given.
  ManifestEntry Serve(const std::string& path, const std::string& body, int sizeKb = -1, std::string key = "") {
    // The hash and URL come from the server, so entry and reply agree until a test alters one of
    // them. The default size rounds up: 10000 bytes give (10000 + 1023) / 1024 = 10 KB. Passing
    // sizeKb lets a test declare a size that has nothing to do with the body.
    ManifestEntry e;
    e.path = path;
    e.hash = server.Put("/" + path, body);
    e.url = server.Url("/" + path);
    e.key = std::move(key);
    e.sizeKb = sizeKb >= 0 ? sizeKb : static_cast<int>((body.size() + 1023) / 1024);
    return e;
  }

  // Providers built in one test with this path share the same files, which is how a second
  // provider can read what the first one downloaded.
  std::string CacheDir() const { return (folder.Path() / "cache").string(); }

  std::set<std::string> CacheFiles() const {
    std::set<std::string> names;
    // With the error_code overload a cache folder that does not exist yields an empty set instead
    // of an exception. The walk is not recursive: a subfolder appears by its own name and its
    // contents do not.
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(CacheDir(), ec)) names.insert(f.path().filename().string());
    return names;
  }

  // Loads to the end by stepping the world until the callback has run. An empty result means the
  // provider answered with none; a callback that never comes is a test failure of its own. EXPECT
  // is used because ASSERT cannot return from a function that has a result.
  std::optional<std::string> LoadNow(ResourceProvider& p, const std::string& name) {
    auto load = StartLoad(p, name);
    EXPECT_TRUE(StepUntil(world, [&] { return load->called; }));
    return load->bytes;
  }

  TempFolder folder;
  ContentServer server;
  // Members are destroyed in reverse order of declaration, so this must stay the last one: the
  // server and the folder have to outlive the connections that the world's runners hold.
  Scenara::Runtime::World world;  // goes first: its runners close their connections
};

TEST_F(ManifestProviderTest, EntriesAreFoundByNormalisedNameAndNamedByHash) {
  const std::string h1(32, 'a'), h2(32, 'b'), h3(32, 'C');
  // The first two entries collide once case and slashes are normalised. The last has an empty path
  // and must vanish: it is neither found below nor listed.
  ManifestResourceProvider p({{"Images/Hero.PNG", h1, "u1", "", false, 1},
                              {"images\\hero.png", h2, "u2", "", false, 1},
                              {"Video/intro.mp4", h3, "u3", "", false, 1},
                              {"video/OUTRO.MP4", h1, "u4", "", false, 1},
                              {"", h1, "ignored", "", false, 1}},
                             true, CacheDir());
  // The later of two entries that differ in case or slash style wins, under either spelling.
  for (const char* name : {"images/hero.png", "IMAGES\\HERO.PNG", "Images/Hero.PNG"}) {
    const ManifestEntry* e = p.FindEntry(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->url, "u2");
  }
  EXPECT_EQ(p.FindEntry(""), nullptr);
  // The cache name is the hash exactly as listed, upper case included, plus ".mp4" only when the
  // entry's path ends in that exact spelling.
  EXPECT_EQ(ManifestResourceProvider::CacheFileName(*p.FindEntry("video/intro.mp4")), h3 + ".mp4");
  EXPECT_EQ(ManifestResourceProvider::CacheFileName(*p.FindEntry("video/outro.mp4")), h1);  // ".MP4" is not ".mp4"
  EXPECT_EQ(p.CachePath(*p.FindEntry("images/hero.png")), (fs::path(CacheDir()) / h2).string());

  std::vector<std::string> listed;
  // The prefix matches without regard to case and is cut from the results, which come back
  // lower-cased with forward slashes.
  EXPECT_TRUE(p.ListImplementation("Images/", [&](std::optional<std::vector<std::string>> names) { listed = *names; }));
  EXPECT_EQ(listed, std::vector<std::string>{"hero.png"});
  EXPECT_TRUE(p.ListImplementation("", [&](std::optional<std::vector<std::string>> names) { listed = *names; }));
  EXPECT_EQ(listed, (std::vector<std::string>{"images/hero.png", "video/intro.mp4", "video/outro.mp4"}));
  // The prefix is plain text, not a folder: without a trailing slash it still matches, and the
  // slash stays at the front of each name.
  EXPECT_TRUE(p.ListImplementation("video", [&](std::optional<std::vector<std::string>> names) { listed = *names; }));
  EXPECT_EQ(listed, (std::vector<std::string>{"/intro.mp4", "/outro.mp4"}));
}

TEST_F(ManifestProviderTest, AHashThatIsNotHexNamesNoFileAndNothingLeavesTheCacheFolder) {
  const std::string body = "escaped?";
  server.Put("/x", body);
  const std::string evil = "../../outside";
  // The entry itself stays usable: it has no cache name, so each load goes to the server and still
  // hands on the body.
  ManifestResourceProvider p({{"x", evil, server.Url("/x"), "", false, 1}}, true, CacheDir());
  EXPECT_FALSE(ManifestResourceProvider::CacheFileName(*p.FindEntry("x")).has_value());
  EXPECT_EQ(LoadNow(p, "x"), body);
  EXPECT_EQ(LoadNow(p, "x"), body);
  EXPECT_EQ(server.Requests("/x"), 2);  // never cached, fetched each time
  EXPECT_TRUE(CacheFiles().empty());
  // Joined to the cache folder, "cache/../../outside" resolves to a neighbour of the temporary
  // folder, so that is where a file would appear if the hash were used as a name unchecked.
  EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "outside"));
  EXPECT_FALSE(fs::exists(fs::path(CacheDir()) / evil));
  std::optional<std::string> path;
  // With no cache name there can be no local file, so the answer stays the URL even after two
  // successful loads.
  p.TryGetLocalPathImplementation("x", path);
  EXPECT_EQ(path, server.Url("/x"));
}

TEST_F(ManifestProviderTest, DownloadsOnceThenServesTheCacheSynchronouslyFromTheSharedArray) {
  const std::string body(10000, 'q');
  ManifestEntry e = Serve("chapters/one.bin", body);
  ManifestResourceProvider p({e}, true, CacheDir());

  std::optional<std::string> path;
  p.TryGetLocalPathImplementation("chapters/one.bin", path);
  EXPECT_EQ(path, e.url);  // not cached yet, no key: the URL

  // Nothing may be delivered inside the call when a download is needed; the callback comes from a
  // later world step.
  auto first = StartLoad(p, "chapters/one.bin");
  EXPECT_FALSE(first->called);
  ASSERT_TRUE(StepUntil(world, [&] { return first->called; }));
  EXPECT_EQ(first->bytes, body);
  EXPECT_EQ(CacheFiles(), std::set<std::string>{e.hash});

  // Once the file is cached the same query gives its path on disk, again whatever the case of the
  // name.
  p.TryGetLocalPathImplementation("CHAPTERS/ONE.BIN", path);
  EXPECT_EQ(path, p.CachePath(e));

  // The cached read answers at once, lends the 1 MiB shared array, and makes no request.
  bool called = false;
  // Called directly rather than through StartLoad because the test needs the lent array, the byte
  // count and the release function themselves.
  p.LoadDataImplementation("chapters/one.bin", SizedDataLoadedCallback([&](Bytes* data, size_t size,
                                                                            std::function<void()> dispose) {
    called = true;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, body.size());
    // The array is far longer than the content: only the first 10000 of its 1048576 bytes belong
    // to this file, so a consumer must go by size and not by data->size().
    EXPECT_EQ(data->size(), 1048576u);
    EXPECT_EQ(std::string(data->begin(), data->begin() + static_cast<long>(size)), body);
    EXPECT_TRUE(PooledFileBuffer::SharedInUse());
    // A read started while the array is lent gets an array of its own.
    p.LoadDataImplementation("chapters/one.bin", SizedDataLoadedCallback([&](Bytes* inner, size_t innerSize,
                                                                              std::function<void()> innerDispose) {
      ASSERT_NE(inner, nullptr);
      EXPECT_NE(inner, data);
      // An array made for one read is exactly as long as the file, unlike the shared one.
      EXPECT_EQ(inner->size(), innerSize);
      if (innerDispose) innerDispose();
    }));
    ASSERT_TRUE(dispose);
    // The consumer holds the shared array until it calls this. Calling it twice has to be
    // harmless, since both a consumer and the provider's own clean-up may reach it.
    dispose();
    dispose();  // a second release does nothing
    EXPECT_FALSE(PooledFileBuffer::SharedInUse());
  }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(PooledFileBuffer::SharedInUse());
  EXPECT_EQ(server.Requests("/chapters/one.bin"), 1);

  // Without downloads, a cached file still loads and an uncached one gives none at once.
  ManifestEntry other = Serve("two.bin", "2");
  // Uses the same cache folder with downloads switched off, so the first entry is on disk and the
  // second is only listed.
  ManifestResourceProvider offline({e, other}, false, CacheDir());
  auto cached = StartLoad(offline, "chapters/one.bin");
  EXPECT_TRUE(cached->synchronous);
  EXPECT_EQ(cached->bytes, body);
  auto missing = StartLoad(offline, "two.bin");
  EXPECT_TRUE(missing->synchronous);
  EXPECT_FALSE(missing->bytes);
  auto unknown = StartLoad(offline, "nope.bin");
  EXPECT_TRUE(unknown->synchronous);
  EXPECT_FALSE(unknown->bytes);
  offline.TryGetLocalPathImplementation("two.bin", path);
  // The variable still held the cached path from the earlier query, so this also shows that the
  // call clears it. With downloads off the URL is not offered in its place.
  EXPECT_FALSE(path);
}

TEST_F(ManifestProviderTest, AConsumerThatThrowsDuringACachedReadStillReleasesTheSharedArray) {
  const std::string h = Md5Of("cached");
  // The file is placed in the cache by hand under its hash. With downloads off, the load can be
  // answered from disk only.
  folder.Write("cache/" + h, "cached");
  ManifestResourceProvider p({{"c", h, "u", "", false, 1}}, false, CacheDir());
  // The exception passes through to the caller. The shared array must be released on the way out,
  // or it would count as lent from then on and later reads would each need an array of their own.
  EXPECT_THROW(p.LoadDataImplementation("c", SizedDataLoadedCallback([](Bytes*, size_t, std::function<void()>) {
                 throw std::runtime_error("consumer failed");
               })),
               std::runtime_error);
  EXPECT_FALSE(PooledFileBuffer::SharedInUse());
  auto again = StartLoad(p, "c");
  EXPECT_EQ(again->bytes, "cached");
}

TEST_F(ManifestProviderTest, AShortReadIsAMissingFileNotTheTailOfAnEarlierOne) {
  // A large earlier read leaves its bytes in the shared array.
  {
    int fds[2];
    // A pipe stands in for a file whose length is wrong: the reader is told one size, and closing
    // the write end makes the data stop earlier. These small writes fit in the pipe's buffer, so
    // they do not block although nobody is reading yet.
    ASSERT_EQ(pipe(fds), 0);
    const std::string earlier(100, 'E');
    ASSERT_EQ(write(fds[1], earlier.data(), earlier.size()), 100);
    close(fds[1]);
    auto buffer = ReadIntoPooledBuffer(fds[0], 100);
    close(fds[0]);
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(buffer->OwnsShared());
  }
  EXPECT_FALSE(PooledFileBuffer::SharedInUse());
  // The file said 100 bytes but only 10 came: none, and the array is back in the pool.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "0123456789", 10), 10);
  close(fds[1]);
  // If the count of bytes read were ignored, this would return the ten digits followed by 90 bytes
  // of 'E' from the read before.
  auto shortRead = ReadIntoPooledBuffer(fds[0], 100);
  close(fds[0]);
  EXPECT_FALSE(shortRead);
  EXPECT_FALSE(PooledFileBuffer::SharedInUse());
}

TEST_F(ManifestProviderTest, PooledBufferSizes) {
  {
    // A negative size gives a buffer without data rather than an allocation. The inner scopes
    // matter: each buffer is gone before the next one asks for the shared array, which has one
    // holder at a time.
    PooledFileBuffer negative(-1);
    EXPECT_EQ(negative.Data(), nullptr);
  }
  {
    PooledFileBuffer big(PooledFileBuffer::kMaxSharedBytes + 1);
    // One byte over the limit gets a private array of exactly that size and leaves the shared one
    // alone.
    EXPECT_FALSE(big.OwnsShared());
    EXPECT_EQ(big.Data()->size(), size_t(PooledFileBuffer::kMaxSharedBytes + 1));
  }
  {
    PooledFileBuffer grown(PooledFileBuffer::kSharedStep + 1);
    EXPECT_TRUE(grown.OwnsShared());
    // Shared sizes are rounded up to whole steps, so one byte more than a step takes two.
    EXPECT_EQ(grown.Data()->size(), size_t(2 * PooledFileBuffer::kSharedStep));
  }
  PooledFileBuffer small(10);
  EXPECT_TRUE(small.OwnsShared());
  EXPECT_EQ(PooledFileBuffer::SharedCapacity(), size_t(2 * PooledFileBuffer::kSharedStep));  // only grows
  small.Dispose();
  // After an explicit release the buffer no longer gives access to the array, which may already be
  // lent to another reader.
  EXPECT_EQ(small.Data(), nullptr);
}

TEST_F(ManifestProviderTest, CustomerKeyHeadersGoOnlyWithKeyedEntries) {
  const std::string key = "0123456789abcdefghijklmnopqrstuv";
  // The key alone governs the request headers. The entry is not marked encrypted, so this test
  // does not involve sealing the cached file.
  ManifestEntry keyed = Serve("keyed.bin", "secret", 1, key);
  ManifestEntry plain = Serve("plain.bin", "open");
  ManifestResourceProvider p({keyed, plain}, true, CacheDir());
  // The loads run one after the other, so the server's record is in a known order: the keyed
  // request first, the plain one second.
  EXPECT_EQ(LoadNow(p, "keyed.bin"), "secret");
  EXPECT_EQ(LoadNow(p, "plain.bin"), "open");
  const auto seen = server.SeenRequests();
  ASSERT_EQ(seen.size(), 2u);
  const auto& k = seen[0].headers;
  EXPECT_EQ(k.at("x-amz-server-side-encryption-customer-algorithm"), "AES256");
  EXPECT_EQ(k.at("x-amz-server-side-encryption-customer-key"), ContentDigest::Base64(key));
  // This header carries Base64 of the key's MD5 digest, not of the digest's hex text.
  EXPECT_EQ(k.at("x-amz-server-side-encryption-customer-key-md5"), ContentDigest::Base64(ContentDigest::Md5(key)));
  for (const auto& [name, value] : seen[1].headers) EXPECT_EQ(name.find("x-amz-"), std::string::npos) << name;
  // A keyed entry that is not cached has no path to hand out (the URL needs the key).
  ManifestEntry keyed2 = Serve("keyed2.bin", "x", 1, key);
  ManifestResourceProvider q({keyed2}, true, CacheDir());
  // Starts with a value so that the check below shows it being cleared. The call still returns
  // true: the question is answered, and the answer is that there is no path.
  std::optional<std::string> path = "unset";
  EXPECT_TRUE(q.TryGetLocalPathImplementation("keyed2.bin", path));
  EXPECT_FALSE(path);
}

TEST_F(ManifestProviderTest, FailedDownloadsAreRetriedThenGiveNoneAndCacheNothing) {
  struct Case {
    const char* what;
    std::function<void(ContentServer::File&)> fault;
    // Five requests are the first try and four retries, the default here. A server that fails
    // twice is asked three times: two failures and the success.
    int expectedRequests;
    bool loads;
  } cases[] = {
      {"upper-case hash header", [](ContentServer::File& f) {
         for (char& c : *f.hashHeader) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       }, 5, false},
      {"wrong hash header", [](ContentServer::File& f) { f.hashHeader = std::string(32, '0'); }, 5, false},
      {"connection dropped mid-body", [](ContentServer::File& f) { f.dropMidBody = true; }, 5, false},
      {"500 every time", [](ContentServer::File& f) { f.failFirst = 100; }, 5, false},
      {"500 twice, then the file", [](ContentServer::File& f) { f.failFirst = 2; }, 3, true},
      {"no hash header: checked against the entry's hash", [](ContentServer::File& f) { f.hashHeader.reset(); }, 1, true},
      // Without the header only the entry's hash tells a wrong body (or one cut short on a
      // connection that closes without a length) from the listed file.
      {"no hash header and another body", [](ContentServer::File& f) {
         f.hashHeader.reset();
         f.body.resize(f.body.size() / 2);
       }, 5, false},
      {"a header that matches another body", [](ContentServer::File& f) {
         f.body = "not the listed file";
         f.hashHeader = Md5Of(f.body);
       }, 5, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "f" + std::to_string(n++) + ".bin";
    // The counter has already moved on, so the first case uses 'b' for "f0.bin". Each case has a
    // letter of its own and therefore a hash of its own, and no case can find an earlier one's
    // file in the shared cache folder.
    const std::string body(200000, static_cast<char>('a' + n));
    ManifestEntry e = Serve(name, body);
    // Changed after the entry was made, so the entry keeps the hash of the original body.
    server.Change("/" + name, c.fault);
    ManifestResourceProvider p({e}, true, CacheDir());
    auto got = LoadNow(p, name);
    EXPECT_EQ(server.Requests("/" + name), c.expectedRequests);
    EXPECT_EQ(got.has_value(), c.loads);
    if (c.loads) {
      EXPECT_EQ(got, body);
      EXPECT_TRUE(CacheFiles().count(e.hash));
    } else {
      // Neither the file nor a partial or temporary copy of it is left behind.
      EXPECT_FALSE(CacheFiles().count(e.hash));
      EXPECT_FALSE(CacheFiles().count(e.hash + ".tmp"));
    }
  }
}

// A body may be a little larger than its rounded KB count, never more than one KB larger: a
// server announcing (or sending) more is cut off at once, not held in memory.
TEST_F(ManifestProviderTest, BodiesAreBoundedByTheDeclaredSize) {
  // One attempt per file, so each rejected body is sent once instead of five times.
  ManifestResourceProvider::downloadRetries = 0;
  const std::string exact(3 * 1024 + 1024, 'e');  // declared 3 KB: 4 KB still pass
  ManifestEntry fits = Serve("fits.bin", exact, 3);
  // One byte past the allowance: 4097 bytes against a limit of (3 + 1) * 1024 = 4096.
  ManifestEntry over = Serve("over.bin", exact + "!", 3);
  ManifestEntry huge = Serve("huge.bin", std::string(8u << 20, 'h'), 1);
  ManifestResourceProvider p({fits, over, huge}, true, CacheDir());
  EXPECT_EQ(LoadNow(p, "fits.bin"), exact);
  CapturingLogSink log;
  EXPECT_FALSE(LoadNow(p, "over.bin"));
  EXPECT_FALSE(LoadNow(p, "huge.bin"));
  // Declared as 1 KB, the file may take (1 + 1) * 1024 = 2048 bytes, the limit named in the
  // message, although the server offers 8 MB.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "download of huge.bin failed: the reply exceeded the size limit of 2048 bytes"));
  EXPECT_EQ(CacheFiles(), std::set<std::string>{fits.hash});
}

// A server that trickles keeps no download alive for the whole request timeout: below the low
// speed for lowSpeedSeconds the transfer fails.
TEST_F(ManifestProviderTest, ATransferBelowTheLowSpeedIsAbandoned) {
  // Pushes the overall timeout far out of reach, so that the failure below can come only from the
  // low-speed rule.
  ManifestResourceProvider::requestTimeoutSeconds = 600;
  ManifestResourceProvider::downloadRetries = 0;
  ManifestEntry e = Serve("trickle.bin", std::string(4000, 't'));
  server.Change("/trickle.bin", [](ContentServer::File& f) { f.trickleSeconds = 0.05; });
  ManifestResourceProvider p({e}, true, CacheDir());
  auto runner = ManifestResourceProvider::GetRunner();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->lowSpeedSeconds, 30);  // the default
  // Set on the shared runner before the load starts, so the test need not sit through the default
  // of 30 seconds.
  runner->lowSpeedSeconds = 1;
  CapturingLogSink log;
  auto load = StartLoad(p, "trickle.bin");
  EXPECT_TRUE(StepUntil(world, [&] { return load->called; }, 8.0));
  EXPECT_FALSE(load->bytes);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "download of trickle.bin failed: timed out")) << log.Entries().size();
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(ManifestProviderTest, ASlowReplyTimesOut) {
  ManifestResourceProvider::requestTimeoutSeconds = 0.3;
  // The reply takes 1.0 s against a limit of 0.3 s for each attempt, so the first try and its
  // single retry both time out, which makes two requests.
  ManifestResourceProvider::downloadRetries = 1;
  ManifestEntry e = Serve("slow.bin", "late");
  server.Change("/slow.bin", [](ContentServer::File& f) { f.delaySeconds = 1.0; });
  ManifestResourceProvider p({e}, true, CacheDir());
  EXPECT_FALSE(LoadNow(p, "slow.bin"));
  EXPECT_EQ(server.Requests("/slow.bin"), 2);
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(ManifestProviderTest, EncipheredEntriesAreStoredSealedAndReadBackPlain) {
  const std::string key = "0123456789abcdefghijklmnopqrstuv";
  const std::string body = "thirty-three bytes of plain text!";
  // One byte more than 32, so that padding is needed and its length shows.
  ASSERT_EQ(body.size(), 33u);
  ManifestEntry e = Serve("sealed.txt", body, 1, key);
  // Sealing is asked for separately from the key. The entry's hash is still that of the plain
  // body, so the stored bytes do not match the hash the file is named after.
  e.encrypted = true;
  ManifestResourceProvider p({e}, true, CacheDir());
  EXPECT_EQ(LoadNow(p, "sealed.txt"), body);  // the download itself is handed on plain
  const fs::path cached = *p.CachePath(e);
  const Bytes stored = ReadBytes(cached);
  // The 33 bytes are padded to 64, and the file is no longer than that padded text.
  ASSERT_EQ(stored.size(), 64u);
  EXPECT_EQ(Text(stored).find("plain"), std::string::npos);

  // From the cache: deciphered, with the padding zeros (text loads drop them).
  auto again = StartLoad(p, "sealed.txt");
  EXPECT_TRUE(again->synchronous);
  // The padding is not removed on a cached read: 33 bytes of text and 31 zeros come back, whereas
  // the first load, straight from the download, had none. Callers that need the exact length must
  // allow for this.
  EXPECT_EQ(again->bytes, body + std::string(31, '\0'));
  EXPECT_EQ(server.Requests("/sealed.txt"), 1);

  // A damaged sealed file counts as missing: fetched again and replaced.
  WriteAll(cached, Bytes(40, 7));
  EXPECT_EQ(LoadNow(p, "sealed.txt"), body);
  EXPECT_EQ(server.Requests("/sealed.txt"), 2);
  // Comparing whole files works because sealing the same body under the same key gives the same
  // bytes each time.
  EXPECT_EQ(ReadBytes(cached), stored);
}

TEST_F(ManifestProviderTest, TenLoadsInOneFrameRunFiveRequestsAtOnce) {
  std::vector<ManifestEntry> entries;
  for (int i = 0; i < 10; ++i) entries.push_back(Serve("c" + std::to_string(i), "body" + std::to_string(i)));
  ManifestResourceProvider p(entries, true, CacheDir());
  // The server keeps replies back from here on, so requests pile up and can be counted.
  server.Hold();
  std::vector<std::shared_ptr<Load>> loads;
  for (int i = 0; i < 10; ++i) loads.push_back(StartLoad(p, "c" + std::to_string(i)));
  ASSERT_TRUE(StepUntil(world, [&] { return server.Waiting() == 5; }));
  // Further frames give a sixth request the chance to start; without them the next check could
  // pass merely because it ran too early.
  StepFrames(world, 10);
  EXPECT_EQ(server.Waiting(), 5);  // the sixth waits for one of them
  auto runner = ManifestResourceProvider::GetRunner();
  EXPECT_EQ(runner->Active(), 5);
  // Letting one reply go frees one slot, so the total rises to exactly six while the other four
  // loads stay queued.
  server.ReleaseOne();
  ASSERT_TRUE(StepUntil(world, [&] { return server.TotalRequests() == 6; }));
  server.Release();
  ASSERT_TRUE(StepUntil(world, [&] {
    for (auto& l : loads)
      if (!l->called) return false;
    return true;
  }));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(loads[i]->bytes, "body" + std::to_string(i));
  // The peaks cover the whole run, so they also show that the limit held after the replies were
  // released.
  EXPECT_EQ(runner->PeakActive(), 5);
  EXPECT_EQ(server.PeakWaiting(), 5);
  EXPECT_EQ(runner->Active(), 0);
}

TEST_F(ManifestProviderTest, BulkDownloadReportsProgressInKbFileByFile) {
  // The declared sizes are in KB while the bodies have as many bytes, so the figures below show
  // that progress follows the manifest and not the bytes received.
  std::vector<ManifestEntry> entries = {Serve("a", std::string(100, 'a'), 100), Serve("b", std::string(200, 'b'), 200),
                                        Serve("c", std::string(300, 'c'), 300)};
  ManifestResourceProvider p(entries, true, CacheDir());
  // Replaces the real disk query, whose unit is MB, so the result does not depend on the machine
  // running the test.
  p.SetFreeSpaceQuery([](const std::string&) { return int64_t(1000); });
  // Names the manifest does not list add nothing: 100 + 200 + 300 = 600.
  EXPECT_EQ(p.GetDownloadSizeKb({"a", "b", "c", "unknown"}), 600);
  // Each record holds the KB done, the KB in total, whether space ran out, and whether the run has
  // ended.
  std::vector<Progress> calls;
  p.Download({"a", "unknown", "b", "c"}, [&](int d, int t, bool o, bool f) { calls.emplace_back(d, t, o, f); }, 0);
  ASSERT_TRUE(StepUntil(world, [&] { return !calls.empty() && std::get<3>(calls.back()); }));
  // The run opens with a call at 0, then makes one per file. The last file's call is also the
  // closing one, so 600 of 600 is reported once, with the final flag set.
  EXPECT_EQ(calls, (std::vector<Progress>{{0, 600, false, false}, {100, 600, false, false}, {300, 600, false, false},
                                          {600, 600, false, true}}));
  EXPECT_EQ(CacheFiles(), (std::set<std::string>{entries[0].hash, entries[1].hash, entries[2].hash}));

  // Everything cached: one call, no request.
  calls.clear();
  const int before = server.TotalRequests();
  p.Download({"a", "b", "c"}, [&](int d, int t, bool o, bool f) { calls.emplace_back(d, t, o, f); }, 0);
  // With nothing to fetch the single closing call comes inside Download itself, so no stepping is
  // needed, and the total is 0 because cached files are not counted.
  EXPECT_EQ(calls, (std::vector<Progress>{{0, 0, false, true}}));
  EXPECT_EQ(server.TotalRequests(), before);
  EXPECT_EQ(p.GetDownloadSizeKb({"a", "b", "c"}), 0);
}

TEST_F(ManifestProviderTest, BulkDownloadStopsAtTheFirstFileThatCannotBeHad) {
  ManifestResourceProvider::downloadRetries = 0;
  std::vector<ManifestEntry> entries = {Serve("a", "A", 100), Serve("b", "B", 200), Serve("c", "C", 300)};
  // Fails one request only. With no retries that ends the first run, and the second run then finds
  // the server willing.
  server.Change("/b", [](ContentServer::File& f) { f.failFirst = 1; });
  ManifestResourceProvider p(entries, true, CacheDir());
  p.SetFreeSpaceQuery([](const std::string&) { return int64_t(1000); });
  std::vector<Progress> calls;
  auto handler = [&](int d, int t, bool o, bool f) { calls.emplace_back(d, t, o, f); };
  p.Download({"a", "b", "c"}, handler, 0);
  ASSERT_TRUE(StepUntil(world, [&] { return !calls.empty() && std::get<3>(calls.back()); }));
  // After a failure the closing call repeats the last figure. The handler recognises an incomplete
  // run by 100 being less than 600 when the final flag arrives.
  EXPECT_EQ(calls, (std::vector<Progress>{{0, 600, false, false}, {100, 600, false, false}, {100, 600, false, true}}));
  EXPECT_EQ(server.Requests("/c"), 0);
  EXPECT_EQ(CacheFiles(), std::set<std::string>{entries[0].hash});
  // Run again: what is cached is skipped.
  calls.clear();
  p.Download({"a", "b", "c"}, handler, 0);
  ASSERT_TRUE(StepUntil(world, [&] { return !calls.empty() && std::get<3>(calls.back()); }));
  // The total is worked out afresh from what is still missing: 200 + 300 = 500, since "a" is
  // already cached.
  EXPECT_EQ(calls, (std::vector<Progress>{{0, 500, false, false}, {200, 500, false, false}, {500, 500, false, true}}));
  EXPECT_EQ(server.Requests("/a"), 1);
}

TEST_F(ManifestProviderTest, FreeSpaceCheck) {
  struct Case {
    const char* what;
    int64_t freeMb;
    int fileKb;
    int extraMb;
    bool withCache;
    bool outOfSpace;
  } cases[] = {
      {"1 MB free, 1 KB to fetch", 1, 1, 0, true, true},
      {"2 MB free, 1 KB to fetch", 2, 1, 0, true, false},
      {"2 MB free, 1025 KB to fetch", 2, 1025, 0, true, true},
      {"extra space counts", 3, 1, 2, true, true},
      {"negative extra space counts as 0", 2, 1, -5, true, false},
      {"unknown free space", -1, 1 << 20, 0, true, false},
      {"no cache folder", 1 << 20, 1, 0, false, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "space" + std::to_string(n++);
    // The body contains the case's name, so its hash is new and a file cached by an earlier case
    // cannot make this one look finished.
    ManifestEntry e = Serve(name, "content of " + name, c.fileKb);
    ManifestResourceProvider p({e}, true, c.withCache ? std::optional<std::string>(CacheDir()) : std::nullopt);
    p.SetFreeSpaceQuery([&](const std::string&) { return c.freeMb; });
    std::vector<Progress> calls;
    p.Download({e.path}, [&](int d, int t, bool o, bool f) { calls.emplace_back(d, t, o, f); }, c.extraMb);
    if (c.outOfSpace) {
      // The refusal is a single call inside Download, with both flags set and the full size still
      // outstanding.
      EXPECT_EQ(calls, (std::vector<Progress>{{0, c.fileKb, true, true}}));
    } else {
      ASSERT_TRUE(StepUntil(world, [&] { return !calls.empty() && std::get<3>(calls.back()); }));
      EXPECT_EQ(calls.back(), Progress(c.fileKb, c.fileKb, false, true));
    }
  }
  // The file system's answer for an existing folder, and "unknown" for a missing one.
  EXPECT_GE(AvailableSpaceMb(folder.String()), 0);
  EXPECT_LT(AvailableSpaceMb((folder.Path() / "missing").string()), 0);
}

TEST_F(ManifestProviderTest, BulkDownloadTakesVerifiedFilesFromTheLegacyCache) {
  const std::string goodBody = "good legacy copy", badBody = "stale legacy copy";
  ManifestEntry good = Serve("good", goodBody, 10);
  ManifestEntry bad = Serve("bad", badBody, 20);
  const fs::path legacy = folder.Path() / "legacy";
  // This copy sits in a subfolder and has an extension, so it can be found only by a search that
  // goes into subfolders and matches the hash without the ".dat".
  folder.Write("legacy/old/" + good.hash + ".dat", goodBody);
  // The name promises the right file but the content does not hash to it, so it must be passed
  // over and fetched from the server.
  folder.Write("legacy/" + bad.hash, "corrupted bytes");
  ManifestResourceProvider p({good, bad}, true, CacheDir(), legacy.string());
  p.SetFreeSpaceQuery([](const std::string&) { return int64_t(-1); });
  std::vector<Progress> calls;
  p.Download({"good", "bad"}, [&](int d, int t, bool o, bool f) { calls.emplace_back(d, t, o, f); }, 0);
  ASSERT_TRUE(StepUntil(world, [&] { return !calls.empty() && std::get<3>(calls.back()); }));
  // A file taken from the legacy folder counts like a downloaded one: it is part of the total of
  // 30 and moves progress on by its 10 KB.
  EXPECT_EQ(calls, (std::vector<Progress>{{0, 30, false, false}, {10, 30, false, false}, {30, 30, false, true}}));
  EXPECT_EQ(server.Requests("/good"), 0);
  EXPECT_EQ(server.Requests("/bad"), 1);
  EXPECT_EQ(Text(ReadBytes(*p.CachePath(good))), goodBody);
  EXPECT_EQ(Text(ReadBytes(*p.CachePath(bad))), badBody);
}

TEST_F(ManifestProviderTest, PurgeKeepsEntryFilesAndDeletesStaleOnesButNotFolders) {
  const std::string h1 = Md5Of("one"), h2 = Md5Of("two"), stale = Md5Of("old");
  ManifestResourceProvider p({{"one", h1, "u", "", false, 1}, {"two.mp4", h2, "u", "", false, 1}}, true, CacheDir());
  // Covers both forms of cache name, an unlisted hash, a leftover temporary file, a foreign name,
  // and a stale file one level down.
  for (const std::string& name : {h1, h2 + ".mp4", stale, h1 + ".tmp", std::string("keep-me"), std::string("sub/") + stale})
    folder.Write("cache/" + name, "x");
  // The extra names are spared for this call only. The temporary file goes even though it begins
  // with a listed hash, because whole names are compared.
  p.PurgeCache(std::set<std::string>{"keep-me"});
  EXPECT_EQ(CacheFiles(), (std::set<std::string>{h1, h2 + ".mp4", "keep-me", "sub"}));
  EXPECT_TRUE(fs::exists(fs::path(CacheDir()) / "sub" / stale));
  p.PurgeCache();
  // Without the extra set "keep-me" is just another unlisted file, while the subfolder again
  // stays.
  EXPECT_EQ(CacheFiles(), (std::set<std::string>{h1, h2 + ".mp4", "sub"}));
}

TEST_F(ManifestProviderTest, AnUncreatableCacheFolderLeavesAProviderWithoutCache) {
  folder.Write("file", "a file where the folder should be");
  ManifestEntry e = Serve("x", "X");
  // A folder cannot be created beneath a regular file, so setting up the cache is bound to fail.
  // The constructor must survive that and carry on as if no folder had been given.
  ManifestResourceProvider p({e}, true, (folder.Path() / "file" / "cache").string());
  EXPECT_FALSE(p.CacheDir());
  EXPECT_EQ(LoadNow(p, "x"), "X");
  EXPECT_EQ(LoadNow(p, "x"), "X");
  // With nowhere to keep the file, both loads go to the server and succeed.
  EXPECT_EQ(server.Requests("/x"), 2);
}

}  // namespace
