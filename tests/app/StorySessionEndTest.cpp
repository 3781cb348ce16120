// The story host at chapter ends: the report to the server with its retry, the bonus, the choice
// between the chapter-end, episode-end and story-end dialogs (with the review prompt and the
// attribution events), the ticket checks and confirmations of the dialogs' actions, and the
// requests that store the server's save and rebuild play from it (next chapter, restarts, the
// episode reset, the script's chapter jump and the main menu's restart).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/StoryHostRig.h"
#include "runtime/core/Object.h"
#include "support/CaseName.h"
#include "ui/i18n/I18nText.h"

namespace Scenara::Player::DramaApp {
namespace {

using Testing::HostRig;
using Testing::MakeSave;

// A rig whose save is at the given position and whose chapter end has been reported and answered.
struct EndRig : HostRig {
  EndRig(const std::string& episode, const std::string& chapter, bool answerEnd = true) {
    // The texts of the confirmation keys name their key, so the lines show which were asked.
    UI::I18nText::SetI18N(std::map<std::string, std::string>{{"RESTART_EPISODE", "t:RESTART_EPISODE"},
                                                             {"RESTART_CONFIRM_MESSAGE", "t:RESTART_CONFIRM_MESSAGE"},
                                                             {"RESTART_FINAL_CHAPTER", "t:RESTART_FINAL_CHAPTER"},
                                                             {"RESTART_CHAPTER", "t:RESTART_CHAPTER"},
                                                             {"RESTART_FROM_FIRST", "t:RESTART_FROM_FIRST"}});
    save.SetSaveData(MakeSave(episode, chapter, "start"));
    Init();
    server.Succeed("GetLocalProducts");
    server.status.Tickets = 3;
    server.nextSave = MakeSave("ep-next", "ch-next", "from-server");
    Callbacks().OnChapterEnd("chapter-end-cmd");
    if (answerEnd) {
      server.Succeed("EndChapter");
      w.Step(0.1);
    }
  }
  std::shared_ptr<Runtime::Object> Button(Runtime::Handle<Runtime::Object> h) { return h.Lock(); }
  bool Active(Runtime::Handle<Runtime::Object> h) {
    auto o = h.Lock();
    return o && o->ActiveInHierarchy();
  }
};

enum class Menu { ChapterEnd, EpisodeEnd, GameEnd };

struct DecisionCase {
  const char* name;
  const char* episode;
  const char* chapter;
  Menu menu;
  bool freeRestart;  // chapter end only
  bool review;
  const char* attribution;
  friend void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }
};

class ChapterEndDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(ChapterEndDecision, ShowsTheRightDialog) {
  const DecisionCase& c = GetParam();
  EndRig r(c.episode, c.chapter, false);
  // The save is written at once with the chapter end's command, and the server is told.
  EXPECT_EQ(r.CommandOnDisk(), "chapter-end-cmd");
  ASSERT_EQ(r.server.Of("EndChapter").size(), 1u);
  EXPECT_EQ(r.server.Of("EndChapter")[0]->save->commandId, "chapter-end-cmd");
  EXPECT_TRUE(HostRig::Hud());
  EXPECT_TRUE(r.host->VisiblePanels().chapterEnd);
  EXPECT_EQ(r.menu.buttonsShown, 1);
  r.server.Succeed("EndChapter");
  r.w.Step(0.1);
  EXPECT_FALSE(HostRig::Hud());

