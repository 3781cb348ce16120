/*
 * Checks the preference store, the choice of data and cache folders, and the random sources. The
 * file tests each work in a TempDir declared first, so it is destroyed last, after stores that may
 * still save into it. ScopedEnv and ScopedPaths change process-wide settings and put them back in
 * reverse order of creation, so they must stay nested in scopes. The random tests touch no files;
 * they compare sequences from equal seeds, check range bounds, and tie the shared source to the
 * World that is current.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/World.h"
#include "runtime/core/Random.h"

using namespace Scenara::Runtime;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the system temp folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the trailing X characters in place, so the template must be a writable
    // string rather than a literal.
    std::string tmpl = (fs::temp_directory_path() / "scenara-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  // A value of nullopt removes the variable for the scope. The name is kept as a pointer, not
  // copied, so it must outlive the object; the callers here pass literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old text is copied at once, because the pointer from getenv may no longer hold it after
    // setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, not left behind with some value.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PreferencesTest, ValuesSurviveAProcessRestart) {
  TempDir dir;
  fs::path file = dir.Path() / "prefs.json";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process writes and flushes, then ends without running any destructor.
    Preferences p(file);
    p.SetInt("ep_count", 7);
    p.SetFloat("volume", 0.25f);
    p.SetString("guid", "0123456789abcdef0123456789abcdef");
    p.SetString("empty", "");
    // _exit skips destructors: neither the store's own saving nor TempDir's removal runs in the
    // child, so the parent still finds the folder and the file comes from this explicit Save
    // alone. The result travels back as the exit status.
    _exit(p.Save() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, so a child killed by a signal must be
  // ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  Preferences p(file);
  EXPECT_EQ(p.GetInt("ep_count"), 7);
  EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.25f);
  EXPECT_EQ(p.GetString("guid"), "0123456789abcdef0123456789abcdef");
  // An empty string is a stored value: the key exists, and the caller's default is not used for
  // it.
  EXPECT_TRUE(p.HasKey("empty"));
  EXPECT_EQ(p.GetString("empty", "default"), "");
  // A key read as another type gives the default.
  EXPECT_EQ(p.GetInt("guid", -1), -1);
  EXPECT_EQ(p.GetString("missing", "d"), "d");
  // The file may hold credentials: only its owner can read it; no temporary file is left.
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(PreferencesTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  TempDir dir;
  fs::path file = dir.Path() / "prefs.json";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // store opens the file.
  std::ofstream(file) << "{\"ints\": {\"a\": 1";  // cut short
  CapturingLogSink log;
  ScopedConsoleLog quiet(false);
  {
    Preferences p(file);
    EXPECT_FALSE(p.HasKey("a"));
    p.SetInt("b", 2);
  }  // the destructor saves
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.bad"));
  EXPECT_TRUE(fs::exists(dir.Path() / "prefs.json.bad"));
  // A new store reads the file again, which shows that saving worked after the bad file was moved
  // aside.
  EXPECT_EQ(Preferences(file).GetInt("b"), 2);
}

TEST(PreferencesTest, DeleteAndWrongTypesInTheFile) {
  TempDir dir;
  fs::path file = dir.Path() / "prefs.json";
  // Entries are judged one by one: the three bad ones, and a "floats" section that is an array, do
  // not keep "ok" from loading.
  std::ofstream(file) << R"({"ints": {"big": 99999999999, "ok": 3, "s": "x"}, "strings": {"t": 5}, "floats": []})";
  Preferences p(file);
  EXPECT_FALSE(p.HasKey("big"));  // out of int range
  EXPECT_FALSE(p.HasKey("s"));
  EXPECT_FALSE(p.HasKey("t"));
  EXPECT_EQ(p.GetInt("ok"), 3);
  p.DeleteKey("ok");
  EXPECT_TRUE(p.Save());
  EXPECT_FALSE(Preferences(file).HasKey("ok"));
}

TEST(PathsTest, OverridesTakePrecedence) {
  TempDir dir;
  fs::path home = dir.Path() / "home";
  ScopedEnv h("HOME", home.string());
  struct Case {
    std::optional<std::string> option, env, xdg;
    fs::path expected;
  };
  // The rows go from weakest to strongest source: home folder, XDG variable, own variable, option.
  // The XDG folder gets "scenara" appended, while the own variable and the option name the folder
  // itself.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, home / ".local/share/scenara"},
      {std::nullopt, std::nullopt, (dir.Path() / "xdg").string(), dir.Path() / "xdg/scenara"},
      {std::nullopt, std::nullopt, std::string("relative/xdg"), home / ".local/share/scenara"},  // ignored
      {std::nullopt, (dir.Path() / "env").string(), (dir.Path() / "xdg").string(), dir.Path() / "env"},
      {(dir.Path() / "opt").string(), (dir.Path() / "env").string(), (dir.Path() / "xdg").string(), dir.Path() / "opt"},
  };
  for (const auto& c : cases) {
    ScopedEnv e("SCENARA_DATA_DIR", c.env);
    ScopedEnv x("XDG_DATA_HOME", c.xdg);
    PathOptions o;
    if (c.option) o.dataDir = fs::path(*c.option);
    // Made anew for each row and undone at the end of the pass, so no row sees the options of the
    // one before.
    ScopedPaths paths(o);
    EXPECT_EQ(Paths::ResolveDataDir(), c.expected);
  }
  // The cache folder follows the same rules with its own names.
  {
    ScopedEnv e("SCENARA_CACHE_DIR", std::nullopt);
    ScopedEnv x("XDG_CACHE_HOME", (dir.Path() / "cache").string());
    ScopedPaths paths({});
    // Nothing in the test makes this folder, nor its parent "cache", so the call itself must
    // create both, the last one open to its owner only.
    fs::path cache = Paths::CacheDir();
    EXPECT_EQ(cache, dir.Path() / "cache/scenara");
    EXPECT_TRUE(fs::is_directory(cache));
    struct stat st {};
    stat(cache.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST(PathsTest, ScopedPathsPutThePreviousFoldersBack) {
  TempDir dir;
  ScopedPaths outer({dir.Path() / "outer", dir.Path() / "outer-cache"});
  EXPECT_EQ(Paths::DataDir(), dir.Path() / "outer");
  {
    ScopedPaths inner({dir.Path() / "inner", std::nullopt});
    EXPECT_EQ(Paths::DataDir(), dir.Path() / "inner");
  }
  EXPECT_EQ(Paths::DataDir(), dir.Path() / "outer");
  EXPECT_EQ(Paths::CacheDir(), dir.Path() / "outer-cache");
}

TEST(PathsTest, OptionsAreTakenFromArguments) {
  // Both spellings are covered, value as the next argument and value after "=". Taken options
  // vanish from the list together with their values; everything from "--" on stays, even a second
  // "--data-dir".
  std::vector<std::string> args{"run", "--data-dir", "/d", "--cache-dir=/c", "story", "--", "--data-dir", "kept"};
  PathOptions o = Paths::TakeOptions(args);
  EXPECT_EQ(o.dataDir, fs::path("/d"));
  EXPECT_EQ(o.cacheDir, fs::path("/c"));
  EXPECT_EQ(args, (std::vector<std::string>{"run", "story", "--", "--data-dir", "kept"}));
  // An option at the end of the list has no value to take, which is an error rather than an empty
  // path.
  std::vector<std::string> missing{"--data-dir"};
  EXPECT_THROW(Paths::TakeOptions(missing), Error);
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHold) {
  Random a(42), b(42), c(43);
  // One draw could agree by chance between two seeds, so a difference anywhere in the 100 draws is
  // enough.
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t x = a.NextUInt64();
    EXPECT_EQ(x, b.NextUInt64());
    differs |= x != c.NextUInt64();
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The integer Range leaves out its upper bound, giving 3 to 6 here; RangeInclusive can return
    // both bounds.
    int v = a.Range(3, 7);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    int w = a.RangeInclusive(-2, 2);
    EXPECT_GE(w, -2);
    EXPECT_LE(w, 2);
    seen.insert(w);
    float f = a.Range(-1.5f, 2.5f);
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 2.5f);
  }
  // The five values are -2, -1, 0, 1 and 2; with 2000 draws each is expected to turn up, both ends
  // included.
  EXPECT_EQ(seen.size(), 5u);
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.RangeInclusive(INT32_MIN, INT32_MIN), INT32_MIN);
  int extreme = a.RangeInclusive(INT32_MIN, INT32_MAX);
  (void)extreme;  // the full span must not overflow (UBSan checks)
  // 64-bit ranges: beyond 32 bits, and the full span (UBSan checks the arithmetic).
  std::set<int64_t> high;
  for (int i = 0; i < 200; ++i) {
    const int64_t v = a.RangeInclusive64(int64_t{1} << 40, (int64_t{1} << 40) + 2);
    EXPECT_GE(v, int64_t{1} << 40);
    EXPECT_LE(v, (int64_t{1} << 40) + 2);
    high.insert(v);
  }
  EXPECT_EQ(high.size(), 3u);
  // Reversed bounds give the first argument instead of failing.
  EXPECT_EQ(a.RangeInclusive64(9, 3), 9);
  (void)a.RangeInclusive64(INT64_MIN, INT64_MAX);
}

TEST(RandomTest, TheSharedSourceBelongsToTheCurrentWorld) {
  // No World exists yet at this point, so this check has to come before the first one is made.
  EXPECT_THROW(Random::Shared(), Error);
  World first;
  Random::SeedShared(7);
  const uint64_t a = Random::Shared().NextUInt64();
  {
    World second;  // its own source: seeding it leaves the first world's alone
    EXPECT_EQ(&Random::Shared(), &second.GetRandom());
    Random::SeedShared(7);
    EXPECT_EQ(Random::Shared().NextUInt64(), a);
    // Leaves the second world's source in another state, which must not matter to the first one.
    Random::SeedShared(99);
  }
  // With the second world gone, the first is current again and Shared returns its source.
  EXPECT_EQ(&Random::Shared(), &first.GetRandom());
  Random::SeedShared(7);
  EXPECT_EQ(first.GetRandom().NextUInt64(), a);
}

TEST(RandomTest, SecureGuids) {
  std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> guids;
  for (int i = 0; i < 50; ++i) {
    std::string g = SecureRandom::Guid();
    EXPECT_TRUE(std::regex_match(g, form)) << g;
    guids.insert(g);
  }
  EXPECT_EQ(guids.size(), 50u);
  EXPECT_TRUE(std::regex_match(SecureRandom::GuidNoHyphens(), std::regex("[0-9a-f]{32}")));
  // The argument counts bytes, and each is written as two digits.
  EXPECT_EQ(SecureRandom::Hex(5).size(), 10u);
}

}  // namespace
