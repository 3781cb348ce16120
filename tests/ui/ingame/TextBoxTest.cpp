// The dialogue box: the typing reveal, the name plate's width rules, the background opacity and
// the Japanese text object's wrapping and font size with its guards.
#include <gtest/gtest.h>

#include <cmath>

#include "player/modules/text/TypewriterText.h"
#include "runtime/core/RectTransform.h"
#include "runtime/ui/Graphic.h"
#include "support/CaseName.h"
#include "ui/ingame/InGameFixture.h"

namespace Scenara::Player::UI {
namespace {

using Testing::InGame;

// The letters run from a to z and start over, so Line(28) ends in "ab". Neighbouring characters
// differ, which makes a wrongly cut prefix show up in a comparison.
std::string Line(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(TextBox, RevealsAtAHundredCharactersASecond) {
  InGame g;
  g.Box().SetVisible(true);
  // The string is 57 bytes long, but the tags take no typing time: the 50 letters alone make up
  // the half second checked below.
  const std::string line = "<b>" + Line(50) + "</b>";
  g.Box().SetText(line);
  EXPECT_FALSE(g.Box().IsComplete());
  EXPECT_EQ(g.Shown(), "");
  // 0.013 s × 100 is 1.3 characters, and only the whole one is shown.
  g.w.Step(0.013);
  // The expected text comes from TypewriterText itself, so the test need not spell out how tags
  // are kept around a partly shown line.
  EXPECT_EQ(g.Shown(), Scene2DNodes::TypewriterText(std::string_view(line)).GetTextUpToUtf8(1));
  // This brings the time to 0.493 s, or 49 characters. The step after it reaches 0.503 s, past the
  // fiftieth.
  g.w.Run(0.48, 0.01);
  EXPECT_FALSE(g.Box().IsComplete());
  g.w.Step(0.01);
  EXPECT_TRUE(g.Box().IsComplete());
  EXPECT_EQ(g.Shown(), line);
}

TEST(TextBox, WithoutTypingTheWholeLineShowsAtOnce) {
  // Typing is off either by the flag or by a speed of 0, which must complete the line and not
  // leave it waiting for characters that never come.
  for (int mode = 0; mode < 2; ++mode) {
    InGame g;
    if (mode == 0) g.Box().UseTypeAnimation = false;
    else g.Box().typingSpeed = 0;
    g.Box().SetText("All at once");
    EXPECT_TRUE(g.Box().IsComplete()) << mode;
    EXPECT_EQ(g.Shown(), "All at once") << mode;
  }
}

TEST(TextBox, HidingMidRevealLeavesTheWholeLine) {
  InGame g;
  g.Box().SetVisible(true);
  g.Box().SetText("A line that is still typing");
  g.w.Step(0.05);
  g.Box().SetVisible(false);
  EXPECT_TRUE(g.Box().IsComplete());
  g.Box().SetVisible(true);
  // Showing the box again does not start the reveal over.
  EXPECT_EQ(g.Shown(), "A line that is still typing");
}

TEST(TextBox, NamePlateIsTheDesignWidthAtLeastAndTheBoxWidthAtMost) {
  InGame g;
  g.Box().SetVisible(true);
  auto plate = g.Box()._speakerBg.Get(g.Box().GetObject());
  auto speaker = g.Box()._speaker.Get(g.Box().GetObject());
  auto box = g.Box()._speakerBox.Get(g.Box().GetObject());
  // Taken before a name is set, so it is the width the plate was built with and not one fitted to
  // a name.
  const float design = plate->GetObject()->GetRectTransform()->Size().x;

  g.Box().SetSpeaker("A");
  g.w.Step(0.01);
  EXPECT_FLOAT_EQ(GameTextUI::SpeakerMinWidth(), design);
  EXPECT_FLOAT_EQ(plate->GetObject()->GetRectTransform()->Size().x, design);

  g.Box().SetSpeaker("Maximilian Alexander von Hohenzollern-Sigmaringen the Third");
  g.w.Step(0.01);
  EXPECT_FLOAT_EQ(plate->GetObject()->GetRectTransform()->Size().x, box->GetRectTransform()->Size().x);
  // The plate cannot grow past the box, so best fit is on for a name that is too long.
  EXPECT_TRUE(speaker->BestFit());

  // A name between the two: the plate follows the name.
  g.Box().SetSpeaker("Christopher Robin");
  g.w.Step(0.01);
  const float width = plate->GetObject()->GetRectTransform()->Size().x;
  EXPECT_GT(width, design);
  EXPECT_LT(width, box->GetRectTransform()->Size().x);
  // The space becomes a no-break space, so the name cannot wrap between its words.
  EXPECT_EQ(speaker->GetText(), "Christopher\u00A0Robin");

  g.Box().SetSpeaker(std::nullopt);
  EXPECT_FALSE(box->ActiveSelf());
}

TEST(TextBox, OpacityIsClampedAndBothBackgroundsTakeIt) {
  struct Case {
    float in, alpha;
  };
  // Not-a-number has its own case because ordered comparisons with it are false, so a clamp made
  // of plain comparisons could let it through. It has to end as 0.
  for (Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.6f, 0.6f}, Case{std::nanf(""), 0.0f}}) {
    InGame g;
    g.Box().SetBackgroundOpacity(c.in);
    for (auto bg : {g.Box()._textBg.Get(g.Box().GetObject()), g.Box()._speakerBg.Get(g.Box().GetObject())}) {
      EXPECT_FLOAT_EQ(bg->GetColor().a, c.alpha) << c.in;
      EXPECT_GT(bg->GetColor().r + bg->GetColor().g + bg->GetColor().b, 0) << "the colour stays";
    }
  }
}

struct JpSizeCase {
  const char* name;
  float width, sample;
  // Empty means that no size is given and the text keeps the font size it has.
  std::optional<int> size;
  friend void PrintTo(const JpSizeCase& c, std::ostream* os) { *os << c.name; }
};
class JapaneseFontSize : public ::testing::TestWithParam<JpSizeCase> {};
TEST_P(JapaneseFontSize, ScalesWithTheWidthAndKeepsTheSizeWithoutASample) {
  EXPECT_EQ(GameTextUI::JapaneseFontSize(GetParam().width, GetParam().sample), GetParam().size);
}
// Halving the width takes the size from 55 to 27. The sample of 0.0005 is refused although it is
// above zero, as dividing by so small a width would give a huge font size.
INSTANTIATE_TEST_SUITE_P(Widths, JapaneseFontSize,
                         ::testing::Values(JpSizeCase{"FullWidth", 1000, 288, 55},
                                           JpSizeCase{"HalfWidth", 500, 288, 27}, JpSizeCase{"NoSample", 1000, 0, {}},
                                           JpSizeCase{"TinySample", 1000, 0.0005f, {}},
                                           JpSizeCase{"SampleNotANumber", 1000, std::nanf(""), {}},
                                           JpSizeCase{"NegativeSample", 1000, -5, {}}),
                         Scenara::Testing::CaseName());

TEST(TextBox, JapaneseLinesBreakEveryEighteenAndTheFontFillsTheWidth) {
  InGame g;
  g.Box().SetJapanese(true);
  EXPECT_TRUE(g.Box().IsJapanese());
  // Without typing, the whole line can be read back right after SetText, with no step of the
  // world.
  g.Box().UseTypeAnimation = false;
  std::string line;
  for (int i = 0; i < 40; ++i) line += "\xE3\x81\x82";  // あ
  g.Box().SetText(line);
  const std::string shown = g.Shown();
  size_t breaks = 0, longest = 0, run = 0;
  for (size_t i = 0; i < shown.size();) {
    if (shown[i] == '\n') {
      ++breaks, longest = std::max(longest, run), run = 0, ++i;
    } else {
      ++run, i += 3;
    }
  }
  longest = std::max(longest, run);
  // 40 characters are 18 + 18 + 4: three lines with two breaks between them.
  EXPECT_EQ(breaks, 2u);
  EXPECT_EQ(longest, 18u);
  // A sample has been measured, so the font size read below comes from the width and is not merely
  // a size that was kept.
  EXPECT_GT(g.Box().jpSampleWidth, 0);
  auto jp = g.Box()._textJp.Get(g.Box().GetObject());
  const int wide = jp->FontSize();
  // Takes half of the current width off the size delta, which leaves the rect half as wide
  // whatever its anchors are.
  jp->GetObject()->GetRectTransform()->SetSizeDelta(jp->GetObject()->GetRectTransform()->SizeDelta() -
                                                  Runtime::Vector2{jp->GetObject()->GetRectTransform()->Size().x / 2, 0});
  // The text is the same as before, yet setting it again has to fit the font to the new width.
  g.Box().SetText(line);
  // One point either way is allowed, since both sizes are whole numbers and wide / 2 drops its
  // remainder.
  EXPECT_NEAR(jp->FontSize(), wide / 2, 1);
}

TEST(TextBox, AnEmptyJapaneseSampleKeepsTheFontSize) {
  InGame g;
  g.Box().SetJapanese(true);
  // With no characters to a line the sample is empty and has no width to divide by, so SetText has
  // to leave the size alone.
  g.Box()._jpCharsPerLine = 0;
  auto jp = g.Box()._textJp.Get(g.Box().GetObject());
  const int before = jp->FontSize();
  g.Box().SetText("\xE3\x81\x82\xE3\x81\x82");
  EXPECT_EQ(jp->FontSize(), before);
}

}  // namespace
}  // namespace Scenara::Player::UI