  EXPECT_EQ(r.ChapterEndShown(), c.menu == Menu::ChapterEnd);
  EXPECT_EQ(r.GameEndShown(), c.menu != Menu::ChapterEnd);
  if (c.menu == Menu::ChapterEnd) {
    auto view = r.Modal()._chapterEnd.Lock();
    EXPECT_EQ(r.Active(view->_restartFree), c.freeRestart);
    EXPECT_EQ(r.Active(view->_restartTicket), !c.freeRestart);
  } else {
    EXPECT_EQ(r.Active(r.Modal()._gameEnd.Lock()->_selectSeason), c.menu == Menu::EpisodeEnd);
  }
  EXPECT_EQ(r.menu.Logged("ShowReview"), c.review);
  EXPECT_EQ(r.Attribution(), std::vector<std::string>{c.attribution});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChapterEndDecision,
    ::testing::Values(
        DecisionCase{"FirstChapter", "ep1", "ep1-c1", Menu::ChapterEnd, true, false, "g_chapter_completed chapterid=1"},
        DecisionCase{"MiddleChapter", "ep1", "ep1-c2", Menu::ChapterEnd, false, false, "g_chapter_completed chapterid=2"},
        DecisionCase{"FirstChapterOfALaterEpisode", "ep2", "ep2-c1", Menu::ChapterEnd, true, false,
                     "g_chapter_completed chapterid=1"},
        DecisionCase{"LastChapterOfAnEpisode", "ep1", "ep1-c3", Menu::EpisodeEnd, false, true,
                     "g_episode_completed episodeid=1"},
        DecisionCase{"LastChapterOfTheStory", "ep2", "ep2-c2", Menu::GameEnd, false, true,
                     "g_episode_completed episodeid=2"},
        DecisionCase{"UnknownEpisode", "ep9", "ep9-c1", Menu::EpisodeEnd, false, true,
                     "g_episode_completed episodeid=0"}),
    Scenara::Testing::CaseName());

// Guards on the story index: an episode without chapters ends at its last chapter, a story
// without episodes is at its last episode.
TEST(StorySessionEnd, EmptyEpisodesAndStoriesEndThere) {
  {
    HostRig r;
    r.drama = Testing::MakeDrama({{"ep1", {}}, {"ep2", {"ep2-c1"}}});
    r.save.SetSaveData(MakeSave("ep1", "ep1-c1", "s"));
    r.Init();
    r.Callbacks().OnChapterEnd("end");
    r.server.Succeed("EndChapter");
    r.w.Step(0.1);
    EXPECT_TRUE(r.GameEndShown());
    EXPECT_TRUE(r.Modal()._gameEnd.Lock()->_selectSeason.Lock()->ActiveSelf()) << "not the last episode";
  }
  HostRig r;
  r.drama = Testing::MakeDrama({});
  r.Init();
  r.Callbacks().OnChapterEnd("end");
  r.server.Succeed("EndChapter");
  r.w.Step(0.1);
  EXPECT_TRUE(r.GameEndShown());
  EXPECT_FALSE(r.Modal()._gameEnd.Lock()->_selectSeason.Lock()->ActiveSelf());
}

TEST(StorySessionEnd, BonusThenDecisionAndTheCounters) {
  struct Case {
    int tickets, rubies;
    int rubiesShown;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 0}, Case{0, 3, 1}}) {
    EndRig r("ep1", "ep1-c2", false);
    r.menu.holdBonus = true;
    r.server.bonus.Tickets = c.tickets;
    r.server.bonus.Rubies = c.rubies;
    r.server.status.Rubies = 42;
    r.server.Succeed("EndChapter");
    EXPECT_EQ(r.menu.rubiesShown, c.rubiesShown);
    EXPECT_EQ(r.menu.ticketsShown, 1);
    ASSERT_EQ(r.statuses.size(), 1u);
    EXPECT_EQ(r.statuses[0].Rubies, 42);
    EXPECT_TRUE(r.menu.Logged("PresentEpisodeBonus " + std::to_string(c.tickets) + " " + std::to_string(c.rubies)));
    r.w.Step(0.1);
    EXPECT_FALSE(r.ChapterEndShown()) << "the dialog waits for the bonus";
    r.menu.pendingBonus();
    r.w.Step(0.1);
    EXPECT_TRUE(r.ChapterEndShown());
  }
}

