/*
 * Signs the player in and then keeps what depends on the account up to date: the ticket refill
 * timer, the local notifications and the uploaded copy of the save. Login, a resume and each new
 * status lead to UpdateRefillTimers, whose routine asks the server for the refill when it is due;
 * the reply goes through UpdateUserStatus and so sets the next timer. Server callbacks that use
 * this object hold a weak reference to alive_ and do nothing once it has expired. Login turns
 * uploads off, and UploadSave sends nothing until uploadsEnabled_ is set again.
 */
#include "app/AppAccountFlow.h"

#include <cmath>
#include <utility>

#include "app/minigame/MinigameRegistry.h"
#include "player/engine/Engine.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/AppTranscript.h"
#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"
#include "runtime/core/Time.h"
#include "runtime/core/World.h"
#include "services/AnalyticsHub.h"
#include "services/CategoryLog.h"
#include "services/LocalNotifications.h"
#include "services/UserIdentity.h"
#include "ui/i18n/I18nText.h"

namespace Scenara::Player::DramaApp {

namespace {

using UI::I18nText;

// Schedules the notification when both texts exist in the current language; the old one with
// that id is cancelled either way.
void ScheduleNotice(int id, const char* titleKey, const char* textKey, int64_t seconds) {
  LocalNotifications::Cancel(id);
  if (!I18nText::HasText(titleKey) || !I18nText::HasText(textKey)) {
    Runtime::Log::Info(std::string("Notification ") + std::to_string(id) + " not scheduled: the language has no " +
                       titleKey + " or " + textKey);
    return;
  }
  // The platform takes the delay as an int; a due time further out than that is clamped.
  const int64_t delay = std::min<int64_t>(seconds, INT32_MAX);
  LocalNotifications::Schedule(id, I18nText::GetText(titleKey), I18nText::GetText(textKey), static_cast<int>(delay));
}

}  // namespace

AppAccountFlow::AppAccountFlow(Dependencies deps) : deps_(std::move(deps)) {}

// RefillRoutine uses this object after every wait without looking at alive_, so it has to be
// stopped before the members go.
AppAccountFlow::~AppAccountFlow() { ticketRefillRoutine_.Stop(); }

// Asked for anew on each use and may be null, so callers check the result every time.
IAppFlowMenu* AppAccountFlow::Menu() const { return deps_.menu ? deps_.menu() : nullptr; }

LocalSaveStore* AppAccountFlow::Save() const { return deps_.localSave ? deps_.localSave() : nullptr; }

void AppAccountFlow::ShowNetworkError(const std::string& error, std::function<void()> onClosed) const {
  if (deps_.showError) {
    deps_.showError(error, std::move(onClosed));
    return;
  }
  Runtime::Log::Error("Network error with no error modal to show it: " + error);
}

// Rounds down, so a due time of 100 still has 1 second remaining at 99.9 and is not taken as
// reached early.
int64_t AppAccountFlow::NowUnixSeconds() {
  return static_cast<int64_t>(std::floor(Runtime::Time::UtcNowSeconds()));
}

// Waits a tenth of the remaining time, then polls every half second near the end: 1000 s left
// waits 100 s, the next round with 900 left waits 90 s, and from 100 s down it is 0.5 s. Reading
// the clock again each round lets the routine follow a changed system clock.
double AppAccountFlow::RefillWaitSeconds(int64_t remaining) {
  return remaining > 100 ? static_cast<double>(remaining / 10) : 0.5;
}

void AppAccountFlow::Login(const std::string& packageName, LoginFinished onFinished) {
  uploadsEnabled_ = false;
  drama_ = packageName;
  std::weak_ptr<char> alive = alive_;
  auto afterSignIn = [this, alive, packageName, onFinished](std::optional<std::string> playerId) {
    if (alive.expired()) return;
    std::optional<std::string> referrer;
    if (deps_.analytics) referrer = deps_.analytics->GetReferrer();
    deps_.server.Login(
        std::move(playerId), packageName, std::move(referrer),
        [this, alive, onFinished](DramaPtr drama, ServerConstants constants, LoginBonus bonus, UserStatus status) {
          if (alive.expired()) return;
          // The timers read the status here, before it is moved into onFinished below.
          UpdateRefillTimers(status);
          ScheduleWeeklyReminder();
          if (deps_.analytics) deps_.analytics->TrackLogin();
          if (onFinished) onFinished(std::move(drama), std::move(constants), std::move(bonus), std::move(status));
        },
        [this, alive, packageName, onFinished](const std::string& error) {
          if (alive.expired()) return;
          // Closing the error starts the whole login again with the same arguments, sign-in
          // included, so onFinished runs only after a login that succeeded.
          ShowNetworkError(error, [this, alive, packageName, onFinished] {
            if (!alive.expired()) Login(packageName, onFinished);
          });
        });
  };
  // Without an identity service the login goes ahead at once with no player id.
  if (deps_.identity)
    deps_.identity->AuthGPG(std::move(afterSignIn));
  else
    afterSignIn(std::nullopt);
}

void AppAccountFlow::ScheduleWeeklyReminder() {
  ScheduleNotice(kWeeklyReminderId, "REMIND_USER_IN_A_WEEK_TITLE", "REMIND_USER_IN_A_WEEK", kWeekSeconds);
}

void AppAccountFlow::ScheduleTicketNotification(int64_t seconds) {
  if (seconds < 1) return;
  ScheduleNotice(kTicketNotificationId, "TICKET_REFILL_TITLE", "TICKET_REFILL_MESSAGE", seconds);
}

void AppAccountFlow::UpdateUserStatus(const std::optional<UserStatus>& status, std::function<void()> onDone) {
  if (!status) return;
  Runtime::AppTranscript::Status(status->Points, status->Tickets, status->Rubies);
  if (Runtime::World::Current()) MinigameRegistry::Shared().SetPoints(status->Points);
  UpdateRefillTimers(*status);
  // The menu takes over onDone when there is one; otherwise it runs here at once, so the caller is
  // not left waiting for a menu.
  if (IAppFlowMenu* menu = Menu()) {
    menu->UpdateStatus(status, std::move(onDone));
  } else if (onDone) {
    onDone();
  }
}

// Replaces the running timer, so at most one refill routine is kept. A time stamp of zero or less
// means no refill is pending and leaves the timer off. With a due time of 1000 and a clock at 400,
// the notification is set 600 seconds ahead.
void AppAccountFlow::UpdateRefillTimers(const UserStatus& status) {
  Runtime::RoutineRunner::Stop(ticketRefillRoutine_);
  ticketRefillRoutine_ = {};
  if (status.FreeTicketTimeStamp <= 0) return;
  ScheduleTicketNotification(status.FreeTicketTimeStamp - NowUnixSeconds());
  ticketRefillRoutine_ = Runtime::RoutineRunner::Start(RefillRoutine(status.FreeTicketTimeStamp));
}

Runtime::Routine AppAccountFlow::RefillRoutine(int64_t dueAt) {
  for (;;) {
    const int64_t remaining = dueAt - NowUnixSeconds();
    if (remaining <= 0) break;
    co_await Runtime::WaitSecondsRealtime(RefillWaitSeconds(remaining));
  }
  std::weak_ptr<char> alive = alive_;
  deps_.server.RequestTicketRefill(
      [this, alive](bool, UserStatus status) {
        if (!alive.expired()) UpdateUserStatus(status, nullptr);
      },
      [](const std::string& error) {
        // The timer stays off until the next status brings a new due time.
        Runtime::Log::Warning("Ticket refill request failed: " + error);
      });
}

void AppAccountFlow::UploadSave(std::function<void()> onFinished, bool showNetworkError) {
  LocalSaveStore* store = Save();
  std::shared_ptr<SaveData> current = store ? store->GetSaveData() : nullptr;
  // Nothing is sent without a store, a nickname, enabled uploads or save data, or when the save
  // matches the last uploaded one. These cases count as finished, so onFinished still runs.
  if (!store || !store->HasNickName() || !uploadsEnabled_ || !current || current->Compare(lastUploadedSave_.get())) {
    if (onFinished) onFinished();
    return;
  }
  // The copy taken now is what the server gets and what later uploads compare with: the player
  // may move on while the request is out.
  std::shared_ptr<SaveData> sent = current->Clone();
  std::weak_ptr<char> alive = alive_;
  deps_.server.SaveGameProgress(
      sent,
      [this, alive, sent, onFinished](std::shared_ptr<SaveData>) {
        if (alive.expired()) return;
        // The reply is the save that was sent; the local store keeps its position, which may
        // have moved on meanwhile.
        lastUploadTime_ = Runtime::Time::RealtimeSinceStartup();
        lastUploadedSave_ = sent;
        Runtime::AppTranscript::Save("upload", drama_, sent->episodeId.value_or(""), sent->chapterId.value_or(""),
                                     sent->commandId);
        if (onFinished) onFinished();
      },
      [this, alive, onFinished, showNetworkError](const std::string& error) {
        if (alive.expired()) return;
        // The last upload time and copy stay unchanged on failure, so the next call does not take
        // this save as already uploaded.
        Runtime::Log::Warning("Save upload failed: " + error);
        if (showNetworkError)
          ShowNetworkError(error, onFinished);
        else if (onFinished)
          onFinished();
      });
}

void AppAccountFlow::ProcessApplicationPause(bool paused) {
  if (!Save()) {
    CategoryLog::LogSuspend(paused ? std::optional<std::string>("pn") : std::nullopt);
    return;
  }
  CategoryLog::LogSuspend(std::string(paused ? "ps" : "us"));
  if (paused) {
    // The first pause with no upload so far is always due; later ones only when the last
    // successful upload is more than kPauseUploadSeconds ago. A failure here is only logged, with
    // no error modal.
    const bool due = !lastUploadTime_ || Runtime::Time::RealtimeSinceStartup() - *lastUploadTime_ > kPauseUploadSeconds;
    if (due) UploadSave(nullptr, false);
  } else {
    std::weak_ptr<char> alive = alive_;
    // The refill may have come due or moved while the app was away, so the timers are set again
    // from a fresh status. The menu is not given this status.
    deps_.server.GetUserStatus(
        [this, alive](UserStatus status) {
          if (!alive.expired()) UpdateRefillTimers(status);
        },
        [](const std::string& error) { Runtime::Log::Error("User status on resume failed: " + error); });
    if (playStarted_ && !Engine::IsPaused()) {
      // The ad's result is ignored: the engine is set to run whether or not the ad was shown.
      if (IAppFlowMenu* menu = Menu()) menu->ShowAd(AdPlacement::Back, [](bool) { Engine::SetPaused(false); });
    }
  }
  if (IAppFlowMenu* menu = Menu()) menu->SetAppPaused(paused);
  CategoryLog::LogSuspend(paused ? std::optional<std::string>("pe") : std::nullopt);
}

}  // namespace Scenara::Player::DramaApp
