/*
 * Takes the app from launch to a playing chapter through a chain of callbacks. StartSequence
 * settles the language and its texts, RunSteps logs in and prepares menus, shop, content folder
 * and save, the season code picks a position, and LoadResources and Play bring up the chapter at
 * that position. A step that fails shows a message whose closing repeats that step or an earlier
 * one, so the chain waits there instead of ending. The position is not passed along: steps read it
 * from localSave_, which must be loaded before seasons or play. Server notices can arrive beside
 * the chain.
 */
#include "app/StoryAppController.h"

#include <langinfo.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/StorySessionHost.h"
#include "content/AppDataFolder.h"
#include "content/ManifestResourceProvider.h"
#include "content/ResourceProvider.h"
#include "player/modules/BacklogModule.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"
#include "runtime/core/Preferences.h"
#include "runtime/core/ResourceNameGuard.h"
#include "runtime/core/Time.h"
#include "runtime/net/HttpClient.h"
#include "services/AdsManager.h"
#include "services/AnalyticsHub.h"
#include "ui/i18n/I18nText.h"
#include "ui/i18n/TextFormat.h"
#include "ui/menus/NoBreakText.h"

namespace Scenara::Player::DramaApp {

namespace fs = std::filesystem;
using Runtime::Log;
using UI::I18nText;

namespace {

constexpr const char* kNetworkDefaultError = "NETWORK_DEFAULT_ERROR";
constexpr const char* kLanguageChoiceKey = "CHOOSE_LANGUAGE";
constexpr const char* kOutOfSpaceKey = "NOT_ENOUGH_AVAILABLE_SPACE";
// Key into a chapter's modules map; the value found there is the scene description that Play
// loads.
constexpr const char* kSceneModule = "Scene2D";

bool Empty(const std::optional<std::string>& text) { return !text || text->empty(); }

// Moves the files directly inside legacy (not its subfolders) into local under their own names,
// then deletes legacy with everything in it. Every error is logged and passed over: an old cache
// that cannot be moved only costs a download.
void MoveLegacyCache(const fs::path& legacy, const fs::path& local) {
  std::error_code ec;
  // A missing folder is the normal case after the first move, since the move ends by deleting it,
  // so this returns without a log entry.
  if (!fs::is_directory(legacy, ec)) return;
  fs::create_directories(local, ec);
  if (ec) Log::Warning("Start: cannot create the content cache " + local.string() + ": " + ec.message());
  for (fs::directory_iterator it(legacy, ec), end; !ec && it != end; it.increment(ec)) {
    // Errors of a single file get their own code. Sharing ec would end the loop at the first file
    // that cannot be moved, because the loop condition tests it.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const fs::path target = local / it->path().filename();
    fs::rename(it->path(), target, fileEc);
    if (fileEc) {
      // Another volume: copy, then remove the old copy.
      fileEc.clear();
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, fileEc);
      if (fileEc) Log::Warning("Start: cannot move the cached file " + it->path().string() + ": " + fileEc.message());
    }
  }
  if (ec) Log::Warning("Start: cannot list the old content cache " + legacy.string() + ": " + ec.message());
  ec.clear();
  fs::remove_all(legacy, ec);
  if (ec) Log::Warning("Start: cannot delete the old content cache " + legacy.string() + ": " + ec.message());
}

}  // namespace

// State of one language pass, shared by its callbacks. A retry gets the same object, so a failed
// text download can be repeated without asking for the language again.
struct StoryAppController::LocalizeRun {
  std::string packageName;
  SettingsPtr settings;
  std::function<void(std::vector<std::string>)> onFinished;
  // The titles left after UsableLanguages; empty until the list has arrived. They are what the
  // choice dialog offers and what onFinished receives.
  std::vector<std::string> titles;
};

// State of one chapter download. LoadResources makes a new one at each call, so a retry counts and
// times from zero.
struct StoryAppController::LoadRun {
  ProviderPtr provider;
  ChapterPtr chapter;
  Action onFinished;
  // Counts progress reports with a total above zero, the final one included; it is not taken from
  // the size the provider reports.
  int downloadedCount = 0;
  double startTime = 0;
};

// Texts for the time before the server's are known: LocalizeStep installs them when GetI18nData
// gives none, so the language dialog and the notices have wording even on a first start without a
// connection.
const std::map<std::string, std::string>& StoryAppController::DefaultTexts() {
  static const std::map<std::string, std::string> texts = {
      {"NETWORK_DEFAULT_ERROR", "Something went wrong. Please try again later."},
      {"CHOOSE_LANGUAGE", "Choose your language."},
      {"MAINTENANCE_MESSAGE", "Sorry, We are under maintenance."},
      {"MAINTENANCE_MESSAGE2",
       "We\u2019re currently performing maintenance to improve the performance of our games! We\u2019ll be back "
       "online by {0}. We deeply apologize for the trouble and appreciate your patience."},
      {"MAINTENANCE_TITLE", "Maintenance Underway!"},
      {"FORCE_UPDATE_MESSAGE",
       "Seems like you are using an older app version. Update now for an improved new version!"},
      {"BUTTON_OK", "OK"},
      {"BUTTON_CANCEL", "Cancel"},
  };
  return texts;
}

StoryAppController::StoryAppController(Wiring wiring) : wiring_(std::move(wiring)) {}

StoryAppController::~StoryAppController() = default;

// Stores the flag and passes it on at once together with the play flag. RunSteps turns uploads off
// and Play turns them on.
void StoryAppController::SetUploadsEnabled(bool enabled) {
  uploadsEnabled_ = enabled;
  TellPlayState();
}

void StoryAppController::TellPlayState() {
  if (wiring_.steps.onPlayState) wiring_.steps.onPlayState(uploadsEnabled_, playStarted_);
}

void StoryAppController::Emit(const std::string& kind, const std::string& value) {
  if (wiring_.options.onEvent) wiring_.options.onEvent(kind, value);
}

