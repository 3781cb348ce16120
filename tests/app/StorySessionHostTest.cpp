// The story host during play: premium choice prices and the gate on unpaid choices, the purchase
// through the server, the throttled save of taps and the immediate save at choices, the home
// button and the backlog pause, the back key, and the Japanese text switch.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/StoryHostRig.h"
#include "app/minigame/MinigameRegistry.h"
#include "app/minigame/RecordingMinigame.h"
#include "support/CaseName.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIController.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::HostRig;
using Runtime::CapturingLogSink;
using Runtime::LogLevel;

std::vector<LocalProduct> Products() {
  return {
      {"gem", 3, 0, 0},         // priced, not bought
      {"ruby-free", 0, 2, 0},   // no ruby price, a ticket price
      {"owned", 5, 0, 1},       // bought before
      {"gem2", 4, 0, 0},
  };
}

enum class List { Arrived, Pending, Failed };

struct PriceCase {
  const char* name;
  List list;
  const char* purchaseId;
  int price;
  bool allowed;
  friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
};

class ChoicePrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(ChoicePrice, PriceAndGate) {
  const PriceCase& c = GetParam();
  HostRig r;
  r.server.products = Products();
  r.Init();
  if (c.list == List::Arrived) {
    ASSERT_TRUE(r.server.Succeed("GetLocalProducts"));
  }
  CapturingLogSink log;
  if (c.list == List::Failed) {
    ASSERT_TRUE(r.server.Fail("GetLocalProducts", "Request error: offline"));
  }

