/*
 * Connects the menu presenter to the server, the ads and the engine: InitUI fills the presenter
 * and installs lambdas that lead back into the handlers here. A minigame round goes from
 * OnMinigame through OnRequestResult, which keeps the server's answer in members, to OnResult,
 * which applies that answer or offers to multiply it, and ends in OnExit. Replies can arrive after
 * the hooks are destroyed, so callbacks that use members test alive_ first. The engine's paused
 * and enabled flags and the loading HUD are shared by the whole app, so a step that changes one
 * relies on a later callback to change it back.
 */
#include "app/AppMenuHooks.h"

#include <algorithm>
#include <utility>

#include "app/AppAccountFlow.h"
#include "app/minigame/MinigameRegistry.h"
#include "player/engine/Engine.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/AppTranscript.h"
#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"
#include "runtime/core/Time.h"
#include "services/AnalyticsHub.h"
#include "services/CategoryLog.h"
#include "ui/i18n/I18nText.h"
#include "ui/i18n/TextFormat.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp {

namespace {

using UI::I18nText;
using UI::LoadingUI;

// Uses no member, so a callback may still run it after the hooks are gone.
void Unpause() { Engine::SetPaused(false); }

}  // namespace

template <class F>
auto AppMenuHooks::Guarded(F f) const {
  // alive_ is the only strong reference, so this weak copy expires when the hooks are destroyed.
  // The test is made at each call, not when the callback is wrapped.
  std::weak_ptr<char> alive = alive_;
  return [alive, f = std::move(f)](auto&&... args) {
    if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
  };
}

AppMenuHooks::AppMenuHooks(Dependencies deps) : deps_(std::move(deps)) {}

AppMenuHooks::~AppMenuHooks() {
  // A change still waiting for its delayed write is written now rather than lost.
  if (pendingSettingsWrite_.IsRunning() && settings_ && !settings_->Save())
    Runtime::Log::Error("Settings could not be written to " + settings_->fileName);
  // A waiting write resumes into settings_, so it must not outlive this object. The IsRunning test
  // has to come before this, because a stopped handle no longer shows that a write was due.
  pendingSettingsWrite_.Stop();
  waitForAvailable_.Stop();
}

// Can be null. The presenter is looked up at each use instead of being kept, so a late reply tests
// it afresh.
IAppFlowMenu* AppMenuHooks::Menu() const { return deps_.menu ? deps_.menu() : nullptr; }

// onClosed is passed to the modal or, without one, run at once, so a caller can put the next step
// of its flow in it either way.
void AppMenuHooks::ShowNetworkError(const std::string& error, std::function<void()> onClosed) const {
  if (deps_.showError) {
    deps_.showError(error, std::move(onClosed));
    return;
  }
  Runtime::Log::Error("Network error with no error modal to show it: " + error);
  if (onClosed) onClosed();
}

// Without a presenter nothing is stored or installed, but onFinished still runs so that the start
// sequence can go on. The social links and banners are only requested here; they reach the
// presenter when their replies come, possibly after onFinished.
void AppMenuHooks::InitUI(const LoginBonus& bonus, const UserStatus& status, const ServerConstants& constants,
                          std::shared_ptr<LocalUserSettings> settings,
                          std::optional<std::vector<std::string>> languageTitles, std::function<void()> onFinished) {
  IAppFlowMenu* menu = Menu();
  if (!menu) {
    Runtime::Log::Error("InitUI: the menu presenter could not be made; the menus stay without their hooks");
    if (onFinished) onFinished();
    return;
  }
  settings_ = std::move(settings);
  bonus_ = bonus;
  deps_.account.UpdateUserStatus(status, nullptr);
  menu->SetSettings(settings_);
  menu->SetLanguages(std::move(languageTitles));
  // A failed request is only logged, and the presenter keeps whatever links it had.
  deps_.server.GetSocialUrls(Guarded([this](SocialUrls links) {
                               if (IAppFlowMenu* m = Menu()) m->SetSocialUrls(links);
                             }),
                             [](const std::string& error) { Runtime::Log::Error("Social links: " + error); });
  deps_.server.GetAdBanners(Guarded([this](std::optional<std::vector<AdBanner>> banners) {
                              if (IAppFlowMenu* m = Menu()) m->SetBanners(std::move(banners));
                            }),
                            [](const std::string& error) { Runtime::Log::Error("Cross-promotion banners: " + error); });
  menu->PresentLoginBonus(bonus.Tickets, bonus.Rubies, nullptr);
  menu->SetOpenAppDelay(constants.app_open_timeout);
  Engine::ApplySettings(settings_.get());

  menu->SetSettingsChangedHandler(
      Guarded([this](const std::shared_ptr<LocalUserSettings>& changed) { OnSettingsChanged(changed); }));
  menu->SetLanguageSelectedHandler(Guarded([this](const std::string& title) { OnLanguageSelected(title); }));
  menu->SetMenuOpenedHandler([] { Engine::SetPaused(true); });
  // A closing by the app resumes the story directly. A closing by the user first offers a banner,
  // and the story resumes whatever the banner's result, since the callback ignores its argument.
  menu->OnMenuClosed(Guarded([this](bool closedByUser) {
    IAppFlowMenu* m = Menu();
    if (!closedByUser || !m) {
      Unpause();
      return;
    }
    m->ShowAd(AdPlacement::Menu, [](bool) { Unpause(); });
  }));
  menu->SetExitHandler(Guarded([this] {
    if (deps_.quit)
      deps_.quit();
    else
      Runtime::Log::Warning("Exit confirmed, but the app has no quit action");
  }));
  if (deps_.ads) {
    menu->SetEarnPointsHandler(Guarded([this] { OnEarnPoints(); }));
    // The button gets its action only when the login result grants points for a video; OnVideoAd
    // later shows the same amount from bonus_.
    if (bonus.VideoBonus > 0) menu->SetVideoAdAction(Guarded([this] { OnVideoAd(); }));
    const std::vector<std::string> names = MinigameRegistry::Shared().GetNames();
    // The server names the minigame, and the entry is set up only if the registry knows that name,
    // because OnMinigame passes it on to StartGame.
    if (bonus.MinigameName && std::find(names.begin(), names.end(), *bonus.MinigameName) != names.end())
      SetupMinigame();
  }
  // The waiting routine reads settings_ when it wakes, so left running it would save the object
  // installed above, not the one whose change started it.
  pendingSettingsWrite_.Stop();
  pendingSettingsWrite_ = {};
  if (onFinished) onFinished();
}

