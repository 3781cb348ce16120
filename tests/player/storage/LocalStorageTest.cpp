#include <gtest/gtest.h>

#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "content/UserDataFiles.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "player/serialization/BinarySerializer.h"

using namespace Scenara::Player;
using namespace Scenara::Player::DramaApp;
using namespace Scenara::Player::Testing;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;

namespace {

// The data folder belongs to the test's world and goes with it.
class LocalStorageTest : public ::testing::Test {
 protected:
  Scenara::Runtime::ScopedConsoleLog quiet_{false};
  Scenara::Runtime::World world_;
  void SetUp() override { AppDataFolder::Set(temp.String()); }
  std::filesystem::path File(const std::string& name) const { return temp.Path() / "usrdata" / name; }

  // The position stored on disk under the name (none when the file reads as nothing).
  std::shared_ptr<SaveData> OnDisk(const std::string& name) const {
    auto bytes = UserDataFiles::ReadFile(name);
    if (!bytes) return nullptr;
    auto record = BinarySerializer::Deserialize<Scenara::Data::LocalSaveData>(*bytes);
    return record ? std::dynamic_pointer_cast<SaveData>(record->data) : nullptr;
  }

  static std::shared_ptr<SaveData> Position(const char* episode, const char* chapter, const char* command) {
    auto data = std::make_shared<SaveData>();
    data->episodeId = episode;
    data->chapterId = chapter;
    if (command) data->commandId = command;
    data->variables = SaveData::Variables{{"love", "3"}, {"player", "Ann"}};
    data->variablesInit = SaveData::Variables{{"love", "0"}, {"player", "Ann"}};
    return data;
  }