// Seconds from a steady source or from the clock given in the options; OnProgress multiplies the
// difference by 1000 to get milliseconds.
double StoryAppController::Now() const {
  return wiring_.options.realtime ? wiring_.options.realtime() : Runtime::Time::RealtimeSinceStartup();
}

// ---------------------------------------------------------------------------------------------
// The sequence.

void StoryAppController::StartSequence() {
  ++sequenceRuns_;
  settings_ = LocalUserSettings::Read(wiring_.options.settingsFile);
  // Settings that cannot be read are replaced by a default object, so the later steps can use the
  // pointer without testing it.
  if (!settings_) settings_ = std::make_shared<LocalUserSettings>();
  // The callbacks keep this copy of the pointer, so a run goes on with its own settings object
  // even if another StartSequence replaces settings_.
  auto settings = settings_;
  Localize(wiring_.options.packageName, settings,
           Guarded([this, settings](std::vector<std::string> languages) { RunSteps(settings, std::move(languages)); }));
}

// Runs everything after the language. The callbacks are built from the inside out, so the code
// reads backwards: login runs first, then menus, shop, resource provider, local save, seasons and
// AfterSeasons. Only login is required; a missing menu or shop step is passed over by calling its
// continuation directly.
void StoryAppController::RunSteps(SettingsPtr settings, std::vector<std::string> languages) {
  const auto& steps = wiring_.steps;
  if (!steps.login) {
    Log::Error("Start: no login step is wired; the start sequence stops after the language");
    return;
  }
  // Uploads stay off from here until Play has a resolved chapter and a loaded save, so a repeated
  // sequence also goes through login and season choice with uploads off.
  SetUploadsEnabled(false);
  Log::Debug("Start: login");
  steps.login(wiring_.options.packageName, Guarded([this, settings, languages](DramaPtr drama,
                                                                               ServerConstants constants,
                                                                               LoginBonus bonus, UserStatus status) {
    // A login that succeeds without a story index counts as a failure; closing the message starts
    // again from the login, with the language kept.
    if (!drama) {
      ShowNetworkError("the login gave no story index", Guarded([this, settings, languages] { RunSteps(settings, languages); }));
      return;
    }
    auto afterShop = Guarded([this, settings, drama, status] {
      SetupResourcesProvider(drama->package, Guarded([this, settings, drama, status](ProviderPtr provider) {
        const std::string language = settings->language.value_or("");
        // The save is opened per user and language. It has to be loaded before SetupSeasons, which
        // refuses to go on without a store and later reads the saved episode from it.
        OpenLocalSave(status.Identifier.value_or(""), language, Guarded([this, drama, provider, language] {
          SetupSeasons(drama, Guarded([this, drama, provider, language](SavePtr) {
            AfterSeasons(drama, provider, language);
          }));
        }));
      }));
    });
    Log::Debug("Start: menus");
    auto afterUI = Guarded([this, afterShop] {
      Log::Debug("Start: shop");
      if (wiring_.steps.initShop)
        wiring_.steps.initShop(afterShop);
      else
        afterShop();
    });
    if (wiring_.steps.initUI)
      wiring_.steps.initUI(bonus, status, constants, settings, languages, afterUI);
    else
      afterUI();
  }));
}

// The chapter is looked up only now because the seasons step may just have moved the saved
// position. Play looks it up again from the same save.
void StoryAppController::AfterSeasons(DramaPtr drama, ProviderPtr provider, std::string language) {
  LoadResources(provider, ResolveSaveChapter(drama),
                Guarded([this, provider, drama, language] { Play(provider, drama, language); }));
}

// Accepts either a text key or a raw message. A known key is shown in its own wording. Anything
// else, such as "the login gave no story index", is only logged, and the player reads the text of
// NETWORK_DEFAULT_ERROR. The transcript gets the key in both cases. onClosed normally carries the
// retry.
void StoryAppController::ShowNetworkError(const std::string& error, Action onClosed) {
  std::string shown;
  std::string key;
  if (I18nText::HasText(error)) {
    shown = I18nText::GetText(error);
    key = error;
    Log::Error("Start: " + shown);
  } else {
    Log::Error("Start: " + error);
    shown = I18nText::GetText(kNetworkDefaultError);
    key = kNetworkDefaultError;
  }
  Emit("modal", key);
  wiring_.screen.ShowMessage(std::nullopt, shown, std::move(onClosed));
}

// An absent id matches anything. With episode "e2" and no chapter id the result is the first
// chapter of e2; with neither id it is the first chapter of the story. Null episodes, null
// chapters and episodes without a chapter list are skipped. Null means no match.
StoryAppController::ChapterPtr StoryAppController::FindChapter(const Drama::DramaData* drama,
                                                              const std::optional<std::string>& episodeId,
                                                              const std::optional<std::string>& chapterId) {
  if (!drama || !drama->episodes) return nullptr;
  for (const auto& episode : *drama->episodes) {
    if (!episode) continue;
    if (episodeId && episode->id != episodeId) continue;
    if (!episode->chapters) continue;
    for (const auto& chapter : *episode->chapters) {
      if (!chapter) continue;
      if (!chapterId || chapter->id == chapterId) return chapter;
    }
  }
  return nullptr;
}