// A failed chapter end leaves the HUD up; closing the error dialog reports it again, as often as
// it fails.
TEST(StorySessionEnd, FailedChapterEndRetriesFromTheErrorDialog) {
  EndRig r("ep1", "ep1-c2", false);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(r.server.Fail("EndChapter", "Request error: timeout"));
    EXPECT_TRUE(HostRig::Hud());
    ASSERT_EQ(r.errors.size(), static_cast<size_t>(attempt));
    EXPECT_TRUE(r.errors.back().second) << "with a retry";
    EXPECT_EQ(r.CommandOnDisk(), "chapter-end-cmd") << "the save already points at the end";
    r.retry();
    EXPECT_EQ(r.server.Of("EndChapter").size(), static_cast<size_t>(attempt + 1));
  }
  r.Callbacks().OnChapterEnd("chapter-end-cmd");  // reached again meanwhile: one report at a time
  EXPECT_EQ(r.server.Of("EndChapter").size(), 4u);
  r.server.Succeed("EndChapter");
  r.w.Step(0.1);
  EXPECT_TRUE(r.ChapterEndShown());
  EXPECT_FALSE(HostRig::Hud());
}

enum class Button { RestartFree, RestartTicket, Continue, RestartChapter, RestartEpisode };

struct ActionCase {
  const char* name;
  const char* episode;
  const char* chapter;
  Button button;
  int tickets;
  const char* confirmation;  // none: no question
  const char* op;
  bool statusRefreshed;
  friend void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }
};

class EndDialogAction : public ::testing::TestWithParam<ActionCase> {};

void Press(EndRig& r, Button b) {
  auto chapterEnd = r.Modal()._chapterEnd.Lock();
  auto gameEnd = r.Modal()._gameEnd.Lock();
  switch (b) {
    case Button::RestartFree:
    case Button::RestartTicket:
      chapterEnd->OnRestart();
      break;
    case Button::Continue:
      chapterEnd->OnContinue();
      break;
    case Button::RestartChapter:
      gameEnd->OnRestartChapter();
      break;
    case Button::RestartEpisode:
      gameEnd->OnRestartEpisode();
      break;
  }
}

