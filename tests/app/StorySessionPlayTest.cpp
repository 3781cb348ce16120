// A whole story session headless against the local game server on 127.0.0.1, on the story engine,
// the in-game UI, the menus and the menu presenter: the throttled saves of taps read back from the
// save file, a premium choice refused and then bought with one charge although it is tapped twice,
// the chapter end and "continue" with the one ticket held, rebuilt from the server's save, the
// episode end with its bonus and season button, the shop opened at its ticket tab when tickets are
// short, the story's end without the season button, and the main menu's restart. Pictures of those
// moments are compared with small reference PNGs (tests/app/fixtures/expected); after an intended
// change of the look SCENARA_UPDATE_GOLDEN=1 rewrites them (look at each before committing).
#include <gtest/gtest.h>

#include "app/SessionHarness.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "ui/GoldenPicture.h"
#include "ui/menus/SeasonSelectionUI.h"
#include "ui/menus/ShopUI.h"
#include "ui/modals/MenuModalUI.h"
#include "ui/modals/ModalPrize.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::SessionHarness;
namespace fs = std::filesystem;

const fs::path kExpected = fs::path(SCENARA_SOURCE_DIR) / "tests/app/fixtures/expected";

// The dialog the menu's modal layer shows, or none.
Runtime::Object* MenuDialog(SessionHarness& h) {
  auto modal = h.menus.menu->GetModal();
  if (!modal || !modal->GetObject()) return nullptr;
  for (const auto& child : modal->GetObject()->Children())
    if (child->ActiveSelf()) return child.get();
  return nullptr;
}

std::string DialogMessage(Runtime::Object* dialog) {
  auto message = dialog ? dialog->FindChild("Message") : nullptr;
  auto text = message ? message->GetComponent<Runtime::UI::Text>() : nullptr;
  return text ? text->GetText() : "";
}

