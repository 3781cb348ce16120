// The in-game modal layer: popup wrapping by script, the yes/no answers, the end dialogs that
// ignore the back key, and the menu screens they open covering them.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"
#include "ui/MenuTestSupport.h"
#include "ui/ingame/InGameFixture.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/LoadingUI.h"
#include "ui/menus/MenuScene.h"
#include "ui/menus/MenuUI.h"
#include "ui/menus/SeasonSelectionUI.h"

namespace Scenara::Player::UI {
namespace {

using Testing::InGame;

// Reads the text back from the label as shown, so it carries the line breaks the modal layer put
// in.
std::string MessageShown(GameModalUI& modal) {
  return modal.MessageView()->_message.Lock()->GetText();
}

TEST(InGameModals, MostlyJapaneseMessagesBreakEverySixteenAndLatinStaysAsItIs) {
  InGame g;
  std::string jp;
  // One hiragana character of three UTF-8 bytes per pass, so jp ends at 40 characters and 120
  // bytes.
  for (int i = 0; i < 40; ++i) jp += "\xE3\x81\x82";
  g.Modal().ShowMessage("", jp, nullptr);
  const std::string shown = MessageShown(g.Modal());
  size_t run = 0, longest = 0;
  // Walks by character, not by byte: a line break takes one byte and ends the run, anything else
  // is taken as three bytes. Broken at sixteen, the 40 characters give runs of 16, 16 and 8.
  for (size_t i = 0; i < shown.size();) {
    if (shown[i] == '\n') longest = std::max(longest, run), run = 0, ++i;
    else ++run, i += 3;
  }
  // The last line has no break after it, so its run is compared here, after the loop.
  EXPECT_EQ(std::max(longest, run), 16u);
  g.Modal().CloseAll();
  const std::string latin = "A long Latin message that is not wrapped by the layer at all";
  g.Modal().ShowMessage("Note", latin, nullptr);
  EXPECT_EQ(MessageShown(g.Modal()), latin);
}

TEST(InGameModals, YesNoAnsweredWithBackRunsNoOnce) {
  InGame g;
  int yes = 0, no = 0;
  g.Modal().ShowYesNoModal("Stay?", "Do you stay?", [&] { ++yes; }, [&] { ++no; });
  EXPECT_TRUE(g.Modal().TryCloseTopmost());
  // Nothing is left to close on the second call, so the no action cannot run twice.
  EXPECT_FALSE(g.Modal().TryCloseTopmost());
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(no, 1);
  EXPECT_FALSE(g.Modal().IsAnyOpen());
}

TEST(InGameModals, ChapterEndShowsTheRightRestartAndIgnoresBack) {
  for (bool free : {true, false}) {
    InGame g;
    int restarts = 0;
    g.Modal().ShowChapterEnd(free, [&] { ++restarts; }, nullptr, nullptr);
    auto view = g.Modal()._chapterEnd.Lock();
    EXPECT_TRUE(view->GetObject()->ActiveSelf());
    EXPECT_EQ(view->_restartFree.Lock()->ActiveSelf(), free);
    EXPECT_EQ(view->_restartTicket.Lock()->ActiveSelf(), !free);
    // Back is refused while the dialog still counts as open, so a false result does not mean that
    // no dialog is there.
    EXPECT_FALSE(g.Modal().TryCloseTopmost());
    EXPECT_TRUE(g.Modal().IsAnyOpen());
    view->OnRestart();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(g.Modal().IsAnyOpen()) << "the dialog does not close itself";
  }
}

TEST(InGameModals, GameEndHidesSelectSeasonWithoutAnAction) {
  InGame g;
  // The third action belongs to the season button; null hides that button and leaves the restart
  // button in place.
  g.Modal().ShowGameEnd([] {}, [] {}, nullptr, [] {});
  auto view = g.Modal()._gameEnd.Lock();
  EXPECT_FALSE(view->_selectSeason.Lock()->ActiveSelf());
  EXPECT_TRUE(view->_restartChapter.Lock()->ActiveSelf());
  g.Modal().CloseAll();
  int seasons = 0;
  g.Modal().ShowGameEnd([] {}, [] {}, [&] { ++seasons; }, [] {});
  // The view from the first showing is used again, so the button hidden then has to become active
  // once more.
  EXPECT_TRUE(view->_selectSeason.Lock()->ActiveSelf());
  view->OnSelectSeason();
  EXPECT_EQ(seasons, 1);
}

// The end dialogs lie under the menu screens: the season selection one of them opens takes the
// taps, the home button stays reachable, and the dialog answers again once the menu is closed.
// The loading HUD takes the dialog's taps while it shows.
TEST(InGameModals, EndDialogsLieUnderTheMenuScreensAndTheLoadingHud) {
  Testing::TestScreen screen{540, 960};
  LoadingLayers loading = CreateLoadingLayers(screen.world, 540, 960, std::nullopt);
  MenuLayers menus = CreateMenuLayers(screen.world, 540, 960);
  auto view = GameUIView::Build(screen.world, 540, 960);
  screen.Step();
  LoadingUI::SetScreenVisible(false);
  std::vector<std::string> picked;
  std::vector<SeasonEntry> seasons;
  // id is copied into the callback because the loop variable ends with its pass. picked is shared
  // by reference, so it records the order of the taps.
  for (const char* id : {"s1", "s2"}) seasons.push_back({id, id, nullptr, [&picked, id] { picked.push_back(id); }});
  menus.menu->SetSeasons(seasons);
  int seasonButton = 0;
  GameModalUI& modal = *view->Modal();
  // The press is counted before the season selection opens, so the counter tells whether a tap
  // reached the dialog's button, even with a menu over it.
  modal.ShowGameEnd([] {}, [] {}, [&] { ++seasonButton, menus.menu->OpenSeasonSelection(true); }, [] {});
  screen.Steps(2);
  auto end = modal._gameEnd.Lock();
  Testing::TapOn(screen, *end->_selectSeason.Lock());
  // An ASSERT, because the steps below need the season selection that this tap opened.
  ASSERT_EQ(seasonButton, 1);
  auto items = menus.menu->_seasonSelection.Lock()->Items();
  ASSERT_EQ(items.size(), 2u);
  for (const auto& item : items) Testing::TapOn(screen, *item.item.Lock()->GetObject());
  EXPECT_EQ(picked, (std::vector<std::string>{"s1", "s2"})) << "the dialog took the taps";
  EXPECT_EQ(seasonButton, 1);
  menus.menu->CloseMenu();

  menus.menu->SetButtonsVisible(true);
  screen.Steps(2);
  auto home = menus.menu->GetObject()->FindChild("Story buttons/Menu");
  ASSERT_TRUE(home);
  Testing::TapOn(screen, *home);
  EXPECT_TRUE(menus.menu->_mainMenu.Lock()->GetObject()->ActiveInHierarchy()) << "the home button under the dialog";
  menus.menu->CloseMenu();
  screen.Steps(2);
  EXPECT_TRUE(end->GetObject()->ActiveInHierarchy());

  LoadingUI::SetHudVisible(true);
  screen.Steps(2);
  // The same button is tapped with the HUD shown and then hidden. The count stays at 1 and then
  // goes to 2, so it is the HUD that makes the difference.
  Testing::TapOn(screen, *end->_selectSeason.Lock());
  EXPECT_EQ(seasonButton, 1) << "the HUD takes the tap";
  LoadingUI::SetHudVisible(false);
  screen.Steps(2);
  Testing::TapOn(screen, *end->_selectSeason.Lock());
  EXPECT_EQ(seasonButton, 2);
}

}  // namespace
}  // namespace Scenara::Player::UI
