// The in-game modal layer: popup wrapping by script, the yes/no answers, and the end dialogs
// that ignore the back key.
#include <gtest/gtest.h>

#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"
#include "ui/ingame/InGameFixture.h"

namespace Scenara::Player::UI {
namespace {

using Testing::InGame;

std::string MessageShown(GameModalUI& modal) {
  return modal.MessageView()->_message.Lock()->GetText();
}

TEST(InGameModals, MostlyJapaneseMessagesBreakEverySixteenAndLatinStaysAsItIs) {
  InGame g;
  std::string jp;
  for (int i = 0; i < 40; ++i) jp += "\xE3\x81\x82";
  g.Modal().ShowMessage("", jp, nullptr);
  const std::string shown = MessageShown(g.Modal());
  size_t run = 0, longest = 0;
  for (size_t i = 0; i < shown.size();) {
    if (shown[i] == '\n') longest = std::max(longest, run), run = 0, ++i;
    else ++run, i += 3;
  }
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
    EXPECT_FALSE(g.Modal().TryCloseTopmost());
    EXPECT_TRUE(g.Modal().IsAnyOpen());
    view->OnRestart();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(g.Modal().IsAnyOpen()) << "the dialog does not close itself";
  }
}

TEST(InGameModals, GameEndHidesSelectSeasonWithoutAnAction) {
  InGame g;
  g.Modal().ShowGameEnd([] {}, [] {}, nullptr, [] {});
  auto view = g.Modal()._gameEnd.Lock();
  EXPECT_FALSE(view->_selectSeason.Lock()->ActiveSelf());
  EXPECT_TRUE(view->_restartChapter.Lock()->ActiveSelf());
  g.Modal().CloseAll();
  int seasons = 0;
  g.Modal().ShowGameEnd([] {}, [] {}, [&] { ++seasons; }, [] {});
  EXPECT_TRUE(view->_selectSeason.Lock()->ActiveSelf());
  view->OnSelectSeason();
  EXPECT_EQ(seasons, 1);
}

}  // namespace
}  // namespace Scenara::Player::UI
