// The account flow: login, the ticket refill routine and its notification, the weekly reminder,
// the save upload rules and the pause and resume handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppFlowRig.h"
#include "app/minigame/MinigameRegistry.h"
#include "runtime/core/AppTranscript.h"
#include "runtime/core/Time.h"
#include "support/CaseName.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

TEST(AppAccountFlowTest, RefillWaitsShortenAsTheDueTimeNears) {
  // Due in 250 s: a tenth of what remains while more than 100 s remain, then half seconds.
  std::vector<double> waits;
  double remaining = 250;
  // The cap of 20 ends the loop long before the due time: from 99 s on, half-second steps would
  // add about two hundred more.
  while (remaining > 0 && waits.size() < 20) {
    const double wait = AppAccountFlow::RefillWaitSeconds(static_cast<int64_t>(std::ceil(remaining)));
    waits.push_back(wait);
    remaining -= wait;
  }
  // Tenths are cut to whole seconds: 250 gives 25, the 225 left gives 22, the 203 left gives 20.
  // The first nine waits add up to 151, which leaves 99 and brings the half-second waits.
  const std::vector<double> expected = {25, 22, 20, 18, 16, 14, 13, 12, 11, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  EXPECT_EQ(waits, expected);
  EXPECT_EQ(AppAccountFlow::RefillWaitSeconds(101), 10);
  EXPECT_EQ(AppAccountFlow::RefillWaitSeconds(100), 0.5);
  EXPECT_EQ(AppAccountFlow::RefillWaitSeconds(1), 0.5);
}

TEST(AppAccountFlowTest, RefillDueIn250SecondsSendsOneRequestWithinHalfASecondOfTheDueTime) {
  FlowRig rig;
  const int64_t start = AppAccountFlow::NowUnixSeconds();
  UserStatus status;
  status.FreeTicketTimeStamp = static_cast<int32_t>(start + 250);
  rig.account->UpdateUserStatus(status, nullptr);
  ASSERT_TRUE(rig.account->IsRefillRunning());
  // The notice is set for the due time.
  ASSERT_EQ(rig.notices->scheduled.count(AppAccountFlow::kTicketNotificationId), 1u);
  EXPECT_EQ(rig.notices->scheduled[AppAccountFlow::kTicketNotificationId].title, "Ticket");

  double sentAt = -1;
  // At most 2600 steps of 0.1 s, 260 s of game time, so a request that never goes out ends in a
  // failed assertion and not in an endless loop.
  for (int frame = 0; frame < 260 * 10 && sentAt < 0; ++frame) {
    rig.w.Step(0.1);
    if (rig.server.Count("RequestTicketRefill") > 0) sentAt = Runtime::Time::UtcNowSeconds() - start;
  }
  ASSERT_GE(sentAt, 250.0);
  // The slack is one last half-second wait plus one 0.1 s step, because the request is noticed
  // only after the step that sent it.
  EXPECT_LE(sentAt, 250.6);
  EXPECT_FALSE(rig.account->IsRefillRunning());
  rig.w.Run(5, 0.1);
  EXPECT_EQ(rig.server.Count("RequestTicketRefill"), 1u);

  // The answer's status starts the timer for the next ticket; a failed request leaves it off.
  rig.server.status.FreeTicketTimeStamp = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + 30);
  // The fake reads its status when it answers, so the new due time has to be in place before this
  // call.
  rig.server.Succeed("RequestTicketRefill");
  EXPECT_TRUE(rig.account->IsRefillRunning());
  EXPECT_TRUE(rig.menu.Logged("UpdateStatus 0 0 0"));
  rig.w.Run(31, 0.25);
  ASSERT_EQ(rig.server.Count("RequestTicketRefill"), 2u);
  rig.server.Fail("RequestTicketRefill");
  EXPECT_FALSE(rig.account->IsRefillRunning());
}