// Turns the saved position into a chapter that the story really has. It may also write: when the
// saved chapter is gone, the save is moved to the replacement, so the next call finds it directly.
// Null means that the story has no chapter at all.
StoryAppController::ChapterPtr StoryAppController::ResolveSaveChapter(const DramaPtr& drama) {
  SavePtr save = localSave_ ? localSave_->GetSaveData() : nullptr;
  // With no save the story's first chapter is returned and nothing is written.
  if (!save) return FindChapter(drama.get(), std::nullopt, std::nullopt);
  if (auto found = FindChapter(drama.get(), save->episodeId, save->chapterId)) return found;
  // The story no longer has the saved chapter: its episode's first chapter, else the story's.
  std::optional<std::string> episodeId = save->episodeId;
  ChapterPtr chapter = FindChapter(drama.get(), episodeId, std::nullopt);
  if (!chapter && drama && drama->episodes) {
    // The episodes are tried one by one, rather than with an absent episode id, because
    // FindChapter returns only the chapter and the save needs the id of its episode too.
    for (const auto& episode : *drama->episodes) {
      if (!episode || !episode->chapters) continue;
      chapter = FindChapter(drama.get(), episode->id, std::nullopt);
      if (chapter) {
        episodeId = episode->id;
        break;
      }
    }
  }
  if (!chapter) {
    Log::Error("Start: the story has no chapter to play");
    return nullptr;
  }
  Log::Warning("Start: the saved chapter " + save->episodeId.value_or("(none)") + "/" +
               save->chapterId.value_or("(none)") + " is not in the story; playing " + episodeId.value_or("(none)") +
               "/" + chapter->id.value_or("(none)") + " from its beginning");
  // Works on a copy, so holders of the old save object do not see it change. The command id is
  // dropped because it pointed into the chapter that is gone; the new chapter then starts from its
  // beginning.
  auto moved = std::make_shared<SaveData>(*save);
  moved->episodeId = episodeId;
  moved->chapterId = chapter->id;
  moved->commandId.reset();
  localSave_->SetSaveData(moved);
  return chapter;
}

void StoryAppController::Update(float deltaSeconds) {
  // Frames that arrive before OpenLocalSave find no store and do nothing.
  if (localSave_) localSave_->Tick(deltaSeconds);
}

// ---------------------------------------------------------------------------------------------
// Language, maintenance and update notices.

std::vector<std::string> StoryAppController::UsableLanguages(const std::vector<std::string>& titles) {
  // Keeps the server's order. The result can be empty even when the list was not, and LocalizeStep
  // treats that like an empty list.
  std::vector<std::string> usable;
  for (const auto& title : titles) {
    std::string reason;
    if (Runtime::ResourceNameGuard::IsPlainName(title, &reason)) {
      usable.push_back(title);
    } else {
      Log::Error("Start: the language \"" + title + "\" is left out: its title cannot name a save folder (" +
                 reason + ")");
    }
  }
  return usable;
}

// Null settings get a default object, which the language step then reads and writes. onFinished
// gets the whole list of usable titles; the chosen one is found in the settings.
void StoryAppController::Localize(const std::string& packageName, SettingsPtr settings,
                                  std::function<void(std::vector<std::string>)> onFinished) {
  auto run = std::make_shared<LocalizeRun>();
  run->packageName = packageName;
  run->settings = settings ? std::move(settings) : std::make_shared<LocalUserSettings>();
  run->onFinished = std::move(onFinished);
  LocalizeStep(run);
}

// First request of the chain, and the point where a failed list download starts over. Texts are
// installed before the request because ShowNetworkError looks its wording up in them.
void StoryAppController::LocalizeStep(const std::shared_ptr<LocalizeRun>& run) {
  Log::Debug("Start: language list");
  auto texts = wiring_.server.GetI18nData();
  I18nText::SetI18N(texts ? *texts : DefaultTexts());
  // The handlers go in before the request, so a maintenance or update answer to this very first
  // call already has a receiver.
  InstallNoticeHandlers();
  wiring_.server.DownloadLanguageList(
      Guarded([this, run](std::vector<std::string> list) {
        run->titles = UsableLanguages(list);
        const auto& saved = run->settings->language;
        // A saved language counts only if the server still offers it. For example, with "French"
        // saved and a list of "English" and "Russian" the player is asked; with a list of just
        // "English" that one is taken without asking.
        if (!Empty(saved) && std::find(run->titles.begin(), run->titles.end(), *saved) != run->titles.end()) {
          SetLanguage(run, *saved);
        } else if (run->titles.size() > 1) {
          ShowLanguageSelect(run);
        } else if (run->titles.size() == 1) {
          SetLanguage(run, run->titles.front());
        } else {
          ShowNetworkError(kLanguageListEmpty, Guarded([this, run] { LocalizeStep(run); }));
        }
      }),
      Guarded([this, run](const std::string& error) {
        ShowNetworkError(error, Guarded([this, run] { LocalizeStep(run); }));
      }));
}

void StoryAppController::ShowLanguageSelect(const std::shared_ptr<LocalizeRun>& run) {
  Emit("modal", kLanguageChoiceKey);
  // The dialog cannot be left without a valid pick: closing it with no choice, or with a title not
  // in the list, shows it again.
  wiring_.screen.ShowChoice(I18nText::GetText(kLanguageChoiceKey), run->titles,
                            Guarded([this, run](std::optional<std::string> picked) {
                              if (picked && std::find(run->titles.begin(), run->titles.end(), *picked) !=
                                                run->titles.end())
                                SetLanguage(run, *picked);
                              else
                                ShowLanguageSelect(run);
                            }));
}

// Applies the language to the session host first, then tells the server. The settings change only
// after the server has accepted, so a failed call leaves the stored choice as it was. The retry
// repeats both parts.
void StoryAppController::SetLanguage(const std::shared_ptr<LocalizeRun>& run, const std::string& title) {
  Log::Debug("Start: language " + title);
  if (wiring_.sessionHost) wiring_.sessionHost->ApplyLanguage(title);
  wiring_.server.SetLanguage(
      title,
      Guarded([this, run, title] {
        // An absent language also differs from the title, so a first choice is written. If writing
        // fails the start goes on, as the language is still held in memory for RunSteps.
        if (run->settings->language != title) {
          run->settings->language = title;
          if (!run->settings->Save()) Log::Error("Start: the settings could not be written with the language " + title);
        }
        DownloadI18N(run);
      }),
      Guarded([this, run, title](const std::string& error) {
        ShowNetworkError(error, Guarded([this, run, title] { SetLanguage(run, title); }));
      }));
}