  TempFolder temp;
  SaveData::Variables liveVariables{{"love", "5"}, {"route", "b"}, {"player", "Ann"}};
  LocalSaveStore::VariablesSource Live() {
    return [this] { return std::optional<SaveData::Variables>(liveVariables); };
  }
};

TEST_F(LocalStorageTest, SettingsDefaultsAndByteExactRoundTrip) {
  auto fresh = LocalUserSettings::Read("cfg.dat");
  ASSERT_NE(fresh, nullptr);
  EXPECT_FLOAT_EQ(fresh->mainVolume, 1.0f);
  EXPECT_FLOAT_EQ(fresh->textBackgroundAlpha, 0.6f);
  EXPECT_FLOAT_EQ(fresh->autoModeSpeed, 0.5f);
  EXPECT_TRUE(fresh->textAnimation);
  EXPECT_FALSE(fresh->language);
  EXPECT_EQ(fresh->lastAskedForReviewTime, 0);
  EXPECT_FALSE(fresh->userReviewedAsPerfect);
  EXPECT_EQ(fresh->fileName, "cfg.dat");

  fresh->mainVolume = 0.25f;
  fresh->textAnimation = false;
  fresh->language = "日本語";
  fresh->lastAskedForReviewTime = 1767052800;
  fresh->userReviewedAsPerfect = true;
  ASSERT_TRUE(fresh->Save());
  const Bytes first = ReadBytes(File("cfg.dat"));

  auto again = LocalUserSettings::Read("cfg.dat");
  EXPECT_FLOAT_EQ(again->mainVolume, 0.25f);
  EXPECT_FALSE(again->textAnimation);
  EXPECT_EQ(again->language, "日本語");
  EXPECT_EQ(again->lastAskedForReviewTime, 1767052800);
  EXPECT_TRUE(again->userReviewedAsPerfect);
  ASSERT_TRUE(again->Save());
  EXPECT_EQ(ReadBytes(File("cfg.dat")), first);         // byte for byte
  EXPECT_EQ(ReadBytes(File("cfg.dat.backup")), first);  // the previous good copy

  // A later version cut short falls back to the previous one.
  again->mainVolume = 0.75f;
  ASSERT_TRUE(again->Save());
  Bytes cut = ReadBytes(File("cfg.dat"));
  cut.resize(cut.size() / 2);
  WriteAll(File("cfg.dat"), cut);
  CapturingLogSink log;
  EXPECT_FLOAT_EQ(LocalUserSettings::Read("cfg.dat")->mainVolume, 0.25f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cfg.dat is damaged; reading its backup"));
}

TEST_F(LocalStorageTest, UnreadableSettingsGiveDefaults) {
  ASSERT_TRUE(UserDataFiles::WriteFile("cfg.dat", Bytes{'n', 'o', 'p', 'e'}));  // valid file, no container
  auto settings = LocalUserSettings::Read("cfg.dat");
  ASSERT_NE(settings, nullptr);
  EXPECT_FLOAT_EQ(settings->mainVolume, 1.0f);
  EXPECT_EQ(settings->fileName, "cfg.dat");
  LocalUserSettings unnamed;
  EXPECT_FALSE(unnamed.Save());
}

TEST_F(LocalStorageTest, SaveRoundTripsPerLanguageWithoutThePlayerVariable) {
  LocalSaveStore store;
  store.SetVariablesSource(Live());
  store.Load("user-1", "English");
  EXPECT_EQ(store.Path(), "English/save.data");
  EXPECT_EQ(store.GetSaveData(), nullptr);
  EXPECT_FALSE(store.HasNickName());
  auto position = Position("ep1", "ch1", "c10");
  position->nickName = "";
  store.SetSaveData(position);
  EXPECT_TRUE(store.HasNickName());  // an empty name counts as set
  const Bytes first = ReadBytes(File("English/save.data"));

  LocalSaveStore reader;
  reader.SetVariablesSource(Live());
  reader.Load("user-1", "English");
  auto data = reader.GetSaveData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(reader.Record()->userId, "user-1");
  EXPECT_EQ(data->episodeId, "ep1");
  EXPECT_EQ(data->commandId, "c10");
  EXPECT_EQ(data->variables, (SaveData::Variables{{"love", "5"}, {"route", "b"}}));
  EXPECT_EQ(data->variablesInit, (SaveData::Variables{{"love", "0"}}));
  reader.Save();
  EXPECT_EQ(ReadBytes(File("English/save.data")), first);  // byte for byte

  // Another language has its own file; the legacy top-level file serves when it has none.
  LocalSaveStore other;
  other.SetVariablesSource(Live());
  other.Load("user-1", "Русский");
  EXPECT_EQ(other.GetSaveData(), nullptr);
  WriteAll(File("save.data"), first);
  other.Load("user-2", "Русский");
  ASSERT_NE(other.GetSaveData(), nullptr);
  EXPECT_EQ(other.GetSaveData()->chapterId, "ch1");
  EXPECT_EQ(other.Record()->userId, "user-2");
}

TEST_F(LocalStorageTest, DamagedSaveFallsBackThenStartsEmpty) {
  LocalSaveStore store;
  store.SetVariablesSource(Live());
  store.Load("u", "English");
  store.SetSaveData(Position("ep1", "ch1", "c1"));
  store.SetCommandId(std::string("c2"), false);
  const Bytes saved = ReadBytes(File("English/save.data"));
  Bytes flipped = saved;
  flipped[flipped.size() / 2] ^= 0x10;
  // Zero-filled at its size, as a crash can leave a file: a header of no payload is no save.
  for (const Bytes& bytes : {flipped, Bytes(saved.size(), 0)}) {
    WriteAll(File("English/save.data"), bytes);
    CapturingLogSink log;
    LocalSaveStore reader;
    reader.Load("u", "English");
    ASSERT_NE(reader.GetSaveData(), nullptr);
    EXPECT_EQ(reader.GetSaveData()->commandId, "c1");  // the backup: the version before
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "English/save.data is damaged; reading its backup"));
  }
  WriteAll(File("English/save.data"), flipped);