TEST(AppAccountFlowTest, RefillAlreadyDueIsRequestedAtOnceWithoutANotice) {
  FlowRig rig;
  UserStatus status;
  // Five seconds overdue leaves nothing to wait for: the request goes out inside the call, before
  // any frame is stepped.
  status.FreeTicketTimeStamp = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() - 5);
  rig.account->UpdateRefillTimers(status);
  EXPECT_EQ(rig.server.Count("RequestTicketRefill"), 1u);
  EXPECT_TRUE(rig.notices->sent.empty());

  // None pending: no routine, no request.
  status.FreeTicketTimeStamp = 0;
  // Zero stands for no ticket pending. Read as a time it would be long past and send a request at
  // once; the count below stays at the one from before.
  rig.account->UpdateRefillTimers(status);
  EXPECT_FALSE(rig.account->IsRefillRunning());
  EXPECT_EQ(rig.server.Count("RequestTicketRefill"), 1u);
}

TEST(AppAccountFlowTest, ANewStatusReplacesTheRunningRefill) {
  FlowRig rig;
  UserStatus status;
  status.FreeTicketTimeStamp = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + 10);
  rig.account->UpdateRefillTimers(status);
  status.FreeTicketTimeStamp = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + 1000);
  rig.account->UpdateRefillTimers(status);
  // Twenty seconds pass the first due time of 10 s. A routine left over from the first status
  // would have sent its request by now, while the one for 1000 s is still waiting.
  rig.w.Run(20, 0.5);
  EXPECT_EQ(rig.server.Count("RequestTicketRefill"), 0u);
  EXPECT_TRUE(rig.account->IsRefillRunning());
}

struct NoticeKeysCase {
  const char* name;
  std::vector<std::string> missing;
  bool ticketScheduled, reminderScheduled;
  friend void PrintTo(const NoticeKeysCase& c, std::ostream* os) { *os << c.name; }
};

class NotificationKeysTest : public ::testing::TestWithParam<NoticeKeysCase> {};

TEST_P(NotificationKeysTest, SchedulesOnlyWithBothTextsAndAlwaysCancelsTheOld) {
  const auto& c = GetParam();
  FlowRig rig;
  std::map<std::string, std::string> texts = {{"TICKET_REFILL_TITLE", "T"},
                                              {"TICKET_REFILL_MESSAGE", "M"},
                                              {"REMIND_USER_IN_A_WEEK_TITLE", "RT"},
                                              {"REMIND_USER_IN_A_WEEK", "RM"}};
  for (const auto& k : c.missing) texts.erase(k);
  // The table must be set before the login, because both notices are scheduled inside that call.
  UI::I18nText::SetI18N(texts);
  rig.server.status.FreeTicketTimeStamp = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + 3600);
  rig.server.answerAtOnce = true;
  int logins = 0;
  rig.account->Login("com.scenara.test", [&](auto, auto, auto, auto) { ++logins; });
  EXPECT_EQ(logins, 1);

  const auto& cancelled = rig.notices->cancelled;
  // One cancellation for each id in every case, also where a text is missing: the old notice goes
  // even when no new one replaces it.
  EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), AppAccountFlow::kTicketNotificationId), 1);
  EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), AppAccountFlow::kWeeklyReminderId), 1);
  EXPECT_EQ(rig.notices->scheduled.count(AppAccountFlow::kTicketNotificationId) == 1, c.ticketScheduled);
  EXPECT_EQ(rig.notices->scheduled.count(AppAccountFlow::kWeeklyReminderId) == 1, c.reminderScheduled);
  if (c.reminderScheduled) {
    const auto& n = rig.notices->scheduled[AppAccountFlow::kWeeklyReminderId];
    EXPECT_EQ(n.title, "RT");
    EXPECT_EQ(n.text, "RM");
  }
}

// Each case after the first takes out one text. It costs only the notice it belongs to, so the
// ticket notice and the reminder do not depend on each other's texts.
INSTANTIATE_TEST_SUITE_P(
    Keys, NotificationKeysTest,
    ::testing::Values(NoticeKeysCase{"AllPresent", {}, true, true},
                      NoticeKeysCase{"NoTicketTitle", {"TICKET_REFILL_TITLE"}, false, true},
                      NoticeKeysCase{"NoTicketMessage", {"TICKET_REFILL_MESSAGE"}, false, true},
                      NoticeKeysCase{"NoReminderTitle", {"REMIND_USER_IN_A_WEEK_TITLE"}, true, false},
                      NoticeKeysCase{"NoReminderText", {"REMIND_USER_IN_A_WEEK"}, true, false}),
    Scenara::Testing::CaseName());

