/*
 * Runs the zip and folder providers against real files in a temporary folder, checking what they
 * load, list and refuse. MakeZip builds the archives, while LoadTextFrom and ListFrom turn the
 * callback interface into plain return values, which works because these providers answer before
 * the call returns. Failures are checked twice, by the missing result and by the logged message,
 * so a refused name can be told from a file that is merely absent. The last test puts a
 * ResourceSet on top and follows entries from one set to the next.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include "content/AppDataFolder.h"
#include "content/DirectoryResourceProvider.h"
#include "content/FakeResources.h"
#include "content/ResourceSet.h"
#include "content/TempFolder.h"
#include "content/ZipResourceProvider.h"
#include "runtime/core/Log.h"
#include "runtime/core/ResourceNameGuard.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;

namespace {

// Writes a zip with the entries in the given order (libzip keeps it).
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files,
             zip_int32_t method = ZIP_CM_DEFLATE) {
  // The assertions need a function returning void, and a failing one leaves only this helper, not
  // the calling test.
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : files) {
    // A name ending in a slash becomes a folder entry and its content is ignored. The slash is cut
    // off because libzip adds it itself.
    if (!name.empty() && name.back() == '/') {
      ASSERT_GE(zip_dir_add(archive, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8), 0);
      continue;
    }
    // libzip reads the buffer only when the archive is closed, so it needs a copy that lives until
    // then. The last argument of zip_source_buffer hands that copy over to be freed by the
    // library. The extra byte keeps malloc from being asked for zero bytes when the content is
    // empty.
    void* copy = malloc(content.size() + 1);
    memcpy(copy, content.data(), content.size());
    zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
    ASSERT_NE(source, nullptr);
    // Without an overwrite flag libzip refuses a name that is already present. Names that differ
    // only in case count as different, which is how a test can store two entries that collide in
    // the provider.
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// The callback writes to locals by reference, so it has to run before LoadText returns; the check
// on called enforces that. An empty result means that the load failed.
std::optional<std::string> LoadTextFrom(const std::shared_ptr<ResourceProvider>& p, const std::string& name) {
  std::optional<std::string> text;
  bool called = false;
  ResourceProvider::LoadText(p, name, [&](std::optional<std::string> t) {
    called = true;
    text = std::move(t);
  });
  EXPECT_TRUE(called) << "local providers answer synchronously: " << name;
  return text;
}

// No value means that the provider could not list at all, which is different from an empty list.
std::optional<std::vector<std::string>> ListFrom(const std::shared_ptr<ResourceProvider>& p, const std::string& sub) {
  std::optional<std::vector<std::string>> names;
  p->ListImplementation(sub, [&](auto n) { names = std::move(n); });
  return names;
}

// The current provider and the data folder belong to the test's world and go with it.
class LocalProvidersTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so console logging is already off
  // when the world starts and still off while it is torn down.
  Scenara::Runtime::ScopedConsoleLog quiet_{false};
  Scenara::Runtime::World world_;
  // The recorder is reached through a function rather than owned by the fixture, so it is emptied
  // here to keep one test's loads out of the next.
  void TearDown() override { RecordedLoads().Clear(); }
  TempFolder temp;
};

// Lookup ignores case, for Cyrillic letters too. Listing gives lower-case names with the asked
// prefix removed.
TEST_F(LocalProvidersTest, ZipLookupIsCaseInsensitiveFirstWinsAndListsByPrefix) {
  const std::string path = (temp.Path() / "content.zip").string();
  // The order matters: two entries fold to "images/a.png" and the earlier one must win. Five
  // entries thus list as three names, without the folder entry and the second image.
  MakeZip(path, {{"Images/", ""}, {"Images/A.png", "first"}, {"images/a.PNG", "second"}, {"text/x.txt", "x"},
                 {"Фоны/Лес.png", "forest"}});
  auto zip = std::make_shared<ZipResourceProvider>(path);
  ASSERT_TRUE(zip->IsOpen());
  EXPECT_EQ(LoadTextFrom(zip, "images/a.png"), "first");
  EXPECT_EQ(LoadTextFrom(zip, "IMAGES/A.PNG"), "first");
  EXPECT_EQ(LoadTextFrom(zip, "images/missing.png"), std::nullopt);
  EXPECT_EQ(LoadTextFrom(zip, "images\\a.png"), std::nullopt);  // no separator conversion
  EXPECT_EQ(LoadTextFrom(zip, "фоны/лес.PNG"), "forest");
  // The prefix is cut as plain text, not as a path. "images/" leaves "a.png", while "images"
  // leaves "/a.png" with the slash still in front.
  EXPECT_EQ(ListFrom(zip, "images/"), std::vector<std::string>{"a.png"});
  EXPECT_EQ(ListFrom(zip, "images"), std::vector<std::string>{"/a.png"});
  EXPECT_EQ(ListFrom(zip, ""), (std::vector<std::string>{"images/a.png", "text/x.txt", "фоны/лес.png"}));
  // It starts with a value so that the check below proves a refusal clears it rather than leaving
  // it alone.
  std::optional<std::string> local = "x";
  EXPECT_FALSE(zip->TryGetLocalPathImplementation("text/x.txt", local));
  EXPECT_FALSE(local);

  // The stream form serves the same archive from memory.
  auto fromMemory = std::make_shared<ZipResourceProvider>(ReadBytes(path));
  EXPECT_EQ(LoadTextFrom(fromMemory, "Text/X.txt"), "x");
}

TEST_F(LocalProvidersTest, BrokenArchivesAndEntriesLoadNothingAndSaySo) {
  CapturingLogSink log;
  const std::string missing = (temp.Path() / "nothing.zip").string();
  // A file that cannot be opened does not make the constructor throw. The object stays usable, and
  // its loads and lists give no value.
  auto closed = std::make_shared<ZipResourceProvider>(missing);
  EXPECT_FALSE(closed->IsOpen());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to read zip file " + missing + " error: "));
  EXPECT_EQ(LoadTextFrom(closed, "a.txt"), std::nullopt);
  EXPECT_EQ(ListFrom(closed, ""), std::nullopt);

  auto garbage = std::make_shared<ZipResourceProvider>(ToBytes("PK\x03\x04 not really a zip"));
  EXPECT_FALSE(garbage->IsOpen());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to read zip, error: "));

  // One flipped byte inside a stored entry's data fails its checksum.
  const std::string path = (temp.Path() / "stored.zip").string();
  // Storing without compression leaves the text readable in the file, so it can be searched for.
  // The flip turns the second "l" of "hello" into "m" and touches no header, which is why the
  // archive still opens and only the load fails.
  MakeZip(path, {{"a.txt", "hello stored world"}}, ZIP_CM_STORE);
  Bytes bytes = ReadBytes(path);
  const std::string needle = "hello stored world";
  auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  ASSERT_NE(at, bytes.end());
  *(at + 3) ^= 0x01;
  auto corrupt = std::make_shared<ZipResourceProvider>(bytes);
  ASSERT_TRUE(corrupt->IsOpen());
  EXPECT_EQ(LoadTextFrom(corrupt, "a.txt"), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is corrupt"));

  // An entry that declares 2 GiB is refused before anything is allocated.
  Bytes huge = ReadBytes(path);
  // Changes the first match of a record signature. The bytes 00 00 00 80 are little-endian for
  // 0x80000000, that is 2147483648 bytes or 2 GiB. The size is stored in two records, so both are
  // patched to keep them in agreement.
  auto patch = [&](const std::string& signature, size_t offset) {
    auto sig = std::search(huge.begin(), huge.end(), signature.begin(), signature.end());
    ASSERT_NE(sig, huge.end());
    const size_t at = static_cast<size_t>(sig - huge.begin()) + offset;
    huge[at] = 0x00, huge[at + 1] = 0x00, huge[at + 2] = 0x00, huge[at + 3] = 0x80;
  };
  patch(std::string("PK\x01\x02", 4), 24);  // central directory: uncompressed size
  patch(std::string("PK\x03\x04", 4), 22);  // local header: uncompressed size
  auto bomb = std::make_shared<ZipResourceProvider>(huge);
  // Opening succeeds, as the declared size is judged only when the entry is loaded.
  ASSERT_TRUE(bomb->IsOpen());
  EXPECT_EQ(LoadTextFrom(bomb, "a.txt"), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "more than the limit"));
}

TEST_F(LocalProvidersTest, DirectoryServesAndListsBelowItsRoot) {
  temp.Write("x.txt", "x");
  temp.Write("sub/y.txt", "y");
  auto dir = std::make_shared<DirectoryResourceProvider>(temp.String());
  EXPECT_EQ(LoadTextFrom(dir, "x.txt"), "x");
  EXPECT_EQ(LoadTextFrom(dir, "sub/y.txt"), "y");
  EXPECT_EQ(LoadTextFrom(dir, "sub/none.txt"), std::nullopt);
  // Listing the root leaves a slash in front of each name, unlike the zip provider, which gives
  // "text/x.txt" for the same empty prefix. With "sub/" the slash belongs to the prefix and
  // disappears.
  EXPECT_EQ(ListFrom(dir, ""), (std::vector<std::string>{"/x.txt", "/sub/y.txt"}));
  EXPECT_EQ(ListFrom(dir, "sub/"), std::vector<std::string>{"y.txt"});
  EXPECT_EQ(ListFrom(dir, "sub"), std::vector<std::string>{"/y.txt"});
  EXPECT_EQ(ListFrom(dir, "no-such-folder"), std::nullopt);

  // TryGetFilePath is static and asks the current provider, so that has to be set first. A folder
  // can name a real file on disk, where the zip provider above reports no local path.
  ResourceProvider::provider = dir;
  std::string path;
  EXPECT_TRUE(ResourceProvider::TryGetFilePath("sub/y.txt", path));
  EXPECT_EQ(path, (temp.Path() / "sub/y.txt").string());
  EXPECT_FALSE(ResourceProvider::TryGetFilePath("sub/none.txt", path));

  // Without a root the application's data folder serves.
  AppDataFolder::Set(temp.String());
  auto byDefault = std::make_shared<DirectoryResourceProvider>();
  EXPECT_EQ(LoadTextFrom(byDefault, "x.txt"), "x");
}

TEST_F(LocalProvidersTest, EscapingNamesAreRefusedByBothProviders) {
  // A real file outside the root, for the symbolic links below to lead to. Their refusal therefore
  // cannot be mistaken for a missing file.
  TempFolder outside;
  outside.Write("secret.txt", "secret");
  temp.Write("root/ok.txt", "ok");
  temp.Write("root/a..b.txt", "dots inside a name are fine");
  const std::string root = (temp.Path() / "root").string();
  const std::string zipPath = (temp.Path() / "c.zip").string();
  // The archive really contains entries called "../secret.txt" and "a/../b.txt". They must stay
  // unreachable even though a plain lookup would find them, so the name has to be checked first.
  MakeZip(zipPath, {{"ok.txt", "ok"}, {"../secret.txt", "zip-secret"}, {"a/../b.txt", "b"}, {"a..b.txt", "dots"}});
  auto dir = std::make_shared<DirectoryResourceProvider>(root);
  auto zip = std::make_shared<ZipResourceProvider>(zipPath);
  const std::string escape = "../" + std::filesystem::relative(outside.Path(), temp.Path() / "root").string();

  // Covers absolute paths, dot segments, backslashes, drive letters, URL schemes and
  // percent-encoded forms. "%252e" needs two rounds of decoding, first to "%2e" and then to a dot.
  // The name with a NUL passes its length of 11 explicitly, as otherwise the string would end
  // after "ok.txt".
  const std::vector<std::string> refused = {
      outside.String() + "/secret.txt",  // absolute
      "/etc/passwd",
      "../secret.txt",
      escape + "/secret.txt",
      "a/../b.txt",
      "a/./ok.txt",
      "..",
      "sub\\..\\secret.txt",
      std::string("ok.txt\0.png", 11),
      "%2e%2e/secret.txt",
      "%2E%2e%2Fsecret.txt",
      "..%2fsecret.txt",
      "..%5csecret.txt",
      "%252e%252e/secret.txt",
      "ok.txt%00.png",
      "file:///etc/passwd",
      "https://example.com/a.png",
      "C:/Windows/win.ini",
      "C:foo",
      "file:",
      "a/%2e%2e/b.txt",
      "a/.%2E/b.txt",
      "sub/..%2f..%2fsecret.txt",
  };
  for (const auto& name : refused) {
    // A new sink for each name, so a warning left by an earlier one cannot satisfy the checks. The
    // provider name in the message keeps the two refusals apart.
    CapturingLogSink log;
    EXPECT_EQ(LoadTextFrom(dir, name), std::nullopt) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "DirectoryResourceProvider: refused")) << name;
    EXPECT_EQ(LoadTextFrom(zip, name), std::nullopt) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ZipResourceProvider: refused")) << name;
    std::optional<std::string> path;
    dir->TryGetLocalPathImplementation(name, path);
    EXPECT_FALSE(path) << name;
    EXPECT_FALSE(Scenara::Runtime::ResourceNameGuard::IsSafeRelativePath(name)) << name;
  }
  EXPECT_EQ(ListFrom(dir, "../"), std::nullopt);

  // Names that read as safe but lead out through a symbolic link inside the folder.
  namespace fs = std::filesystem;
  // These names pass any check on their text, so the folder provider has to look at where the link
  // really ends. Two links lead outside and must be refused, the third stays within the root and
  // must load.
  fs::create_symlink(outside.Path() / "secret.txt", temp.Path() / "root" / "link.txt");
  fs::create_directory_symlink(outside.Path(), temp.Path() / "root" / "linkdir");
  fs::create_symlink(temp.Path() / "root" / "ok.txt", temp.Path() / "root" / "inside.txt");
  for (const std::string name : {"link.txt", "linkdir/secret.txt"}) {
    CapturingLogSink log;
    EXPECT_EQ(LoadTextFrom(dir, name), std::nullopt) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "DirectoryResourceProvider: refused")) << name;
    std::optional<std::string> path;
    dir->TryGetLocalPathImplementation(name, path);
    EXPECT_FALSE(path) << name;
  }
  EXPECT_EQ(ListFrom(dir, "linkdir"), std::nullopt);
  const auto listed = ListFrom(dir, "");
  ASSERT_TRUE(listed);
  // Following linkdir would bring in a name containing "secret.txt", so the absence of that word
  // shows that the listing did not descend through the link.
  for (const auto& entry : *listed) EXPECT_EQ(entry.find("secret"), std::string::npos) << entry;
  EXPECT_EQ(LoadTextFrom(dir, "inside.txt"), "ok");  // a link that stays inside is fine

  EXPECT_EQ(LoadTextFrom(dir, "ok.txt"), "ok");
  EXPECT_EQ(LoadTextFrom(dir, "a..b.txt"), "dots inside a name are fine");
  EXPECT_EQ(LoadTextFrom(zip, "a..b.txt"), "dots");
  EXPECT_EQ(LoadTextFrom(dir, "with%20space.txt"), std::nullopt);  // allowed, just missing

  // Folder names such as a language code must be one plain name.
  for (const char* plain : {"English", "Русский", "日本語", "pt-BR"}) {
    EXPECT_TRUE(Scenara::Runtime::ResourceNameGuard::IsPlainName(plain)) << plain;
  }
  // A plain name is a single path segment: not empty, not a dot segment, without either kind of
  // slash, and not an encoded form of these.
  for (const char* bad : {"", ".", "..", "en/../..", "en/us", "/en", "en\\x", "%2e%2e"}) {
    EXPECT_FALSE(Scenara::Runtime::ResourceNameGuard::IsPlainName(bad)) << bad;
  }
}

// One state's resources come from a folder and the next state's from a zip with the same names:
// the set loads each entry once, hands the values out, and carries the recent ones over.
TEST_F(LocalProvidersTest, StateResourcesThroughOneSetFromFolderAndZip) {
  for (const char* name : {"img/a.png", "img/b.png", "img/c.png", "img/d.png", "fx/rain.json", "fx/rain.atlas"}) {
    temp.Write(std::string("folder/") + name, std::string("folder ") + name);
  }
  const std::string zipPath = (temp.Path() / "content.zip").string();
  // The zip lacks b, c and d, so in the second round those three loads fail. "IMG/A.png" is
  // requested as "img/a.png" and relies on the lookup ignoring case.
  MakeZip(zipPath, {{"IMG/A.png", "zip img/a.png"}, {"img/e.png", "zip img/e.png"}, {"fx/rain.json", "zip fx"},
                    {"fx/rain.atlas", "zip atlas"}});

  for (bool fromZip : {false, true}) {
    SCOPED_TRACE(fromZip ? "zip" : "folder");
    RecordedLoads().Clear();
    if (fromZip) {
      // TextResource reads through the current provider, so this must be set before the set is
      // loaded.
      ResourceProvider::provider = std::make_shared<ZipResourceProvider>(zipPath);
    } else {
      ResourceProvider::provider = std::make_shared<DirectoryResourceProvider>((temp.Path() / "folder").string());
    }
    const std::string origin = fromZip ? "zip " : "folder ";

    auto state1 = std::make_shared<ResourceSet>();
    state1->SetRecentCapacity<TextResource>(3);
    for (const char* name : {"img/a.png", "img/b.png", "img/c.png", "img/d.png"}) state1->Add<TextResource>(name);
    // The extra path is part of the entry's identity. Its key becomes
    // "fx/rain.json@fx/rain.atlas", and Get has to name the same paths to find it.
    state1->Add<OtherTextResource>("fx/rain.json", {"fx/rain.atlas"});
    int done = 0;
    state1->Load([&] { ++done; });
    // The callback has already run when Load returns, because the providers answer at once. Failed
    // entries count as finished too: the zip round gets here with three of them.
    ASSERT_EQ(done, 1);
    EXPECT_EQ(*state1->Get<TextResource>("img/a.png"), origin + "img/a.png");
    EXPECT_EQ(state1->Get<OtherTextResource>("fx/rain.json", {"fx/rain.atlas"}) != nullptr, true);
    if (fromZip) {
      EXPECT_EQ(state1->Get<TextResource>("img/b.png"), nullptr);  // not in the zip: a failed load
    } else {
      EXPECT_EQ(*state1->Get<TextResource>("img/b.png"), "folder img/b.png");
    }
    // Get is what makes an entry recent, in the order of the calls. After a, b, c, d with a
    // capacity of 3, a is pushed out. In the zip round, entries whose load failed are remembered
    // in the same way.
    state1->Get<TextResource>("img/c.png");
    state1->Get<TextResource>("img/d.png");  // recent: d, c, b; a drops out

    auto state2 = std::make_shared<ResourceSet>();
    state2->SetRecentCapacity<TextResource>(3);
    state2->Add<TextResource>("img/a.png");  // named again: moves over although not recent
    state2->Add<OtherTextResource>("fx/rain.json", {"fx/rain.atlas"});
    // The new set has to name its entries before this call, since being named is what brings a
    // along. In all five entries move: a and fx because they are named, b, c and d because they
    // are recent.
    state2->MoveEntriesFrom(state1.get(), true);
    // Forgets the first set's loads, so the empty list checked below speaks only for the second
    // Load.
    RecordedLoads().loads.clear();
    state2->Load([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(RecordedLoads().loads.empty());  // everything came over already loaded
    for (const char* key : {"img/a.png", "img/b.png", "img/c.png", "img/d.png", "fx/rain.json@fx/rain.atlas"}) {
      EXPECT_TRUE(state2->Contains(key)) << key;
    }
    EXPECT_EQ(state1->Count(), 0u);
    // The entries now belong to state2. Unloading the old set must therefore release nothing, or
    // the new set would lose values it still hands out.
    state1->UnloadAll();
    EXPECT_TRUE(RecordedLoads().unloads.empty());
    EXPECT_EQ(*state2->Get<TextResource>("img/a.png"), origin + "img/a.png");
    state2->UnloadAll();
    EXPECT_EQ(RecordedLoads().unloads.size(), 5u);
  }
}

}  // namespace
