#pragma once
// StorySessionHost: connects the story player to everything outside the story. The content module
// and the in-game UI never talk to the server or the save themselves; they call the host object
// (PlayerHostCallbacks) that Init installs, and through it the host
//   - saves the reading position as taps advance the story (throttled: the save store writes at
//     every sixth new position or 2 s after the last) and at once after every choice, with an
//     upload;
//   - prices premium choices from the story's products, has the server charge them (after the
//     menu's currency check) and lets an unpaid one go nowhere;
//   - tracks which in-game panels show, to show the menu's home button only while the text box,
//     the choices or the chapter end show and the backlog is closed, and pauses the story while
//     the backlog is open; hides the menu while the story is paused;
//   - takes the back key during play: an open minigame, then the backlog, then an in-game dialog
//     (swallowed), else auto mode off and the menu's exit question;
//   - at a chapter end reports it to the server (retrying after each failure), shows the bonus,
//     then the chapter-end, episode-end or story-end dialog with the review prompt and analytics;
//     its paid actions (next chapter, restarts), the script's chapter jumps and the main menu's
//     restart go through the server, whose new save is stored before play is rebuilt from it
//     (playFromSave).
// Every request shows the loading HUD until it answers (the HUD takes the taps meanwhile), and the
// host runs one request of each kind at a time: a second purchase, chapter end or position
// request (an end-dialog action, a jump, the restart) while one is outstanding is ignored.
//
// Init makes a fresh play context each time (all panels hidden, products unknown until the list
// arrives); requests of an earlier context that are still outstanding finish against it.
//
// Made once by the app controller, which owns it and everything Init is given (client, menu,
// save store) and keeps them alive as long as the host. The host owns the in-game UI controller,
// made as soon as the in-game view exists. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/StoryHostPorts.h"
#include "server/client/GameServerRecords.h"

namespace Scenara::Player {
class BacklogModule;
namespace Drama {
class DramaData;
}
namespace UI {
class GameUIController;
}
}  // namespace Scenara::Player

namespace Scenara::Player::DramaApp {

class AnalyticsHub;
class AppMenuPresenter;
class GameServerClient;
class LocalSaveStore;
class PlayerHostCallbacks;

class StorySessionHost {
 public:
  using Action = std::function<void()>;
  using DramaPtr = std::shared_ptr<Drama::DramaData>;
  using UpdateUserStatus = std::function<void(const UserStatus&)>;
  // The app's error dialog: the message, and the action its closing retries (none: no retry).
  using ShowNetworkError = std::function<void(const std::string& message, Action retry)>;

  // The language whose title switches the text box to its Japanese text object.
  static constexpr const char* kJapaneseTitle = "日本語";
  // Analytics names.
  static constexpr const char* kMetricClick = "click";
  static constexpr const char* kMetricChoice = "choice";
  static constexpr const char* kChapterEndDramaList = "ch_end_url";
  static constexpr const char* kGameEndDramaList = "dr_end_url";
  // The message key of the currency check before a premium choice.
  static constexpr const char* kNotEnoughRubyToChoice = "NOT_ENOUGH_RUBY_TO_CHOICE";

  // The analytics hub may be none (nothing is sent); it must outlive the host.
  explicit StorySessionHost(AnalyticsHub* analytics);
  ~StorySessionHost();
  StorySessionHost(const StorySessionHost&) = delete;
  StorySessionHost& operator=(const StorySessionHost&) = delete;

  // Sets up the play context and installs the host object as the content module's host and the
  // in-game UI's host; called before every play start. uploadSave uploads the local save when it
  // changed; playFromSave rebuilds play from the stored save.
  void Init(DramaPtr drama, Action uploadSave, Action playFromSave, IStoryHostServer& client, IStoryHostMenu& menu,
            LocalSaveStore& save, std::shared_ptr<BacklogModule> backlog, UpdateUserStatus updateUserStatus,
            ShowNetworkError showNetworkError);
  // The same over the app's game-server client and menu presenter (the context owns the adapters).
  void Init(DramaPtr drama, Action uploadSave, Action playFromSave, GameServerClient& client, AppMenuPresenter& menu,
            LocalSaveStore& save, std::shared_ptr<BacklogModule> backlog, UpdateUserStatus updateUserStatus,
            ShowNetworkError showNetworkError);

  // The text box's Japanese text object exactly for the title "日本語". Kept for a controller made
  // later.
  void ApplyLanguage(const std::string& languageTitle);
  bool IsJapaneseTextShown() const;

  // The end dialogs on the in-game modal layer; the drama-list action first sends its metric.
  // onSelectSeason none hides the season button.
  void ShowChapterEnd(bool isFree, Action onRestart, Action onNext, Action onDramaList);
  void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason, Action onDramaList);

  // The in-game UI controller: made at the first call after the in-game view exists, else none.
  UI::GameUIController* GameUI();
  // The host object Init installed (none before the first Init).
  PlayerHostCallbacks* Callbacks() const { return callbacks_.get(); }

  // State of the current play context, for the app and for tests.
  struct Panels {
    bool textbox = false;
    bool choices = false;
    bool chapterEnd = false;
    bool backlog = false;
  };
  Panels VisiblePanels() const;
  // The story's premium products as last received; none until the first answer.
  std::optional<std::vector<LocalProduct>> LocalProducts() const;

 private:
  struct Core;
  class Session;
  // Makes the context current and installs its host object.
  void Install(std::shared_ptr<Session> session);

  std::shared_ptr<Core> core_;
  std::shared_ptr<Session> session_;
  std::unique_ptr<PlayerHostCallbacks> callbacks_;
};

}  // namespace Scenara::Player::DramaApp