TEST(AppAccountFlowTest, TicketNoticeNeedsAtLeastOneSecond) {
  FlowRig rig;
  // With 0 s the call does not even cancel, so a notice already set would stay; 90 s goes through
  // to sending.
  rig.account->ScheduleTicketNotification(0);
  EXPECT_TRUE(rig.notices->cancelled.empty());
  rig.account->ScheduleTicketNotification(90);
  ASSERT_EQ(rig.notices->sent.size(), 1u);
}

TEST(AppAccountFlowTest, LoginClearsUploadsAndRetriesThroughTheErrorModal) {
  FlowRig rig;
  // Turned on first so that the check below shows the login itself turning uploads off, and doing
  // so before the server has answered.
  rig.account->SetUploadsEnabled(true);
  int logins = 0;
  UserStatus got;
  rig.server.status.Points = 7;
  rig.account->Login("com.scenara.test", [&](auto, auto, auto, UserStatus s) {
    ++logins;
    got = s;
  });
  EXPECT_FALSE(rig.account->UploadsEnabled());
  ASSERT_EQ(rig.server.Count("Login"), 1u);
  rig.server.Fail("Login", "NETWORK_TIMEOUT");
  ASSERT_EQ(rig.errors, std::vector<std::string>{"NETWORK_TIMEOUT"});
  EXPECT_EQ(rig.server.Count("Login"), 1u);  // nothing until the modal closes
  // Closing the modal is what sends the login again. The caller's callback sees neither the
  // failure nor the retry: it runs once, with the status of the login that succeeded.
  rig.CloseError();
  ASSERT_EQ(rig.server.Count("Login"), 2u);
  rig.server.Succeed("Login");
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(got.Points, 7);
  EXPECT_EQ(rig.errors.size(), 1u);
}

TEST(AppAccountFlowTest, StatusReachesTheMinigamesAndTheMenuAndNoneDoesNothing) {
  FlowRig rig;
  UserStatus s;
  s.Points = 42;
  s.Tickets = 3;
  s.Rubies = 9;
  int done = 0;
  rig.account->UpdateUserStatus(s, [&] { ++done; });
  EXPECT_EQ(MinigameRegistry::Shared().Points(), 42);
  EXPECT_TRUE(rig.menu.Logged("UpdateStatus 42 3 9"));
  EXPECT_EQ(done, 1);
  // Without a status the callback is dropped as well, so a caller must not rely on it to continue;
  // the menu log keeps its single line.
  rig.account->UpdateUserStatus(std::nullopt, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rig.menu.log.size(), 1u);
}

TEST(AppAccountFlowTest, AnUnchangedSaveIsUploadedOnce) {
  FlowRig rig;
  rig.OpenSave();
  rig.account->SetUploadsEnabled(true);
  rig.server.answerAtOnce = true;
  int finished = 0;
  // The first upload is answered at once and its copy kept. The second finds the save equal to
  // that copy, sends nothing and still runs the callback, so a caller waiting for it goes on.
  rig.account->UploadSave([&] { ++finished; }, true);
  rig.account->UploadSave([&] { ++finished; }, true);
  EXPECT_EQ(rig.server.Count("SaveGameProgress"), 1u);
  EXPECT_EQ(finished, 2);
  ASSERT_TRUE(rig.account->LastUploadedSave());
  EXPECT_EQ(rig.account->LastUploadedSave()->commandId, "c1");

  // The player moves on: the next upload goes out; the copy kept is the one sent.
  rig.save.SetCommandId(std::string("c2"), false);
  rig.account->UploadSave(nullptr, true);
  ASSERT_EQ(rig.server.Count("SaveGameProgress"), 2u);
  EXPECT_EQ(rig.server.Last("SaveGameProgress")->save->commandId, "c2");
  // Only the live save changes here. If the flow kept that object and not a copy, the two would
  // always be equal and later changes would never be uploaded.
  rig.save.SetCommandId(std::string("c3"), false);
  EXPECT_EQ(rig.account->LastUploadedSave()->commandId, "c2");
}

