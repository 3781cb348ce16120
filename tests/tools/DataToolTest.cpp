// scenara data dump|pack as a whole program: round trips of the JSON fixtures, enumeration names,
// and one-line errors with a non-zero exit for bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "player/data/Commands.h"
#include "player/data/StoryDataLoader.h"
#include "player/serialization/RecordType.h"
#include "player/serialization/TypeRegistry.h"
#include "support/FixtureFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The outcome of one program run, with the output held as strings because the next run overwrites
// the files it came from.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class DataTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name does the
    // same for tests within one process.
    dir = fs::temp_directory_path() / ("scenara-data-tool-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program through the shell and waits for it to end. The arguments are pasted in
  // unquoted, so paths must hold no blanks or shell characters.
  ToolRun Scenara(const std::string& args) {
    fs::path out = dir / "stdout.txt";
    fs::path err = dir / "stderr.txt";
    std::string cmd = std::string(SCENARA_BIN) + " " + args + " >" + out.string() + " 2>" + err.string();
    int status = std::system(cmd.c_str());
    ToolRun r;
    // A shell that could not be started or was ended by a signal gives -1, which matches none of
    // the expected codes 0, 1 and 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Scenara::Testing::ReadText(out);
    r.err = Scenara::Testing::ReadText(err);
    return r;
  }
  std::string Fixture(const std::string& name) { return std::string(SCENARA_FIXTURES_DIR) + "/data/" + name; }
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // later run reads it. Zero bytes in packed data are written too.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  fs::path dir;
};

TEST_F(DataTool, DumpPackDumpGivesTheSameJson) {
  for (const char* fixture : {"chapter_all_commands.json", "drama_index.json", "scene_data.json"}) {
    for (const char* compression : {"none", "zlib", "deflate"}) {
      fs::path first = dir / "first.bytes";
      fs::path second = dir / "second.bytes";
      ToolRun pack = Scenara("data pack " + Fixture(fixture) + " -o " + first.string() + " --compression " + compression);
      ASSERT_EQ(pack.exitCode, 0) << fixture << ": " << pack.err;
      ToolRun dump1 = Scenara("data dump " + first.string());
      ASSERT_EQ(dump1.exitCode, 0) << dump1.err;
      // Comparing parsed values ignores whitespace, but ordered_json keeps objects as sequences,
      // so the order of the keys has to survive as well.
      EXPECT_EQ(Json::parse(dump1.out), Json::parse(Scenara::Testing::ReadText(Fixture(fixture)))) << fixture;
      fs::path json = Write("dump1.json", dump1.out);
      // This pack names no compression, so the second container uses the default whatever the
      // first one used.
      ASSERT_EQ(Scenara("data pack " + json.string() + " -o " + second.string()).exitCode, 0);
      ToolRun dump2 = Scenara("data dump " + second.string());
      // Both texts come from the same dump command, so here they must agree character by
      // character.
      EXPECT_EQ(dump2.out, dump1.out) << fixture << " " << compression;
    }
  }
}

TEST_F(DataTool, PackedFixtureCoversEveryCommandClassAndLoads) {
  fs::path bytes = dir / "all.bytes";
  ASSERT_EQ(Scenara("data pack " + Fixture("chapter_all_commands.json") + " -o " + bytes.string()).exitCode, 0);
  std::string data = Scenara::Testing::ReadText(bytes);
  auto chapter = Scenara::Player::StoryDataLoader::ParseChapter(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  ASSERT_TRUE(chapter);
  std::set<std::string> seen;
  for (const auto& state : *chapter->states) {
    for (const auto& command : *state->commands) {
      ASSERT_TRUE(command);
      // A command that loaded only as a MissingCommand is reported by its id, and the loop goes on
      // to show the others.
      EXPECT_FALSE(std::dynamic_pointer_cast<Scenara::Player::MissingCommand>(command)) << *command->id;
      seen.insert(command->GetRecordType().FullName());
    }
  }
  // The check runs from the registry to the fixture: a newly registered concrete command type
  // fails here until the fixture holds one.
  for (const auto* type : Scenara::Player::TypeRegistry::Instance().All()) {
    if (type->IsA(Scenara::Player::Command::StaticType()) && !type->IsAbstract() &&
        type != &Scenara::Player::MissingCommand::StaticType()) {
      EXPECT_TRUE(seen.count(type->FullName())) << "fixture lacks " << type->FullName();
    }
  }
  // Spot checks of typed values.
  auto move = std::dynamic_pointer_cast<Scenara::Player::Commands::Scene2D::MoveObjectXY>((*(*chapter->states)[0]->commands)[24]);
  // Index 24 depends on the order of commands in the fixture's first state. If another type moves
  // there, the cast gives null and the test stops before using it.
  ASSERT_TRUE(move);
  EXPECT_EQ(move->easing, Scenara::Player::EaseType::Spring);
  // 1.5 is exact in binary floating point, so plain equality works.
  EXPECT_EQ(move->scale, 1.5f);
}

TEST_F(DataTool, EnumerationsAsNames) {
  // The enumeration goes in as the number 3 and has to come out as its name.
  fs::path json = Write("t.json",
                        R"({"$type": "Scenara.Player.Commands.Scene2D.ObjectTransition", "id": "t", "type": 3, "time": 0.5})");
  fs::path bytes = dir / "t.bytes";
  ASSERT_EQ(Scenara("data pack " + json.string() + " -o " + bytes.string() + " --enums-as-strings").exitCode, 0);
  ToolRun dump = Scenara("data dump " + bytes.string());
  EXPECT_EQ(Json::parse(dump.out)["type"], "Blur");
  std::string data = Scenara::Testing::ReadText(bytes);
  // Reading the same bytes straight into the typed object shows that a stored name turns back into
  // the enumerator, not just into text for the dump.
  auto t = Scenara::Player::BinarySerializer::Deserialize<Scenara::Player::Commands::Scene2D::ObjectTransition>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->type, Scenara::Player::Commands::Scene2D::ObjectTransition::Type::Blur);
}

