// `scenara app`: the headless run on a fresh data folder against the local game server in the
// same process: the start sequence's first question (the language) shows, the script's pictures
// (the language choice, then a tap's burst beside it) match the reference
// PNGs in tests/tools/golden/app within a small tolerance, the transcript is JSON lines, and a
// bad script line stops the run with its number and status 2 before anything starts. After an
// intended change of the drawing, refresh the references with
//   SCENARA_UPDATE_GOLDEN=1 build/asan/tests/test_tools --gtest_filter='AppCommand*'
// and look at the new pictures before committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/CaseName.h"
#include "tools/ToolRunFixture.h"
#include "ui/GoldenPicture.h"

namespace {

namespace fs = std::filesystem;
const fs::path kGolden = fs::path(SCENARA_SOURCE_DIR) / "tests/tools/golden/app";

class AppCommand : public Scenara::Testing::ToolRunTest {
 protected:
  fs::path Script(const std::string& text) {
    const fs::path file = dir_ / "script.txt";
    std::ofstream(file) << text;
    return file;
  }
};

TEST_F(AppCommand, AHeadlessRunWritesTheScriptsPicturesAndJsonLines) {
  const fs::path shots = dir_ / "shots";
  const fs::path script = Script("# the language choice, then a tap's burst below it\nwait 500\nshot language\ntap 540 1700\nwait 100\nshot tap\nquit\n");
  std::string out, err;
  const int status = Run("app --data-dir '" + (dir_ / "data").string() + "' --headless --size 180x320 --seed 3 --screenshot '" +
                             shots.string() + "' --script '" + script.string() + "'",
                         &out, &err);
  ASSERT_EQ(status, 0) << err;
  std::istringstream lines(out);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << "not a JSON line: " << line;
    EXPECT_TRUE(event.contains("ms")) << line;
    events.push_back(event);
  }
  // A fresh data folder: the demo offers several languages, so the sequence asks first.
  ASSERT_FALSE(events.empty()) << err;
  EXPECT_EQ(events.front().value("modal", ""), "CHOOSE_LANGUAGE") << out;
  using Scenara::Player::UI::Testing::ExpectLikeReference;
  ExpectLikeReference(shots / "language.png", kGolden / "language.png");
  ExpectLikeReference(shots / "tap.png", kGolden / "tap.png");
  EXPECT_TRUE(fs::exists(shots / "end.png"));
  // The local server kept its data under the app's data folder.
  EXPECT_TRUE(fs::exists(dir_ / "data" / "app-server"));
}

TEST_F(AppCommand, TheLanguageChoiceLeadsThroughTheLoginToTheSeasons) {
  // The login downloads the story's manifest, whose size the client does not know beforehand.
  const fs::path script = Script("wait 500\nchoose 0\nwait 1500\nquit\n");
  std::string out, err;
  ASSERT_EQ(Run("app --data-dir '" + (dir_ / "data").string() + "' --headless --size 180x320 --script '" +
                    script.string() + "'",
                &out, &err),
            0)
      << err;
  std::vector<std::string> kinds;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << line;
    if (event.contains("status")) kinds.push_back("status");
    if (event.contains("modal")) kinds.push_back(event["modal"].get<std::string>());
    if (event.contains("screen")) kinds.push_back(event["screen"].get<std::string>());
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"CHOOSE_LANGUAGE", "status", "seasons"})) << out << err;
}

struct BadScript {
  const char* name;
  const char* text;
  const char* says;
};

class AppCommandScripts : public AppCommand, public ::testing::WithParamInterface<BadScript> {};

TEST_P(AppCommandScripts, ABadLineStopsTheRunWithItsNumber) {
  const auto& c = GetParam();
  std::string err;
  const int status = Run("app --data-dir '" + (dir_ / "data").string() + "' --headless --size 180x320 --script '" +
                             Script(c.text).string() + "'",
                         nullptr, &err);
  EXPECT_EQ(status, 2) << err;
  EXPECT_NE(err.find(c.says), std::string::npos) << err;
  // Nothing started: no server data was written.
  EXPECT_FALSE(fs::exists(dir_ / "data" / "app-server"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AppCommandScripts,
    ::testing::Values(BadScript{"UnknownAction", "wait 10\nfrobnicate\n", "line 2: unknown action 'frobnicate'"},
                      BadScript{"NegativeWait", "\n# c\nwait -5\n", "line 3: wait takes a time in ms"},
                      BadScript{"TapOneCoordinate", "tap 10\n", "line 1: tap takes two design coordinates"},
                      BadScript{"ShotOutsideTheFolder", "shot ../x\n", "line 1: shot: '../x' is not a plain file name"},
                      BadScript{"PressEmptyStep", "press Menu//OK\n", "line 1: press: 'Menu//OK' is not a name path"},
                      BadScript{"ChooseWord", "choose first\n", "line 1: choose takes the option's number"},
                      BadScript{"BackWithArgument", "back 2\n", "line 1: 'back' takes nothing after it"}),
    Scenara::Testing::CaseName());

TEST_F(AppCommand, ScriptAndScreenshotGoWithHeadless) {
  std::string err;
  EXPECT_EQ(Run("app --script '" + Script("wait 1\n").string() + "'", nullptr, &err), 2);
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(Run("app --size 10x10 --headless", nullptr, &err), 2);
  EXPECT_NE(err.find("--size"), std::string::npos) << err;
}

}  // namespace