TEST_P(EndDialogAction, TicketsConfirmationRequestAndPlayFromTheNewSave) {
  const ActionCase& c = GetParam();
  const std::string check = "CheckRequiredAssets 0 " + std::to_string(c.tickets) + " 0 -";
  const std::string question = c.confirmation ? std::string("AskConfirmation ") + c.confirmation : "";

  // Too few tickets: the shortage dialog, no question, no request. Declining: no request.
  {
    EndRig r(c.episode, c.chapter);
    r.menu.tickets = std::max(c.tickets - 1, 0);
    Press(r, c.button);
    EXPECT_TRUE(r.menu.Logged(check));
    if (c.tickets > 0) {
      EXPECT_TRUE(r.menu.Logged("ShowNotEnoughTicket"));
      EXPECT_TRUE(r.menu.Starting("AskConfirmation").empty());
      EXPECT_TRUE(r.server.Of(c.op).empty());
    }
    if (c.confirmation) {
      r.menu.tickets = c.tickets;
      Press(r, c.button);
      r.menu.Confirm(false);
      EXPECT_TRUE(r.server.Of(c.op).empty());
      EXPECT_TRUE(r.ChapterEndShown() || r.GameEndShown()) << "the dialog stays";
    }
  }

  EndRig r(c.episode, c.chapter);
  std::filesystem::path backlogFile = r.temp.Path() / "usrdata" / "English" / "backlog";
  Press(r, c.button);
  EXPECT_EQ(r.menu.Starting("CheckRequiredAssets"), std::vector<std::string>{check});
  if (c.confirmation) {
    EXPECT_EQ(r.menu.Starting("AskConfirmation"), std::vector<std::string>{question});
    EXPECT_TRUE(r.server.Of(c.op).empty()) << "not before the answer";
    r.menu.Confirm(true);
  } else {
    EXPECT_TRUE(r.menu.Starting("AskConfirmation").empty());
  }
  ASSERT_EQ(r.server.Of(c.op).size(), 1u);
  EXPECT_EQ(r.server.Of(c.op)[0]->save->commandId, "chapter-end-cmd");
  EXPECT_TRUE(HostRig::Hud());
  EXPECT_FALSE(r.host->VisiblePanels().chapterEnd);
  Press(r, c.button);  // a second tap while the request runs
  r.menu.Confirm(true);
  EXPECT_EQ(r.server.Of(c.op).size(), 1u) << "one request at a time";

  ASSERT_TRUE(r.server.Succeed(c.op));
  r.w.Step(0.1);
  EXPECT_FALSE(HostRig::Hud());
  EXPECT_EQ(r.statuses.size(), c.statusRefreshed ? 2u : 1u) << "the chapter end's status, then the reply's";
  EXPECT_EQ(r.CommandOnDisk(), "from-server") << "the server's save is stored";
  EXPECT_EQ(r.OnDisk()->chapterId, "ch-next");
  EXPECT_TRUE(std::filesystem::exists(backlogFile));
  EXPECT_TRUE(r.backlog->GetText().empty()) << "the backlog is emptied";
  EXPECT_FALSE(r.ChapterEndShown());
  EXPECT_FALSE(r.GameEndShown());
  EXPECT_EQ(r.plays, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndDialogAction,
    ::testing::Values(
        ActionCase{"FreeRestartOfAFirstChapter", "ep1", "ep1-c1", Button::RestartFree, 0,
                   "t:RESTART_EPISODE|t:RESTART_CONFIRM_MESSAGE", "RestartChapter", true},
        ActionCase{"TicketRestart", "ep1", "ep1-c2", Button::RestartTicket, 1,
                   "t:RESTART_EPISODE|t:RESTART_CONFIRM_MESSAGE", "RestartChapter", true},
        ActionCase{"NextChapter", "ep1", "ep1-c2", Button::Continue, 1, nullptr, "NextChapter", true},
        ActionCase{"NextChapterFromAFirstChapter", "ep1", "ep1-c1", Button::Continue, 1, nullptr, "NextChapter", true},
        ActionCase{"RestartTheFinalChapter", "ep1", "ep1-c3", Button::RestartChapter, 1,
                   "t:RESTART_EPISODE|t:RESTART_FINAL_CHAPTER", "RestartChapter", true},
        ActionCase{"RestartTheEpisode", "ep2", "ep2-c2", Button::RestartEpisode, 1,
                   "t:RESTART_CHAPTER|t:RESTART_FROM_FIRST", "ResetGameProgress", false}),
    Scenara::Testing::CaseName());

// A failed request leaves the dialog open with the HUD hidden and the chapter end counted as not
// shown; the player may tap again.
TEST(StorySessionEnd, FailedRequestKeepsTheDialog) {
  EndRig r("ep1", "ep1-c2");
  r.Modal()._chapterEnd.Lock()->OnContinue();
  ASSERT_TRUE(r.server.Fail("NextChapter", "Request error: 500"));
  r.w.Step(0.1);
  EXPECT_FALSE(HostRig::Hud());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_FALSE(r.errors[0].second) << "no retry";
  EXPECT_TRUE(r.ChapterEndShown());
  EXPECT_FALSE(r.host->VisiblePanels().chapterEnd);
  EXPECT_EQ(r.CommandOnDisk(), "chapter-end-cmd") << "the local save survives";
  EXPECT_EQ(r.plays, 0);
  r.Modal()._chapterEnd.Lock()->OnContinue();
  EXPECT_EQ(r.server.Of("NextChapter").size(), 2u);

  // An answer without a save moves nothing.
  r.server.nextSave = nullptr;
  ASSERT_TRUE(r.server.Succeed("NextChapter"));
  EXPECT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.plays, 0);
  EXPECT_EQ(r.CommandOnDisk(), "chapter-end-cmd");
  EXPECT_FALSE(HostRig::Hud());
}

