#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "content/UserDataFiles.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

void PutInt(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The data folder and the write interruption belong to the test's world and go with it.
class UserDataFilesTest : public ::testing::Test {
 protected:
  Scenara::Runtime::ScopedConsoleLog quiet_{false};
  Scenara::Runtime::World world_;
  void SetUp() override { AppDataFolder::Set(temp.String()); }
  std::filesystem::path File(const std::string& name) const { return temp.Path() / "usrdata" / name; }
  TempFolder temp;
};

TEST_F(UserDataFilesTest, WrappedLayoutIsExact) {
  const Bytes wrapped = UserDataFiles::Wrap(B("abc"));
  ASSERT_GE(wrapped.size(), 12u);
  auto at = [&](size_t i) { return uint32_t(wrapped[i]) | uint32_t(wrapped[i + 1]) << 8 | uint32_t(wrapped[i + 2]) << 16 | uint32_t(wrapped[i + 3]) << 24; };
  EXPECT_EQ(at(0), wrapped.size() - 12);
  EXPECT_EQ(at(4), 3u);
  EXPECT_EQ(at(8), 0x352441C2u);  // CRC-32 of "abc"
  EXPECT_EQ(UserDataFiles::Unwrap(wrapped), B("abc"));
  Bytes withTail = wrapped;
  withTail.push_back(0x55);  // bytes after the data are ignored
  EXPECT_EQ(UserDataFiles::Unwrap(withTail), B("abc"));
  // An empty payload is written as a deflate stream of its own: a header with no data after it
  // (a zero-filled file) is never something that was written.
  EXPECT_GT(UserDataFiles::Wrap(Bytes()).size(), 12u);
  EXPECT_EQ(UserDataFiles::Unwrap(UserDataFiles::Wrap(Bytes())), Bytes());
  EXPECT_EQ(UserDataFiles::Unwrap(Bytes(12, 0)), std::nullopt);
}

TEST_F(UserDataFilesTest, DamagedHeadersAndDataGiveNone) {
  const Bytes data = B(std::string(500, 'x') + "tail");
  const Bytes good = UserDataFiles::Wrap(data);
  struct Case {
    const char* label;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"shorter than the header", [](Bytes& b) { b.resize(11); }},
      {"data cut short", [](Bytes& b) { b.resize(b.size() - 3); }},
      {"one data byte flipped", [](Bytes& b) { b[14] ^= 0x01; }},
      {"checksum flipped", [](Bytes& b) { b[8] ^= 0x80; }},
      {"length one larger (zero tail fails the checksum)", [&](Bytes& b) { PutInt(b, 4, data.size() + 1); }},
      {"length smaller than the data", [&](Bytes& b) { PutInt(b, 4, data.size() - 1); }},
      {"negative length", [](Bytes& b) { PutInt(b, 4, 0xFFFFFFF0u); }},
      {"huge length", [](Bytes& b) { PutInt(b, 4, 0x7FFFFFFFu); }},
      {"compressed size beyond the end", [](Bytes& b) { PutInt(b, 0, 0x7FFFFFFFu); }},
      {"negative compressed size", [](Bytes& b) { PutInt(b, 0, 0x80000000u); }},
      {"zero-filled at its size", [](Bytes& b) { std::fill(b.begin(), b.end(), 0); }},
  };
  for (const auto& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    EXPECT_EQ(UserDataFiles::Unwrap(bad), std::nullopt) << c.label;
  }
}

TEST_F(UserDataFilesTest, ReadFallsBackToTheLastGoodVersion) {
  ASSERT_TRUE(UserDataFiles::WriteFile("cfg.dat", B("version 1")));
  EXPECT_FALSE(std::filesystem::exists(File("cfg.dat.backup")));
  ASSERT_TRUE(UserDataFiles::WriteFile("cfg.dat", B("version 2")));
  EXPECT_EQ(UserDataFiles::ReadFile("cfg.dat"), B("version 2"));
  EXPECT_EQ(UserDataFiles::Unwrap(ReadBytes(File("cfg.dat.backup"))), B("version 1"));

  const Bytes current = ReadBytes(File("cfg.dat"));
  for (int damage = 0; damage < 2; ++damage) {
    Bytes bad = current;
    if (damage == 0) bad.resize(bad.size() - 2);  // cut short
    else bad[14] ^= 0x04;                         // one byte flipped
    WriteAll(File("cfg.dat"), bad);
    CapturingLogSink log;
    EXPECT_EQ(UserDataFiles::ReadFile("cfg.dat"), B("version 1")) << damage;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cfg.dat is damaged; reading its backup"));
    EXPECT_EQ(UserDataFiles::Read("cfg.dat", false), std::nullopt);
  }
  // Writing over the damaged file keeps the good backup.
  ASSERT_TRUE(UserDataFiles::WriteFile("cfg.dat", B("version 3")));
  EXPECT_EQ(UserDataFiles::Unwrap(ReadBytes(File("cfg.dat.backup"))), B("version 1"));
  EXPECT_EQ(UserDataFiles::ReadFile("cfg.dat"), B("version 3"));
  EXPECT_EQ(UserDataFiles::ReadFile("never-written"), std::nullopt);
}