TEST_F(DataTool, BadInputGivesOneLineAndNonZeroExit) {
  // The JSON breaks off after the colon, so parsing fails before any type is looked up.
  fs::path badJson = Write("bad.json", "{\"$type\": ");
  // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit value.
  fs::path bigInt = Write("big.json", "[1, 4294967296]");
  fs::path notContainer = Write("plain.txt", "hello there");
  fs::path out = dir / "o.bytes";
  // Damaged chapter containers: `play` names the reader's problem as `dump` does.
  fs::path chapter = dir / "chapter.bytes";
  ASSERT_EQ(Scenara("data pack " + Fixture("chapter_all_commands.json") + " -o " + chapter.string() +
                    " --compression none").exitCode, 0);
  const std::string packed = Scenara::Testing::ReadText(chapter);
  std::string flipped = packed;
  // Flipping a single bit in the middle leaves the length as it was, so the checksum has to catch
  // it.
  flipped[flipped.size() / 2] ^= 0x10;
  fs::path badSum = Write("flipped.bytes", flipped);
  // Dropping the last 20 bytes must be reported as a wrong length, not as a wrong checksum.
  fs::path cut = Write("cut.bytes", packed.substr(0, packed.size() - 20));
  struct Case {
    std::string args;
    int exitCode;
    const char* text;
  };
  // Status 1 stands for input or output that failed, 2 for a wrong call. The last two cases name a
  // damaged file as well, yet expect 2: the option error has to win.
  const Case cases[] = {
      {"data dump " + (dir / "missing.bytes").string(), 1, "cannot read"},
      {"data dump " + notContainer.string(), 1, "unsupported format"},
      {"data pack " + badJson.string() + " -o " + out.string(), 1, "not valid JSON"},
      {"data pack " + bigInt.string() + " -o " + out.string(), 1, "does not fit in 32 bits"},
      {"data pack " + Fixture("drama_index.json") + " -o " + out.string() + " --compression lzma", 2, "unknown compression"},
      {"data pack " + Fixture("drama_index.json") + " -o " + (dir / "no" / "such" / "dir.bytes").string(), 1, "cannot write"},
      {"data dump " + badSum.string(), 1, "payload checksum does not match"},
      {"play " + badSum.string(), 1, "payload checksum does not match"},
      {"play " + cut.string(), 1, "payload length does not match"},
      {"data dump " + badSum.string() + " --data-dir", 2, "--data-dir needs a folder"},
      {"data dump " + badSum.string() + " --cache-dir=", 2, "--cache-dir needs a folder"},
  };
  // The checks in this loop do not stop the test, so one run shows every failing case.
  for (const auto& c : cases) {
    ToolRun r = Scenara(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << c.args << ": " << r.err;
    // One line; a usage error (status 2) adds one pointing at --help.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.exitCode == 2 ? 2 : 1) << r.err;
  }
  EXPECT_EQ(Scenara("data").exitCode, 2);
  EXPECT_EQ(Scenara("data frobnicate").exitCode, 2);
  // Help that was asked for is a success and goes to standard output, unlike the usage errors
  // above.
  ToolRun help = Scenara("data --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: scenara data dump FILE"), std::string::npos);
}

}  // namespace