TEST(StorySessionEnd, OtherButtonsOfTheDialogs) {
  {
    EndRig r("ep1", "ep1-c2");
    r.Modal()._chapterEnd.Lock()->OnDramaList();
    EXPECT_TRUE(r.menu.Logged("OpenAppList"));
    EXPECT_EQ(r.Metrics(), std::vector<std::string>{"click=ch_end_url"});
  }
  EndRig r("ep1", "ep1-c3");
  r.Modal()._gameEnd.Lock()->OnSelectSeason();
  EXPECT_TRUE(r.menu.Logged("OpenSeasonSelection 1"));
  r.Modal()._gameEnd.Lock()->OnDramaList();
  EXPECT_EQ(r.Metrics(), std::vector<std::string>{"click=dr_end_url"});
  r.w.Step(0.1);
  EXPECT_TRUE(r.GameEndShown()) << "both leave the dialog open";
  EXPECT_TRUE(r.server.Of("RestartChapter").empty());
}

// The script's chapter jump and the main menu's restart go the same way: the HUD, the request,
// the server's save stored, the backlog emptied, play rebuilt. The reset answers no status, so
// the counters stay.
TEST(StorySessionEnd, ChapterJumpAndMainMenuRestart) {
  struct Case {
    const char* name;
    std::function<void(HostRig&)> start;
    const char* op;
    const char* arg;
    size_t statuses;
  };
  const Case cases[] = {
      {"jump", [](HostRig& r) { r.Callbacks().OnJumpToChapter("jump-cmd", "ep2-c1"); }, "JumpToChapter", "ep2-c1", 1},
      {"restart", [](HostRig& r) { r.menu.resetProgress(); }, "ResetGameProgress", "", 0},
  };
  for (const Case& c : cases) {
    HostRig r;
    r.Init();
    r.server.nextSave = MakeSave("ep2", "ep2-c1", "from-server");
    ASSERT_TRUE(r.menu.resetProgress) << "Init sets the menu's restart";
    c.start(r);
    EXPECT_TRUE(HostRig::Hud()) << c.name;
    c.start(r);
    ASSERT_EQ(r.server.Of(c.op).size(), 1u) << c.name << ": one at a time";
    EXPECT_EQ(r.server.Of(c.op)[0]->arg, c.arg);
    ASSERT_TRUE(r.server.Fail(c.op, "Request error: offline"));
    EXPECT_FALSE(HostRig::Hud());
    EXPECT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.plays, 0);
    c.start(r);
    ASSERT_TRUE(r.server.Succeed(c.op));
    EXPECT_EQ(r.statuses.size(), c.statuses) << c.name;
    EXPECT_EQ(r.CommandOnDisk(), "from-server") << c.name;
    EXPECT_EQ(r.plays, 1) << c.name;
  }
}

// A server that answers at once: the jump's answer rebuilds play (a new Init replacing the host
// object) while the host object's call is still on the stack.
TEST(StorySessionEnd, AnswerAtOnceRebuildsPlayWithinTheHostCall) {
  HostRig r;
  r.server.answerAtOnce = true;
  r.server.nextSave = MakeSave("ep2", "ep2-c1", "from-server");
  r.onPlay = [&] { r.Init(); };
  r.Init();
  PlayerHostCallbacks* first = r.host->Callbacks();
  r.Callbacks().OnJumpToChapter("jump-cmd", "ep2-c1");
  EXPECT_EQ(r.plays, 1);
  EXPECT_NE(r.host->Callbacks(), first);
  EXPECT_EQ(Content::Host(), r.host->Callbacks());
  EXPECT_EQ(r.CommandOnDisk(), "from-server");
  EXPECT_FALSE(HostRig::Hud());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
