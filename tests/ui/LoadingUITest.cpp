// The loading cover and HUD: the MB amounts, the wanted flags (the start shows the cover, the HUD
// waits for the cover to go), the choice list that cannot be closed, and the HUD taking every tap
// while a dialog over it still answers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "player/engine/EngineComponent.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"
#include "support/CaseName.h"
#include "ui/MenuTestSupport.h"
#include "ui/Theme.h"
#include "ui/UiCanvas.h"
#include "ui/i18n/I18nText.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/LoadingUI.h"
#include "ui/modals/ModalMessage.h"

namespace Scenara::Player::UI {
namespace {

using namespace Testing;

// Drives the loading layers through the static LoadingUI calls and a scripted pointer, then reads
// the widgets to see what shows. Calls before the first step only record what is wanted; the first
// step starts the component, which puts the cover up. From then on the HUD appears only while it
// is wanted and the cover is gone. The MB cases test the number format alone, without a scene.
struct MbCase {
  const char* name;
  int kb;
  const char* shown;
  friend void PrintTo(const MbCase& c, std::ostream* os) { *os << c.name; }
};

class MbAmounts : public ::testing::TestWithParam<MbCase> {};

TEST_P(MbAmounts, RoundToTwoDecimalsTiesToEvenWithoutTrailingZeros) {
  EXPECT_EQ(LoadingScreenUI::FormatMb(GetParam().kb), GetParam().shown) << GetParam().kb << " KB";
}

// The count is divided by 1024 and rounded to two decimals: 1000 gives 0.9766, shown as 0.98,
// while 5 gives 0.0049, shown as 0. A small negative count that rounds to zero shows no minus
// sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, MbAmounts,
    ::testing::Values(MbCase{"Zero", 0, "0"}, MbCase{"OneKilobyte", 1, "0"}, MbCase{"TwoMegabytes", 2048, "2"},
                      MbCase{"OneMegabyte", 1024, "1"}, MbCase{"OneAndAHalf", 1536, "1.5"},
                      MbCase{"TwoAndAHalf", 2560, "2.5"}, MbCase{"ThousandKilobytes", 1000, "0.98"},
                      MbCase{"TieGoesToEvenDown", 128, "0.12"},  // 0.125: the tie goes to the even 0.12
                      MbCase{"TieGoesToEvenUp", 384, "0.38"},    // 0.375: to the even 0.38
                      MbCase{"SixKilobytes", 6, "0.01"}, MbCase{"FiveKilobytes", 5, "0"},
                      MbCase{"NegativeOneAndAHalf", -1536, "-1.5"}, MbCase{"NegativeOneKilobyte", -1, "0"},
                      // Counts pass through single precision first.
                      MbCase{"PastSinglePrecision", 16777217, "16384"}, MbCase{"LargestCount", 2147483647, "2097152"}),
    Scenara::Testing::CaseName());

struct LoadingFixture : ::testing::Test {
  // Must stand before layers, which are built in this scene's world.
  TestScreen scene{540, 960};
  LoadingLayers layers = CreateLoadingLayers(scene.world, 540, 960, "1.2.3");
  LoadingScreenUI& Cover() { return *layers.loading->_loadingScreen.Lock(); }
  bool CoverShown() { return Cover().GetObject()->ActiveSelf(); }
  // The HUD is switched as a whole canvas, separately from the cover.
  bool HudShown() { return layers.hudCanvas->GetObject()->ActiveSelf(); }
  bool AmountShown() { return Cover()._dataSize.Lock()->GetObject()->ActiveSelf(); }
  bool BarShown() { return Cover()._progressBar.Lock()->GetObject()->ActiveSelf(); }
};

TEST_F(LoadingFixture, TheStartShowsTheCoverWhateverWasAskedBefore) {
  // Both wishes come before the start. The one to hide the cover is overridden by it, while the
  // one for the HUD is kept.
  LoadingUI::SetScreenVisible(false);
  LoadingUI::SetHudVisible(true);
  EXPECT_FALSE(layers.loading->HasStarted());
  scene.Step();
  EXPECT_TRUE(layers.loading->HasStarted());
  EXPECT_TRUE(CoverShown());
  EXPECT_FALSE(HudShown());  // wanted, but the cover shows
  EXPECT_EQ(Cover()._version.Lock()->GetText(), "1.2.3");
  LoadingUI::SetScreenVisible(false);
  EXPECT_FALSE(CoverShown());
  // No new SetHudVisible call was needed: hiding the cover lets the earlier wish take effect.
  EXPECT_TRUE(HudShown());
  LoadingUI::SetHudVisible(false);
  EXPECT_FALSE(HudShown());
}

TEST_F(LoadingFixture, ProgressShowsUntilTheCoverIsShownAgain) {
  scene.Step();
  EXPECT_FALSE(AmountShown());
  EXPECT_FALSE(BarShown());
  // The counts are in KB, so 2048 reads as 2MB. Setting counts or progress is also what makes the
  // amount and the bar visible.
  LoadingUI::SetProgressCounts(0, 2048);
  LoadingUI::SetProgress(0.25f);
  EXPECT_EQ(Cover()._dataSize.Lock()->GetText(), "0MB / 2MB");
  EXPECT_FLOAT_EQ(Cover()._progressBar.Lock()->Value(), 0.25f);
  LoadingUI::SetScreenVisible(true);  // already showing: nothing changes
  EXPECT_TRUE(AmountShown());
  EXPECT_TRUE(BarShown());
  LoadingUI::SetScreenVisible(false);
  // Only a real change from hidden to shown clears the progress, so the next loading does not
  // begin with the old amounts.
  LoadingUI::SetScreenVisible(true);
  EXPECT_FALSE(AmountShown());
  EXPECT_FALSE(BarShown());
  LoadingUI::SetProgressCounts(1536, 2560);
  EXPECT_TRUE(AmountShown());
  EXPECT_EQ(Cover()._dataSize.Lock()->GetText(), "1.5MB / 2.5MB");
}

TEST_F(LoadingFixture, AnEmptyVersionHidesItsLabel) {
  // Set before the first step, because the label is filled in at the start.
  layers.loading->appVersion = "";
  scene.Step();
  EXPECT_FALSE(Cover()._version.Lock()->GetObject()->ActiveSelf());
}

TEST_F(LoadingFixture, TheChoiceMustBeMadeAndIsReportedOnce) {
  scene.Step();
  std::vector<std::string> chosen;
  LoadingUI::ShowChoiceModal("CHOOSE_LANGUAGE", {"English", "Русский"}, [&](std::optional<std::string> c) {
    // A dismissal without a choice would arrive as "none" and spoil the comparison below.
    chosen.push_back(c.value_or("none"));
  });
  scene.Step();
  auto list = layers.loading->_modal.Lock()->_list.Lock();
  EXPECT_FALSE(list->_closeBtn.Lock()->ActiveSelf());
  EXPECT_FALSE(list->_backBtn.Lock()->ActiveSelf());
  EXPECT_FALSE(layers.loading->_modal.Lock()->TryCloseTopmost());  // back does nothing
  // Calls the handler directly, as the hidden button cannot be tapped. The list must stay open and
  // report nothing.
  list->OnClose();                                                 // nor would a close button
  // Counts from 0, so 1 picks the second entry.
  list->_dropDown.Lock()->SetValue(1);
  TapOn(scene, *list->GetObject()->FindChild("Buttons/OK"));
  // A second OK after the tap must not report the choice again. The list pointer taken above keeps
  // the component alive for this call.
  list->OnOK();
  EXPECT_EQ(chosen, std::vector<std::string>{"Русский"});
  EXPECT_FALSE(layers.loading->_modal.Lock()->IsAnyOpen());
}

TEST_F(LoadingFixture, WithoutALoadingLayerAMessageIsReported) {
  layers.loading->GetObject()->DestroyImmediate();
  Runtime::CapturingLogSink log;
  Runtime::ScopedConsoleLog quiet(false);
  // With no layer to show it, the call returns null and logs an error that names the title, so the
  // message is not lost silently.
  EXPECT_EQ(LoadingUI::ShowMessage("Maintenance", "Back soon", nullptr), nullptr);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "the message \"Maintenance\" cannot show"));
}