// Replaces the texts installed by LocalizeStep with those of the chosen language and then ends the
// language pass. A failure repeats only this download, as the language is already set.
void StoryAppController::DownloadI18N(const std::shared_ptr<LocalizeRun>& run) {
  Log::Debug("Start: language texts");
  wiring_.server.DownloadI18N(Guarded([run](IStartServer::Texts texts) {
                                I18nText::SetI18N(texts);
                                if (run->onFinished) run->onFinished(run->titles);
                              }),
                              Guarded([this, run](const std::string& error) {
                                ShowNetworkError(error, Guarded([this, run] { DownloadI18N(run); }));
                              }));
}

void StoryAppController::InstallNoticeHandlers() {
  // The wording is looked up when the signal arrives, so a notice during play uses the language
  // loaded by then.
  wiring_.server.OnUpdateRequired(Guarded([this] {
    ServerNotAvailable(std::nullopt, I18nText::GetText("FORCE_UPDATE_MESSAGE"), Guarded([this] { OpenStoreURL(); }));
    Emit("modal", "FORCE_UPDATE_MESSAGE");
  }));
  wiring_.server.OnMaintenance(
      Guarded([this](int32_t till, std::optional<std::string> linkEn, std::optional<std::string> linkRu) {
        OnMaintenance(till, linkEn, linkRu);
      }));
}

// Local wall-clock time without seconds: five past two in the afternoon gives "02:05 PM" or
// "14:05", depending on the locale. A time that cannot be converted gives an empty string.
std::string StoryAppController::LocaleShortTime(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  // The locale's clock: a 12-hour locale keeps its AM/PM, a 24-hour one hours and minutes; no
  // seconds either way.
  const std::string timeFormat = nl_langinfo(T_FMT);
  // The locale's own time format decides. "%I:%M:%S %p" or "%r" means a 12-hour clock; "%H:%M:%S"
  // or "%T" contains none of the three marks and means 24 hours.
  const bool twelveHour = timeFormat.find("%I") != std::string::npos || timeFormat.find("%r") != std::string::npos ||
                          timeFormat.find("%l") != std::string::npos;
  char text[64] = {};
  const size_t n = std::strftime(text, sizeof text, twelveHour ? "%I:%M %p" : "%H:%M", &local);
  return std::string(text, n);
}

// The Russian link is used only when the language is exactly kRussianTitle and the link is not
// empty. A Russian player with only an English link gets that one; another player with only a
// Russian link gets none.
std::optional<std::string> StoryAppController::MaintenanceLink(const std::optional<std::string>& language,
                                                               const std::optional<std::string>& linkEn,
                                                               const std::optional<std::string>& linkRu) {
  if (language == std::string(kRussianTitle) && !Empty(linkRu)) return linkRu;
  if (!Empty(linkEn)) return linkEn;
  return std::nullopt;
}

void StoryAppController::OnMaintenance(int32_t till, const std::optional<std::string>& linkEn,
                                       const std::optional<std::string>& linkRu) {
  // An end time below 1 means that none is known, so the notice has no title, no time and no
  // action.
  if (till < 1) {
    Emit("modal", "MAINTENANCE_MESSAGE");
    ServerNotAvailable(std::nullopt, I18nText::GetText("MAINTENANCE_MESSAGE"), {});
    return;
  }
  const int64_t end = till;
  // A formatter from the options takes precedence over the locale's clock. The result fills {0} in
  // the maintenance text.
  const std::string time = UI::NoBreakText::Apply(
      wiring_.options.formatShortTime ? wiring_.options.formatShortTime(end) : LocaleShortTime(end));
  const auto link = MaintenanceLink(settings_ ? settings_->language : std::nullopt, linkEn, linkRu);
  Action action;
  // The address is copied into the callback, since the local link is gone long before the player
  // closes the notice.
  if (link) action = Guarded([this, url = *link] { OpenLink(url); });
  Emit("modal", "MAINTENANCE_MESSAGE2");
  ServerNotAvailable(I18nText::GetText("MAINTENANCE_TITLE"),
                     UI::TextFormat::WithArgument(I18nText::GetText("MAINTENANCE_MESSAGE2"), time), std::move(action));
}

void StoryAppController::ServerNotAvailable(std::optional<std::string> title, std::string message, Action action) {
  wiring_.screen.SetScreenVisible(true);
  wiring_.screen.SetHudVisible(false);
  if (noticeShown_) {
    // One notice stays up for good; a later signal (another request answering the same way)
    // does not stack a second one.
    Log::Info("Start: a server notice is already shown; \"" + message + "\" is not shown over it");
    return;
  }
  noticeShown_ = true;
  // The parts are put into shared pointers because the notice is shown again after each closing,
  // and each round hands the same title, message and action to the next.
  ShowPermanent(std::make_shared<std::optional<std::string>>(std::move(title)),
                std::make_shared<std::string>(std::move(message)), std::make_shared<Action>(std::move(action)));
}

// Closing the message runs its action, if there is one, and then shows the same message again. For
// a required update that means: confirm, the store page opens, and the notice is still there on
// return.
void StoryAppController::ShowPermanent(std::shared_ptr<std::optional<std::string>> title,
                                       std::shared_ptr<std::string> message, std::shared_ptr<Action> action) {
  wiring_.screen.ShowMessage(*title, *message, Guarded([this, title, message, action] {
                               if (*action) (*action)();
                               ShowPermanent(title, message, action);
                             }));
}

// Trailing slashes are cut so that host and path meet with exactly one, and the package name is
// escaped because it becomes a query value. An empty host gives no address, and OpenStoreURL then
// only logs.
std::optional<std::string> StoryAppController::StoreUrl(const std::string& storeHost, const std::string& packageName) {
  if (storeHost.empty()) return std::nullopt;
  std::string host = storeHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/store/apps/details?id=" + Runtime::HttpClient::EscapeUrl(packageName);
}

