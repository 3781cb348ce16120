// Golden transcripts of `scenara play`: each case plays a chapter of tests/tools/golden with a
// script and compares the transcript with the stored one. After an intended change, refresh them
// with SCENARA_UPDATE_GOLDEN=1 and review the difference.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/FixtureFiles.h"

namespace {

const std::string kGolden = std::string(SCENARA_SOURCE_DIR) + "/tests/tools/golden/";

struct GoldenCase {
  const char* name;     // expected transcript: <name>.expected; script: <name>.script
  const char* chapter;  // <chapter>.json
  const char* args;     // further options
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

// What each case shows.
const GoldenCase kCases[] = {
    {"typing", "typing", ""},                       // typing reveal, taps during and after it, instant line, chapter end
    {"auto-default", "auto", ""},                   // auto mode at speed 0.5
    {"auto-fast", "auto", "--auto-speed 1"},        // auto mode at speed 1
    {"auto-tap", "auto", ""},                       // a tap switches auto mode off
    {"choices", "choices", ""},                     // false condition, refused confirmation, pick while paused, same-state jump
    {"popups", "popups", ""},                       // popup behind a stretched segment, yes
    {"popups-no", "popups", ""},                    // no, episode end
    {"closebox", "closebox", ""},                   // close button and Escape
    {"jump", "jump", ""},                           // chapter jump
    {"variables", "variables", ""},                 // a variable change shows the line again; condition
    {"count-success", "count", ""},                 // count quick-time event, success
    {"count-fail", "count", ""},                    // count quick-time event, failure (a tap outside the screen)
    {"rhythm", "rhythm", "--max-ms 3000"},          // rhythm quick-time event waits
    {"audio", "audio", ""},                         // music fade-in, same music, cross-fade, one-shots, silence
    {"typing-60fps", "typing", "--fps 60 --reveal 20"},  // the same chapter at another frame rate and reveal speed
    {"restart", "restart", ""},                     // a jump without a target goes back to the first state, once per tap
    {"late-end", "late-end", ""},                   // a lone chapter end at 0.5 s ends the chapter at 30 fps
    {"late-episode-end", "late-episode-end", ""},   // the same for an episode end
    {"typing-backlog", "typing", "--backlog"},      // the backlog after the run: speaker and line, in order
    {"variables-backlog", "variables", "--backlog"},  // lines without a speaker, substituted variables
};

std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  status = pclose(pipe);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class PlayGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PlayGoldenTest, TranscriptMatches) {
  const auto& c = GetParam();
  const std::string script = kGolden + c.name + ".script";
  const std::string scriptName = std::ifstream(script).good() ? script : kGolden + c.chapter + ".script";
  const std::string command = std::string("\"") + SCENARA_BIN + "\" play \"" + kGolden + c.chapter + ".json\" --script \"" +
                              scriptName + "\" " + c.args + " 2>&1";
  int status = 0;
  const std::string actual = RunCommand(command, status);
  const std::string expectedPath = kGolden + c.name + ".expected";
  if (const char* update = std::getenv("SCENARA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(expectedPath, std::ios::binary) << actual;
    GTEST_SKIP() << "updated " << expectedPath;
  }
  EXPECT_EQ(status, 0) << actual;
  const auto want = Lines(Scenara::Testing::ReadText(expectedPath));
  const auto got = Lines(actual);
  ASSERT_FALSE(want.empty()) << "no expected transcript " << expectedPath;
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "<end>";
    const std::string g = i < got.size() ? got[i] : "<end>";
    ASSERT_EQ(g, w) << c.name << ": first difference at line " << (i + 1) << "\nwhole transcript:\n" << actual;
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, PlayGoldenTest, ::testing::ValuesIn(kCases), Scenara::Testing::CaseName());

// The version, the commit it was built from and the versions of the main libraries it runs with.
TEST(ScenaraProgramTest, VersionIsPrintedAndNamedInTheHelp) {
  for (const char* option : {"--version", "-V"}) {
    int status = 0;
    auto out = RunCommand(std::string("\"") + SCENARA_BIN + "\" " + option, status);
    EXPECT_EQ(status, 0) << option;
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[0], std::string("scenara ") + SCENARA_VERSION);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("commit ([0-9a-f]{12}(-dirty)?|unknown)"))) << lines[1];
    const char* libraries[] = {"libcurl", "SDL2", "libvlc", "SQLite"};
    for (size_t i = 0; i < 4; ++i)
      EXPECT_TRUE(std::regex_match(lines[2 + i], std::regex(std::string(libraries[i]) + " [0-9]+\\.[0-9]+.*"))) << lines[2 + i];
  }
  int status = 0;
  auto help = RunCommand(std::string("\"") + SCENARA_BIN + "\" --help", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
}

TEST(PlayCommandTest, HelpAndErrors) {
  int status = 0;
  auto help = RunCommand(std::string("\"") + SCENARA_BIN + "\" play --help", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("--script FILE"), std::string::npos);

  auto missing = RunCommand(std::string("\"") + SCENARA_BIN + "\" play /nonexistent/chapter.json 2>&1", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(missing.find("cannot read"), std::string::npos) << missing;

  // Not a chapter: a clear message, no crash.
  auto notChapter = RunCommand(std::string("\"") + SCENARA_BIN + "\" play \"" + kGolden + "audio/door.wav\" 2>&1", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(notChapter.find("neither a chapter container nor chapter JSON"), std::string::npos) << notChapter;

  auto badScript = RunCommand(std::string("\"") + SCENARA_BIN + "\" play \"" + kGolden + "typing.json\" --script \"" +
                           kGolden + "make_chapters.py\" 2>&1",
                       status);
  EXPECT_NE(status, 0);
  EXPECT_NE(badScript.find("script line"), std::string::npos) << badScript;
}

}  // namespace
