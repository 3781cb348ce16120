#pragma once
// StoryAppController: the app's top-level object, which takes the app from the local settings to
// play. StartSequence reads "cfg.dat" and runs, each step starting from the one before's
// completion: Localize (texts, language list and choice, the language on the server, its texts),
// Login, InitUI, InitShop, SetupResourcesProvider, OpenLocalSave, SetupSeasons, LoadResources and
// Play. A failed step shows the common error dialog (ShowNetworkError) whose closing runs the same
// step again, as often as it fails; a maintenance or update-required answer, at any time, ends in
// a notice that comes back after every close. The menu's language change runs StartSequence
// again; a restarted chain replaces the season list and the menu hooks of the earlier one.
//
// Login, InitUI, InitShop, the save upload and the user-status update are done by collaborators
// (the account, shop and menu flows) handed in as StartSteps; this class owns the order and what
// passes between the steps, the local save store, the backlog and the play start.
//
// Made once by the composition root, which owns the controller and everything Wiring names, and
// keeps them alive as long as the controller. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/StartPorts.h"
#include "player/data/DramaData.h"
#include "player/storage/SaveData.h"
#include "server/client/GameServerRecords.h"

namespace Scenara::Runtime {
class Preferences;
}
namespace Scenara::Player {
class BacklogModule;
class ManifestResourceProvider;
}  // namespace Scenara::Player

namespace Scenara::Player::DramaApp {

class AdsManager;
class AnalyticsHub;
class IStoryHostMenu;
class IStoryHostServer;
class LocalSaveStore;
class LocalUserSettings;
class StorySessionHost;

class StoryAppController {
 public:
  using Action = std::function<void()>;
  using DramaPtr = std::shared_ptr<Drama::DramaData>;
  using SavePtr = std::shared_ptr<SaveData>;
  using ChapterPtr = std::shared_ptr<Drama::DramaData::Chapter>;
  using ProviderPtr = std::shared_ptr<ManifestResourceProvider>;
  using SettingsPtr = std::shared_ptr<LocalUserSettings>;
  using LoginFinished = std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)>;

  // The steps that other flows carry out. Each completion is called exactly once, after the step
  // (and any retries of its own) succeeded.
  struct StartSteps {
    // Signs in and logs in; failures retry through the error dialog.
    std::function<void(const std::string& packageName, LoginFinished onFinished)> login;
    // Builds the menu hooks from the login's answers and the offered languages.
    std::function<void(const LoginBonus&, const UserStatus&, const ServerConstants&, const SettingsPtr&,
                       const std::vector<std::string>& languages, Action onFinished)>
        initUI;
    // Sets up the shop; never blocks the sequence.
    std::function<void(Action onFinished)> initShop;
    // Uploads the local save when it changed (and uploads are on); then onFinished.
    std::function<void(bool showErrors, Action onFinished)> uploadSave;
    // A new user status (after login, purchases, refills).
    std::function<void(const UserStatus&)> updateUserStatus;
    // Hears every change of the upload switch and of the first-play flag, for the flows that keep
    // their own copies.
    std::function<void(bool uploadsEnabled, bool playStarted)> onPlayState;
  };

  // Build configuration and the injectable parts of the environment.
  struct Options {
    std::string packageName = "com.scenara.app";
    // Host address of the store's app page ("https://store.example"); empty: no store link.
    std::string storeHost;
    // The settings file read by StartSequence.
    std::string settingsFile = "cfg.dat";
    // Folders of the content caches; empty: the app's data folder and the runtime's cache folder.
    std::string dataFolder;
    std::string cacheFolder;
    // Free space of a cache folder in MB (negative: unknown); none: the file system's answer.
    std::function<int64_t(const std::string& folder)> freeSpaceQuery;
    // Seconds of real time, for the download's duration; none: the world's real-time clock.
    std::function<double()> realtime;
    // The maintenance end (Unix seconds) as hours and minutes of the local time; none: the
    // locale's short time format.
    std::function<std::string(int64_t unixSeconds)> formatShortTime;
    // Opens a link (http and https only) with the system; none: links are logged and dropped.
    std::function<void(const std::string& url)> openUrl;
    // The transcript: kind ("modal", "screen", "save") and its value.
    std::function<void(const std::string& kind, const std::string& value)> onEvent;
  };

  struct Wiring {
    IStartServer& server;
    IStartScreen& screen;
    IStartMenu& menu;
    IPlayStage& stage;
    Runtime::Preferences& preferences;
    StorySessionHost* sessionHost = nullptr;  // none: play runs without the session host
    IStoryHostServer* hostServer = nullptr;   // what the session host is given
    IStoryHostMenu* hostMenu = nullptr;
    AnalyticsHub* analytics = nullptr;  // none: no download report
    AdsManager* ads = nullptr;          // none: no interstitial
    StartSteps steps;
    Options options;
    // The app's local save store; none: the controller makes its own at OpenLocalSave.
    LocalSaveStore* localSave = nullptr;
  };

  // The texts installed while no language texts were downloaded yet.
  static const std::map<std::string, std::string>& DefaultTexts();
  // Stored preference: the episode count when the player last picked or confirmed a season.
  static constexpr const char* kEpisodeCountKey = "ep_count";
  static constexpr const char* kRussianTitle = "Русский";
  static constexpr const char* kLanguageListEmpty = "Language list is empty";
  static constexpr const char* kResourceDownloadError = "resource download error";
  static constexpr const char* kSceneDataLoadError = "scene data load error";
  static constexpr const char* kChapterDataLoadError = "chapter data load error";

  explicit StoryAppController(Wiring wiring);
  ~StoryAppController();
  StoryAppController(const StoryAppController&) = delete;
  StoryAppController& operator=(const StoryAppController&) = delete;