  // Every further fall-back says so: the save missing and its backup damaged, to the legacy
  // file; then nothing at all, to an empty record.
  const Bytes goodBackup = ReadBytes(File("English/save.data.backup"));
  std::filesystem::remove(File("English/save.data"));
  Bytes badBackup = goodBackup;
  badBackup[badBackup.size() / 2] ^= 0x10;
  WriteAll(File("English/save.data.backup"), badBackup);
  WriteAll(File("save.data"), goodBackup);
  {
    CapturingLogSink log;
    LocalSaveStore legacy;
    legacy.Load("u", "English");
    ASSERT_NE(legacy.GetSaveData(), nullptr);
    EXPECT_EQ(legacy.GetSaveData()->commandId, "c1");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "English/save.data is missing and its backup is not readable"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "reading the legacy save.data"));
  }
  std::filesystem::remove(File("save.data"));
  {
    CapturingLogSink log;
    LocalSaveStore none;
    none.Load("u", "English");
    EXPECT_EQ(none.GetSaveData(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "starting with an empty one"));
  }

  // Both copies readable files but neither a save: the reason at error level, and a new empty
  // record for the user.
  ASSERT_TRUE(UserDataFiles::WriteFile("English/save.data", Bytes{1, 2, 3}));
  ASSERT_TRUE(UserDataFiles::WriteFile("English/save.data", Bytes{4, 5, 6}));
  CapturingLogSink log;
  LocalSaveStore empty;
  empty.Load("u", "English");
  EXPECT_EQ(empty.GetSaveData(), nullptr);
  EXPECT_EQ(empty.Record()->userId, "u");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to load save data ")) << "the reason is logged as an error";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the save cannot be read; starting with an empty one"));
  empty.Save();                        // no position: nothing written
  empty.SetCommandId("x", false, [] { FAIL() << "no position to update"; });
}