TEST(StorySessionPlay, TwoChaptersAgainstTheLocalServer) {
  SCENARA_REQUIRE_GL();
  SessionHarness h;
  const fs::path shots = fs::temp_directory_path() / "scenara-story-session";
  fs::create_directories(shots);
  auto picture = [&](const std::string& name) {
    SCOPED_TRACE(name);
    h.Frames(3);
    h.screen.Render(*device);
    const fs::path got = shots / (name + ".png");
    ASSERT_TRUE(UI::Testing::SaveReduced(*device, SessionHarness::kW, SessionHarness::kH, 2, got.string()));
    UI::Testing::ExpectLikeReference(got, kExpected / (name + ".png"));
  };
  ASSERT_TRUE(h.Login()) << h.failure;
  const int64_t account = h.Account().id;
  EXPECT_EQ(h.Account().rubies, 2);
  EXPECT_EQ(h.Account().tickets, 1);
  h.PlayFromSave();
  ASSERT_TRUE(h.Until([&] { return h.Line() == "The morning light wakes me early."; })) << h.failure;

  // Taps: the first five new positions stay in memory, the sixth writes; one more tap writes
  // 2 s (60 frames) later.
  for (int i = 1; i <= 6; ++i) {
    ASSERT_TRUE(h.TapStory()) << i;
    EXPECT_EQ(h.CommandOnDisk(), i < 6 ? "-" : "s7") << "tap " << i;
  }
  ASSERT_TRUE(h.TapStory());
  int frames = 0;
  ASSERT_TRUE(h.Until([&] { return ++frames, h.CommandOnDisk() == "ask"; }, 200));
  EXPECT_GE(frames, 55);
  EXPECT_LE(frames, 62);
  ASSERT_TRUE(h.Until([&] { return h.Choices() == 2u; }));

  // The premium choice with 2 rubies of 5: the shortage dialog, nothing bought.
  ASSERT_TRUE(h.Tap(h.ChoiceObject(0)));
  ASSERT_TRUE(h.Until([&] { return MenuDialog(h) != nullptr; }, 30));
  EXPECT_EQ(DialogMessage(MenuDialog(h)), "This choice needs more rubies.");
  picture("premium-refused");
  EXPECT_EQ(h.server->PurchasedCount(account, "sealed-letter"), 0);
  ASSERT_TRUE(h.Tap(SessionHarness::FindDeep(MenuDialog(h), "Close")));
  ASSERT_TRUE(h.Until([&] { return MenuDialog(h) == nullptr; }, 30));
  EXPECT_EQ(h.CommandOnDisk(), "ask") << "the choice did not go on";

  // With 12 rubies, tapped twice while the server holds its answer: one charge.
  h.server->AdjustBalance(account, 0, 0, 10);
  ASSERT_TRUE(h.RefreshStatus()) << h.failure;
  Local::FaultOptions slow;
  slow.rate = 1;
  slow.kinds = {Local::FaultKind::Slow};
  slow.slowMs = 400;
  h.server->SetFaults(slow);
  ASSERT_TRUE(h.Tap(h.ChoiceObject(0)));
  ASSERT_TRUE(UI::LoadingUI::IsHudWanted()) << "the purchase is outstanding";
  h.Tap(h.ChoiceObject(0));
  picture("premium-buying");
  h.server->SetFaults({});
  ASSERT_TRUE(h.Until([&] { return h.Line() == "The letter asks me to come home."; })) << h.failure;
  EXPECT_FALSE(UI::LoadingUI::IsHudWanted());
  EXPECT_EQ(h.server->PurchasedCount(account, "sealed-letter"), 1);
  EXPECT_EQ(h.Account().rubies, 7) << "charged once";
  EXPECT_EQ(h.CommandOnDisk(), "opened") << "the choice is saved at once";
  EXPECT_EQ(h.uploads, 1);
  picture("premium-bought");

  // The chapter end: the first chapter's dialog (free restart); "continue" with the one ticket.
  ASSERT_TRUE(h.TapStory());
  ASSERT_TRUE(h.Until([&] { return h.ChapterEndShown(); })) << h.failure;
  EXPECT_EQ(h.CommandOnDisk(), "end-a");
  picture("chapter-end");
  ASSERT_TRUE(h.Tap(h.Modal()._chapterEnd.Lock()->_continue.Lock().get()));
  ASSERT_TRUE(h.Until([&] { return h.Line() == "Evening falls over the harbour."; })) << h.failure;
  EXPECT_EQ(h.plays, 2);
  EXPECT_EQ(h.Account().tickets, 0) << "the next chapter cost the ticket";
  EXPECT_EQ(h.ChapterOnDisk(), "ep1-ch2") << "the server's save is stored";
  EXPECT_FALSE(h.ChapterEndShown());

  // The episode's last chapter: the ruby bonus, then the episode-end dialog with the season button.
  ASSERT_TRUE(h.TapStory());
  ASSERT_TRUE(h.TapStory());
  ASSERT_TRUE(h.Until([&] { return MenuDialog(h) != nullptr; })) << h.failure;
  EXPECT_EQ(DialogMessage(MenuDialog(h)), "You earned a ruby.");
  ASSERT_TRUE(h.Tap(MenuDialog(h)->FindChild("Buttons/OK").get()));
  h.DismissReview();
  ASSERT_TRUE(h.Until([&] { return h.GameEndShown(); }));
  EXPECT_TRUE(h.Modal()._gameEnd.Lock()->_selectSeason.Lock()->ActiveSelf());
  picture("episode-end");

  // Restarting the chapter needs a ticket: the shortage dialog leads to the shop's ticket tab.
  ASSERT_TRUE(h.Tap(h.Modal()._gameEnd.Lock()->_restartChapter.Lock().get()));
  ASSERT_TRUE(h.Until([&] { return MenuDialog(h) != nullptr; }, 30));
  ASSERT_TRUE(h.Tap(MenuDialog(h)->FindChild("Buttons/OK").get()));
  ASSERT_TRUE(h.Until([&] { return h.menus.menu->_shop.Lock()->GetObject()->ActiveInHierarchy(); }, 30));
  EXPECT_EQ(h.menus.menu->_shop.Lock()->CurrentTab(), UI::ShopTab::Tickets);
  picture("shop-tickets");
  EXPECT_EQ(h.Account().tickets, 0);
  h.menus.menu->CloseMenu();

  // The next season from the dialog's season button, then the story's end: no season button.
  ASSERT_TRUE(h.Tap(h.Modal()._gameEnd.Lock()->_selectSeason.Lock().get()));
  ASSERT_TRUE(h.Until([&] { return h.SeasonItem("ep2") != nullptr; }, 30));
  ASSERT_TRUE(h.Tap(h.SeasonItem("ep2")));
  ASSERT_TRUE(h.Until([&] { return h.plays == 3 && h.Line() == "Evening falls over the harbour."; })) << h.failure;
  EXPECT_FALSE(h.GameEndShown());
  ASSERT_TRUE(h.TapStory());
  ASSERT_TRUE(h.TapStory());
  ASSERT_TRUE(h.Until([&] { return MenuDialog(h) != nullptr; })) << h.failure;
  ASSERT_TRUE(h.Tap(MenuDialog(h)->FindChild("Buttons/OK").get()));
  h.DismissReview();
  ASSERT_TRUE(h.Until([&] { return h.GameEndShown(); }));
  EXPECT_FALSE(h.Modal()._gameEnd.Lock()->_selectSeason.Lock()->ActiveSelf());
  picture("game-end");

  // The main menu's restart: confirmed there, the episode starts again from the server's save.
  ASSERT_TRUE(h.Tap(h.menus.menu->GetObject()->FindChild("Story buttons/Menu").get()));
  ASSERT_TRUE(h.Tap(h.menus.menu->GetObject()->FindChild("Screens/Main menu/Card/Body/Buttons/BtnRestart").get()));
  ASSERT_TRUE(h.Until([&] { return MenuDialog(h) != nullptr; }, 30));
  EXPECT_EQ(DialogMessage(MenuDialog(h)), "Your progress in this episode will be reset.");
  ASSERT_TRUE(h.Tap(MenuDialog(h)->FindChild("Buttons/Confirm").get()));
  ASSERT_TRUE(h.Until([&] { return h.plays == 4 && h.Line() == "Evening falls over the harbour."; })) << h.failure;
  EXPECT_FALSE(h.GameEndShown());
  EXPECT_EQ(h.ChapterOnDisk(), "ep2-ch1");
  EXPECT_EQ(h.CommandOnDisk(), "-") << "from the episode's beginning";
  picture("restarted");
  EXPECT_TRUE(h.errors.empty()) << h.errors.front();
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