TEST_F(LoadingFixture, TheHudTakesEveryTapAndADialogOverItStillCloses) {
  // A screen with a button under the HUD.
  auto screens = CreateScreenCanvas(scene.world, "Screens", CanvasOrder::kMenuScreens, 540, 960);
  auto button = Theme::MakeButton(*screens->GetObject(), "Shop", "Shop", ButtonStyle::Primary, Theme::MetricsFor(540, 960));
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  scene.Step();
  LoadingUI::SetScreenVisible(false);
  scene.Steps(2);
  const Runtime::Vector2 story{40, 40};  // no UI here: a tap on the story
  // Schedules the tap for the next frame and reads the pointer right after that frame, while the
  // tap is current. The two steps afterwards let it finish, so it cannot leak into the next check.
  auto storyTapIsOverUi = [&] {
    scene.script.Tap(scene.frame + 1, story);
    scene.Step();
    const bool over = EngineComponent::ReadPointer().overUi;
    scene.Steps(2);
    return over;
  };

  // First shows that the button and the story react without the HUD, otherwise the blocked taps
  // below would prove nothing.
  TapOn(scene, *button->GetObject());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(storyTapIsOverUi());

  LoadingUI::SetHudVisible(true);
  scene.Step();
  TapOn(scene, *button->GetObject());
  EXPECT_EQ(clicks, 1) << "the button under the HUD took a tap";
  EXPECT_TRUE(storyTapIsOverUi()) << "the story would take a tap under the HUD";

  // An error while the HUD stays up: its dialog answers.
  int closed = 0;
  LoadingUI::ShowMessage("Network error", "Try again", [&] { ++closed; });
  scene.Steps(2);
  // Looked up after the two steps above, once the dialog has been shown.
  auto ok = layers.loading->_modal.Lock()->MessageView()->GetObject()->FindChild("Buttons/OK");
  TapOn(scene, *ok);
  EXPECT_EQ(closed, 1);
  // Closing the dialog must leave the HUD as it was, since the loading under it may still be going
  // on.
  EXPECT_TRUE(HudShown());

  LoadingUI::SetHudVisible(false);
  scene.Step();
  TapOn(scene, *button->GetObject());
  // One click from before the HUD and one from now: the tap it blocked was dropped, not delivered
  // late.
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(storyTapIsOverUi());
}

}  // namespace
}  // namespace Scenara::Player::UI