  EXPECT_EQ(r.Callbacks().GetChoicePrice(c.purchaseId), c.price);
  if (c.price > 0) {
    EXPECT_EQ(r.menu.rubiesShown, 1) << "the shop header's ruby counter shows the price";
    EXPECT_EQ(r.menu.ticketsShown, 0);
  } else {
    EXPECT_NE(r.menu.rubiesShown, 1);
  }
  EXPECT_EQ(r.Callbacks().ConfirmChoice("choice-1", "after-choice", c.purchaseId), c.allowed);
  if (c.allowed) {
    EXPECT_EQ(r.CommandOnDisk(), "after-choice") << "written at once";
    EXPECT_EQ(r.uploads, 1);
    EXPECT_EQ(r.Metrics(), std::vector<std::string>{"choice=choice-1"});
    EXPECT_EQ(r.menu.rubiesShown, 0);
  } else {
    EXPECT_EQ(r.CommandOnDisk(), "start");
    EXPECT_EQ(r.save.GetSaveData()->commandId, "start") << "nothing saved";
    EXPECT_EQ(r.uploads, 0);
    EXPECT_TRUE(r.Metrics().empty());
  }
  if (c.list == List::Failed) {
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the premium products could not be loaded")) << "logged only";
  }
  EXPECT_TRUE(r.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChoicePrice,
    ::testing::Values(PriceCase{"NoPurchaseId", List::Arrived, "", 0, true},
                      PriceCase{"ProductNotInTheList", List::Arrived, "nope", 0, true},
                      PriceCase{"RubyPriceZeroWithTicketPrice", List::Arrived, "ruby-free", 0, true},
                      PriceCase{"BoughtBefore", List::Arrived, "owned", 0, true},
                      PriceCase{"PricedNotBought", List::Arrived, "gem", 3, false},
                      PriceCase{"ListNotArrivedYet", List::Pending, "gem", 0, true},
                      PriceCase{"ListFailed", List::Failed, "gem", 0, true}),
    Scenara::Testing::CaseName());

TEST(StorySessionHost, PurchaseChecksCurrencyChargesOnceAndUnlocks) {
  HostRig r;
  r.server.products = Products();
  r.server.status.Rubies = 7;
  r.Init();
  ASSERT_TRUE(r.server.Succeed("GetLocalProducts"));
  int purchased = 0;
  auto onPurchased = [&] { ++purchased; };

  // Too few rubies: the menu's shortage dialog, no request.
  r.menu.rubies = 2;
  r.Callbacks().PurchaseChoice("gem", onPurchased);
  EXPECT_TRUE(r.menu.Logged("CheckRequiredAssets 3 0 0 NOT_ENOUGH_RUBY_TO_CHOICE"));
  EXPECT_TRUE(r.menu.Logged("ShowNotEnoughRuby"));
  EXPECT_TRUE(r.server.Of("RequestLocalPurchase").empty());
  EXPECT_FALSE(HostRig::Hud());

  // Enough: the HUD shows until the answer; a second purchase meanwhile is ignored.
  r.menu.rubies = 10;
  r.Callbacks().PurchaseChoice("gem", onPurchased);
  EXPECT_TRUE(HostRig::Hud());
  r.Callbacks().PurchaseChoice("gem", onPurchased);
  r.Callbacks().PurchaseChoice("gem2", onPurchased);
  ASSERT_EQ(r.server.Of("RequestLocalPurchase").size(), 1u);
  EXPECT_EQ(r.server.Of("RequestLocalPurchase")[0]->arg, "gem");
  ASSERT_TRUE(r.server.Succeed("RequestLocalPurchase"));
  EXPECT_FALSE(HostRig::Hud());
  EXPECT_EQ(purchased, 1);
  ASSERT_EQ(r.statuses.size(), 1u);
  EXPECT_EQ(r.statuses[0].Rubies, 7) << "the counters change only through the server's status";
  EXPECT_EQ(r.Callbacks().GetChoicePrice("gem"), 0);
  EXPECT_TRUE(r.Callbacks().ConfirmChoice("c", "n", "gem"));
  r.Callbacks().PurchaseChoice("gem", onPurchased);  // bought: nothing to do
  EXPECT_EQ(r.server.Of("RequestLocalPurchase").size(), 1u);

  // A failure: the HUD goes, the server's message shows without a retry, nothing unlocks; the
  // player may tap again.
  r.Callbacks().PurchaseChoice("gem2", onPurchased);
  ASSERT_TRUE(r.server.Fail("RequestLocalPurchase", "Request error: refused"));
  EXPECT_FALSE(HostRig::Hud());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], (std::pair<std::string, bool>{"Request error: refused", false}));
  EXPECT_EQ(purchased, 1);
  EXPECT_EQ(r.Callbacks().GetChoicePrice("gem2"), 4);
  r.Callbacks().PurchaseChoice("gem2", onPurchased);
  EXPECT_EQ(r.server.Of("RequestLocalPurchase").size(), 3u);

  // A success whose product list still has the product unbought would make the pick buy again:
  // it is reported as a failure and the choice stays closed.
  r.server.markBought = false;
  CapturingLogSink log;
  ASSERT_TRUE(r.server.Succeed("RequestLocalPurchase"));
  EXPECT_EQ(purchased, 1);
  EXPECT_EQ(r.errors.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "without counting it as bought"));
  EXPECT_FALSE(HostRig::Hud());
}

// The in-game UI's paid pick goes through the host: the first tap buys, the pick then goes on at
// the price the host now reports, once.
TEST(StorySessionHost, PaidPickThroughTheInGameUiGoesOnOnceBought) {
  HostRig r;
  r.server.products = Products();
  r.Init();
  ASSERT_TRUE(r.server.Succeed("GetLocalProducts"));
  int chosen = 0;
  r.host->GameUI()->AddQuestion("Open the letter", "gem", [&] { ++chosen; });
  r.host->GameUI()->ProcessQuestion("gem", [&] { ++chosen; });
  EXPECT_EQ(chosen, 0);
  ASSERT_TRUE(r.server.Succeed("RequestLocalPurchase"));
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(r.server.Of("RequestLocalPurchase").size(), 1u);
}

