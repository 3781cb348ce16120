// The in-game controller between the content module, the widgets and the session host: choice
// prices and purchases, the backlog button, the back key on dialogs, and the box's visibility.
#include <gtest/gtest.h>

#include "player/modules/Content.h"
#include "runtime/core/Object.h"
#include "support/CaseName.h"
#include "ui/ingame/FakeGameHost.h"
#include "ui/ingame/GameUIController.h"
#include "ui/ingame/InGameFixture.h"

namespace Scenara::Player::UI {
namespace {

using Testing::FakeGameHost;
using Testing::InGame;

// Exercises GameUIController with real widgets from the InGame fixture on one side and a scripted
// FakeGameHost on the other. Choices go in through the controller, a click reaches the host as a
// purchase if it costs something, and the host's answer decides whether the story's callback runs.
// The host records what it is told in counters that start at -1, so a 0 in a check means it was
// told "hidden", not that it heard nothing.
struct Rig {
  InGame g;
  FakeGameHost host;
  // Declared last so that it is built after the widgets it hides in its constructor, and destroyed
  // before both the widgets and the host it points to.
  GameUIController controller;
  // The host is attached only after construction, so the fake hears nothing of what the
  // constructor does.
  Rig() { controller.host = &host; }
};

TEST(Controller, ConstructionSignsInAndLeavesTheBoxAndReadyIconHidden) {
  InGame g;
  // Both are switched on first; otherwise the checks below would pass even if the constructor hid
  // nothing.
  g.Box().SetVisible(true);
  g.Box().SetReadyIcon(true);
  {
    // The inner scope ends the controller's life while the widgets still exist, to show that its
    // destructor also withdraws it as the content module's view.
    GameUIController controller;
    EXPECT_EQ(Content::View(), &controller);
    EXPECT_FALSE(g.Box().IsVisible());
    EXPECT_FALSE(g.Box().ReadyIconShown());
  }
  EXPECT_EQ(Content::View(), nullptr);
}

struct ChoiceCase {
  const char* name;
  const char* purchaseId;
  int price;
  bool boughtBefore;
  FakeGameHost::Answer answer;
  bool premiumTemplate;
  // The expected counts after one click: how often the story's callback ran and how often the host
  // was asked to buy.
  int chosen, purchases;
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};
class ChoiceFlow : public ::testing::TestWithParam<ChoiceCase> {};
TEST_P(ChoiceFlow, ATapGoesOnOnceThePriceIsSettled) {
  const ChoiceCase& c = GetParam();
  Rig r;
  // Only "gem" has a price. The id "nothing" is unknown to the host and a product in bought costs
  // 0, so those choices take the plain template and go on without a purchase.
  r.host.prices["gem"] = 3;
  if (c.boughtBefore) r.host.bought.insert("gem");
  r.host.answer = c.answer;
  int chosen = 0;
  r.controller.AddQuestion("Open it", c.purchaseId, [&] { ++chosen; });
  ASSERT_EQ(r.g.Questions().Choices().size(), 1u);
  auto choice = r.g.Questions().Choices()[0];
  EXPECT_EQ(choice->PriceText() != nullptr, c.premiumTemplate);
  // The host answers Succeed and Fail within this call, so the counts can be checked at once
  // without stepping a frame.
  choice->OnClick();
  EXPECT_EQ(chosen, c.chosen);
  EXPECT_EQ(r.host.purchases, c.purchases);
  EXPECT_TRUE(choice->GetObject()->ActiveSelf()) << "the choice stays until the story moves on";
  EXPECT_EQ(r.host.questionsVisible, 1);
}
INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceFlow,
    ::testing::Values(ChoiceCase{"free_without_id", "", 0, false, FakeGameHost::Answer::Succeed, false, 1, 0},
                      ChoiceCase{"unknown_product", "nothing", 0, false, FakeGameHost::Answer::Succeed, false, 1, 0},
                      ChoiceCase{"bought_before", "gem", 3, true, FakeGameHost::Answer::Succeed, false, 1, 0},
                      ChoiceCase{"bought_now", "gem", 3, false, FakeGameHost::Answer::Succeed, true, 1, 1},
                      ChoiceCase{"purchase_fails", "gem", 3, false, FakeGameHost::Answer::Fail, true, 0, 1}),
    Scenara::Testing::CaseName());

TEST(Controller, AFailedPurchaseCanBeTappedAgain) {
  Rig r;
  r.host.prices["gem"] = 3;
  r.host.answer = FakeGameHost::Answer::Fail;
  int chosen = 0;
  r.controller.AddQuestion("Open it", "gem", [&] { ++chosen; });
  auto choice = r.g.Questions().Choices()[0];
  choice->OnClick();
  EXPECT_EQ(chosen, 0);
  // The host reads its answer at each purchase, so changing it between two clicks is enough. The
  // failed try takes no rubies and the second takes 3, leaving 97 of 100.
  r.host.answer = FakeGameHost::Answer::Succeed;
  choice->OnClick();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(r.host.purchases, 2);
  EXPECT_EQ(r.host.rubies, 97);
}

TEST(Controller, ClearingTellsTheHostAndHidesTheList) {
  Rig r;
  r.controller.AddQuestion("A", "", nullptr);
  r.controller.ClearChoices();
  EXPECT_FALSE(r.g.Questions().IsVisible());
  EXPECT_TRUE(r.g.Questions().Choices().empty());
  EXPECT_EQ(r.host.questionsVisible, 0);
}

TEST(Controller, ABlankBacklogOpensNothing) {
  // No text, an empty text and one of white space alone must all count as blank.
  for (std::optional<std::string> text : {std::optional<std::string>{}, std::optional<std::string>{""},
                                          std::optional<std::string>{" \n\t "}}) {
    Rig r;
    r.host.backlog = text;
    r.g.view->OnBacklogBtn();
    EXPECT_FALSE(r.g.Backlog().IsVisible());
    // The host is told "hidden" even though nothing opened.
    EXPECT_EQ(r.host.backlogVisible, 0);
  }
  Rig r;
  r.host.backlog = "Ann: Hello";
  r.g.view->OnBacklogBtn();
  EXPECT_TRUE(r.g.Backlog().IsVisible());
  EXPECT_EQ(r.host.backlogVisible, 1);
  r.g.Backlog().OnClose();
  EXPECT_EQ(r.host.backlogVisible, 0);
  // Opened again to try the other way out: the first time the panel's own close handler ran, this
  // time the controller closes it. The host must hear of both.
  r.g.view->OnBacklogBtn();
  r.controller.CloseBacklog();
  EXPECT_FALSE(r.g.Backlog().IsVisible());
  EXPECT_EQ(r.host.backlogVisible, 0);
}

// The back key returns false with nothing open and also for a chapter end, which stays up. A popup
// shown over that dialog is closed and its callback runs once, leaving the dialog below; HideModal
// is what takes that away.
TEST(Controller, TheBackKeyClosesPopupsButNotEndDialogs) {
  Rig r;
  EXPECT_FALSE(r.controller.TryCloseTopmostModal());
  r.controller.ShowChapterEndModal(true, nullptr, nullptr, nullptr);
  EXPECT_FALSE(r.controller.TryCloseTopmostModal());
  EXPECT_TRUE(r.controller.IsModalShown());
  int closed = 0;
  r.controller.ShowPopup("Note", "Hello", [&] { ++closed; });
  EXPECT_TRUE(r.controller.TryCloseTopmostModal());
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(r.controller.IsModalShown()) << "the chapter end is still there";
  r.controller.HideModal();
  EXPECT_FALSE(r.controller.IsModalShown());
}

TEST(Controller, HidingTheBoxMidLineKeepsTheWholeLineAndTellsTheHost) {
  Rig r;
  r.controller.SetTextBoxVisible(true);
  r.controller.SetText("Ann", "Still typing this line");
  // Short enough to leave the line part typed, which the test needs before it hides the box.
  r.g.w.Step(0.02);
  EXPECT_FALSE(r.controller.IsTypingDone());
  r.controller.SetTextBoxVisible(false);
  EXPECT_TRUE(r.controller.IsTypingDone());
  EXPECT_EQ(r.host.textBoxVisible, 0);
  r.controller.SetTextBoxVisible(true);
  // Showing the box again must bring back the full line, not the part that was visible when it was
  // hidden.
  EXPECT_EQ(r.g.Shown(), "Still typing this line");
}

// One call on the controller has to reach two widgets: the text box, seen through
// IsJapaneseTextShown, and the choice list's wrap flag.
TEST(Controller, JapaneseModeReachesTheBoxAndTheChoices) {
  Rig r;
  r.controller.SetJapaneseText(true);
  EXPECT_TRUE(r.controller.IsJapaneseTextShown());
  EXPECT_TRUE(r.g.Questions().japaneseWrap);
  r.controller.SetJapaneseText(false);
  EXPECT_FALSE(r.controller.IsJapaneseTextShown());
}

}  // namespace
}  // namespace Scenara::Player::UI
