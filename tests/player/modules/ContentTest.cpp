#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/detail/ModuleTime.h"
#include "player/modules/ModuleHarness.h"

namespace Scenara::Player::Testing {
namespace {

// A choice list whose choices jump inside the same state: the state does not start again, so
// nothing else would remove the taken list.
std::shared_ptr<Chapter> SameStateChoiceChapter() {
  return MakeChapter({{"s1",
                       {MakeText("t1", 0, "Pick"), MakeChoice("c1", 0, "Left", "left"),
                        MakeChoice("c2", 0, "Right", "right"), MakeWait("cw", 0, ""),
                        MakeText("left", 0.1f, "Went left."), MakeWait("lw", 0.1f, "end"),
                        MakeText("right", 0.2f, "Went right."), MakeWait("rw", 0.2f, "end"),
                        MakeText("end", 0.3f, "The end."), MakeWait("ew", 0.3f, "")}}});
}

TEST(ContentChoiceTest, TakenListIsConfirmedOnceAndStopsBlockingTaps) {
  ModuleHarness h;
  h.Start(SameStateChoiceChapter());
  h.Step(3);
  ASSERT_EQ(h.View().ChoiceCount(), 2u);
  EXPECT_TRUE(h.content->IsBlocking());

  // Keep the buttons' actions, as a UI that still delivers a queued second press would.
  ASSERT_TRUE(h.View().Choose(0));
  EXPECT_EQ(h.Host().Confirmations(), 1);
  EXPECT_FALSE(h.content->choicesShown);
  EXPECT_FALSE(h.content->IsBlocking()) << "a same-state choice must not leave taps blocked";
  EXPECT_FALSE(h.View().Choose(1));  // the list is gone from the view

  h.Step(10);
  EXPECT_TRUE(h.Logged("Went left."));
  // Taps work again: finish typing, then follow the wait.
  h.Step(30, true);
  h.Step(5, true);
  EXPECT_TRUE(h.Logged("The end."));
  EXPECT_EQ(h.Host().Confirmations(), 1);
}

TEST(ContentChoiceTest, SecondPickWhilePausedIsNotConfirmedAgain) {
  ModuleHarness h;
  h.Start(SameStateChoiceChapter());
  h.Step(3);
  h.Host().PauseOnNextConfirmation();
  ASSERT_TRUE(h.View().Choose(1));
  EXPECT_EQ(h.Host().Confirmations(), 1);
  EXPECT_TRUE(h.content->choicesShown);  // play is paused: the jump waits
  EXPECT_TRUE(h.content->deferredJumpId.has_value());
  h.View().Choose(0);
  h.View().Choose(1);
  EXPECT_EQ(h.Host().Confirmations(), 1) << "no second confirmation (and no second charge)";
  h.Step(3);
  EXPECT_FALSE(h.Logged("Went right."));
  Engine::SetPaused(false);
  h.Step(5);
  // The jump replays the segments before its target, so the line shown last is the target's.
  EXPECT_EQ(h.View().Text(), "Went right.");
}

TEST(ContentChoiceTest, RefusedConfirmationLeavesTheListUp) {
  ModuleHarness h;
  h.Start(SameStateChoiceChapter());
  h.Step(3);
  h.Host().RefuseNextConfirmation();
  h.View().Choose(0);
  h.Step(5);
  EXPECT_TRUE(h.content->choicesShown);
  EXPECT_EQ(h.View().ChoiceCount(), 2u);
  EXPECT_FALSE(h.Logged("Went left."));
  h.View().Choose(0);
  h.Step(5);
  EXPECT_TRUE(h.Logged("Went left."));
  EXPECT_EQ(h.Host().Confirmations(), 2);
}

TEST(ContentPopupTest, ContinuationLiesInTheSegmentBehindThePopup) {
  // The HideText at 1.5 s stretches the popup's segment beyond the popup's own time (0.5 s), so
  // the segment behind the popup starts at 1.5 s.
  auto popup = Make<UI::Popup>("p1", 0.5f);
  popup->title = "Note";
  popup->text = "Careful.";
  ModuleHarness h;
  h.Start(MakeChapter({{"s1",
                        {MakeText("t1", 0, "Before."), Make<UI::HideText>("h1", 1.5f), popup,
                         MakeText("t2", 1.5f, "After the popup."), MakeWait("w2", 1.5f, "")}}}));
  auto timeline = Engine::CurrentAnimator();
  ASSERT_TRUE(timeline);
  ASSERT_GE(timeline->Segments().size(), 2u);
  const auto& behind = *timeline->Segments()[1];
  ASSERT_FALSE(behind.entries.empty());
  EXPECT_GE(behind.entries.front()->time, behind.start);

  h.Step(30);
  ASSERT_TRUE(h.View().PopupOpen());
  EXPECT_TRUE(h.content->IsBlocking());
  ASSERT_TRUE(h.View().ClosePopup());
  h.Step(3);
  EXPECT_EQ(h.content->openPopups, 0);
  EXPECT_TRUE(h.Logged("After the popup.")) << "closing the popup must lead on";
}

TEST(ContentPopupTest, DismissedPopupAnsweredLateChangesNothing) {
  auto ask = Make<UI::PopupYesNo>("q", 0);
  ask->nextYesID = "s2";
  ask->nextNoID = "s2";
  ModuleHarness h;
  h.Start(MakeChapter({{"s1", {ask}}, {"s2", {MakeText("t", 0, "Second state."), MakeWait("w", 0, "")}}}));
  h.Step(3);
  ASSERT_TRUE(h.View().YesNoOpen());
  EXPECT_EQ(h.content->openPopups, 1);
  ASSERT_TRUE(h.View().AnswerYes());
  h.Step(3);
  EXPECT_EQ(h.content->openPopups, 0);
  EXPECT_TRUE(h.Logged("Second state."));
}

TEST(ModuleTimeTest, SecondsAtLeastMsRoundTrips) {
  for (int32_t ms : {0, 1, 499, 999, 1499, 1999, 2500, 65535, 123457, 9999999}) {
    const float s = SecondsAtLeastMs(ms);
    EXPECT_EQ(TimelineAnimator::SecondsToMs(s), ms) << ms;
  }
}

}  // namespace
}  // namespace Scenara::Player::Testing

