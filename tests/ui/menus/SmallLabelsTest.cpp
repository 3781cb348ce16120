// The countdown label, the rewarded-video button and the no-break text, on a stepped clock.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"
#include "support/CaseName.h"
#include "ui/Theme.h"
#include "ui/UiWorld.h"
#include "ui/menus/CountdownLabelUI.h"
#include "ui/menus/NoBreakText.h"
#include "ui/menus/VideoAdsBtnUI.h"

namespace Scenara::Player::UI {
namespace {

using Testing::UiWorld;

// One span in seconds and the text expected for it.
struct FormatCase {
  const char* name;
  int64_t seconds;
  const char* shown;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name in a
  // failure message, where it would otherwise dump the struct's raw bytes.
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};
class CountdownFormat : public ::testing::TestWithParam<FormatCase> {};
// Whole days are dropped, not carried into the hours: 90000 s is 86400 + 3600, so it shows
// 01:00:00. 3725 s is 3600 + 2 * 60 + 5, so 01:02:05. Anything below zero shows as zero.
TEST_P(CountdownFormat, ShowsHoursWithinTheDayMinutesAndSeconds) {
  EXPECT_EQ(CountdownLabelUI::Format(GetParam().seconds), GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Spans, CountdownFormat,
                         ::testing::Values(FormatCase{"HoursMinutesSeconds", 3725, "01:02:05"},
                                           FormatCase{"SecondsOnly", 59, "00:00:59"},
                                           FormatCase{"PastADayShowsHours", 90000, "01:00:00"},
                                           FormatCase{"LastSecondOfTheDay", 86399, "23:59:59"},
                                           FormatCase{"Zero", 0, "00:00:00"}, FormatCase{"NegativeOne", -1, "00:00:00"},
                                           FormatCase{"Negative", -3725, "00:00:00"}),
                         Scenara::Testing::CaseName());

// A countdown wired to its own label in a fresh world. The finish callback captures this, so a
// Countdown must stay where it was built and not be copied or moved.
struct Countdown {
  UiWorld w;
  std::shared_ptr<CountdownLabelUI> counter;
  std::shared_ptr<Runtime::UI::Text> text;
  int finished = 0;
  Countdown() {
    auto o = Runtime::UI::CreateUiObject("Counter", &w.Root());
    counter = o->AddComponent<CountdownLabelUI>();
    text = Theme::Label(*o, "Text", "", 30, Runtime::Color::Black());
    counter->SetLabel(text);
    counter->SetOnFinished([this] { ++finished; });
  }
  // Reads the flag of the label's object, which the countdown hides when it runs out.
  bool Shown() const { return text->GetObject()->ActiveSelf(); }
};

TEST(CountdownLabel, ATimerOfZeroOrLessHidesTheLabelAtOnceAndNeverFinishes) {
  for (int seconds : {0, -5}) {
    Countdown c;
    c.counter->SetTimer(seconds);
    EXPECT_FALSE(c.Shown()) << seconds;
    // Three more seconds give a wrongly started countdown time to report its end.
    c.w.Run(3);
    EXPECT_EQ(c.finished, 0) << seconds;
  }
}

// Reaching zero and finishing are two separate moments. At 2.0 s the label reads zero, is still
// visible and has not finished; by 2.6 s it is hidden and the callback has run, and three seconds
// later the count is still 1.
TEST(CountdownLabel, RunsOutShowsZeroForOneStepThenHidesAndFinishesOnce) {
  Countdown c;
  c.counter->SetTimer(2);
  EXPECT_TRUE(c.Shown());
  EXPECT_EQ(c.text->GetText(), "00:00:02");
  c.w.Run(1.0);
  EXPECT_EQ(c.text->GetText(), "00:00:01");
  c.w.Run(1.0);
  EXPECT_EQ(c.text->GetText(), "00:00:00");
  EXPECT_TRUE(c.Shown());
  EXPECT_EQ(c.finished, 0);
  c.w.Run(0.6);
  EXPECT_FALSE(c.Shown());
  EXPECT_EQ(c.finished, 1);
  c.w.Run(3);
  EXPECT_EQ(c.finished, 1);
}

TEST(CountdownLabel, AHitchPastTheEndShowsZeroNotANegativeTime) {
  Countdown c;
  c.counter->SetTimer(1);
  c.w.Step(0.25);
  // The wall clock jumps three seconds (a hitch): the next step finds the end two seconds past.
  c.w.clock->Advance(3.0);
  // This step first notices that the end has passed. It must still show zero and leave hiding and
  // finishing to a later step, just as in a run without a hitch.
  c.w.Step(0.25);
  EXPECT_EQ(c.text->GetText(), "00:00:00");
  EXPECT_TRUE(c.Shown());
  EXPECT_EQ(c.finished, 0);
  c.w.Run(0.5);
  EXPECT_FALSE(c.Shown());
  EXPECT_EQ(c.finished, 1);
}

// The end is a fixed moment, not a count of active frames: 10 s less 2 s shown and 3 s hidden
// leaves 5.
TEST(CountdownLabel, DisablingAndEnablingKeepsTheEndTime) {
  Countdown c;
  c.counter->SetTimer(10);
  c.w.Run(2);
  c.counter->GetObject()->SetActive(false);
  c.w.Run(3);  // time goes on while it is hidden
  c.counter->GetObject()->SetActive(true);
  EXPECT_EQ(c.counter->SecondsLeft(), 5);
  // No step runs between enabling and this check, so enabling itself has to refresh the text.
  EXPECT_EQ(c.text->GetText(), "00:00:05");
}

// The two faces are read through separate flags because they are not exclusive: both can show at
// once.
struct VideoButton {
  UiWorld w;
  std::shared_ptr<VideoAdsBtnUI> button;
  int taps = 0;
  VideoButton() {
    button = VideoAdsBtnUI::Create(w.Root(), Theme::Metrics(ScreenShape::Portrait));
    button->SetTapAction([this] { ++taps; });
  }
  bool OnShown() const { return button->On()->ActiveSelf(); }
  bool OffShown() const { return button->Off()->ActiveSelf(); }
};

TEST(VideoAdsButton, ZeroShowsReadyAndTapsGoThrough) {
  VideoButton b;
  b.button->Timer(0);
  EXPECT_TRUE(b.OnShown());
  EXPECT_FALSE(b.OffShown());
  b.button->OnPressed();
  EXPECT_EQ(b.taps, 1);
}

// A tap is judged by the seconds left, not by the face on view. At 2.0 s of 3 one second remains
// and the tap is dropped; at 3.6 s it counts, although the waiting face still shows.
TEST(VideoAdsButton, WaitsThenShowsReadyBesideTheWaitingFaceAndTapsGoBySecondsLeft) {
  VideoButton b;
  b.button->Timer(3);
  EXPECT_FALSE(b.OnShown());
  EXPECT_TRUE(b.OffShown());
  b.w.Run(2.0);
  b.button->OnPressed();  // one second early
  EXPECT_EQ(b.taps, 0);
  b.w.Run(1.6);
  EXPECT_TRUE(b.OnShown());
  EXPECT_TRUE(b.OffShown());  // the countdown's end does not touch the waiting face
  b.button->OnPressed();
  EXPECT_EQ(b.taps, 1);
}

struct NoBreakCase {
  const char* name;
  const char* in;
  const char* out;
  friend void PrintTo(const NoBreakCase& c, std::ostream* os) { *os << c.name; }
};
// The cases hold the rule that each plain space becomes one U+00A0, at the ends and in runs too,
// while tabs, line breaks and multi-byte characters stay as they are.
class NoBreak : public ::testing::TestWithParam<NoBreakCase> {};
TEST_P(NoBreak, ReplacesOnlyPlainSpaces) { EXPECT_EQ(NoBreakText::Apply(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(Texts, NoBreak,
                         ::testing::Values(NoBreakCase{"Empty", "", ""}, NoBreakCase{"NoSpace", "Season1", "Season1"},
                                           NoBreakCase{"OneSpace", "Buy 3", "Buy\u00A03"},
                                           NoBreakCase{"SpacesEverywhere", " two  spaces ",
                                                       "\u00A0two\u00A0\u00A0spaces\u00A0"},
                                           NoBreakCase{"TabsAndLineBreaksStay", "tab\there\nline", "tab\there\nline"},
                                           NoBreakCase{"CjkSpace", "日本 語", "日本\u00A0語"}),
                         Scenara::Testing::CaseName());

}  // namespace
}  // namespace Scenara::Player::UI