// Settings

void AppMenuHooks::OnSettingsChanged(const std::shared_ptr<LocalUserSettings>& changed) {
  // Each change restarts the wait, so a dragged slider causes one write: changes at 0.0, 0.4 and
  // 0.9 seconds are saved together at about 1.9. The engine does not wait and gets every change at
  // once.
  Runtime::RoutineRunner::Stop(pendingSettingsWrite_);
  pendingSettingsWrite_ = Runtime::RoutineRunner::Start(WriteSettingsAfter1s());
  Engine::ApplySettings(changed ? changed.get() : settings_.get());
}

Runtime::Routine AppMenuHooks::WriteSettingsAfter1s() {
  co_await Runtime::WaitSecondsRealtime(kSettingsWriteDelay);
  // settings_ is read after the wait, so the file gets the values as they are now, including
  // changes made meanwhile.
  if (settings_ && !settings_->Save()) Runtime::Log::Error("Settings could not be written to " + settings_->fileName);
}

void AppMenuHooks::OnLanguageSelected(const std::string& title) {
  // Picking the language already in use must not close the menu and restart the story.
  if (title.empty() || !settings_ || settings_->language == title) return;
  settings_->language = title;
  // Saved directly, without the delay, so that the file holds the new language before the start
  // sequence runs again.
  if (!settings_->Save()) Runtime::Log::Error("Settings could not be written to " + settings_->fileName);
  if (IAppFlowMenu* menu = Menu()) menu->CloseMenu();
  Engine::Reset();
  if (deps_.restartSequence)
    deps_.restartSequence();
  else
    Runtime::Log::Error("Language changed to " + title + ", but there is no start sequence to run again");
}

// Offer wall and video bonus

void AppMenuHooks::OnEarnPoints() {
  if (!deps_.ads) return;
  LoadingUI::SetHudVisible(true);
  // The engine stays disabled while the wall is open and is enabled again as soon as it closes;
  // the HUD stays up longer, until the new user status has arrived or failed.
  Engine::SetEnabled(false);
  deps_.ads->ShowOfferWall(
      Guarded([this] {
        Engine::SetEnabled(true);
        deps_.server.GetUserStatus(Guarded([this](UserStatus status) {
                                     LoadingUI::SetHudVisible(false);
                                     deps_.account.UpdateUserStatus(status, nullptr);
                                   }),
                                   [](const std::string& error) {
                                     LoadingUI::SetHudVisible(false);
                                     Runtime::Log::Error("User status after the offer wall: " + error);
                                   });
      }),
      [] {
        Runtime::Log::Warning("The offer wall could not be opened");
        Engine::SetEnabled(true);
        LoadingUI::SetHudVisible(false);
      });
}

