/*
 * Checks how text is cut into lines of a given width, and the two character tests that go with it.
 * A table of cases runs through one parameterised test that compares the whole broken string; two
 * plain tests cover which characters may begin a line and when a text counts as mostly CJK.
 */
#include "player/modules/text/TextLineBreaker.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"

#include "runtime/core/Log.h"

namespace Scenara::Player::Scene2DNodes {
namespace {

struct BreakCase {
  const char* name;
  const char* text;
  int width;
  const char* expected;
  // GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
  // bytes.
  friend void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, Wraps) {
  const auto& c = GetParam();
  EXPECT_EQ(TextLineBreaker::InsertLineBreaks(std::string_view(c.text), c.width), c.expected);
}

// With width 3, "abc(def" would leave the bracket at the head of line two, so the cut steps back
// to "ab", then gives "c(d" and "ef". With width 6, the marks at positions 3 to 6 rule out each
// cut in the second half, and the search does not go on to the acceptable one before the third
// character. Width 0 also leaves "..." and line breaks as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreakTest,
    ::testing::Values(
        // The ideographic full stop at position 5 may not begin a line: break after the fourth.
        BreakCase{"FullStopStepsBack", "あいうえお。かきく", 5, "あいうえ\nお。かきく"},
        BreakCase{"PlainCut", "あいうえおかきくけこさ", 5, "あいうえお\nかきくけこ\nさ"},
        BreakCase{"RemainderExactlyWidth", "あいうえおかきくけこ", 5, "あいうえお\nかきくけこ"},
        // No acceptable break in the second half: cut at the full width anyway.
        BreakCase{"NoBreakCutsFull", "あいう、、、、かき", 6, "あいう、、、\n、かき"},
        BreakCase{"SmallTsuAndLongMark", "あいうっーえお", 3, "あい\nうっー\nえお"},
        BreakCase{"ExistingBreaksRemoved", "ab\r\ncd\nef", 10, "abcdef"},
        BreakCase{"EllipsisNormalised", "wait...", 10, "wait…"},
        BreakCase{"ZeroWidthSpaceRemoved", "a\xE2\x80\x8B" "b", 10, "ab"},
        BreakCase{"WidthZeroUnchanged", "a...\nb", 0, "a...\nb"},
        BreakCase{"EmptyUnchanged", "", 4, ""},
        BreakCase{"SpaceMayStartLine", "abcd efgh", 4, "abcd\n efg\nh"},
        BreakCase{"OpeningBracketIsPunctuation", "abc(def", 3, "ab\nc(d\nef"},
        // Width 1 must still advance: forbidden characters are cut at the full width.
        BreakCase{"WidthOneAdvances", "a。b", 1, "a\n。\nb"}),
    Scenara::Testing::CaseName());

TEST(TextLineBreakerTest, CanStartLine) {
  for (char16_t c : TextLineBreaker::kLineStartForbidden) EXPECT_FALSE(TextLineBreaker::CanStartLine(c)) << int(c);
  for (char16_t c : std::u16string(u"!?.,(\"'-_「」")) EXPECT_FALSE(TextLineBreaker::CanStartLine(c)) << int(c);
  for (char16_t c : std::u16string(u"aZ9 あア漢")) EXPECT_TRUE(TextLineBreaker::CanStartLine(c)) << int(c);
}

// Half is enough: one ideograph against one letter passes, one against two does not. A text
// without letters, or an empty one, is not CJK.
TEST(TextLineBreakerTest, IsMostlyCjk) {
  EXPECT_FALSE(TextLineBreaker::IsMostlyCjk(std::string_view("ab!")));
  EXPECT_TRUE(TextLineBreaker::IsMostlyCjk(std::string_view("あい ab")));
  EXPECT_TRUE(TextLineBreaker::IsMostlyCjk(std::string_view("漢a")));
  EXPECT_FALSE(TextLineBreaker::IsMostlyCjk(std::string_view("漢ab")));
  EXPECT_FALSE(TextLineBreaker::IsMostlyCjk(std::string_view("")));
  EXPECT_FALSE(TextLineBreaker::IsMostlyCjk(std::string_view("123 !!")));
  EXPECT_TRUE(TextLineBreaker::IsMostlyCjk(std::string_view("カタカナ 12, ok")));
}

}  // namespace
}  // namespace Scenara::Player::Scene2DNodes