TEST_F(LocalStorageTest, ThrottledCommandIdsWriteOnTheSixthChange) {
  LocalSaveStore store;
  store.SetVariablesSource(Live());
  store.Load("u", "English");
  store.SetSaveData(Position("ep1", "ch1", "c0"));
  std::vector<int> done;
  for (int i = 1; i <= 6; ++i) {
    store.SetCommandId("c" + std::to_string(i), true, [&done, i] { done.push_back(i); });
    EXPECT_EQ(OnDisk("English/save.data")->commandId, i < 6 ? "c0" : "c6") << i;
  }
  EXPECT_EQ(done, std::vector<int>{6});
  EXPECT_FALSE(store.IsPending());

  // The same id again: nothing when throttled; unthrottled it writes and calls back.
  store.SetCommandId("c7", true);
  int calls = 0;
  store.SetCommandId("c7", true, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(store.IsPending());
  store.SetCommandId("c7", false, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(OnDisk("English/save.data")->commandId, "c7");
}

// The delay of deferred changes, counted in frame time: 2 s after the last change the store
// writes and runs that change's completion once; each change restarts it; a frame counts at most
// 0.2 s; any other write cancels it with its completion.
TEST_F(LocalStorageTest, DeferredChangesWriteAfterTheDelayWithTheLastCompletion) {
  LocalSaveStore store;
  store.SetVariablesSource(Live());
  store.Load("u", "English");
  store.SetSaveData(Position("ep1", "ch1", "c0"));
  std::vector<std::string> done;
  auto change = [&](const char* id) { store.SetCommandId(std::string(id), true, [&done, id] { done.push_back(id); }); };
  auto onDisk = [&] { return OnDisk("English/save.data")->commandId.value_or("-"); };
  auto ticks = [&](int n, float dt) {
    for (int i = 0; i < n; ++i) store.Tick(dt);
  };

  change("c1");
  ticks(15, 0.125f);  // 1.875 s (steps a float counts exactly)
  EXPECT_EQ(onDisk(), "c0");
  ASSERT_TRUE(store.DelayLeft());
  EXPECT_FLOAT_EQ(*store.DelayLeft(), 0.125f);
  change("c2");  // restarts the delay; its completion replaces c1's
  ticks(15, 0.125f);
  EXPECT_EQ(onDisk(), "c0");
  ticks(1, 0.125f);
  EXPECT_EQ(onDisk(), "c2");
  EXPECT_EQ(done, std::vector<std::string>{"c2"});
  EXPECT_FALSE(store.IsPending());
  EXPECT_FALSE(store.DelayLeft());
  ticks(40, 0.125f);
  EXPECT_EQ(done.size(), 1u) << "once";

  // A long frame counts 0.2 s, a negative one nothing.
  change("c3");
  ticks(9, 5.0f);  // 1.8 s
  store.Tick(-3.0f);
  EXPECT_EQ(onDisk(), "c2");
  store.Tick(5.0f);
  EXPECT_EQ(onDisk(), "c3");

  // Other writes cancel the delay and drop the kept completion: the sixth change, an unthrottled
  // change, a new position.
  done.clear();
  for (const char* id : {"d1", "d2", "d3", "d4", "d5", "d6"}) change(id);
  EXPECT_EQ(onDisk(), "d6");
  EXPECT_FALSE(store.DelayLeft());
  change("e1");
  store.SetCommandId(std::string("e2"), false);
  change("f1");
  store.SetSaveData(Position("ep1", "ch2", "g1"));
  ticks(40, 0.125f);
  EXPECT_EQ(done, std::vector<std::string>{"d6"});
  EXPECT_EQ(onDisk(), "g1");

  // A completion that defers another change gets a delay of its own.
  store.SetCommandId(std::string("h1"), true, [&] { change("h2"); });
  ticks(16, 0.125f);
  EXPECT_EQ(onDisk(), "h1");
  ticks(16, 0.125f);
  EXPECT_EQ(onDisk(), "h2");
  EXPECT_EQ(done.back(), "h2");
}

TEST_F(LocalStorageTest, LoadFlushesDeferredChangesToThePreviousFile) {
  LocalSaveStore store;
  store.SetVariablesSource(Live());
  store.Load("u", "English");
  store.SetSaveData(Position("ep1", "ch1", "c0"));
  for (const char* id : {"c1", "c2", "c3"}) store.SetCommandId(std::string(id), true);
  EXPECT_EQ(OnDisk("English/save.data")->commandId, "c0");
  store.Load("u", "Deutsch");
  EXPECT_EQ(OnDisk("English/save.data")->commandId, "c3");
  EXPECT_EQ(store.Path(), "Deutsch/save.data");
  EXPECT_FALSE(store.DelayLeft()) << "the flush cancels the delay";
}

TEST_F(LocalStorageTest, SetPositionKeepsALocalPositionInTheSameChapter) {
  LocalSaveStore store;
  store.SetVariablesSource(Live());
  store.Load("u", "English");
  store.SetPosition(Position("ep1", "ch1", "c1"));  // none yet: taken
  store.SetCommandId(std::string("c9"), false);
  store.SetPosition(Position("ep1", "ch1", "c2"));  // same chapter: the local c9 stays
  EXPECT_EQ(store.GetSaveData()->commandId, "c9");
  store.SetPosition(Position("ep1", "ch2", nullptr));  // another chapter: replaced and written
  EXPECT_EQ(store.GetSaveData()->chapterId, "ch2");
  EXPECT_EQ(OnDisk("English/save.data")->chapterId, "ch2");
  EXPECT_FALSE(OnDisk("English/save.data")->commandId);
}

TEST_F(LocalStorageTest, SaveKeepsItsVariablesWithoutALiveEngine) {
  LocalSaveStore store;
  store.SetVariablesSource([] { return std::optional<SaveData::Variables>(); });
  store.Load("u", "English");
  store.SetSaveData(Position("ep1", "ch1", "c1"));
  EXPECT_EQ(OnDisk("English/save.data")->variables, (SaveData::Variables{{"love", "3"}}));
}

TEST_F(LocalStorageTest, LanguageFolderMustBeAPlainName) {
  for (const char* folder : {"../outside", "en/../..", "/abs", "", "..", "%2e%2e"}) {
    CapturingLogSink log;
    LocalSaveStore store;
    store.SetVariablesSource(Live());
    store.Load("u", folder);
    EXPECT_FALSE(store.Path()) << folder;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LocalSaveStore: refused the save folder")) << folder;
    store.SetSaveData(Position("ep1", "ch1", "c1"));  // kept in memory only
    EXPECT_NE(store.GetSaveData(), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "outside"));
  EXPECT_FALSE(std::filesystem::exists(File("save.data")));
}

TEST(SaveDataTest, CompareIgnoresCaseAndVariables) {
  SaveData a;
  a.episodeId = "EP1";
  a.chapterId = "Chapter-A";
  a.commandId = "cmd";
  a.variables = SaveData::Variables{{"x", "1"}};
  SaveData b = a;
  b.chapterId = "chapter-a";
  b.variables = SaveData::Variables{{"x", "2"}};
  EXPECT_TRUE(a.Compare(&b));
  b.nickName = "Ann";
  EXPECT_FALSE(a.Compare(&b));
  EXPECT_FALSE(a.Compare(nullptr));
  b.nickName.reset();
  b.commandId.reset();
  EXPECT_FALSE(a.Compare(&b));

  // Letter case is ignored beyond ASCII, by one-to-one folding; different letters, lengths and
  // broken UTF-8 stay different.
  struct Names {
    const char* x;
    const char* y;
    bool same;
  };
  const Names names[] = {
      {"Ärger", "äRGER", true},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"σίσυφος", "σίσυφοσ", true},      // final sigma folds like sigma
      {"ПРИВЕТ", "привет", true},
      {"\xE2\x84\xAA" "elvin", "kelvin", true},  // the Kelvin sign is a K
      {"ǅ", "ǆ", true},
      {"Ꭰ", "ꭰ", true},                   // Cherokee folds to its capitals
      {"straße", "STRASSE", false},       // no one-to-many folding
      {"İ", "i", false},
      {"Ä", "A", false},
      {"ab", "abc", false},
      {"a\xFF" "b", "A\xFF" "B", true},  // bytes that are not UTF-8 compare as themselves
      {"a\xFF" "b", "a\xFE" "b", false},
      {"\xC3", "\xC3\xA4", false},
      {"", "", true},
  };
  for (const auto& n : names) {
    SaveData x = a;
    SaveData y = a;
    x.nickName = n.x;
    y.nickName = n.y;
    EXPECT_EQ(x.Compare(&y), n.same) << n.x << " / " << n.y;
    EXPECT_EQ(y.Compare(&x), n.same) << n.y << " / " << n.x;
  }
}

}  // namespace

