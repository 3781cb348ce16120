#pragma once
// AppAccountFlow: the app controller's part that keeps the user's server state and local
// progress in step with the game server: Login at start-up, every new user status
// (UpdateUserStatus: the menus, the minigames' points, the ticket refill timer), the ticket
// refill routine and its local notification (10001), the weekly reminder (10002), the save
// upload (only with a nickname, uploads enabled and a save that changed since the last upload)
// and the pause and resume handling.
//
// Times come from the current world's clock: Unix seconds for the refill and notifications, the
// monotonic time for the pause upload threshold. Owned by the app controller, which hands it its
// ShowNetworkError as a callback; the menu and the local save are reached through accessors that
// answer none until the controller has made them. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppFlowPorts.h"
#include "runtime/core/Routine.h"

namespace Scenara::Player::DramaApp {

class AnalyticsHub;
class LocalSaveStore;
class UserIdentity;

class AppAccountFlow {
 public:
  using DramaPtr = std::shared_ptr<Drama::DramaData>;
  using LoginFinished = std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)>;
  // The controller's common error modal: shows the text, runs onClosed (may be empty) on close.
  using ShowError = std::function<void(const std::string& error, std::function<void()> onClosed)>;
  using MenuAccess = std::function<IAppFlowMenu*()>;
  using LocalSaveAccess = std::function<LocalSaveStore*()>;

  static constexpr int kTicketNotificationId = 10001;
  static constexpr int kWeeklyReminderId = 10002;
  static constexpr int kWeekSeconds = 604800;
  // More than this since the last successful upload: pausing uploads the save.
  static constexpr double kPauseUploadSeconds = 300.0;

  struct Dependencies {
    IAppFlowServer& server;
    UserIdentity* identity = nullptr;    // none: no games sign-in
    AnalyticsHub* analytics = nullptr;   // none: no referrer, no login tracking
    MenuAccess menu;                     // none or answering none: before the menus exist
    LocalSaveAccess localSave;           // none or answering none: before OpenLocalSave
    ShowError showError;
  };

  explicit AppAccountFlow(Dependencies deps);
  ~AppAccountFlow();
  AppAccountFlow(const AppAccountFlow&) = delete;
  AppAccountFlow& operator=(const AppAccountFlow&) = delete;

  // Clears uploadsEnabled, signs in, logs in; a failure shows the error modal whose close runs
  // Login again.
  void Login(const std::string& packageName, LoginFinished onFinished);
  // None does nothing (onDone is not called).
  void UpdateUserStatus(const std::optional<UserStatus>& status, std::function<void()> onDone);
  void UpdateRefillTimers(const UserStatus& status);
  void ScheduleTicketNotification(int64_t seconds);
  void ScheduleWeeklyReminder();
  // Whole seconds since 1970-01-01 UTC by the current world's clock, in 64 bits.
  static int64_t NowUnixSeconds();
  // How long the refill routine waits with that many seconds left: a tenth (whole seconds) above
  // 100, else half a second, so the request goes out within half a second of the due time.
  static double RefillWaitSeconds(int64_t remaining);
  void UploadSave(std::function<void()> onFinished, bool showNetworkError);
  void ProcessApplicationPause(bool paused);

  // Set by Play; Login clears it.
  void SetUploadsEnabled(bool enabled) { uploadsEnabled_ = enabled; }
  bool UploadsEnabled() const { return uploadsEnabled_; }
  // Set once the first chapter start after launch has been handled.
  void SetPlayStarted(bool started) { playStarted_ = started; }
  bool PlayStarted() const { return playStarted_; }

  // State, for the controller and tests.
  const std::shared_ptr<SaveData>& LastUploadedSave() const { return lastUploadedSave_; }
  // Monotonic seconds of the last successful upload; none before the first.
  std::optional<double> LastUploadTime() const { return lastUploadTime_; }
  bool IsRefillRunning() const { return ticketRefillRoutine_.IsRunning(); }

 private:
  Runtime::Routine RefillRoutine(int64_t dueAt);
  IAppFlowMenu* Menu() const;
  LocalSaveStore* Save() const;
  void ShowNetworkError(const std::string& error, std::function<void()> onClosed) const;

  Dependencies deps_;
  // The story package of the last login, named in the transcript's upload events.
  std::string drama_;
  std::shared_ptr<SaveData> lastUploadedSave_;
  std::optional<double> lastUploadTime_;
  bool uploadsEnabled_ = false;
  bool playStarted_ = false;
  Runtime::RoutineHandle ticketRefillRoutine_;
  // Answers that arrive after the flow is gone do nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Scenara::Player::DramaApp