struct UploadGateCase {
  const char* name;
  bool opened;
  std::optional<std::string> nick;
  bool enabled;
  bool sends;
  friend void PrintTo(const UploadGateCase& c, std::ostream* os) { *os << c.name; }
};

class UploadGateTest : public ::testing::TestWithParam<UploadGateCase> {};

TEST_P(UploadGateTest, UploadsNeedASaveANicknameAndUploadsEnabled) {
  const auto& c = GetParam();
  FlowRig rig;
  if (c.opened) rig.OpenSave(c.nick);
  rig.account->SetUploadsEnabled(c.enabled);
  int finished = 0;
  // The fake leaves the request open, so an upload that was sent has not run the callback yet;
  // that is how the two outcomes are told apart below.
  rig.account->UploadSave([&] { ++finished; }, true);
  EXPECT_EQ(rig.server.Count("SaveGameProgress"), c.sends ? 1u : 0u);
  EXPECT_EQ(finished, c.sends ? 0 : 1);  // at once when nothing is sent
}

INSTANTIATE_TEST_SUITE_P(Gates, UploadGateTest,
                         ::testing::Values(UploadGateCase{"Sends", true, "Ann", true, true},
                                           UploadGateCase{"EmptyNameCountsAsSet", true, "", true, true},
                                           UploadGateCase{"NoNickname", true, std::nullopt, true, false},
                                           UploadGateCase{"UploadsDisabled", true, "Ann", false, false},
                                           UploadGateCase{"NoSaveStore", false, "Ann", true, false}),
                         Scenara::Testing::CaseName());

TEST(AppAccountFlowTest, TranscriptHasEachStatusAndEachUpload) {
  FlowRig rig;
  std::vector<std::string> events;
  // The sink is shared by the whole program and holds references to this test's locals, so it must
  // be taken out again before the test returns.
  Runtime::AppTranscript::SetSink([&](const Runtime::AppEvent& e) {
    std::string line = e.kind;
    // Event values are variants. Strings and 64-bit integers are written out and other types
    // skipped, which gives lines such as status points=3 tickets=2 rubies=1.
    if (const auto* v = std::get_if<std::string>(&e.value)) line += " " + *v;
    for (const auto& [name, value] : e.fields) {
      if (const auto* s = std::get_if<std::string>(&value)) line += " " + name + "=" + *s;
      if (const auto* n = std::get_if<int64_t>(&value)) line += " " + name + "=" + std::to_string(*n);
    }
    events.push_back(line);
  });
  rig.server.answerAtOnce = true;
  rig.server.status.Points = 3;
  rig.server.status.Tickets = 2;
  rig.server.status.Rubies = 1;
  rig.account->Login("com.scenara.test", nullptr);
  rig.account->UpdateUserStatus(rig.server.status, nullptr);
  rig.OpenSave();
  rig.account->SetUploadsEnabled(true);
  rig.account->UploadSave(nullptr, false);
  rig.account->UploadSave(nullptr, false);  // unchanged: not sent, not recorded
  EXPECT_EQ(events, (std::vector<std::string>{
                        "status points=3 tickets=2 rubies=1",
                        "save upload drama=com.scenara.test episode=ep1 chapter=ep1-c1 command=c1"}));
  Runtime::AppTranscript::SetSink(nullptr);
}

TEST(AppAccountFlowTest, FailedUploadShowsTheModalOnlyWhenAsked) {
  FlowRig rig;
  rig.OpenSave();
  rig.account->SetUploadsEnabled(true);
  int finished = 0;
  rig.account->UploadSave([&] { ++finished; }, true);
  rig.server.Fail("SaveGameProgress", "SAVE_ERROR");
  ASSERT_EQ(rig.errors, std::vector<std::string>{"SAVE_ERROR"});
  EXPECT_EQ(finished, 0);
  rig.CloseError();
  EXPECT_EQ(finished, 1);
  // A failed upload is not kept as the last one, so the same unchanged save can be sent again
  // right below.
  EXPECT_FALSE(rig.account->LastUploadedSave());

  rig.account->UploadSave([&] { ++finished; }, false);
  // The first call is already answered, so this fails the second. Without the modal the callback
  // runs at once and the error list stays at one.
  rig.server.Fail("SaveGameProgress", "SAVE_ERROR");
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(rig.errors.size(), 1u);
}