namespace {

TEST(SaveDataTest, JsonTextRoundTrip) {
  SaveData a;
  a.nickName = "Ann \"A\"";
  a.episodeId = "e1";
  a.chapterId = "c1";
  a.variables = SaveData::Variables{{"love", "3"}};
  const std::string json = a.ToJson();
  EXPECT_EQ(json,
            "{\"nickName\":\"Ann \\\"A\\\"\",\"episodeId\":\"e1\",\"chapterId\":\"c1\",\"commandId\":null,"
            "\"variables\":{\"love\":\"3\"},\"variablesInit\":null}");
  auto b = SaveData::FromJson(json);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a.Compare(b.get()));
  EXPECT_FALSE(b->commandId);
  EXPECT_EQ(b->variables, a.variables);
  EXPECT_FALSE(b->variablesInit);
  EXPECT_EQ(SaveData::FromJson("not json"), nullptr);
  EXPECT_EQ(SaveData::FromJson("[1,2]"), nullptr);
  // Nesting from a reply: a modest depth is kept as text, one deep enough to exhaust the stack
  // when written back as text is refused.
  for (const auto& [depth, accepted] : std::vector<std::pair<size_t, bool>>{{20, true}, {300000, false}}) {
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    auto parsed = SaveData::FromJson("{\"variables\":{\"a\":" + nested + "}}");
    ASSERT_EQ(parsed != nullptr, accepted) << depth;
    if (accepted) {
      EXPECT_EQ(parsed->variables, (SaveData::Variables{{"a", nested}}));
    }
  }
  EXPECT_EQ(SaveData::FromJson("{\"variables\":{\"n\":5}}")->variables, (SaveData::Variables{{"n", "5"}}));
}

}  // namespace