void StoryAppController::OpenStoreURL() {
  const auto url = StoreUrl(wiring_.options.storeHost, wiring_.options.packageName);
  if (!url) {
    Log::Info("Start: no store address is configured; the store page is not opened");
    return;
  }
  OpenLink(*url);
}

void StoryAppController::OpenLink(const std::string& url) {
  if (!wiring_.options.openUrl) {
    Log::Warning("Start: no link opener; " + url + " is not opened");
    return;
  }
  wiring_.options.openUrl(url);
}

// ---------------------------------------------------------------------------------------------
// Resources.

void StoryAppController::SetupResourcesProvider(const std::optional<std::string>& package,
                                                std::function<void(ProviderPtr)> onFinished) {
  Log::Debug("Start: resource provider");
  wiring_.screen.SetScreenVisible(true);
  // A retry repeats the whole step, from the name check to the list request. Moving the old cache
  // again does no harm, as its folder has normally been deleted by then.
  auto retry = Guarded([this, package, onFinished] { SetupResourcesProvider(package, onFinished); });
  std::string reason;
  if (!package || !Runtime::ResourceNameGuard::IsPlainName(*package, &reason)) {
    // The package names a cache folder that is moved, pruned and deleted: anything but one plain
    // name could aim that at folders outside the app's own.
    ShowNetworkError("the story's package name \"" + package.value_or("") + "\" is not one plain folder name (" +
                         (package ? reason : std::string("absent")) + "); nothing is moved or deleted",
                     retry);
    return;
  }
  // Folders given in the options replace the platform's. Content ends up in data/<package> below
  // the data folder, while the old cache is looked for below the cache folder.
  const fs::path dataFolder =
      wiring_.options.dataFolder.empty() ? fs::path(AppDataFolder::Get()) : fs::path(wiring_.options.dataFolder);
  const fs::path cacheFolder = wiring_.options.cacheFolder.empty() ? Runtime::Paths::ResolveCacheDir()
                                                                   : fs::path(wiring_.options.cacheFolder);
  const fs::path local = dataFolder / "data" / *package;
  // Comes before the provider is made, so that files from the old cache are already in place when
  // it opens the folder and PurgeCache runs.
  MoveLegacyCache(cacheFolder / "app" / "assets" / *package, local);
  wiring_.server.DownloadResourcesList(
      Guarded([this, local, onFinished](std::vector<ResourceEntry> list) {
        std::vector<ManifestEntry> entries;
        entries.reserve(list.size());
        for (auto& r : list) {
          ManifestEntry e;
          e.path = std::move(r.Name);
          e.hash = std::move(r.Hash);
          e.url = r.Url.value_or("");
          e.key = r.Key.value_or("");
          e.encrypted = false;
          e.sizeKb = r.Size;
          entries.push_back(std::move(e));
        }
        auto provider = std::make_shared<ManifestResourceProvider>(entries, true, local.string());
        // Set before the provider is handed on, so the first chapter download already uses the
        // given query.
        if (wiring_.options.freeSpaceQuery) provider->SetFreeSpaceQuery(wiring_.options.freeSpaceQuery);
        provider->PurgeCache();
        // Publishes the provider globally as well as in provider_. This happens before onFinished,
        // because the later steps load content while that callback runs. A repeated start sequence
        // replaces both.
        ResourceProvider::provider = provider;
        provider_ = provider;
        onFinished(provider);
      }),
      Guarded([this, retry](const std::string& error) { ShowNetworkError(error, retry); }));
}

void StoryAppController::LoadResources(ProviderPtr provider, ChapterPtr chapter, Action onFinished) {
  Log::Debug("Start: chapter resources");
  wiring_.screen.SetScreenVisible(true);
  // The retry must copy onFinished before it is moved into the run further down; built after the
  // move, it would hold an empty action.
  auto retry = Guarded([this, provider, chapter, onFinished] { LoadResources(provider, chapter, onFinished); });
  if (!provider || !chapter) {
    // The message tells the two cases apart: a missing chapter is a chapter data error, a missing
    // provider a download error.
    ShowNetworkError(provider ? kChapterDataLoadError : kResourceDownloadError, retry);
    return;
  }
  auto run = std::make_shared<LoadRun>();
  run->provider = provider;
  run->chapter = chapter;
  run->onFinished = std::move(onFinished);
  run->startTime = Now();
  // Null and empty asset names are left out. The list may end up empty; the download is still
  // requested, and OnProgress deals with a total of zero.
  std::vector<std::string> names;
  if (chapter->assets)
    for (const auto& a : *chapter->assets)
      if (a && !a->empty()) names.push_back(*a);
  provider->Download(names,
                     Guarded([this, run](int size, int total, bool outOfSpace, bool finished) {
                       OnProgress(run, size, total, outOfSpace, finished);
                     }),
                     0);
}

// Handles each report of the provider. With a total above zero the bar moves, so 7 of 10 shows
// 0.7, and only the final report decides: 10 of 10 goes on, 7 of 10 is a failure with a retry.
// With a total of zero there was nothing to fetch, and the finished report goes straight on
// without touching the bar or the analytics.
void StoryAppController::OnProgress(const std::shared_ptr<LoadRun>& run, int size, int total, bool outOfSpace,
                                    bool finished) {
  if (total > 0) {
    ++run->downloadedCount;
    wiring_.screen.SetProgressCounts(size, total);
    wiring_.screen.SetProgress(static_cast<float>(size) / static_cast<float>(total));
    if (!finished) return;
    auto retry = Guarded([this, run] { LoadResources(run->provider, run->chapter, run->onFinished); });
    if (size != total) {
      // Lack of space gets its own text, so the player knows to free some before closing the
      // message, which tries the download again.
      if (outOfSpace) {
        Log::Error("Start: not enough free space for the chapter's content");
        Emit("modal", kOutOfSpaceKey);
        wiring_.screen.ShowMessage(std::nullopt, I18nText::GetText(kOutOfSpaceKey), retry);
      } else {
        ShowNetworkError(kResourceDownloadError, retry);
      }
      return;
    }
    // Whole milliseconds since LoadResources began: 2.5 seconds are reported as 2500.
    const auto elapsedMs = static_cast<int>((Now() - run->startTime) * 1000.0);
    if (wiring_.analytics) wiring_.analytics->LogAssetDownload(run->downloadedCount, elapsedMs);
  } else if (!finished) {
    return;
  }
  if (run->onFinished) run->onFinished();
}

