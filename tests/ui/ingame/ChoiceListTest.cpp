// The choice list: the template by price, the price label, the order, clearing, and Japanese
// wrapping with no-break spaces.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"
#include "support/CaseName.h"
#include "ui/ingame/InGameFixture.h"

namespace Scenara::Player::UI {
namespace {

using Testing::InGame;

// Drives the choice list through AddChoice and Clear and inspects the buttons that come out. The
// price passed in selects the template, and a paid choice carries an extra price label. Clicks are
// made by calling OnClick directly, so no pointer input is involved. A frame is stepped where a
// result depends on it, such as the layout's positions or the removal of cleared objects.
struct PriceCase {
  const char* name;
  int price;
  bool premium;
  const char* label;  // the price label's text ("" for none)
  friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
};
class ChoiceTemplate : public ::testing::TestWithParam<PriceCase> {};
TEST_P(ChoiceTemplate, PaidChoicesFromOneRubyShowTheirPrice) {
  InGame g;
  int runs = 0;
  auto choice = g.Questions().AddChoice("Take it", GetParam().price, [&] { ++runs; });
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetObject()->Name(), GetParam().premium ? "PremiumChoice" : "Choice");
  auto price = choice->PriceText();
  // Both directions are checked: a paid choice must have the label and a free one must not. The
  // test goes on after a failure here, so the label is read only if it exists.
  EXPECT_EQ(price != nullptr, GetParam().premium);
  if (price) {
    EXPECT_EQ(price->GetText(), GetParam().label);
  }
  EXPECT_EQ(choice->ChoiceText()->GetText(), "Take it");
  EXPECT_TRUE(choice->GetObject()->ActiveSelf());
  choice->OnClick();
  choice->OnClick();
  EXPECT_EQ(runs, 2) << "a button stays and runs its action for every press";
}
// The limit lies between 0 and 1: -1 and 0 both give the plain template, and 1 is the first price
// shown.
INSTANTIATE_TEST_SUITE_P(Prices, ChoiceTemplate,
                         ::testing::Values(PriceCase{"NoPrice", -1, false, ""}, PriceCase{"FreeChoice", 0, false, ""},
                                           PriceCase{"OneRuby", 1, true, "1"},
                                           PriceCase{"TwentyFiveRubies", 25, true, "25"}),
                         Scenara::Testing::CaseName());

TEST(ChoiceList, KeepsTheOrderAndClearsEverything) {
  InGame g;
  g.Questions().SetVisible(true);
  for (const char* t : {"First", "Second", "Third"}) g.Questions().AddChoice(t, 0, nullptr);
  // Lets the layout place the buttons; the positions compared below are read after it.
  g.w.Step(0.01);
  ASSERT_EQ(g.Questions().Choices().size(), 3u);
  auto content = g.Questions()._content.Get(g.Questions().GetObject());
  // Starts far above the canvas so the first choice passes; after that each y must be smaller than
  // the last, as y grows upwards.
  float lastY = 1e9f;
  for (size_t i = 0; i < 3; ++i) {
    auto* o = g.Questions().Choices()[i]->GetObject();
    EXPECT_EQ(o->ParentRaw(), content.get());
    EXPECT_LT(o->GetTransform().LocalPosition().y, lastY) << "choice " << i << " is below the one before";
    lastY = o->GetTransform().LocalPosition().y;
  }
  // The handle can be asked about the object after it is gone, which a plain pointer could not.
  // The list is empty straight after Clear, but the object's end is checked only after another
  // frame.
  auto first = g.Questions().Choices()[0]->GetObject()->GetHandle();
  g.Questions().Clear();
  EXPECT_TRUE(g.Questions().Choices().empty());
  EXPECT_FALSE(g.Questions().IsVisible());
  g.w.Step(0.01);
  EXPECT_FALSE(first.IsAlive());
  // Clearing an empty list only hides it.
  g.Questions().SetVisible(true);
  g.Questions().Clear();
  EXPECT_FALSE(g.Questions().IsVisible());
}

// The text has 20 characters, a space and one more, inside bold tags. The result drops the tags,
// breaks after 18 and puts the other 2 on the next line, followed by a no-break space and the last
// character. Had "<b>" been counted, the break would have come three characters earlier.
TEST(ChoiceList, JapaneseTextsBreakEveryEighteenWithoutBreakingAtSpaces) {
  InGame g;
  g.Questions().japaneseWrap = true;
  std::string text = "<b>";
  for (int i = 0; i < 20; ++i) text += "\xE3\x81\x82";
  text += " \xE3\x81\x82</b>";
  auto choice = g.Questions().AddChoice(text, 0, nullptr);
  std::string expected;
  for (int i = 0; i < 18; ++i) expected += "\xE3\x81\x82";
  expected += "\n\xE3\x81\x82\xE3\x81\x82\u00A0\xE3\x81\x82";
  EXPECT_EQ(choice->ChoiceText()->GetText(), expected);
  // Latin texts are left alone when the mode is off.
  g.Questions().japaneseWrap = false;
  EXPECT_EQ(g.Questions().AddChoice("Go <i>left</i>", 0, nullptr)->ChoiceText()->GetText(), "Go <i>left</i>");
}

}  // namespace
}  // namespace Scenara::Player::UI
