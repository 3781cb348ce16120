/*
 * Checks that a play script's text becomes a list of typed steps and that a malformed line is
 * refused with an error naming its line number. Which field of a step is filled depends on its
 * kind.
 */
#include "player/headless/PlayScript.h"

#include <gtest/gtest.h>

#include "runtime/core/Error.h"

namespace Scenara::Player {
namespace {

TEST(PlayScriptTest, ParsesEveryStep) {
  auto s = PlayScript::Parse(
      "# comment\n"
      "tap\n"
      "tap 1500   # at 1.5 s\n"
      "\n"
      "choose 2\nchoose 0 paused\nrefuse\nyes\nno\nclose\nclosebox\nescape\n"
      "auto on\nauto off\nspeed 0.25\ntyping off\nset hp 3\nset name\nresume\nwait 3000\nspace 40\ntapout\nbacklog");
  ASSERT_EQ(s.steps.size(), 21u);
  EXPECT_EQ(s.steps[0].kind, PlayStep::Kind::Tap);
  EXPECT_FALSE(s.steps[0].atMs.has_value());
  EXPECT_EQ(s.steps[1].atMs, 1500);
  EXPECT_EQ(s.steps[1].line, 3);
  EXPECT_EQ(s.steps[2].kind, PlayStep::Kind::Choose);
  EXPECT_EQ(s.steps[2].number, 2);
  EXPECT_FALSE(s.steps[2].flag);
  EXPECT_TRUE(s.steps[3].flag);
  EXPECT_TRUE(s.steps[10].flag);
  EXPECT_FALSE(s.steps[11].flag);
  EXPECT_FLOAT_EQ(s.steps[12].value, 0.25f);
  EXPECT_EQ(s.steps[14].name, "hp");
  EXPECT_EQ(s.steps[14].text, "3");
  // A variable set without a value gets an empty text and is not an error.
  EXPECT_EQ(s.steps[15].text, "");
  EXPECT_EQ(s.steps[17].kind, PlayStep::Kind::Wait);
  EXPECT_EQ(s.steps[17].number, 3000);
  EXPECT_EQ(s.steps[18].atMs, 40);
  EXPECT_EQ(s.steps[19].kind, PlayStep::Kind::TapOutside);
  EXPECT_EQ(s.steps[20].kind, PlayStep::Kind::Backlog);
}

TEST(PlayScriptTest, RejectsMalformedLinesWithTheirNumber) {
  // The cases cover unknown words, missing or surplus arguments and numbers out of range;
  // 99999999999 does not fit into 32 bits.
  for (const char* bad : {"jump x", "tap soon", "tap -1", "choose", "choose 1 later", "auto maybe", "speed 2",
                          "speed x", "wait", "yes please", "backlog now", "set", "wait 99999999999"}) {
    try {
      PlayScript::Parse(std::string("tap\n") + bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const Runtime::Error& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace Scenara::Player
