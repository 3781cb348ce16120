// The backlog: style tags removed, the text split into lines that fit (with the guards for a
// narrow view and long words), one font size for all rows, and opening at the newest lines.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "support/CaseName.h"
#include "ui/ingame/InGameFixture.h"

namespace Scenara::Player::UI {
namespace {

using Lines = std::vector<std::string>;
using Testing::InGame;

// Tests the backlog from its text functions up to the whole panel. StripStyleTags and SplitLines
// are static and run from tables of input and expected output. The panel tests use the InGame
// fixture and step its world by hand, because the panel builds its rows only once it has started.
// After that they look at the rows themselves: their font sizes, their text and which of them are
// in sight.
struct StripCase {
  const char* name;
  const char* in;
  const char* out;
  friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};
class StripStyleTags : public ::testing::TestWithParam<StripCase> {};
TEST_P(StripStyleTags, RemovesItalicBoldSizeAndColourTagsOnly) {
  EXPECT_EQ(BacklogUI::StripStyleTags(GetParam().in), GetParam().out);
}
// The malformed case sets the limits of what counts as a tag. "</ b >" goes, since spaces after
// the slash and before the bracket are accepted, but "< /b >" stays because a space follows the
// opening bracket. Names must match in full, so "<bold>" is not taken for "<b>".
INSTANTIATE_TEST_SUITE_P(
    Texts, StripStyleTags,
    ::testing::Values(StripCase{"ItalicAndSize", "Anna: <i>Hello</i> <size=40>there</size>", "Anna: Hello there"},
                      StripCase{"LoneAngleBracket", "a < b and no close", "a < b and no close"},
                      StripCase{"UnknownTagStays", "<quad> stays, <b>bold</b> goes", "<quad> stays, bold goes"},
                      StripCase{"ColourAndMalformedClose", "<color=#ff0000ff>red</color></ b > < /b >", "red < /b >"},
                      StripCase{"SimilarTagNameStays", "<bold>kept</bold>", "<bold>kept</bold>"},
                      StripCase{"Empty", "", ""}, StripCase{"NestedEmptyTags", "<i><b></b></i>", ""}),
    Scenara::Testing::CaseName());

// One text, the largest number of characters allowed on a line, and the lines expected from it.
struct SplitCase {
  const char* name;
  const char* text;
  int n;
  Lines lines;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};
class SplitLines : public ::testing::TestWithParam<SplitCase> {};
TEST_P(SplitLines, BreakAtWhiteSpaceWithinTheLineLength) {
  EXPECT_EQ(DynamicVScrollText::SplitLines(GetParam().text, GetParam().n), GetParam().lines);
}
// With a limit of 20, "The quick brown fox" has 19 characters and " jumps" would make 25, so the
// line ends there and the space at the break is dropped. The limit counts characters, not bytes:
// the CJK case puts two on a line although they take six bytes in UTF-8. A final line feed adds no
// empty line, an empty text gives no lines at all, and a limit of zero or less returns the text
// whole, line feeds included.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    ::testing::Values(
        SplitCase{"words", "The quick brown fox jumps over the lazy dog", 20, {"The quick brown fox", "jumps over the lazy", "dog"}},
        SplitCase{"line_feeds", "Ann: Hi\nBen: Hello there\n", 40, {"Ann: Hi", "Ben: Hello there"}},
        SplitCase{"spaces_between_lines_go", "one   two", 3, {"one", "two"}},
        SplitCase{"trailing_space_stays_on_the_line", "end ", 10, {"end "}},
        SplitCase{"no_break_space_breaks", "a\u00A0b", 1, {"a", "b"}},
        // Guards: a long word is cut, not lost; a view narrower than one character shows all.
        SplitCase{"long_word_is_cut", "abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        SplitCase{"cjk_without_spaces", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94", 2,
                  {"\xE4\xB8\x80\xE4\xBA\x8C", "\xE4\xB8\x89\xE5\x9B\x9B", "\xE4\xBA\x94"}},
        SplitCase{"zero_chars_per_line", "all of it\nat once", 0, {"all of it\nat once"}},
        SplitCase{"negative_chars_per_line", "x y", -2, {"x y"}}, SplitCase{"empty", "", 5, {}}),
    Scenara::Testing::CaseName());