TEST_F(UserDataFilesTest, WriterKilledBeforeTheRenameLeavesALoadableFile) {
  ASSERT_TRUE(UserDataFiles::WriteFile("en/save.data", B("good 1")));
  ASSERT_TRUE(UserDataFiles::WriteFile("en/save.data", B("good 2")));
  for (auto stage : {UserDataFiles::WriteStage::AfterTempFileWritten, UserDataFiles::WriteStage::AfterBackupMade}) {
    UserDataFiles::InterruptWritesForTest(stage);
    EXPECT_FALSE(UserDataFiles::WriteFile("en/save.data", B("never finished")));
    UserDataFiles::InterruptWritesForTest(UserDataFiles::WriteStage::None);
    EXPECT_EQ(UserDataFiles::ReadFile("en/save.data"), B("good 2"));
  }
  // On a file system without hard links the current file is moved to the backup: a kill right
  // after that leaves only the backup, which the reader finds.
  std::filesystem::remove(File("en/save.data.backup"));
  std::filesystem::rename(File("en/save.data"), File("en/save.data.backup"));
  CapturingLogSink log;
  EXPECT_EQ(UserDataFiles::ReadFile("en/save.data"), B("good 2"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing; reading its backup"));
  // The next write recovers; the leftover temporary file does no harm.
  ASSERT_TRUE(UserDataFiles::WriteFile("en/save.data", B("good 3")));
  EXPECT_EQ(UserDataFiles::ReadFile("en/save.data"), B("good 3"));
  EXPECT_EQ(UserDataFiles::Unwrap(ReadBytes(File("en/save.data.backup"))), B("good 2"));
}

TEST_F(UserDataFilesTest, WriteTheReaderWouldRefuseFailsAndKeepsTheCurrentVersion) {
  ASSERT_TRUE(UserDataFiles::WriteFile("const.dat", B("small 1")));
  ASSERT_TRUE(UserDataFiles::WriteFile("const.dat", B("small 2")));
  // Incompressible bytes whose compressed form exceeds the largest file the reader accepts.
  Bytes noise(static_cast<size_t>(UserDataFiles::kMaxFileBytes) + 4096);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (auto& byte : noise) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    byte = static_cast<uint8_t>(state >> 56);
  }
  CapturingLogSink log;
  EXPECT_FALSE(UserDataFiles::WriteFile("const.dat", noise));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "const.dat is too large to store"));
  // Nothing moved: the current file is still the latest good version, the backup the one before.
  EXPECT_EQ(UserDataFiles::Read("const.dat", false), B("small 2"));
  EXPECT_EQ(UserDataFiles::Unwrap(ReadBytes(File("const.dat.backup"))), B("small 1"));
  EXPECT_FALSE(std::filesystem::exists(File("const.dat.tmp")));
}

TEST_F(UserDataFilesTest, TextsFoldersAndRefusedNames) {
  ASSERT_TRUE(UserDataFiles::WriteText("Русский/backlog2", std::string("")));
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "usrdata" / "Русский"));
  EXPECT_EQ(UserDataFiles::ReadText("Русский/backlog2"), "");
  ASSERT_TRUE(UserDataFiles::WriteText("t", std::string("héllo")));
  EXPECT_EQ(UserDataFiles::ReadText("t"), "héllo");
  ASSERT_TRUE(UserDataFiles::WriteFile("n", std::nullopt));
  EXPECT_EQ(UserDataFiles::ReadFile("n"), Bytes());
  EXPECT_EQ(UserDataFiles::ReadText("missing"), std::nullopt);
  for (const char* bad : {"", "../escape", "/abs/path", "a/../../b", "x\\y", "%2e%2e/x"}) {
    CapturingLogSink log;
    EXPECT_FALSE(UserDataFiles::WriteFile(bad, B("x"))) << bad;
    EXPECT_EQ(UserDataFiles::ReadFile(bad), std::nullopt) << bad;
    if (*bad != 0) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "UserDataFiles: refused the file name")) << bad;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "escape"));
}

// The store keeps the user's identity, progress and purchases: what it creates only the user can
// read, whatever the umask; a folder that was there already keeps its mode.
TEST_F(UserDataFilesTest, FoldersAndFilesAreTheUsersAlone) {
  namespace fs = std::filesystem;
  const fs::perms outside = fs::status(temp.Path()).permissions();
  const mode_t previous = ::umask(022);
  AppDataFolder::Set((temp.Path() / "fresh" / "app").string());
  const bool written = UserDataFiles::WriteFile("English/save.data", B("progress"));
  ::umask(previous);
  ASSERT_TRUE(written);
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  for (const fs::path& folder : {temp.Path() / "fresh", temp.Path() / "fresh" / "app", temp.Path() / "fresh" / "app" / "usrdata",
                                 temp.Path() / "fresh" / "app" / "usrdata" / "English"})
    EXPECT_EQ(mode(folder), fs::perms::owner_all) << folder;
  EXPECT_EQ(mode(temp.Path() / "fresh" / "app" / "usrdata" / "English" / "save.data"),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(temp.Path()).permissions(), outside);
}

}  // namespace
