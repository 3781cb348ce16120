#pragma once
// AppMenuHooks: step 3 of the start sequence (InitUI) and the handlers through which the menus
// act on the rest of the app: the settings (sent to the story engine at every change, "cfg.dat"
// written once, one second after the last change), a language change (which runs the whole
// start sequence again), pausing the story while a menu is open, leaving the app, and the three
// ways to earn currency: the offer wall, a rewarded video for points, and the minigame with an
// optional video that multiplies its win.
//
// InitUI runs once per start sequence; a second run installs new handlers over the old ones and
// resets the minigame state. Times come from the current world's clock (Unix seconds for the
// minigame's availability, the monotonic time for the early-ad test). Owned by the app
// controller, which hands it its ShowNetworkError, its StartSequence and the app's quit as
// callbacks. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppFlowPorts.h"
#include "app/minigame/Minigame.h"
#include "runtime/core/Routine.h"

namespace Scenara::Player::DramaApp {

class AnalyticsHub;
class AppAccountFlow;
class LocalUserSettings;

class AppMenuHooks {
 public:
  using ShowError = std::function<void(const std::string& error, std::function<void()> onClosed)>;
  using MenuAccess = std::function<IAppFlowMenu*()>;

  // A settings change waits this long for the next one before "cfg.dat" is written.
  static constexpr double kSettingsWriteDelay = 1.0;
  // An ad that returns sooner counts as not watched.
  static constexpr double kEarlyAdReturnSeconds = 3.0;
  static constexpr const char* kVideoRewardError = "Unable to request video reward";

  struct Dependencies {
    IAppFlowServer& server;
    AppAccountFlow& account;
    IAppFlowAds* ads = nullptr;          // none: no offer wall, video bonus or minigame entry
    AnalyticsHub* analytics = nullptr;   // none: the early ad return is not reported
    MenuAccess menu;                     // gives the presenter (made on the first call)
    ShowError showError;
    std::function<void()> restartSequence;  // StartSequence
    std::function<void()> quit;             // the app's quit path
  };

  explicit AppMenuHooks(Dependencies deps);
  ~AppMenuHooks();
  AppMenuHooks(const AppMenuHooks&) = delete;
  AppMenuHooks& operator=(const AppMenuHooks&) = delete;

  // Fills the presenter with the login results and installs the handlers; waits for nothing.
  void InitUI(const LoginBonus& bonus, const UserStatus& status, const ServerConstants& constants,
              std::shared_ptr<LocalUserSettings> settings, std::optional<std::vector<std::string>> languageTitles,
              std::function<void()> onFinished);

  // The handlers InitUI installs (public so the controller and tests reach them directly).
  void OnSettingsChanged(const std::shared_ptr<LocalUserSettings>& settings);
  void OnLanguageSelected(const std::string& title);
  void OnEarnPoints();
  void OnVideoAd();
  void OnMinigame();

  // State, for tests.
  bool IsSettingsWritePending() const { return pendingSettingsWrite_.IsRunning(); }
  bool IsAvailabilityTimerRunning() const { return waitForAvailable_.IsRunning(); }
  int AdBonusMultiplier() const { return adBonusMultiplier_; }

 private:
  Runtime::Routine WriteSettingsAfter1s();
  // Makes the minigame available once the clock reaches dueAt (Unix seconds).
  Runtime::Routine WaitFor(int64_t dueAt);
  void StartAvailableTimer(int64_t nextTime);
  void OnRequestResult(MinigameResultCallback postResult);
  void OnResult();
  void OnExit();
  void OnMultiplierAdDone(double shownAt);
  // The menu's notice with the key's text; onClosed runs at once when there is no menu.
  void Notice(const char* key, std::function<void()> onClosed);
  void Finish(const std::optional<UserStatus>& status);
  void SetupMinigame();
  IAppFlowMenu* Menu() const;
  void ShowNetworkError(const std::string& error, std::function<void()> onClosed) const;
  // Wraps a callback so that it does nothing once the hooks are gone.
  template <class F>
  auto Guarded(F f) const;

  Dependencies deps_;
  std::shared_ptr<LocalUserSettings> settings_;
  LoginBonus bonus_;
  Runtime::RoutineHandle pendingSettingsWrite_;

  // Minigame state, reset by every InitUI.
  std::optional<UserStatus> newStatus_;
  int adBonusMultiplier_ = 0;
  bool setUnavailable_ = false;
  int64_t nextTimeAvailable_ = 0;
  Runtime::RoutineHandle waitForAvailable_;

  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Scenara::Player::DramaApp