TEST(Backlog, RowsShareTheLargestSizeAtWhichEveryRowFits) {
  InGame g;
  auto& backlog = g.Backlog();
  backlog.GetObject()->SetActive(true);
  g.w.Step(0.01);  // the panel starts
  auto view = backlog.ScrollView();
  auto rowLabels = [&] {
    std::vector<std::shared_ptr<Runtime::UI::Text>> out;
    // Inactive rows are passed over, so only rows in use are measured.
    for (const auto& row : view->GetObject()->FindChild("Viewport/Content")->Children())
      if (row->ActiveSelf()) out.push_back(row->GetComponent<DynamicScrollTextItem>()->Label());
    return out;
  };
  backlog.SetText("Ann: Short\nBen: Also short");
  auto labels = rowLabels();
  ASSERT_GE(labels.size(), 2u);
  // Short lines should reach the label's upper limit, which then serves as the mark that the wide
  // row must fall below.
  const int max = labels.front()->BestFitMaxSize();
  for (const auto& l : labels) EXPECT_EQ(l->FontSize(), max);
  // A row of 'W's, wider than 'T's of the same count, lowers every row's size.
  const int n = view->CharsPerLine();
  // Also guards the cast below, where a negative count would turn into a huge string length.
  // Exactly n characters still fit on one line by count, so the row is not split and has to shrink
  // instead.
  ASSERT_GT(n, 4);
  backlog.SetText("Ann: Short\n" + std::string(static_cast<size_t>(n), 'W'));
  // The labels are collected again because the new text may use other rows than the old one.
  labels = rowLabels();
  ASSERT_GE(labels.size(), 2u);
  EXPECT_LT(labels.front()->FontSize(), max);
  for (const auto& l : labels) EXPECT_EQ(l->FontSize(), labels.front()->FontSize());
}

TEST(Backlog, OpensAtTheNewestLinesEveryTime) {
  InGame g;
  std::string text;
  for (int i = 1; i <= 80; ++i) text += "Line " + std::to_string(i) + "\n";
  int closed = 0;
  // The second round reopens a panel that has already started and been closed, which must end up
  // at the bottom just like the first opening.
  for (int round = 0; round < 2; ++round) {
    g.view->ShowBacklog(text);
    g.Backlog().onClose = [&] { ++closed; };
    g.w.Step(0.01);
    g.w.Step(0.01);
    auto bar = g.Backlog()._scrollbar.Get(g.Backlog().GetObject());
    EXPECT_FLOAT_EQ(bar->Value(), 0) << round;
    auto view = g.Backlog().ScrollView();
    EXPECT_NE(view->RowAt(79), nullptr) << "the last line is in sight, round " << round;
    EXPECT_EQ(view->RowAt(79)->GetComponent<DynamicScrollTextItem>()->Label()->GetText(), "Line 80");
    g.Backlog().OnClose();
    EXPECT_FALSE(g.Backlog().IsVisible());
  }
  EXPECT_EQ(closed, 2);
}

// Text set before the panel has started is kept but not yet split into lines, so Lines() stays
// empty until the panel is visible and a frame has run.
TEST(Backlog, TextBeforeTheFirstStartIsShownWhenItStarts) {
  InGame g;
  g.Backlog().SetText("Early line");
  EXPECT_TRUE(g.Backlog().ScrollView()->Lines().empty());
  g.Backlog().SetVisible(true);
  g.w.Step(0.01);
  EXPECT_EQ(g.Backlog().ScrollView()->Lines(), Lines{"Early line"});
}

}  // namespace
}  // namespace Scenara::Player::UI