TEST(StorySessionHost, RequestsOfAnEarlierPlayFinishAgainstIt) {
  HostRig r;
  r.server.products = Products();
  r.Init();
  ASSERT_TRUE(r.server.Succeed("GetLocalProducts"));
  int purchased = 0;
  r.Callbacks().PurchaseChoice("gem", [&] { ++purchased; });
  r.Init();  // a new play set up while the purchase is outstanding
  EXPECT_FALSE(r.host->LocalProducts()) << "a fresh context knows no products";
  ASSERT_TRUE(r.server.Succeed("RequestLocalPurchase"));
  EXPECT_EQ(purchased, 1);
  EXPECT_FALSE(r.host->LocalProducts()) << "the old answer stays with the old context";
  EXPECT_EQ(r.host->VisiblePanels().textbox, false);
}

// Taps save through the store's throttle: six new positions within 2 s write once, on the sixth;
// a single tap writes 2 s later, and the backlog buffer is written right after it; the same
// position again writes nothing.
TEST(StorySessionHost, TapsSaveOnTheThrottleSchedule) {
  HostRig r;
  r.Init();
  const auto backlogFile = r.temp.Path() / "usrdata" / "English" / "backlog";
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) r.save.Tick(0.125f);
  };
  for (int i = 1; i <= 6; ++i) {
    r.Callbacks().OnInput("t" + std::to_string(i));
    EXPECT_EQ(r.CommandOnDisk(), i < 6 ? "start" : "t6") << i;
    frames(2);  // 0.25 s between taps
  }
  EXPECT_FALSE(r.save.DelayLeft());
  frames(32);
  EXPECT_EQ(r.CommandOnDisk(), "t6");

  std::filesystem::remove(backlogFile);
  r.Callbacks().OnInput("u1");
  frames(15);
  EXPECT_EQ(r.CommandOnDisk(), "t6");
  EXPECT_FALSE(std::filesystem::exists(backlogFile));
  frames(1);
  EXPECT_EQ(r.CommandOnDisk(), "u1") << "2 s after the tap";
  EXPECT_TRUE(std::filesystem::exists(backlogFile)) << "the backlog right after the save";
  EXPECT_EQ(r.OnDisk()->variables, (SaveData::Variables{{"love", "2"}}));

  r.Callbacks().OnInput("u1");
  EXPECT_FALSE(r.save.DelayLeft()) << "the same position changes nothing";
  EXPECT_FALSE(r.save.IsPending());
}

// The home button shows while the text box, the choices or the chapter end show and the backlog
// is closed; the backlog pauses the story; a paused story hides the menu.
TEST(StorySessionHost, HomeButtonFollowsThePanelsAndTheBacklogPauses) {
  HostRig r;
  r.Init();
  EXPECT_EQ(r.menu.buttonsShown, 0) << "Init hides it";
  Engine::SetPaused(false);
  auto& cb = r.Callbacks();
  struct Step {
    const char* what;
    std::function<void()> run;
    int buttons;
    bool paused;
  };
  const Step steps[] = {
      {"text box shows", [&] { cb.NotifyTextBoxVisible(true); }, 1, false},
      {"backlog opens", [&] { cb.NotifyBacklogVisible(true); }, 0, true},
      {"choices show under it", [&] { cb.NotifyQuestionsVisible(true); }, 0, true},
      {"backlog closes", [&] { cb.NotifyBacklogVisible(false); }, 1, false},
      {"text box hides", [&] { cb.NotifyTextBoxVisible(false); }, 1, false},
      {"choices clear", [&] { cb.NotifyQuestionsVisible(false); }, 0, false},
      {"chapter end", [&] { cb.OnChapterEnd("end"); }, 1, false},
      {"backlog opens at the end", [&] { cb.NotifyBacklogVisible(true); }, 0, true},
      {"backlog closes at the end", [&] { cb.NotifyBacklogVisible(false); }, 1, false},
  };
  for (const auto& s : steps) {
    s.run();
    EXPECT_EQ(r.menu.buttonsShown, s.buttons) << s.what;
    EXPECT_EQ(Engine::IsPaused(), s.paused) << s.what;
  }
  cb.OnPausedChanged(true);
  EXPECT_EQ(r.menu.menuShown, 0);
  cb.OnPausedChanged(false);
  EXPECT_EQ(r.menu.menuShown, 1);

  // The in-game UI's backlog button with no text leaves the backlog closed.
  r.host->GameUI()->OnBacklogVisible(true);
  EXPECT_FALSE(r.host->VisiblePanels().backlog);
  EXPECT_EQ(r.menu.buttonsShown, 1);
}