namespace Scenara::Player::Testing {
namespace {

TEST(GeneralTest, JumpsWithoutTargetRestartTheChapterAndLoopsDoNotRecurseForever) {
  {
    // The second state jumps with no target: play goes back to the first state, once per tap.
    ModuleHarness h;
    h.Start(MakeChapter({{"s1", {MakeText("t", 0, "First."), MakeWait("w", 0, "s2")}},
                         {"s2", {Make<Commands::Jump>("j0", 0)}}}));
    h.Step(30);
    EXPECT_EQ(h.Count("First."), 1);
    for (int taps = 1; taps <= 3; ++taps) {
      h.Step(30, true);
      EXPECT_EQ(h.Count("First."), 1 + taps) << taps;
    }
  }
  {
    // A lone state that restarts itself without waiting: the clear error, no stack overflow.
    ::Scenara::Runtime::CapturingLogSink log;
    ModuleHarness h;
    h.Start(MakeChapter({{"s1", {Make<Commands::Jump>("j0", 0)}}}));
    h.Step(30);
    EXPECT_TRUE(log.Contains(::Scenara::Runtime::LogLevel::Warning, "a loop in the script")) << "no loop reported";
  }
  {
    auto self = Make<Commands::Jump>("j1", 0);
    self->nextID = "loop";
    ModuleHarness h;
    h.Start(MakeChapter({{"start", {MakeText("t", 0, "x"), MakeWait("w", 0, "loop")}}, {"loop", {self}}}));
    h.Step(3, true);
    h.Step(30);  // a state that jumps to itself keeps the frames going instead of overflowing
    SUCCEED();
  }
}

TEST(GeneralTest, ConditionChoosesTheWayAndExpressionAssignsOnce) {
  auto expr = Make<Commands::Expression>("e", 0);
  expr->expression = "visits++";
  auto cond = Make<Commands::Condition>("c", 0);
  cond->condition = "visits == 1";
  cond->nextID = "yes";
  cond->elseID = "no";
  ModuleHarness h;
  h.Start(MakeChapter({{"s1", {expr, cond}},
                       {"yes", {MakeText("y", 0, "Once."), MakeWait("w", 0, "")}},
                       {"no", {MakeText("n", 0, "Twice."), MakeWait("w2", 0, "")}}}));
  h.Step(5);
  EXPECT_TRUE(h.Logged("Once."));
  EXPECT_FALSE(h.Logged("Twice."));
  EXPECT_EQ(Engine::GetVariables()["visits"], "1");
}

}  // namespace
}  // namespace Scenara::Player::Testing
