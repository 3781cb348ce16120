/*
 * Checks the text that appears letter by letter while its markup stays balanced. A text is split
 * into tag and text tokens; asking for a count returns the visible prefix with its tags, then the
 * remainder in a fully transparent colour with its tags dropped. The table compares whole output
 * strings, and the plain tests look at counts, tokens, absent texts and repeated calls on one
 * object.
 */
#include "player/modules/text/TypewriterText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/CaseName.h"

namespace Scenara::Player::Scene2DNodes {
namespace {

struct RevealCase {
  const char* name;
  const char* text;
  int count;
  const char* expected;
  friend void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }
};

class TypewriterRevealTest : public ::testing::TestWithParam<RevealCase> {};

TEST_P(TypewriterRevealTest, RevealsWithMarkupIntact) {
  const auto& c = GetParam();
  TypewriterText t{std::string_view(c.text)};
  EXPECT_EQ(t.GetTextUpToUtf8(c.count), c.expected);
}

// Tags cost nothing toward the count. In BoldPrefix, count 3 takes "Hel", closes the bold span at
// once although its closing tag comes later in the source, and hides "lo world". Counts past the
// end give the whole text without the colour wrapper, while zero and negative counts give an empty
// string, with no hidden remainder.
INSTANTIATE_TEST_SUITE_P(
    Table, TypewriterRevealTest,
    ::testing::Values(
        RevealCase{"BoldPrefix", "<b>Hello</b> world", 3, "<b>Hel</b><color=#00000000>lo world</color>"},
        RevealCase{"BoldWordCount1", "<b>Hi</b>", 1, "<b>H</b><color=#00000000>i</color>"},
        RevealCase{"BoldWordWhole", "<b>Hi</b>", 2, "<b>Hi</b>"},
        RevealCase{"BeyondEnd", "<b>Hi</b>", 50, "<b>Hi</b>"},
        RevealCase{"ZeroCount", "<b>Hi</b>", 0, ""},
        RevealCase{"NegativeCount", "abc", -4, ""},
        RevealCase{"ColorWithValuePairs", "<color=#ff0000>red</color> x", 2,
                   "<color=#ff0000>re</color><color=#00000000>d x</color>"},
        // A tag standing exactly at the count is left out together with its partner.
        RevealCase{"TagAtCountOmitted", "ab<i>cd</i>", 2, "ab<color=#00000000>cd</color>"},
        RevealCase{"UnpairedCloseAlwaysShown", "ab</i>cd", 1, "a</i><color=#00000000>bcd</color>"},
        // "<b>" does not pair with a closing tag of the longer name, so that one stays unpaired.
        RevealCase{"ShortNameDoesNotPairLonger", "<b>x</bold>yz", 1, "<b>x</bold><color=#00000000>yz</color>"},
        RevealCase{"NestedSpans", "<b><i>abc</i></b>d", 2,
                   "<b><i>ab</i></b><color=#00000000>cd</color>"},
        RevealCase{"SpacesMeanNoTag", "a < b > c", 3, "a <<color=#00000000> b > c</color>"},
        RevealCase{"NoClosingBracket", "x <b", 1, "x<color=#00000000> <b</color>"},
        // A character outside the basic plane counts as two units.
        RevealCase{"SurrogatePairCountsTwo", "\xF0\x9F\x98\x80z", 2, "\xF0\x9F\x98\x80<color=#00000000>z</color>"}),
    Scenara::Testing::CaseName());

// Brackets that form no tag are ordinary text: all 9 characters of "a < b > c" count and make one
// token, and so do the 4 of "x <b".
TEST(TypewriterTextTest, CountsAndTokens) {
  TypewriterText spaced{std::string_view("a < b > c")};
  EXPECT_EQ(spaced.VisibleCount(), 9);
  ASSERT_EQ(spaced.Tokens().size(), 1u);

  TypewriterText noClose{std::string_view("x <b")};
  EXPECT_EQ(noClose.VisibleCount(), 4);
  EXPECT_EQ(noClose.Tokens().size(), 1u);

  TypewriterText endsWithTag{std::string_view("ab<b>")};
  EXPECT_EQ(endsWithTag.Tokens().size(), 2u);  // no empty trailing text token

  TypewriterText colour{std::string_view("<color=#ff0000>r</color>")};
  auto* open = dynamic_cast<const OpenTagToken*>(colour.Tokens().front().get());
  ASSERT_NE(open, nullptr);
  // The name ends at the equals sign, so the colour value is not part of the 5 characters of
  // "color".
  EXPECT_EQ(open->NameLength, 5);
  // A closing tag takes over the position of its opening tag; unpaired it would stand after the
  // "r". That is how a span can be closed before its last letter is shown.
  EXPECT_EQ(colour.Tokens().back()->Start, 0);  // paired

  TypewriterText empty{std::string_view("<>")};
  auto* emptyTag = dynamic_cast<const OpenTagToken*>(empty.Tokens().front().get());
  ASSERT_NE(emptyTag, nullptr);
  EXPECT_EQ(emptyTag->NameLength, 0);
}

// An absent text behaves like an empty one and has no tokens. A text of tags alone has nothing to
// count, yet count 1 returns the tags, because they stand before the count; count 0 still returns
// an empty string.
TEST(TypewriterTextTest, AbsentEmptyAndTagOnlyTexts) {
  TypewriterText absent{std::optional<std::u16string>()};
  EXPECT_EQ(absent.VisibleCount(), 0);
  EXPECT_FALSE(absent.HasTokens());
  EXPECT_EQ(absent.GetTextUpTo(0), u"");
  EXPECT_EQ(absent.GetTextUpTo(3), u"");
  EXPECT_EQ(absent.GetVisibleText(), u"");

  TypewriterText empty{std::string_view("")};
  EXPECT_EQ(empty.VisibleCount(), 0);
  EXPECT_EQ(empty.GetTextUpTo(1), u"");

  TypewriterText tagsOnly{std::string_view("<b></b>")};
  EXPECT_EQ(tagsOnly.VisibleCount(), 0);
  EXPECT_EQ(tagsOnly.GetTextUpToUtf8(1), "<b></b>");
  EXPECT_EQ(tagsOnly.GetTextUpToUtf8(0), "");
  EXPECT_EQ(tagsOnly.GetVisibleText(), u"");
}

TEST(TypewriterTextTest, VisibleTextStripsTagsAndRepeatsIdentically) {
  TypewriterText t{std::string_view("<size=40><b>Big</b></size> and <i>small</i> <x")};
  EXPECT_EQ(t.GetVisibleTextUtf8(), "Big and small <x");
  // The builder is reused: a reveal in between leaves later calls unchanged.
  EXPECT_EQ(t.GetTextUpToUtf8(2), "<size=40><b>Bi</b></size><color=#00000000>g and small <x</color>");
  EXPECT_EQ(t.GetVisibleTextUtf8(), "Big and small <x");
}

// The tag runs from the first bracket to the first closing one, so "<a<b>" is a single tag and two
// characters remain visible.
TEST(TypewriterTextTest, TagContainingAnotherOpeningBracketIsNotDuplicated) {
  TypewriterText t{std::string_view("<a<b>xy")};
  EXPECT_EQ(t.GetVisibleTextUtf8(), "xy");
  EXPECT_EQ(t.VisibleCount(), 2);
}

}  // namespace
}  // namespace Scenara::Player::Scene2DNodes