// ---------------------------------------------------------------------------------------------
// Local save, seasons and play.

void StoryAppController::OpenLocalSave(const std::string& userId, const std::string& language, Action onFinished) {
  Log::Debug("Start: local save");
  // The store is chosen once and kept for later sequences: the wired one if there is one, which
  // stays its owner's, else one that ownSave_ owns. Load runs at each call, as user or language
  // may have changed.
  if (!localSave_) {
    if (wiring_.localSave) {
      localSave_ = wiring_.localSave;
    } else {
      ownSave_ = std::make_unique<LocalSaveStore>();
      localSave_ = ownSave_.get();
    }
  }
  localSave_->Load(userId, language);
  if (onFinished) onFinished();
}

void StoryAppController::SetupSeasons(DramaPtr drama, std::function<void(SavePtr)> onFinished) {
  Log::Debug("Start: seasons");
  // The later season code relies on this test: it reads the first episode and uses localSave_
  // without asking again.
  if (!drama || !drama->episodes || drama->episodes->empty() || !localSave_) {
    ShowNetworkError(kChapterDataLoadError,
                     Guarded([this, drama, onFinished] { SetupSeasons(drama, onFinished); }));
    return;
  }
  // A story with one episode has nothing to choose, so the menu's season list is cleared and the
  // progress is loaded directly.
  if (drama->episodes->size() == 1) {
    wiring_.menu.SetSeasons(std::nullopt);
    LoadSaveData(drama, std::move(onFinished));
    return;
  }
  std::vector<std::string> thumbnails;
  for (const auto& e : *drama->episodes)
    if (e && !Empty(e->thumbnail)) thumbnails.push_back(*e->thumbnail);
  // Thumbnails are fetched before the list is built, because the entries take their textures by
  // value from the result. One that did not load leaves its entry without a picture.
  wiring_.stage.LoadTextures(thumbnails, Guarded([this, drama, onFinished](IPlayStage::Textures textures) {
                               ShowSeasons(drama, onFinished, std::move(textures));
                             }));
}

void StoryAppController::ShowSeasons(DramaPtr drama, std::function<void(SavePtr)> onFinished,
                                     IPlayStage::Textures textures) {
  std::vector<UI::SeasonEntry> seasons;
  int position = 0;
  for (const auto& episode : *drama->episodes) {
    // Counts null episodes too, so the number is the place in the story's list: with the second of
    // three episodes null, the third is still number 3.
    ++position;
    if (!episode) continue;
    UI::SeasonEntry entry;
    entry.id = episode->id.value_or("");
    entry.title = episode->name.value_or("");
    if (!Empty(episode->thumbnail)) {
      auto found = textures.find(*episode->thumbnail);
      if (found != textures.end()) entry.thumbnail = found->second;
    }
    // An entry needs something to show: one with neither picture nor name gets a numbered title.
    if (!entry.thumbnail && entry.title.empty())
      entry.title = UI::TextFormat::WithAmount("Season {0}", position);
    // Runs when the player picks a season, also later from the menu during play. The current save
    // is uploaded first, because SelectEpisode then replaces the position with the one the server
    // holds for the picked episode. The menu is closed and the stage reset before that load.
    entry.onClick = Guarded([this, drama, onFinished, id = entry.id] {
      wiring_.screen.SetHudVisible(true);
      auto picked = Guarded([this, drama, onFinished, id] {
        wiring_.screen.SetHudVisible(false);
        wiring_.menu.CloseMenu();
        wiring_.stage.Reset();
        SelectEpisode(drama, id, onFinished);
      });
      if (wiring_.steps.uploadSave)
        wiring_.steps.uploadSave(true, picked);
      else
        picked();
    });
    seasons.push_back(std::move(entry));
  }
  wiring_.menu.SetSeasons(std::move(seasons));
  wiring_.menu.SelectSeason(std::nullopt);
  const auto save = localSave_->GetSaveData();
  const int count = static_cast<int>(drama->episodes->size());
  // The choice is skipped only if the story has as many episodes as at the last successful
  // selection and the save names one. When a story grows from 2 to 3 the selection opens once
  // more. The default of -1 matches no count, so a first start asks too.
  if (wiring_.preferences.GetInt(kEpisodeCountKey, -1) == count && save && !Empty(save->episodeId)) {
    SelectEpisode(drama, *save->episodeId, std::move(onFinished));
    return;
  }
  wiring_.screen.SetScreenVisible(false);
  Emit("screen", "seasons");
  wiring_.menu.OpenSeasonSelection(false);
}

// Progress for a story with a single episode. It leaves the stored episode count alone, as there
// was no selection.
void StoryAppController::LoadSaveData(DramaPtr drama, std::function<void(SavePtr)> onFinished) {
  const auto& first = drama->episodes->front();
  wiring_.server.LoadGameProgress(
      first ? first->id : std::nullopt, Guarded([this, drama, onFinished](SavePtr save) {
        if (!save) {
          ShowNetworkError("the progress reply holds no save",
                           Guarded([this, drama, onFinished] { LoadSaveData(drama, onFinished); }));
          return;
        }
        // The reply goes into the store first, and the callback gets what the store then holds,
        // not the reply itself.
        localSave_->SetPosition(save);
        onFinished(localSave_->GetSaveData());
      }),
      Guarded([this, drama, onFinished](const std::string& error) {
        ShowNetworkError(error, Guarded([this, drama, onFinished] { LoadSaveData(drama, onFinished); }));
      }));
}