struct BackCase {
  const char* name;
  bool minigame, backlog, modal;
  bool taken;
  bool minigameStopped, backlogClosed, autoOff;
  friend void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
};

class BackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKey, TakesTheFirstThingOpen) {
  const BackCase& c = GetParam();
  HostRig r;
  r.Init();
  auto game = std::make_shared<RecordingMinigame>("slot");
  MinigameRegistry::Shared().Register(game);
  if (c.minigame) MinigameRegistry::Shared().StartGame("slot", nullptr, nullptr, nullptr);
  if (c.backlog) r.Callbacks().NotifyBacklogVisible(true);
  if (c.modal) r.Modal().ShowMessage("Note", "A message", nullptr);
  Engine::SetContentFlags(true, false, false);
  r.w.Step(0.1);
  ASSERT_TRUE(r.menu.backHandler);

  EXPECT_EQ(r.menu.backHandler(), c.taken);
  EXPECT_EQ(!MinigameRegistry::Shared().IsRunning() && c.minigame, c.minigameStopped);
  EXPECT_EQ(c.backlog && !r.host->VisiblePanels().backlog, c.backlogClosed);
  if (c.backlogClosed) {
    EXPECT_FALSE(Engine::IsPaused());
  }
  EXPECT_EQ(!r.content->autoMode, c.autoOff);
  if (c.autoOff) {
    EXPECT_TRUE(r.content->tapCancelsAuto) << "the other auto-mode flags back to their start values";
    EXPECT_TRUE(r.content->keepAutoOff);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackKey,
    ::testing::Values(BackCase{"MinigameFirst", true, true, true, true, true, false, false},
                      BackCase{"ThenTheBacklog", false, true, true, true, false, true, false},
                      BackCase{"AnInGameDialogSwallowsIt", false, false, true, true, false, false, false},
                      BackCase{"ElseAutoOffAndTheExitQuestion", false, false, false, false, false, false, true}),
    Scenara::Testing::CaseName());

TEST(StorySessionHost, JapaneseTextForTheJapaneseTitleOnly) {
  {
    HostRig r;
    struct Case {
      const char* title;
      bool japanese;
    };
    for (const Case& c : {Case{"日本語", true}, Case{"English", false}, Case{"日本語 ", false}, Case{"日本語", true},
                          Case{"Русский", false}}) {
      r.host->ApplyLanguage(c.title);
      EXPECT_EQ(r.host->IsJapaneseTextShown(), c.japanese) << c.title;
      EXPECT_EQ(r.view->TextBox()->IsJapanese(), c.japanese) << c.title;
    }
  }

  // Chosen before the in-game view exists (the language comes first): applied once it does.
  HostRig early(false);
  early.host->ApplyLanguage("日本語");
  EXPECT_EQ(early.host->GameUI(), nullptr);
  early.view = UI::GameUIView::Build(early.w.world, HostRig::kW, HostRig::kH);
  early.Init();
  ASSERT_NE(early.host->GameUI(), nullptr);
  EXPECT_TRUE(early.view->TextBox()->IsJapanese());
  EXPECT_EQ(early.host->GameUI()->host, early.host->Callbacks());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