TEST(AppAccountFlowTest, PauseAndResumeLogCodes) {
  FlowRig rig;
  // Before the local save exists.
  rig.account->ProcessApplicationPause(true);
  EXPECT_EQ(FlowRig::Suspend(), "pn");
  rig.account->ProcessApplicationPause(false);
  EXPECT_EQ(FlowRig::Suspend(), "");
  EXPECT_EQ(rig.server.calls.size(), 0u);

  rig.OpenSave();
  rig.account->SetUploadsEnabled(true);
  rig.account->ProcessApplicationPause(true);
  // The upload goes out while the entry reads "ps"; afterwards it reads "pe".
  ASSERT_EQ(rig.server.Count("SaveGameProgress"), 1u);
  // The request is still unanswered here: the entry changes once the upload has been handed over,
  // without waiting for the server.
  EXPECT_EQ(FlowRig::Suspend(), "pe");
  EXPECT_TRUE(rig.menu.appPaused);
  rig.account->ProcessApplicationPause(false);
  EXPECT_EQ(FlowRig::Suspend(), "");
  EXPECT_FALSE(rig.menu.appPaused);
  EXPECT_EQ(rig.server.Count("GetUserStatus"), 1u);
}

TEST(AppAccountFlowTest, PauseUploadsWhenMoreThanFiveMinutesPassedSinceTheLastUpload) {
  FlowRig rig;
  rig.OpenSave();
  rig.account->SetUploadsEnabled(true);
  rig.server.answerAtOnce = true;
  rig.account->ProcessApplicationPause(true);  // never uploaded: due
  EXPECT_EQ(rig.server.Count("SaveGameProgress"), 1u);
  // The save has to differ, or the rule against sending an unchanged one would hold back the later
  // upload whatever the time.
  rig.save.SetCommandId(std::string("c2"), false);
  // 299 s is one short of the five minutes and sends nothing; the two more seconds below make 301
  // and the next pause uploads.
  rig.w.Run(299, 1.0);
  rig.account->ProcessApplicationPause(true);
  EXPECT_EQ(rig.server.Count("SaveGameProgress"), 1u);
  rig.w.Run(2, 1.0);
  rig.account->ProcessApplicationPause(true);
  EXPECT_EQ(rig.server.Count("SaveGameProgress"), 2u);
}

TEST(AppAccountFlowTest, ResumeRefreshesTheTimerAndShowsTheBackBannerOnlyAfterPlayStarted) {
  FlowRig rig;
  rig.OpenSave();
  rig.server.status.FreeTicketTimeStamp = static_cast<int32_t>(AppAccountFlow::NowUnixSeconds() + 600);
  rig.account->ProcessApplicationPause(false);
  rig.server.Succeed("GetUserStatus");
  EXPECT_TRUE(rig.account->IsRefillRunning());
  EXPECT_FALSE(rig.menu.Logged("UpdateStatus 0 0 0"));  // the menus are not refreshed
  EXPECT_FALSE(rig.menu.Logged("ShowAd 3"));

  rig.account->SetPlayStarted(true);
  rig.account->ProcessApplicationPause(false);
  EXPECT_TRUE(rig.menu.Logged("ShowAd 3"));
  rig.menu.CloseBanner();
  EXPECT_FALSE(Engine::IsPaused());

  // A paused story gets no banner; a failed status is only logged.
  rig.menu.log.clear();
  Engine::SetPaused(true);
  rig.account->ProcessApplicationPause(false);
  EXPECT_FALSE(rig.menu.Logged("ShowAd 3"));
  // The oldest open request is answered, here the one from the second resume. The failure brings
  // up no error modal.
  rig.server.Fail("GetUserStatus");
  EXPECT_TRUE(rig.errors.empty());
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