// Loads the server's progress for one episode and makes it the current position. The arguments are
// taken by value because the callbacks and the retry use them after this call has returned.
void StoryAppController::SelectEpisode(DramaPtr drama, std::string episodeId, std::function<void(SavePtr)> onFinished) {
  wiring_.screen.SetScreenVisible(true);
  wiring_.server.LoadGameProgress(
      episodeId, Guarded([this, drama, episodeId, onFinished](SavePtr save) {
        if (!save) {
          ShowNetworkError("the progress reply holds no save", Guarded([this, drama, episodeId, onFinished] {
                             SelectEpisode(drama, episodeId, onFinished);
                           }));
          return;
        }
        localSave_->SetPosition(save);
        const int count = static_cast<int>(drama->episodes->size());
        // Recorded only once the progress has arrived, so a selection that failed does not count
        // and the next start asks again. The preferences are written only when the number changed.
        if (wiring_.preferences.GetInt(kEpisodeCountKey, -1) != count) {
          wiring_.preferences.SetInt(kEpisodeCountKey, count);
          wiring_.preferences.Save();
        }
        onFinished(localSave_->GetSaveData());
      }),
      Guarded([this, drama, episodeId, onFinished](const std::string& error) {
        ShowNetworkError(error, Guarded([this, drama, episodeId, onFinished] {
                           SelectEpisode(drama, episodeId, onFinished);
                         }));
      }));
}

// Each episode has its own backlog file, named by its place from 1, and the first has no number:
// "English/backlog", then "English/backlog2". An episode that is not found gives
// "English/backlog0".
std::string StoryAppController::BacklogFile(const Drama::DramaData& drama, const std::string& language,
                                            const std::optional<std::string>& episodeId) {
  size_t position = 0;
  if (drama.episodes) {
    for (size_t i = 0; i < drama.episodes->size(); ++i) {
      const auto& e = (*drama.episodes)[i];
      if (e && e->id == episodeId) {
        position = i + 1;
        break;
      }
    }
  }
  if (position == 1) return language + "/backlog";
  // An episode the story lacks counts as position 0, as its index search finds nothing.
  return language + "/backlog" + std::to_string(position);
}

// Prepares the stage for the saved position: orientation, backlog, scene, then the chapter script.
// Each load starts in the callback of the one before. A failure calls Play again from the top with
// the same arguments, which resolves the chapter and builds the backlog anew.
void StoryAppController::Play(ProviderPtr provider, DramaPtr drama, std::string language) {
  Log::Debug("Start: play");
  auto again = Guarded([this, provider, drama, language] { Play(provider, drama, language); });
  if (!drama || !localSave_) {
    ShowNetworkError(kChapterDataLoadError, again);
    return;
  }
  wiring_.stage.SetOrientation(drama->orientation);
  // Must come before the save is read, since it may replace the save with a repaired one. Read
  // earlier, the season and the backlog name below would come from the old position.
  auto chapterInfo = ResolveSaveChapter(drama);
  const auto save = localSave_->GetSaveData();
  if (!chapterInfo || !save) {
    ShowNetworkError(kChapterDataLoadError, again);
    return;
  }
  wiring_.menu.SelectSeason(save->episodeId);
  // A new module for each call, because the backlog belongs to the episode and language loaded
  // just below.
  backlog_ = std::make_shared<BacklogModule>();
  backlog_->stripMarkup = wiring_.sessionHost && wiring_.sessionHost->IsJapaneseTextShown();
  wiring_.stage.RegisterBacklog(backlog_);
  backlog_->LoadBuffer(BacklogFile(*drama, language, save->episodeId));
  // The position is now resolved and the save present, so uploads may begin.
  SetUploadsEnabled(true);
  std::optional<std::string> sceneName;
  if (chapterInfo->modules) {
    auto found = chapterInfo->modules->find(kSceneModule);
    if (found != chapterInfo->modules->end()) sceneName = found->second;
  }
  if (Empty(sceneName)) {
    Log::Error("Start: the chapter " + chapterInfo->id.value_or("(none)") + " names no scene description");
    ShowNetworkError(kSceneDataLoadError, again);
    return;
  }
  wiring_.stage.LoadScene(
      *sceneName, Guarded([this, provider, drama, language, chapterInfo, again](std::shared_ptr<Drama::Scene2DData> scene) {
        if (!scene) {
          ShowNetworkError(kSceneDataLoadError, again);
          return;
        }
        wiring_.stage.ApplyScene(*scene);
        wiring_.stage.LoadChapter(chapterInfo->path.value_or(""),
                                  Guarded([this, provider, drama, language, chapterInfo](std::shared_ptr<Chapter> script) {
                                    PlayLoaded(provider, drama, language, chapterInfo, std::move(script));
                                  }));
      }));
}

void StoryAppController::PlayLoaded(ProviderPtr provider, DramaPtr drama, std::string language, ChapterPtr chapter,
                                    std::shared_ptr<Chapter> script) {
  if (!script) {
    Log::Error("Start: the chapter script " + chapter->path.value_or("(none)") + " did not load");
    ShowNetworkError(kChapterDataLoadError, Guarded([this, provider, drama, language] { Play(provider, drama, language); }));
    return;
  }
  // The continuation waits until the stage has the chapter, because OnChapterSet asks it whether
  // the saved command exists.
  wiring_.stage.SetChapter(std::move(script), Guarded([this, provider, drama, language] {
                             OnChapterSet(provider, drama, language);
                           }));
}