  // Runs the whole start sequence from the settings on.
  void StartSequence();

  // The steps of the sequence, public for the flows that re-enter them and for tests.
  void Localize(const std::string& packageName, SettingsPtr settings,
                std::function<void(std::vector<std::string>)> onFinished);
  void SetupResourcesProvider(const std::optional<std::string>& package, std::function<void(ProviderPtr)> onFinished);
  void OpenLocalSave(const std::string& userId, const std::string& language, Action onFinished);
  void SetupSeasons(DramaPtr drama, std::function<void(SavePtr)> onFinished);
  void LoadResources(ProviderPtr provider, ChapterPtr chapter, Action onFinished);
  void Play(ProviderPtr provider, DramaPtr drama, std::string language);

  // The common error dialog: a text that is a key of the current texts shows its translation,
  // any other text is logged and shows "NETWORK_DEFAULT_ERROR". onClosed may be empty.
  void ShowNetworkError(const std::string& error, Action onClosed);

  // The chapter entry of a position: the episode (any when none) and its chapter (the first when
  // none); none when nothing matches.
  static ChapterPtr FindChapter(const Drama::DramaData* drama, const std::optional<std::string>& episodeId,
                                const std::optional<std::string>& chapterId);

  // The chapter to load for the current save: its own, else the first of its episode, else the
  // first of the story; a fallback rewrites the save to that chapter's start. None when the
  // story has no chapter.
  ChapterPtr ResolveSaveChapter(const DramaPtr& drama);

  // The per-frame work: the local save's deferred write.
  void Update(float deltaSeconds);

  // The store page of the package; nothing when no store host is configured.
  void OpenStoreURL();
  static std::optional<std::string> StoreUrl(const std::string& storeHost, const std::string& packageName);
  // The maintenance message with its end time; the link chosen by the language.
  static std::optional<std::string> MaintenanceLink(const std::optional<std::string>& language,
                                                    const std::optional<std::string>& linkEn,
                                                    const std::optional<std::string>& linkRu);
  // The backlog file of the save's episode.
  static std::string BacklogFile(const Drama::DramaData& drama, const std::string& language,
                                 const std::optional<std::string>& episodeId);
  // The language titles that can name a save folder; the others are logged and left out.
  static std::vector<std::string> UsableLanguages(const std::vector<std::string>& titles);
  static std::string LocaleShortTime(int64_t unixSeconds);

  // State, for the flows and for tests.
  LocalSaveStore* LocalSave() const { return localSave_; }
  const SettingsPtr& Settings() const { return settings_; }
  bool UploadsEnabled() const { return uploadsEnabled_; }
  void SetUploadsEnabled(bool enabled);
  bool PlayStarted() const { return playStarted_; }
  const ProviderPtr& Provider() const { return provider_; }
  const std::shared_ptr<BacklogModule>& Backlog() const { return backlog_; }
  // How many times the sequence was started.
  int SequenceRuns() const { return sequenceRuns_; }

 private:
  struct LocalizeRun;
  struct LoadRun;
  void LocalizeStep(const std::shared_ptr<LocalizeRun>& run);
  void SetLanguage(const std::shared_ptr<LocalizeRun>& run, const std::string& title);
  void ShowLanguageSelect(const std::shared_ptr<LocalizeRun>& run);
  void DownloadI18N(const std::shared_ptr<LocalizeRun>& run);
  void InstallNoticeHandlers();
  void ServerNotAvailable(std::optional<std::string> title, std::string message, Action action);
  void ShowPermanent(std::shared_ptr<std::optional<std::string>> title, std::shared_ptr<std::string> message,
                     std::shared_ptr<Action> action);
  void OnMaintenance(int32_t till, const std::optional<std::string>& linkEn, const std::optional<std::string>& linkRu);
  void OpenLink(const std::string& url);
  void RunSteps(SettingsPtr settings, std::vector<std::string> languages);
  void AfterSeasons(DramaPtr drama, ProviderPtr provider, std::string language);
  void LoadSaveData(DramaPtr drama, std::function<void(SavePtr)> onFinished);
  void SelectEpisode(DramaPtr drama, std::string episodeId, std::function<void(SavePtr)> onFinished);
  void ShowSeasons(DramaPtr drama, std::function<void(SavePtr)> onFinished, IPlayStage::Textures textures);
  void OnProgress(const std::shared_ptr<LoadRun>& run, int size, int total, bool outOfSpace, bool finished);
  void PlayLoaded(ProviderPtr provider, DramaPtr drama, std::string language, ChapterPtr chapter,
                  std::shared_ptr<Chapter> script);
  void OnChapterSet(ProviderPtr provider, DramaPtr drama, std::string language);
  void UpdatePlayerName(const std::string& name);
  void SetupNickname(DramaPtr drama, Action onSetupFinished);
  void StartGame();
  void LoadGame();
  void PlayFromSave(ProviderPtr provider, DramaPtr drama, std::string language);
  void Emit(const std::string& kind, const std::string& value);
  void TellPlayState();
  double Now() const;
  // fn wrapped so that it does nothing once the controller is gone (answers that come late).
  template <class F>
  auto Guarded(F fn) {
    return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)](auto&&... args) {
      if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

  Wiring wiring_;
  SettingsPtr settings_;
  std::unique_ptr<LocalSaveStore> ownSave_;
  LocalSaveStore* localSave_ = nullptr;  // the app's store, or ownSave_
  std::shared_ptr<BacklogModule> backlog_;
  ProviderPtr provider_;
  bool playStarted_ = false;
  bool uploadsEnabled_ = false;
  bool noticeShown_ = false;
  int sequenceRuns_ = 0;
  // The name handler's pending completion (the first name entry of a play start).
  std::shared_ptr<Action> pendingNameDone_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Scenara::Player::DramaApp