void AppMenuHooks::OnVideoAd() {
  // The flow below pauses the engine and later unpauses it, which would resume a story that
  // something else had paused; so it does not start in that case.
  if (!deps_.ads || Engine::IsPaused()) return;
  const AdKind kind = deps_.ads->GetAvailableAdKind();
  IAppFlowMenu* menu = Menu();
  if (!menu) return;
  // Tested before pausing, so the notice needs no callback to resume the story.
  if (kind == AdKind::None) {
    Notice("NO_AD_ERROR", nullptr);
    return;
  }
  Engine::SetPaused(true);
  Runtime::AppTranscript::Modal("GET_ADBONUS_POINT");
  const std::string text = UI::TextFormat::WithAmount(I18nText::GetText("GET_ADBONUS_POINT"), bonus_.VideoBonus);
  // alive is tested by hand instead of through Guarded: even when the hooks are gone, the HUD, the
  // enabled flag and the pause must be undone, and only the steps that use members are skipped.
  menu->AskConfirmation("", text, [this, alive = std::weak_ptr<char>(alive_), kind](bool confirmed) {
    if (!confirmed || alive.expired()) {
      Unpause();
      return;
    }
    LoadingUI::SetHudVisible(true);
    Engine::SetEnabled(false);
    deps_.ads->ShowAd(
        kind,
        [this, alive] {
          Engine::SetEnabled(true);
          if (alive.expired()) {
            LoadingUI::SetHudVisible(false);
            Unpause();
            return;
          }
          deps_.server.RequestVideoBonus(
              [this, alive](bool, UserStatus status) {
                LoadingUI::SetHudVisible(false);
                if (alive.expired()) {
                  Unpause();
                  return;
                }
                // The story resumes from the update's callback, not right after the call, so
                // anything the update shows first can finish.
                deps_.account.UpdateUserStatus(status, [] { Unpause(); });
              },
              [](const std::string& error) {
                LoadingUI::SetHudVisible(false);
                Runtime::Log::Error("Video bonus request failed: " + error);
                Unpause();
              });
        },
        [this, alive] {
          Engine::SetEnabled(true);
          LoadingUI::SetHudVisible(false);
          if (alive.expired()) {
            Unpause();
            return;
          }
          ShowNetworkError(kVideoRewardError, [] { Unpause(); });
        });
  });
}

// Minigame

void AppMenuHooks::SetupMinigame() {
  MinigameRegistry::Shared().SetAvailable(bonus_.MinigameAvailable);
  // Must follow SetAvailable above: if the time has already passed, the timer makes the minigame
  // available at once, and the reverse order would overwrite that with false.
  if (!bonus_.MinigameAvailable) StartAvailableTimer(bonus_.MinigameAvailableAt);
  newStatus_.reset();
  adBonusMultiplier_ = 0;
  setUnavailable_ = false;
  nextTimeAvailable_ = 0;
  if (IAppFlowMenu* menu = Menu()) menu->SetMinigames(bonus_.MinigameBadge, Guarded([this] { OnMinigame(); }));
}

void AppMenuHooks::OnMinigame() {
  if (IAppFlowMenu* menu = Menu()) menu->HideMenu();
  CategoryLog::LogUi(std::string("mg"));
  // Stays disabled for the whole game; OnExit enables the engine again.
  Engine::SetEnabled(false);
  MinigameRegistry::Shared().StartGame(
      bonus_.MinigameName.value_or(""),
      Guarded([this](MinigameResultCallback postResult) { OnRequestResult(std::move(postResult)); }),
      Guarded([this] { OnResult(); }), Guarded([this] { OnExit(); }));
}

void AppMenuHooks::OnRequestResult(MinigameResultCallback postResult) {
  deps_.server.RequestMinigameStart(
      Guarded([this, postResult](MinigameResult result, UserStatus status) {
        // The new status is only kept here. OnResult decides whether it is applied as it stands or
        // replaced by the multiplied one.
        newStatus_ = status;
        // Ad counts the extra wins a video adds: 1 gives a multiplier of 2, while 0 gives 1, which
        // OnResult treats as nothing to offer.
        adBonusMultiplier_ = result.Ad + 1;
        if (!result.Available) {
          // The lock is also put off until OnResult, so the registry does not change while the
          // round is still being played out.
          setUnavailable_ = true;
          nextTimeAvailable_ = result.AvailableAt;
        }
        if (postResult) postResult(result.Points, result.Symbol);
      }),
      Guarded([this](const std::string& error) { ShowNetworkError(error, nullptr); }));
}