void StoryAppController::OnChapterSet(ProviderPtr provider, DramaPtr drama, std::string language) {
  const auto save = localSave_->GetSaveData();
  if (!save) return;
  // Saved variables go in before the player's name, so that UpdatePlayerName has the last word if
  // the save also holds a variable called "player".
  if (save->variables)
    for (const auto& [name, value] : *save->variables) wiring_.stage.SetVariable(name, value);
  UpdatePlayerName(save->nickName ? *save->nickName : drama->defaultPlayerName.value_or(""));
  // A saved command that the chapter lacks is treated like none: play starts at the chapter's
  // beginning. The backlog is then emptied as well, as its lines belong to a position that no
  // longer applies.
  if (!save->commandId || !wiring_.stage.HasCommandId(*save->commandId)) {
    if (save->commandId)
      Log::Warning("Start: the saved command " + *save->commandId + " is not in the chapter; it starts from its beginning");
    // The callback keeps this module rather than reading backlog_, which a later Play replaces.
    auto backlog = backlog_;
    localSave_->SetCommandId(std::nullopt, false, [backlog] {
      backlog->ClearBuffers();
      backlog->SaveBuffer();
    });
  }
  // The session host takes part only if its server and menu are wired too; otherwise the chapter
  // starts without it. It is set up before the name step, which may start the game at once.
  if (wiring_.sessionHost && wiring_.hostServer && wiring_.hostMenu) {
    wiring_.sessionHost->Init(
        drama,
        Guarded([this] {
          if (wiring_.steps.uploadSave) wiring_.steps.uploadSave(true, {});
        }),
        Guarded([this, provider, drama, language] { PlayFromSave(provider, drama, language); }), *wiring_.hostServer,
        *wiring_.hostMenu, *localSave_, backlog_,
        Guarded([this](const UserStatus& status) {
          if (wiring_.steps.updateUserStatus) wiring_.steps.updateUserStatus(status);
        }),
        Guarded([this](const std::string& message, Action retry) { ShowNetworkError(message, std::move(retry)); }));
  }
  SetupNickname(drama, Guarded([this] { StartGame(); }));
}

// The name is kept in two places, the script variable "player" and the menu, and both are set here
// so that they agree.
void StoryAppController::UpdatePlayerName(const std::string& name) {
  wiring_.stage.SetVariable("player", name);
  wiring_.menu.SetPlayerName(name);
}

// Makes sure there is a player name before the game starts. The handler stays installed
// afterwards, so a later change of name in the menu goes through it too; only the first answer
// also continues the start.
void StoryAppController::SetupNickname(DramaPtr drama, Action onSetupFinished) {
  auto pending = std::make_shared<Action>();
  pendingNameDone_ = pending;
  const std::string defaultName = drama->defaultPlayerName.value_or("");
  wiring_.menu.SetNameEnteredHandler(Guarded([this, pending, defaultName](const std::string& name) {
    auto save = localSave_ ? localSave_->GetSaveData() : nullptr;
    if (save) {
      // An empty entry means the default name, but only while none is saved. With the default
      // "Hero", an empty entry gives "Hero" to a new player and leaves a saved "Mia" unchanged.
      if (name.empty()) {
        if (Empty(save->nickName)) {
          save->nickName = defaultName;
          localSave_->SetSaveData(save);
          UpdatePlayerName(defaultName);
        }
      } else if (save->nickName != name) {
        save->nickName = name;
        localSave_->SetSaveData(save);
        UpdatePlayerName(name);
      }
    }
    if (*pending) {
      // The action is taken out and cleared before it runs, so entering a name again, even from
      // inside it, does not start the game a second time.
      auto done = std::move(*pending);
      *pending = nullptr;
      done();
    }
  }));
  const auto save = localSave_->GetSaveData();
  // Asks only if no name is saved. The action is put into pending before the menu opens, so the
  // handler finds it even if the answer comes at once.
  if (Empty(save->nickName)) {
    *pending = std::move(onSetupFinished);
    wiring_.menu.SetPlayerName(defaultName);
    wiring_.screen.SetScreenVisible(false);
    Emit("screen", "name");
    wiring_.menu.AskPlayerName(false);
    return;
  }
  if (onSetupFinished) onSetupFinished();
}

// Chooses what comes before the chapter. Without a saved name it loads directly. Otherwise the
// first start shows the Launch banner, and later ones an interstitial if one is ready, else the
// Start banner.
void StoryAppController::StartGame() {
  if (localSave_->HasNickName()) {
    wiring_.screen.SetScreenVisible(false);
    auto load = Guarded([this] { LoadGame(); });
    if (!playStarted_) {
      wiring_.menu.ShowBanner(StartBanner::Launch, load);
    } else if (wiring_.ads && wiring_.ads->IsAdReady(AdKind::SegmentedInterstitial)) {
      // The same action is given for both callbacks, so the game loads whichever of them runs.
      wiring_.ads->ShowAd(AdKind::SegmentedInterstitial, load, load);
    } else {
      wiring_.menu.ShowBanner(StartBanner::Start, load);
    }
  } else {
    LoadGame();
  }
  // Set after the choice above, which reads it: set earlier, the Launch banner would never be
  // shown. TellPlayState then passes the new value on.
  playStarted_ = true;
  TellPlayState();
}

void StoryAppController::LoadGame() {
  const auto save = localSave_->GetSaveData();
  // Reads the command from the save at this moment. An absent one stands for the chapter's
  // beginning, as OnChapterSet clears commands the chapter does not have. The loading screen stays
  // until the stage reports back.
  wiring_.stage.StartAt(save ? save->commandId : std::nullopt, Guarded([this] {
                          wiring_.screen.SetScreenVisible(false);
                          Emit("screen", "play");
                        }));
}

// Goes back to the saved position without a new login, for the session host. The chapter is looked
// up again, since the save may name another one by now, and its content is downloaded before Play
// rebuilds the stage that was reset here.
void StoryAppController::PlayFromSave(ProviderPtr provider, DramaPtr drama, std::string language) {
  wiring_.menu.CloseMenu();
  wiring_.stage.Reset();
  LoadResources(provider, ResolveSaveChapter(drama),
                Guarded([this, provider, drama, language] { Play(provider, drama, language); }));
}

}  // namespace Scenara::Player::DramaApp
