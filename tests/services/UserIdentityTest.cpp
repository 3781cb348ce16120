// Device identity: ids made once, kept in the preferences and mirrored in "ug"; the backup
// restores both ids when either preference is lost; the games sign-in answers exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "content/UserDataFiles.h"
#include "platform/CrashReportMetadata.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/BinarySerializer.h"
#include "services/DeviceIdentity.h"
#include "services/ServicesTestSupport.h"
#include "services/UserIdentity.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player::DramaApp {
namespace {

using Platform::CrashReportMetadata;
using Runtime::Preferences;

// regex_match has to cover the whole string, so 31 or 33 digits, or an upper-case digit, do not
// pass.
bool IsId(const std::string& s) { return std::regex_match(s, std::regex("[0-9a-f]{32}")); }

// `data` must stay declared before `prefsFile`, whose initialiser reads the folder from it.
struct IdentityFixture : ::testing::Test {
  Testing::UserDataScope data;
  std::filesystem::path prefsFile = data.Folder().Path() / "preferences.json";

  // None stands both for a file that cannot be read and for bytes that do not deserialize as a UG,
  // so one ASSERT_TRUE on the result covers both.
  std::optional<Data::UG> ReadUg() {
    auto bytes = UserDataFiles::ReadFile("ug");
    if (!bytes) return std::nullopt;
    auto ug = BinarySerializer::Deserialize<Data::UG>(*bytes);
    if (!ug) return std::nullopt;
    return *ug;
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test runs on with the failure
  // recorded.
  void WriteUg(std::optional<std::string> u, std::optional<std::string> g) {
    Data::UG ug;
    ug.u = std::move(u);
    ug.g = std::move(g);
    SerializeOptions o;
    o.compression = SerializerCompression::CompressionDeflate;
    ASSERT_TRUE(UserDataFiles::WriteFile("ug", *BinarySerializer::Serialize(ug, o)));
  }
  // The bytes as stored, without deserializing, so that damaged files can be compared too.
  std::string RawUg() const { return Scenara::Testing::ReadText(data.UserData("ug")); }
};

TEST_F(IdentityFixture, FirstStartMakesAndBacksUpBothIds) {
  // Declared outside the block so that the ids outlive the first Preferences and can be compared
  // with what the second one loads.
  std::string uuid, guid;
  {
    Preferences prefs(prefsFile);
    // Asking for the id does not make one; that takes the UserIdentity below.
    EXPECT_EQ(DeviceIdentity::GetUuid(prefs), "");
    UserIdentity identity(prefs);
    uuid = identity.Uuid();
    guid = identity.Guid();
    EXPECT_TRUE(IsId(uuid)) << uuid;
    EXPECT_TRUE(IsId(guid)) << guid;
    EXPECT_NE(uuid, guid);
    EXPECT_EQ(DeviceIdentity::GetUuid(prefs), uuid);
    EXPECT_FALSE(prefs.IsDirty());  // flushed at once
  }
  auto ug = ReadUg();
  ASSERT_TRUE(ug);
  EXPECT_EQ(ug->u, uuid);
  EXPECT_EQ(ug->g, guid);
  // The next start keeps them.
  Preferences prefs(prefsFile);
  // This Preferences knows only what is in the file, so equal ids prove that the first start wrote
  // them to disk.
  UserIdentity again(prefs);
  EXPECT_EQ(again.Uuid(), uuid);
  EXPECT_EQ(again.Guid(), guid);
}

TEST_F(IdentityFixture, BackupCases) {
  // Each id is 32 times one hex digit: it has the shape of a real id, and its letter tells whether
  // a result came from the preferences (a, b) or from the backup (c, d).
  const std::string oldU(32, 'a'), oldG(32, 'b'), ugU(32, 'c'), ugG(32, 'd');
  struct Case {
    const char* what;
    std::optional<std::string> prefU, prefG;  // none: not stored; "" stored empty
    int ug;                                   // 0 none, 1 both ids, 2 empty g, 3 damaged file, 4 not a UG record
    // Expected ids ("*" a new one) and whether "ug" stays byte for byte.
    std::string u, g;
    bool ugUnchanged;
  };
  // The ids are treated as a pair. In the second row the stored uuid is a..., the guid is missing
  // and the backup holds c... and d...; the expected result is c... and d..., so the uuid that was
  // still there gives way as well.
  const std::vector<Case> cases = {
      {"preferences wiped, backup intact", std::nullopt, std::nullopt, 1, ugU, ugG, true},
      {"only guid wiped: both take the backup", oldU, std::nullopt, 1, ugU, ugG, true},
      {"an empty stored uuid counts as absent", std::string(), oldG, 1, ugU, ugG, true},
      {"both present: the backup is not read", oldU, oldG, 1, oldU, oldG, true},
      {"backup with an empty install id restores nothing", std::nullopt, oldG, 2, "*", oldG, true},
      {"damaged backup is replaced by the current ids", oldU, std::nullopt, 3, oldU, "*", false},
      {"readable backup that is no UG stays as it is", std::nullopt, std::nullopt, 4, "*", "*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one folder, so both the backup and the preferences of the row before must go
    // first.
    std::filesystem::remove_all(data.Folder().Path() / "usrdata");
    std::filesystem::remove(prefsFile);
    {
      // The block ends this Preferences before the one under test opens the same file. Ids without
      // a value are not set at all, which keeps "absent" apart from "stored empty".
      Preferences prefs(prefsFile);
      if (c.prefU) prefs.SetString("uuid", *c.prefU);
      if (c.prefG) prefs.SetString("guid", *c.prefG);
      prefs.Save();
    }
    if (c.ug == 1) WriteUg(ugU, ugG);
    if (c.ug == 2) WriteUg(ugU, "");
    // Written straight to disk, not through UserDataFiles::WriteFile as in case 4. The folder was
    // removed above and ofstream does not create folders, so it is made first.
    if (c.ug == 3) {
      std::filesystem::create_directories(data.Folder().Path() / "usrdata");
      std::ofstream(data.UserData("ug"), std::ios::binary) << "damaged";
    }
    if (c.ug == 4) ASSERT_TRUE(UserDataFiles::WriteFile("ug", Bytes{'n', 'o', 't', ' ', 'u', 'g'}));
    // Taken before UserIdentity is constructed, since the constructor may already rewrite the
    // backup.
    const std::string before = RawUg();

    Preferences prefs(prefsFile);
    UserIdentity identity(prefs);
    // A new id cannot be predicted, so only its shape is checked, and that it is not the backup's
    // uuid: with an empty g in the backup, its valid u must not be restored alone.
    if (c.u == "*") {
      EXPECT_TRUE(IsId(identity.Uuid()));
      EXPECT_NE(identity.Uuid(), ugU);
    } else {
      EXPECT_EQ(identity.Uuid(), c.u);
    }
    if (c.g == "*") {
      EXPECT_TRUE(IsId(identity.Guid()));
    } else {
      EXPECT_EQ(identity.Guid(), c.g);
    }
    // Wherever the ids came from, the preferences must end up holding the same two.
    EXPECT_EQ(prefs.GetString("uuid"), identity.Uuid());
    EXPECT_EQ(prefs.GetString("guid"), identity.Guid());
    // Comparing raw bytes also works for the row whose file is no UG. In the other branch the
    // damaged file must have become a readable UG with the current ids.
    if (c.ugUnchanged) {
      EXPECT_EQ(RawUg(), before);
    } else {
      auto ug = ReadUg();
      ASSERT_TRUE(ug);
      EXPECT_EQ(ug->u, identity.Uuid());
      EXPECT_EQ(ug->g, identity.Guid());
    }
  }
}

TEST_F(IdentityFixture, SignInOffAnswersAtOnceAndLogsNothing) {
  Preferences prefs(prefsFile);
  auto signIn = std::make_unique<Platform::ScriptedGamesSignIn>();
  // The raw pointer is taken before the unique_ptr is moved away; it is used only while `identity`
  // is alive.
  auto* service = signIn.get();
  UserIdentity identity(prefs, "", std::move(signIn));
  int calls = 0;
  identity.AuthGPG([&](std::optional<std::string> id) {
    ++calls;
    EXPECT_FALSE(id);
  });
  // Without this count the test would also pass if the callback never ran.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(CrashReportMetadata::Get("gpg"));
  EXPECT_EQ(service->activations, 0);
}

TEST_F(IdentityFixture, SignInSteps) {
  struct Case {
    const char* what;
    bool localPlayer;
    bool authenticated;
    std::string id;
    // Copied to answerAtOnce. It is none where no answer should be needed: the player is already
    // signed in, or starting the sign-in throws.
    std::optional<bool> answer;
    bool throws;
    std::optional<std::string> result;
    // The "gpg" value after the attempt. With an id it is the id's first four characters, so
    // "player-9" gives "play"; the failures each leave a two-letter code.
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"no local player", false, false, "", true, false, std::nullopt, "ln"},
      {"already signed in, six characters", true, true, "abcdef", std::nullopt, false, "abcdef", "abcd"},
      {"already signed in, four characters", true, true, "wxyz", std::nullopt, false, "wxyz", "wxyz"},
      {"signs in", true, false, "player-9", true, false, "player-9", "play"},
      {"sign-in refused", true, false, "player-9", false, false, std::nullopt, "an"},
      {"signed in without an id", true, false, "", true, false, std::nullopt, "an"},
      {"starting the sign-in throws", true, false, "", std::nullopt, true, std::nullopt, "ex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Preferences prefs(prefsFile);
    auto signIn = std::make_unique<Platform::ScriptedGamesSignIn>();
    auto* service = signIn.get();
    service->hasLocalPlayer = c.localPlayer;
    service->authenticated = c.authenticated;
    service->playerId = c.id;
    service->answerAtOnce = c.answer;
    service->throwOnAuthenticate = c.throws;
    UserIdentity identity(prefs, "games", std::move(signIn));
    // Construction alone activates the service and sets "gpg" to "pr"; AuthGPG then replaces that
    // value.
    EXPECT_EQ(service->activations, 1);
    EXPECT_EQ(CrashReportMetadata::Get("gpg"), "pr");
    int calls = 0;
    std::optional<std::string> got;
    identity.AuthGPG([&](std::optional<std::string> id) {
      ++calls;
      got = std::move(id);
    });
    // Exactly one answer is due in every row, also when the service throws: the exception must not
    // leave AuthGPG but become an answer of none.
    EXPECT_EQ(calls, 1);
    // Signing in with an empty player id must give none, not an empty string.
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(CrashReportMetadata::Get("gpg"), c.logged);
  }
}

TEST_F(IdentityFixture, SignInAnswerLater) {
  Preferences prefs(prefsFile);
  // answerAtOnce is left unset here, so the scripted service keeps the answer in `pending` for the
  // test to give.
  auto signIn = std::make_unique<Platform::ScriptedGamesSignIn>();
  auto* service = signIn.get();
  service->playerId = "later-id";
  UserIdentity identity(prefs, "games", std::move(signIn));
  int calls = 0;
  identity.AuthGPG([&](std::optional<std::string> id) {
    ++calls;
    EXPECT_EQ(id, "later-id");
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(CrashReportMetadata::Get("gpg"), "au");
  // Must stop the test on failure, as calling an empty std::function throws.
  ASSERT_TRUE(service->pending);
  service->pending(true);
  service->pending(true);  // a second answer is ignored
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CrashReportMetadata::Get("gpg"), "late");
}

TEST(UserIdentityClamp, ClampStr) {
  // None stays none and is not turned into an empty string.
  EXPECT_EQ(UserIdentity::ClampStr(std::nullopt, 4), std::nullopt);
  EXPECT_EQ(UserIdentity::ClampStr("", 4), "");
  EXPECT_EQ(UserIdentity::ClampStr("abc", 4), "abc");
  EXPECT_EQ(UserIdentity::ClampStr("abcdefgh", 4), "abcd");
  // The limit counts characters, not bytes: each \xC3\xA9 is one two-byte UTF-8 character, so five
  // of them (10 bytes) are cut to four (8 bytes). A cut at four bytes would leave only two.
  EXPECT_EQ(UserIdentity::ClampStr("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