void AppMenuHooks::OnResult() {
  if (setUnavailable_) {
    MinigameRegistry::Shared().SetAvailable(false);
    StartAvailableTimer(nextTimeAvailable_);
  }
  // Missing ads count as None, and the early return below then guarantees that deps_.ads is set
  // where the video is shown.
  const AdKind kind = deps_.ads ? deps_.ads->GetAvailableAdKind() : AdKind::None;
  IAppFlowMenu* menu = Menu();
  if (kind == AdKind::None || adBonusMultiplier_ < 2 || !menu) {
    Finish(newStatus_);
    return;
  }
  Runtime::AppTranscript::Modal("GET_ADBONUS_MULTIPLE_POINT");
  const std::string text =
      UI::TextFormat::WithAmount(I18nText::GetText("GET_ADBONUS_MULTIPLE_POINT"), adBonusMultiplier_);
  menu->AskConfirmation("", text, Guarded([this, kind](bool confirmed) {
                          if (!confirmed) {
                            // A declined video, a failed one and an early return all end with
                            // newStatus_, so the plain win is applied in each case.
                            Finish(newStatus_);
                            return;
                          }
                          LoadingUI::SetHudVisible(true);
                          // Taken before the ad is requested, so the measured time also includes
                          // however long the ad needs to open.
                          const double shownAt = Runtime::Time::RealtimeSinceStartup();
                          deps_.ads->ShowAd(kind, Guarded([this, shownAt] { OnMultiplierAdDone(shownAt); }),
                                            Guarded([this] {
                                              LoadingUI::SetHudVisible(false);
                                              Notice("NO_AD_ERROR", Guarded([this] { Finish(newStatus_); }));
                                            }));
                        }));
}

void AppMenuHooks::OnMultiplierAdDone(double shownAt) {
  // With shownAt at 100.0, a return at 102.5 is too early and leaves the plain win, while one at
  // 103.0 is exactly 3 seconds and counts as watched.
  if (Runtime::Time::RealtimeSinceStartup() - shownAt < kEarlyAdReturnSeconds) {
    // Back too soon to have been watched: no multiplied win.
    if (deps_.analytics) deps_.analytics->OnEarlyAdReturn();
    LoadingUI::SetHudVisible(false);
    Notice("NO_AD_ERROR_2", Guarded([this] { Finish(newStatus_); }));
    return;
  }
  deps_.server.RequestMinigameAdBonus(Guarded([this](UserStatus status) {
                                        LoadingUI::SetHudVisible(false);
                                        Finish(status);
                                      }),
                                      [this, alive = std::weak_ptr<char>(alive_)](const std::string& error) {
                                        LoadingUI::SetHudVisible(false);
                                        if (alive.expired()) return;
                                        ShowNetworkError(error, Guarded([this] { Finish(newStatus_); }));
                                      });
}

void AppMenuHooks::Notice(const char* key, std::function<void()> onClosed) {
  Runtime::AppTranscript::Modal(key);
  if (IAppFlowMenu* menu = Menu()) {
    menu->ShowNotice(std::nullopt, I18nText::GetText(key), std::move(onClosed));
  } else if (onClosed) {
    onClosed();
  }
}

void AppMenuHooks::Finish(const std::optional<UserStatus>& status) {
  // Empty when no answer to the start request was stored; there is no win to apply then.
  if (!status) return;
  // The empty callback is deliberate in form: it is a set function, unlike the nullptr passed
  // after login.
  deps_.account.UpdateUserStatus(status, [] {});
}

void AppMenuHooks::OnExit() {
  CategoryLog::LogUi(std::string());
  Engine::SetEnabled(true);
  // The engine is enabled again but held paused, so the story does not run on behind the banner;
  // the pause ends with the banner's result, or at once without a menu.
  Engine::SetPaused(true);
  if (IAppFlowMenu* menu = Menu())
    menu->ShowAd(AdPlacement::Slot, [](bool) { Unpause(); });
  else
    Unpause();
}

// Replaces a timer already running, so at most one is waiting. A time of 0 means no timer. With
// nextTime 1000, a clock at 940 starts a wait of 60 seconds, and one at 1000 or later makes the
// minigame available at once.
void AppMenuHooks::StartAvailableTimer(int64_t nextTime) {
  Runtime::RoutineRunner::Stop(waitForAvailable_);
  waitForAvailable_ = {};
  if (nextTime == 0) return;
  const int64_t seconds = nextTime - AppAccountFlow::NowUnixSeconds();
  if (seconds < 1) {
    MinigameRegistry::Shared().SetAvailable(true);
    return;
  }
  waitForAvailable_ = Runtime::RoutineRunner::Start(WaitFor(nextTime));
}

Runtime::Routine AppMenuHooks::WaitFor(int64_t dueAt) {
  // Against the wall clock rather than frame time, which counts at most a third of a second per
  // frame and so runs late after long frames or time in the background.
  co_await Runtime::WaitUntil([dueAt] { return AppAccountFlow::NowUnixSeconds() >= dueAt; });
  MinigameRegistry::Shared().SetAvailable(true);
}

}  // namespace Scenara::Player::DramaApp
