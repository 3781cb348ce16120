// The start sequence against recording fakes: the order of its steps and their retries, the
// language choice, the server notices, the content cache and downloads, the season choice, the
// play start with the backlog, the saved command and the nickname.
#include "app/StoryAppController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/StartFakes.h"
#include "content/AppDataFolder.h"
#include "content/ContentServer.h"
#include "content/ManifestResourceProvider.h"
#include "content/TempFolder.h"
#include "content/UserDataFiles.h"
#include "player/modules/BacklogModule.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Log.h"
#include "runtime/core/Preferences.h"
#include "services/AnalyticsHub.h"
#include "ui/UiWorld.h"
#include "ui/i18n/I18nText.h"

namespace Scenara::Player::DramaApp::Testing {
namespace {

namespace fs = std::filesystem;
using Player::Testing::TempFolder;
using Runtime::Preferences;
using SavePtr = std::shared_ptr<SaveData>;

// Episodes by id with their chapter ids; each chapter's script is "<episode>/<chapter>" and its
// scene "<episode>/scene".
std::shared_ptr<Drama::DramaData> MakeStory(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& episodes, std::string package = "demo") {
  // For {"ep1", {"c1"}} this gives an episode named "Season ep1" with one chapter at path "ep1/c1"
  // and scene "ep1/scene". Tests compare these texts directly.
  auto drama = std::make_shared<Drama::DramaData>();
  drama->package = package;
  drama->defaultPlayerName = "Reader";
  // The list is optional in the data, so it is created even when there are no episodes to add. The
  // same holds for the chapters, modules and assets below.
  drama->episodes.emplace();
  for (const auto& [id, chapters] : episodes) {
    auto e = std::make_shared<Drama::DramaData::Episode>();
    e->id = id;
    e->name = "Season " + id;
    e->chapters.emplace();
    for (const auto& c : chapters) {
      auto entry = std::make_shared<Drama::DramaData::Chapter>();
      entry->id = c;
      entry->path = id + "/" + c;
      entry->modules.emplace();
      (*entry->modules)["Scene2D"] = id + "/scene";
      // An empty asset list: a chapter made here asks for no downloads.
      entry->assets.emplace();
      e->chapters->push_back(entry);
    }
    drama->episodes->push_back(e);
  }
  return drama;
}

// The nickname and the command may be absent, which the name input and the start position treat as
// cases of their own.
SavePtr MakeSave(std::optional<std::string> nick, std::string episode, std::string chapter,
                 std::optional<std::string> command) {
  auto s = std::make_shared<SaveData>();
  s->nickName = std::move(nick);
  s->episodeId = std::move(episode);
  s->chapterId = std::move(chapter);
  s->commandId = std::move(command);
  // A value that tests look for after Play, to see that the variables of a save reach the stage.
  s->variables = SaveData::Variables{{"love", "3"}};
  return s;
}

// One complete start sequence on fakes, with its own temporary folder and preferences. The order
// of use is: change the script, the story or the options, call Make, then drive the app and read
// the fakes.
struct StartRig {
  Runtime::ScopedConsoleLog quiet{false};
  UI::Testing::UiWorld w{270, 480};
  TempFolder temp;
  ScriptedStartServer server;
  RecordingStartScreen screen;
  RecordingStartMenu menu;
  FakePlayStage stage;
  std::unique_ptr<Preferences> prefs;
  std::unique_ptr<AnalyticsHub> analytics;
  // Two episodes, so a run without a matching stored count stops at the season list. Tests that
  // want to pass straight through use a story with one episode.
  std::shared_ptr<Drama::DramaData> drama = MakeStory({{"ep1", {"c1", "c2"}}, {"ep2", {"c1"}}});
  std::vector<std::string> steps;
  // Key and value of each event the app reports; Modals picks the dialog keys out of it.
  std::vector<std::pair<std::string, std::string>> events;
  std::vector<std::string> urls;
  int uploads = 0;
  std::unique_ptr<StoryAppController> app;
  // Handed over in Make, so a test sets its changes before that call.
  StoryAppController::Options options;

  StartRig() {
    // This folder is set for the whole process and not for one rig. It comes first so that user
    // files written later by the helpers land in the temporary folder.
    AppDataFolder::Set(temp.String());
    prefs = std::make_unique<Preferences>(temp.Path() / "prefs.json");
    AnalyticsConfig config;
    config.packageIdentifier = "com.scenara.test";
    analytics = std::make_unique<AnalyticsHub>(w.world.Routines(), config, AnalyticsServices{});
    options.packageName = "com.scenara.test";
    options.dataFolder = (temp.Path() / "app").string();
    options.cacheFolder = (temp.Path() / "cache").string();
    options.openUrl = [this](const std::string& url) { urls.push_back(url); };
    options.onEvent = [this](const std::string& k, const std::string& v) { events.emplace_back(k, v); };
    // A fixed text keeps the maintenance message independent of the time zone and locale of the
    // machine.
    options.formatShortTime = [](int64_t) { return std::string("10:30 PM"); };
    // Makes the default story fully loadable. Only its paths are entered: a test that swaps in
    // another story for Play must stay within them or add its own.
    for (const auto& e : *drama->episodes)
      for (const auto& c : *e->chapters) {
        stage.scenes.insert(*e->id + "/scene");
        stage.chapters.insert(*c->path);
      }
    // The commands that the chapter is said to hold. A save that names another one counts as
    // pointing to a lost position.
    stage.commandIds = {"start", "line2"};
  }
  // The app goes before the members it refers to. Without this line the options, declared after
  // it, would be destroyed first.
  ~StartRig() { app.reset(); }

  // Builds the app from the current fakes and options. The steps given here finish inside their
  // own call and note their names, so a test can check both their order and how often they ran.
  StoryAppController& Make() {
    StoryAppController::StartSteps s;
    s.login = [this](const std::string&, StoryAppController::LoginFinished done) {
      steps.push_back("login");
      UserStatus status;
      // The same id as in StoreLocalSave, so a save stored by a test belongs to the user who logs
      // in.
      status.Identifier = "user-1";
      // The story is read when login runs, not when Make is called, so a test may replace it until
      // then.
      done(drama, ServerConstants{}, LoginBonus{}, status);
    };
    s.initUI = [this](const LoginBonus&, const UserStatus&, const ServerConstants&, const auto&,
                      const std::vector<std::string>&, std::function<void()> done) {
      steps.push_back("initUI");
      done();
    };
    s.initShop = [this](std::function<void()> done) {
      steps.push_back("initShop");
      done();
    };
    s.uploadSave = [this](bool, std::function<void()> done) {
      ++uploads;
      // An upload may be asked for without a follow-up, so the callback can be empty.
      if (done) done();
    };
    // The fields are filled by position, and several neighbours are null pointers, so a value put
    // one place off may still compile.
    StoryAppController::Wiring wiring{server,  screen,          menu, stage, *prefs, nullptr, nullptr, nullptr,
                                      analytics.get(), nullptr, std::move(s), options};
    app = std::make_unique<StoryAppController>(std::move(wiring));
    return *app;
  }
  // Steps the world until the engine started (or the time ran out).
  bool RunUntilPlay(size_t starts = 1) {
    // Counts the starts since the rig was made, not since this call: waiting for a second run
    // needs 2. The result is false when the time limit is reached first.
    return Player::Testing::StepUntil(w.world, [&] { return stage.startedAt.size() >= starts; }, 5.0);
  }
  void Frames(int n) { Player::Testing::StepFrames(w.world, n); }
  std::vector<std::string> Modals() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : events)
      if (k == "modal") keys.push_back(v);
    return keys;
  }
  // Writes through a store of its own, as an earlier session would have done. Call it before
  // OpenLocalSave, so that the app finds the save when it loads.
  void StoreLocalSave(const SavePtr& save, const std::string& language = "English") {
    LocalSaveStore store;
    // No running story supplies variables here, so the ones inside the given save are what counts.
    store.SetVariablesSource([] { return std::nullopt; });
    store.Load("user-1", language);
    store.SetSaveData(save);
  }
  void SaveSettingsLanguage(const std::string& language) {
    auto read = LocalUserSettings::Read();
    read->language = language;
    // A failed assertion leaves only this helper; the calling test would run on.
    ASSERT_TRUE(read->Save());
  }
};

// --- FindChapter ------------------------------------------------------------------------------

TEST(StoryAppControllerTest, FindChapterWalksTheEpisodesAndTheirChapters) {
  // The first episode is empty on purpose, to tell a search that skips it from one that just takes
  // the first entry.
  auto drama = MakeStory({{"ep1", {}}, {"ep2", {"a", "b"}}, {"ep3", {"c"}}});
  struct Case {
    const char* name;
    std::optional<std::string> episode, chapter;
    std::optional<std::string> found;  // the chapter id, none for no chapter
  };
  // Without an episode id the search covers the whole story and passes over empty episodes, so it
  // gives "a" from ep2. A named episode limits the search to itself: "b" is not found in ep3, and
  // the empty ep1 gives nothing rather than the next episode's chapter.
  const std::vector<Case> cases = {
      {"both_none_first_episode_with_chapters", std::nullopt, std::nullopt, "a"},
      {"episode_first_chapter", "ep3", std::nullopt, "c"},
      {"episode_and_chapter", "ep2", "b", "b"},
      {"chapter_of_another_episode", "ep3", "b", std::nullopt},
      {"unknown_episode", "ep9", std::nullopt, std::nullopt},
      {"chapter_in_any_episode", std::nullopt, "c", "c"},
      {"episode_without_chapters", "ep1", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = StoryAppController::FindChapter(drama.get(), c.episode, c.chapter);
    EXPECT_EQ(found ? found->id : std::nullopt, c.found);
  }
  // A story that was never loaded is allowed and gives no chapter.
  EXPECT_EQ(StoryAppController::FindChapter(nullptr, std::nullopt, std::nullopt), nullptr);
}

// --- ShowNetworkError ---------------------------------------------------------------------------

TEST(StoryAppControllerTest, TheErrorDialogShowsAKeysTranslationOrTheDefaultTextForRawText) {
  StartRig rig;
  auto& app = rig.Make();
  // Two texts that differ, so the dialog shows whether the key itself or the default was used.
  UI::I18nText::SetI18N(std::map<std::string, std::string>{{"NETWORK_DEFAULT_ERROR", "Oops."},
                                                           {"NO_TICKETS", "No tickets left."}});
  int closed = 0;
  app.ShowNetworkError("NO_TICKETS", [&] { ++closed; });
  app.ShowNetworkError("HTTP 500 from /api", [&] { ++closed; });
  // A caller with nothing to do afterwards may pass an empty action.
  app.ShowNetworkError("HTTP 502", {});
  ASSERT_EQ(rig.screen.messages.size(), 3u);
  EXPECT_EQ(rig.screen.messages[0].text, "No tickets left.");
  EXPECT_EQ(rig.screen.messages[1].text, "Oops.");
  EXPECT_EQ(rig.screen.messages[2].text, "Oops.");
  EXPECT_FALSE(rig.screen.messages[0].title.has_value());
  // The event carries the key that was shown. The raw text "HTTP 500 from /api" is reported as
  // NETWORK_DEFAULT_ERROR, so server details appear neither in the dialog nor in the event.
  EXPECT_EQ(rig.Modals(), (std::vector<std::string>{"NO_TICKETS", "NETWORK_DEFAULT_ERROR", "NETWORK_DEFAULT_ERROR"}));
  // The action waits for the close: the count is still 0 while the dialogs are open, and one close
  // runs only its own action.
  rig.screen.messages[0].onClosed();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(rig.screen.messages[2].onClosed);  // an empty close action closes only the dialog
}

// --- Language ----------------------------------------------------------------------------------

TEST(StoryAppControllerTest, TheLanguageIsTheSavedOneTheOnlyOneOrTheReadersChoice) {
  // One start of Localize: what the settings hold, what the server offers, whether the reader is
  // asked, and whether the settings file changes.
  struct Case {
    const char* name;
    std::optional<std::string> saved;
    std::vector<std::string> offered;
    bool asks;
    std::string taken;
    bool settingsWritten;
  };
  // A saved title counts only while it is still offered. Otherwise the number of usable titles
  // decides: one is taken silently, two lead to a question. In the last row "../x" is dropped
  // before counting, which leaves one. Titles become folder names, as in "English/save.data", so a
  // title shaped like a path cannot be used.
  const std::vector<Case> cases = {
      {"saved_and_offered", "Deutsch", {"English", "Deutsch"}, false, "Deutsch", false},
      {"saved_no_longer_offered_two_left", "Italiano", {"English", "Deutsch"}, true, "English", true},
      {"saved_no_longer_offered_one_left", "Italiano", {"English"}, false, "English", true},
      {"nothing_saved_one_offered", std::nullopt, {"Deutsch"}, false, "Deutsch", true},
      {"nothing_saved_two_offered", std::nullopt, {"English", "Deutsch"}, true, "English", true},
      {"unsafe_title_left_out", std::nullopt, {"../x", "English"}, false, "English", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartRig rig;
    if (c.saved) rig.SaveSettingsLanguage(*c.saved);
    // The raw content before the run, possibly none. Comparing content shows whether the choice
    // was written, which the language value alone would not tell when it stays the same.
    const auto before = UserDataFiles::ReadFile("cfg.dat");
    rig.server.languages = c.offered;
    std::vector<std::string> finished;
    auto& app = rig.Make();
    app.Localize("pkg", LocalUserSettings::Read(), [&](std::vector<std::string> titles) { finished = titles; });
    if (c.asks) {
      ASSERT_EQ(rig.screen.choices.size(), 1u);
      EXPECT_EQ(rig.screen.choices[0].first, "Choose your language.");
      // The offered titles reach the reader complete and in the server's order.
      EXPECT_EQ(rig.screen.choices[0].second, c.offered);
      rig.screen.Choose(c.taken);
    } else {
      EXPECT_TRUE(rig.screen.choices.empty());
    }
    // Exactly one title is sent, also when it came from the settings without a question.
    EXPECT_EQ(rig.server.languagesSet, std::vector<std::string>{c.taken});
    EXPECT_EQ(rig.server.Count("DownloadI18N"), 1);
    EXPECT_FALSE(finished.empty());
    EXPECT_EQ(UI::I18nText::GetText("NETWORK_DEFAULT_ERROR"), "Oops.");  // the downloaded texts
    EXPECT_EQ(LocalUserSettings::Read()->language, c.taken);
    // Only the first row expects the file untouched: its saved title is taken as it is.
    EXPECT_EQ(UserDataFiles::ReadFile("cfg.dat") != before, c.settingsWritten);
  }
}

TEST(StoryAppControllerTest, AChoiceWithoutATitleAsksAgainAndAnEmptyListIsAnError) {
  StartRig rig;
  rig.server.languages = {"English", "Deutsch"};
  auto& app = rig.Make();
  bool finished = false;
  app.Localize("pkg", LocalUserSettings::Read(), [&](auto) { finished = true; });
  // Neither a closed choice nor a title that was not offered is accepted. Each asks again, so the
  // first question and two repeats make three.
  rig.screen.Choose(std::nullopt);
  rig.screen.Choose(std::string("Klingon"));
  EXPECT_EQ(rig.screen.choices.size(), 3u);
  rig.screen.Choose(std::string("Deutsch"));
  EXPECT_TRUE(finished);

  StartRig empty;
  empty.server.languages = {};
  // These texts are ready on the server but are fetched only after a language is set, so the
  // dialog below cannot use them yet.
  empty.server.texts = {{"NETWORK_DEFAULT_ERROR", "Oops."}};
  auto& second = empty.Make();
  second.Localize("pkg", LocalUserSettings::Read(), [](auto) {});
  ASSERT_EQ(empty.screen.messages.size(), 1u);
  // No texts were downloaded yet: the default English ones show.
  EXPECT_EQ(empty.screen.messages[0].text, "Something went wrong. Please try again later.");
  // Must be changed before the close, because closing runs the retry at once.
  empty.server.languages = {"English"};
  empty.screen.CloseLast();  // runs Localize again from the language list
  EXPECT_EQ(empty.server.Count("DownloadLanguageList"), 2);
  EXPECT_EQ(empty.server.languagesSet, std::vector<std::string>{"English"});
}

TEST(StoryAppControllerTest, EachFailingLanguageStepRetriesItselfFromItsDialog) {
  StartRig rig;
  rig.server.languages = {"English"};
  // Each operation fails on its first call and succeeds on its second.
  rig.server.failures = {{"DownloadLanguageList", 1}, {"SetLanguage", 1}, {"DownloadI18N", 1}};
  auto& app = rig.Make();
  int finished = 0;
  app.Localize("pkg", LocalUserSettings::Read(), [&](auto) { ++finished; });
  // Closing a dialog repeats the failed step, which now passes, and the next step fails within the
  // same call. So dialog i + 1 is already there when the loop comes round, and the third close
  // finishes the sequence.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(rig.screen.messages.size(), size_t(i + 1));
    // Still the built-in text on the third round, because the text download is the step that
    // failed there.
    EXPECT_EQ(rig.screen.messages.back().text, "Something went wrong. Please try again later.");
    rig.screen.CloseLast();
  }
  EXPECT_EQ(finished, 1);
  // Each name appears twice in a row: a retry does not go back to the steps before it.
  EXPECT_EQ(rig.server.calls, (std::vector<std::string>{"DownloadLanguageList", "DownloadLanguageList", "SetLanguage",
                                                        "SetLanguage", "DownloadI18N", "DownloadI18N"}));
}

// --- Notices -----------------------------------------------------------------------------------

TEST(StoryAppControllerTest, MaintenanceAndUpdateNoticesComeBackAfterEveryClose) {
  // One maintenance answer of the server, the language in the settings when it arrives, and the
  // notice and link that should follow.
  struct Case {
    const char* name;
    std::optional<std::string> language;
    // Unix seconds of the planned end; 0 means that the end is not known.
    int32_t till;
    std::optional<std::string> linkEn, linkRu;
    std::optional<std::string> title;
    std::string text;
    std::optional<std::string> opened;
  };
  // Written with escapes for the curly apostrophes and the no-break space inside the time, which
  // must match exactly and are hard to tell from plain characters on screen.
  const std::string message2 =
      "We\u2019re currently performing maintenance to improve the performance of our games! We\u2019ll be back online "
      "by 10:30\u00a0PM. We deeply apologize for the trouble and appreciate your patience.";
  // Without an end time there is a short text, no title, and no link is opened although both are
  // given. With one, the Russian setting prefers the Russian link and falls back to the English
  // one; the English setting takes the English link.
  const std::vector<Case> cases = {
      {"no_end_time", "English", 0, "https://en", "https://ru", std::nullopt, "Sorry, We are under maintenance.",
       std::nullopt},
      {"english_link", "English", 1700000000, "https://en", "https://ru", "Maintenance Underway!", message2,
       "https://en"},
      {"russian_link", "Русский", 1700000000, "https://en", "https://ru", "Maintenance Underway!", message2,
       "https://ru"},
      {"russian_without_its_link", "Русский", 1700000000, "https://en", "", "Maintenance Underway!", message2,
       "https://en"},
      {"no_links", "Русский", 1700000000, std::nullopt, std::nullopt, "Maintenance Underway!", message2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartRig rig;
    // Cached texts give the notices their wording, as this run never gets as far as downloading
    // any.
    rig.server.cached = StoryAppController::DefaultTexts();
    // This error dialog is the first message, which is why the notice is expected at index 1.
    rig.server.failures["DownloadLanguageList"] = 1;  // the sequence waits on an error dialog
    if (c.language) rig.SaveSettingsLanguage(*c.language);
    auto& app = rig.Make();
    app.StartSequence();
    ASSERT_TRUE(rig.server.maintenance);
    rig.server.maintenance(c.till, c.linkEn, c.linkRu);
    EXPECT_TRUE(rig.screen.screen);
    EXPECT_FALSE(rig.screen.hud);
    ASSERT_EQ(rig.screen.messages.size(), 2u);
    EXPECT_EQ(rig.screen.messages[1].title, c.title);
    EXPECT_EQ(rig.screen.messages[1].text, c.text);
    // Closing the notice shows it again, so the 2 messages become 4 after two closes. The app
    // cannot be used past the notice.
    for (int i = 0; i < 2; ++i) rig.screen.CloseLast();
    EXPECT_EQ(rig.screen.messages.size(), 4u);
    EXPECT_EQ(rig.screen.messages.back().text, c.text);
    // The link opens on each close, not when the notice appears, so two closes give two addresses.
    EXPECT_EQ(rig.urls.size(), c.opened ? 2u : 0u);
    if (c.opened) {
      EXPECT_EQ(rig.urls.back(), *c.opened);
    }
  }
}

TEST(StoryAppControllerTest, TheMaintenanceEndShowsHoursAndMinutesOfTheLocalTimeWithoutSeconds) {
  const char* previous = std::getenv("TZ");
  // Copied at once, because the text behind the getenv pointer may change with the first setenv
  // below.
  const std::string saved = previous ? previous : "";
  struct Case {
    const char* zone;
    int64_t unixSeconds;
    const char* shown;
  };
  // 1700000000 is 2023-11-14 22:13:20 UTC. POSIX zone texts need no time-zone database.
  for (const Case& c : {Case{"UTC0", 1700000000, "22:13"}, Case{"JST-9", 1700000000, "07:13"},
                        Case{"UTC0", 1699920000, "00:00"}}) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    // The C library takes over a changed TZ for certain only after this call, so it follows each
    // change.
    tzset();
    // The sign in POSIX zone texts is reversed: "JST-9" lies nine hours ahead of UTC, so 22:13
    // becomes 31:13, shown as 07:13 of the next day. The 20 seconds are cut off. 1699920000 is a
    // whole number of days, 19675 times 86400, and shows midnight as 00:00.
    EXPECT_EQ(StoryAppController::LocaleShortTime(c.unixSeconds), c.shown);
  }
  // A variable that was not set is removed again and not left behind as an empty one, which is a
  // different state for the tests that follow.
  if (previous)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(StoryAppControllerTest, TheUpdateNoticeOpensTheStorePageOnlyWhenAStoreIsConfigured) {
  EXPECT_EQ(StoryAppController::StoreUrl("", "com.scenara.app"), std::nullopt);
  // A host with a slash at its end gives the same address as one without: the slash is not
  // doubled.
  EXPECT_EQ(StoryAppController::StoreUrl("https://store.example/", "com.scenara.app"),
            "https://store.example/store/apps/details?id=com.scenara.app");
  // The package name is encoded as a query value. A bare & would end the id parameter, so it
  // becomes %26, and the space becomes %20.
  EXPECT_EQ(StoryAppController::StoreUrl("https://store.example", "a b&c"),
            "https://store.example/store/apps/details?id=a%20b%26c");
  for (const std::string host : {"", "https://store.example"}) {
    SCOPED_TRACE(host);
    StartRig rig;
    // Set before Make, which hands the options to the app.
    rig.options.storeHost = host;
    rig.server.texts = StoryAppController::DefaultTexts();
    auto& app = rig.Make();
    app.StartSequence();
    rig.server.updateRequired();
    rig.server.updateRequired();  // a second answer does not stack a second notice
    ASSERT_EQ(rig.screen.messages.size(), 1u);
    EXPECT_EQ(rig.screen.messages[0].text,
              "Seems like you are using an older app version. Update now for an improved new version!");
    // The notice comes back after its close, and the store page opens once for that close if there
    // is a host.
    rig.screen.CloseLast();
    EXPECT_EQ(rig.screen.messages.size(), 2u);
    EXPECT_EQ(rig.urls.size(), host.empty() ? 0u : 1u);
  }
}

// --- The content cache -------------------------------------------------------------------------

TEST(StoryAppControllerTest, APackageThatIsNotOnePlainNameMovesAndDeletesNothing) {
  // The package name is joined to the cache and data folders, so the dots, the nested and the
  // absolute path would each lead somewhere other than one folder directly below them.
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"empty", ""}, {"dot", "."}, {"dot_dot", ".."}, {"nested", "a/b"}, {"absolute", "/tmp/x"}, {"absent", std::nullopt}};
  for (const auto& [name, package] : cases) {
    SCOPED_TRACE(name);
    StartRig rig;
    // Files that a deletion aimed by the package would reach.
    const fs::path cache = rig.temp.Path() / "cache";
    // The old cache of a package lies in cache/app/assets/<package>. With ".." that would be
    // cache/app itself, with "." the assets folder, and with "a/b" a folder two levels down; the
    // files below stand in those places.
    fs::create_directories(cache / "app" / "assets" / "a");
    std::ofstream(cache / "app" / "keep.bin") << "x";
    std::ofstream(cache / "app" / "assets" / "a" / "b") << "x";
    fs::create_directories(rig.temp.Path() / "app" / "data");
    std::ofstream(rig.temp.Path() / "app" / "data" / "keep.bin") << "x";
    auto& app = rig.Make();
    bool finished = false;
    app.SetupResourcesProvider(package, [&](auto) { finished = true; });
    // The refusal ends in an error dialog: no provider is handed on and the resource list is not
    // even requested.
    EXPECT_FALSE(finished);
    EXPECT_EQ(rig.server.Count("DownloadResourcesList"), 0);
    ASSERT_EQ(rig.screen.messages.size(), 1u);
    EXPECT_EQ(rig.Modals(), std::vector<std::string>{"NETWORK_DEFAULT_ERROR"});
    EXPECT_TRUE(fs::exists(cache / "app" / "keep.bin"));
    EXPECT_TRUE(fs::exists(cache / "app" / "assets" / "a" / "b"));
    EXPECT_TRUE(fs::exists(rig.temp.Path() / "app" / "data" / "keep.bin"));
    EXPECT_EQ(app.Provider(), nullptr);
  }
}

TEST(StoryAppControllerTest, TheOldCacheGivesItsTopLevelFilesThenGoesAndStaleFilesArePruned) {
  StartRig rig;
  // Stored files go by their hash, not by a name such as "a.png", so these two texts serve as file
  // names below.
  const std::string hashA(32, 'a'), hashB(32, 'b');
  rig.server.resources = {{"a.png", hashA, "http://127.0.0.1:1/a", std::nullopt, 1},
                          {"b.png", hashB, "http://127.0.0.1:1/b", std::nullopt, 1}};
  const fs::path legacy = rig.temp.Path() / "cache" / "app" / "assets" / "demo";
  fs::create_directories(legacy / "sub");
  // Three kinds of leftovers: a listed file, one that no entry names, and a listed one inside a
  // subfolder.
  std::ofstream(legacy / hashA) << "A";
  std::ofstream(legacy / "stale") << "S";
  std::ofstream(legacy / "sub" / hashB) << "B";
  auto& app = rig.Make();
  std::shared_ptr<ManifestResourceProvider> provider;
  app.SetupResourcesProvider("demo", [&](auto p) { provider = p; });
  ASSERT_NE(provider, nullptr);
  EXPECT_TRUE(rig.screen.screen);
  const fs::path local = rig.temp.Path() / "app" / "data" / "demo";
  EXPECT_TRUE(fs::exists(local / hashA));
  EXPECT_FALSE(fs::exists(local / "stale"));  // moved, then pruned: no entry names it
  EXPECT_FALSE(fs::exists(local / hashB));    // subfolders are not walked
  // The old folder goes with what was not moved, so the subfolder's file is gone from both places.
  EXPECT_FALSE(fs::exists(legacy));
  // The same provider is also installed as the shared one, where code without access to the app
  // finds it.
  EXPECT_EQ(ResourceProvider::provider.Get(), provider);
}

// --- Downloads ---------------------------------------------------------------------------------

// The content server outlives the world, whose runners close their connections first.
struct ContentHolder {
  Player::Testing::ContentServer content;
};

// The order of the bases matters: ContentHolder comes first, so it is built before StartRig and
// destroyed after it.
struct DownloadRig : ContentHolder, StartRig {
  // Answer of the free space query. 0 leads to the out-of-space dialog, while -1 lets downloads
  // run.
  int64_t freeMb = -1;
  std::vector<std::string> downloads;  // "asset_num/ms" of each analytics report

  // Publishes the given number of files on the local server, lists them as resources and builds
  // the app. Scripted answers come at once, so the provider is set when this returns, or null if
  // the setup failed. Call it once per rig, since the server's resource list is only added to.
  std::shared_ptr<ManifestResourceProvider> Provider(int files) {
    rig_files.clear();
    for (int i = 0; i < files; ++i) {
      const std::string path = "asset" + std::to_string(i);
      ResourceEntry r;
      r.Name = path;
      // The lengths differ so that the contents do. Files are stored under their hash, so equal
      // contents could not be told apart in the cache.
      r.Hash = content.Put("/" + path, std::string(1000 + i, 'x'));
      r.Url = content.Url("/" + path);
      // The progress counts are in this unit: two files give the total of 4 that the download test
      // expects.
      r.Size = 2;
      server.resources.push_back(r);
      rig_files.push_back(path);
    }
    // Read at each query, so a test can free space between two attempts.
    options.freeSpaceQuery = [this](const std::string&) { return freeMb; };
    double now = 0;
    // A clock that moves a quarter of a second with each reading, so measured times do not depend
    // on the machine's speed.
    options.realtime = [now]() mutable { return now += 0.25; };
    Make();
    std::shared_ptr<ManifestResourceProvider> provider;
    app->SetupResourcesProvider("demo", [&](auto p) { provider = p; });
    return provider;
  }
  // A chapter that needs the files published by Provider, which must have run before.
  std::shared_ptr<Drama::DramaData::Chapter> Chapter() {
    auto c = std::make_shared<Drama::DramaData::Chapter>();
    c->id = "c1";
    c->assets.emplace();
    for (const auto& f : rig_files) c->assets->push_back(f);
    return c;
  }
  // The asset_num of each download report still in the analytics payload. A payload that cannot be
  // parsed or has no list gives an empty result instead of an exception, and a report without the
  // number gives -1.
  std::vector<int> AssetCounts() const {
    std::vector<int> counts;
    auto payload = nlohmann::json::parse(analytics->GetPayload(), nullptr, false);
    if (payload.is_discarded() || !payload.contains("list")) return counts;
    for (const auto& e : payload["list"])
      if (e.value("type", "") == "asset_download") counts.push_back(e.value("asset_num", -1));
    return counts;
  }
  std::vector<std::string> rig_files;
};

TEST(StoryAppControllerTest, ADownloadShowsEachStepAndReportsItsCountOnceComplete) {
  DownloadRig rig;
  auto provider = rig.Provider(2);
  ASSERT_NE(provider, nullptr);
  bool done = false;
  rig.app->LoadResources(provider, rig.Chapter(), [&] { done = true; });
  ASSERT_TRUE(Player::Testing::StepUntil(rig.w.world, [&] { return done; }));
  // Two files of size 2 each: the start, one step after the first file and one after the second,
  // so 0, 2 and 4 of 4. The fractions below are the same steps divided by 4.
  EXPECT_EQ(rig.screen.counts, (std::vector<std::pair<int, int>>{{0, 4}, {2, 4}, {4, 4}}));
  EXPECT_EQ(rig.screen.progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(rig.AssetCounts(), std::vector<int>{3});  // n + 1 reports for n files
  EXPECT_TRUE(rig.screen.screen);  // play hides the cover

  // Everything cached: no progress, no report.
  rig.screen.counts.clear();
  // Both the flag and the counts are reset, since the second pass must finish without adding a
  // step.
  done = false;
  rig.app->LoadResources(provider, rig.Chapter(), [&] { done = true; });
  ASSERT_TRUE(Player::Testing::StepUntil(rig.w.world, [&] { return done; }));
  EXPECT_TRUE(rig.screen.counts.empty());
  // Still the one report of the first pass.
  EXPECT_EQ(rig.AssetCounts(), std::vector<int>{3});
}

TEST(StoryAppControllerTest, OutOfSpaceAndFailedFilesOfferARetryThatFetchesTheRest) {
  DownloadRig rig;
  // No space from the start, so the first attempt stops before it requests a file.
  rig.freeMb = 0;
  auto provider = rig.Provider(2);
  ASSERT_NE(provider, nullptr);
  UI::I18nText::SetI18N(std::map<std::string, std::string>{{"NOT_ENOUGH_AVAILABLE_SPACE", "No space."},
                                                           {"NETWORK_DEFAULT_ERROR", "Oops."}});
  int done = 0;
  rig.app->LoadResources(provider, rig.Chapter(), [&] { ++done; });
  ASSERT_TRUE(Player::Testing::StepUntil(rig.w.world, [&] { return !rig.screen.messages.empty(); }));
  EXPECT_EQ(rig.screen.messages[0].text, "No space.");
  EXPECT_FALSE(rig.screen.messages[0].title.has_value());

  // Space freed; one file then fails on the server.
  rig.freeMb = -1;
  std::optional<std::string> goodHash;
  // The real header is kept so that the file can be repaired later in the test.
  rig.content.Change("/asset1", [&](auto& f) {
    goodHash = f.hashHeader;
    f.hashHeader = std::string(32, '0');  // every attempt fails the hash check
  });
  // Closing the dialog starts the second attempt, so the server's file had to be changed before.
  rig.screen.CloseLast();
  ASSERT_TRUE(Player::Testing::StepUntil(rig.w.world, [&] { return rig.screen.messages.size() == 2; }));
  EXPECT_EQ(rig.screen.messages[1].text, "Oops.");  // "resource download error" is no key
  EXPECT_EQ(done, 0);

  rig.content.Change("/asset1", [&](auto& f) { f.hashHeader = goodHash; });
  rig.screen.CloseLast();
  ASSERT_TRUE(Player::Testing::StepUntil(rig.w.world, [&] { return done == 1; }));
  // The first attempt requested nothing, the second got asset0 and failed on asset1, and the third
  // asked for asset1 alone.
  EXPECT_EQ(rig.content.Requests("/asset0"), 1);  // the retry fetched only what was missing
  // Only the completed pass reports. It had one file left to fetch, and with n + 1 for n files
  // that gives 2.
  EXPECT_EQ(rig.AssetCounts(), std::vector<int>{2});
}

// --- Seasons -----------------------------------------------------------------------------------

TEST(StoryAppControllerTest, TheSeasonListShowsUntilThePickedCountMatchesTheStory) {
  // A start with a remembered episode count, a story of some size and perhaps a local save.
  struct Case {
    const char* name;
    int storedCount;  // -1: none stored
    int episodes;
    bool savedEpisode;
    bool listShown;
  };
  // The list is skipped for a story with one episode, or when the stored count equals the story's
  // and a local save exists. A third episode against a stored 2 brings it back even though there
  // is a save.
  const std::vector<Case> cases = {
      {"first_start", -1, 2, true, true},
      {"same_count_and_a_save", 2, 2, true, false},
      {"same_count_without_a_save", 2, 2, false, true},
      {"a_new_episode", 2, 3, true, true},
      {"one_episode", -1, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartRig rig;
    std::vector<std::pair<std::string, std::vector<std::string>>> episodes;
    for (int i = 1; i <= c.episodes; ++i) episodes.push_back({"ep" + std::to_string(i), {"c1"}});
    rig.drama = MakeStory(episodes);
    if (c.storedCount >= 0) rig.prefs->SetInt("ep_count", c.storedCount);
    if (c.savedEpisode) rig.StoreLocalSave(MakeSave("Ann", "ep1", "c1", "start"));
    // What the server answers once the season has been picked.
    rig.server.progress["ep1"] = MakeSave("Ann", "ep1", "c1", "start");
    auto& app = rig.Make();
    app.OpenLocalSave("user-1", "English", {});
    SavePtr chosen;
    app.SetupSeasons(rig.drama, [&](SavePtr s) { chosen = s; });
    EXPECT_EQ(rig.menu.seasonSelections, c.listShown ? 1 : 0);
    // The menu gets its list whenever there is more than one episode, also when the selection does
    // not open by itself.
    EXPECT_EQ(rig.menu.seasons.has_value(), c.episodes > 1);
    if (c.listShown) {
      EXPECT_EQ(chosen, nullptr);
      // The loading screen must be off here, or it would cover the list the reader has to pick
      // from.
      EXPECT_FALSE(rig.screen.screen);
      // The click runs through to the end within this call: it uploads the old progress, closes
      // the menu, resets the stage and loads the picked episode's progress.
      rig.menu.Pick("ep1");
      EXPECT_EQ(rig.uploads, 1);
      EXPECT_EQ(rig.menu.closes, 1);
      EXPECT_EQ(rig.stage.resets, 1);
      EXPECT_FALSE(rig.screen.hud);
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->episodeId, "ep1");
    // The pick stores the new count, so a stored 2 becomes 3 and the list stays away at the next
    // start. A story with one episode leaves the preference alone.
    EXPECT_EQ(rig.prefs->GetInt("ep_count", -1), c.episodes > 1 ? c.episodes : c.storedCount);
  }
}

TEST(StoryAppControllerTest, SeasonEntriesTakeTheirPicturesAndOnlyBareOnesAreNumbered) {
  StartRig rig;
  rig.drama = MakeStory({{"ep1", {"c1"}}, {"ep2", {"c1"}}, {"ep3", {"c1"}}});
  auto& eps = *rig.drama->episodes;
  eps[0]->thumbnail = "thumbs/1.png";
  eps[0]->name = "";
  eps[1]->thumbnail = "thumbs/missing.png";
  eps[1]->name = "";
  eps[2]->name = "Finale";
  // Only the first picture can be loaded; the second path is named by the story but gives no
  // texture.
  rig.stage.textures = {"thumbs/1.png"};
  auto& app = rig.Make();
  app.OpenLocalSave("user-1", "English", {});
  app.SetupSeasons(rig.drama, [](SavePtr) {});
  ASSERT_TRUE(rig.menu.seasons);
  const auto& s = *rig.menu.seasons;
  ASSERT_EQ(s.size(), 3u);
  // The first entry keeps its title because its picture loaded. The second has none and is
  // numbered by its position, "Season 2". The third keeps "Finale" although it has no picture
  // either.
  EXPECT_TRUE(s[0].thumbnail);
  EXPECT_EQ(s[0].title, "");
  EXPECT_FALSE(s[1].thumbnail);
  EXPECT_EQ(s[1].title, "Season 2");
  EXPECT_EQ(s[2].title, "Finale");
  // Selected once, with no id, as there is no save that would point to an episode.
  EXPECT_EQ(rig.menu.selected, std::vector<std::optional<std::string>>{std::nullopt});
}

TEST(StoryAppControllerTest, ABacklogFileIsNamedByTheLanguageAndTheEpisodesPosition) {
  auto drama = MakeStory({{"ep1", {"c1"}}, {"ep2", {"c1"}}, {"ep10", {"c1"}}});
  // The number is the place in the story, not a part of the id: "ep10" stands third and gets
  // backlog3. The first episode has no number, so inserting an episode shifts the files of those
  // after it.
  EXPECT_EQ(StoryAppController::BacklogFile(*drama, "English", "ep1"), "English/backlog");
  EXPECT_EQ(StoryAppController::BacklogFile(*drama, "English", "ep2"), "English/backlog2");
  EXPECT_EQ(StoryAppController::BacklogFile(*drama, "日本語", "ep10"), "日本語/backlog3");
}

// --- Play --------------------------------------------------------------------------------------

TEST(StoryAppControllerTest, ASavedCommandTheChapterLacksStartsItFromTheBeginningWithAClearedBacklog) {
  // "line2" is a command the stage knows and "gone" is not; everything else in the two runs is the
  // same.
  for (const std::string command : {"line2", "gone"}) {
    SCOPED_TRACE(command);
    StartRig rig;
    rig.StoreLocalSave(MakeSave("Ann", "ep2", "c1", command));
    // ep2 stands second in the story, hence backlog2.
    ASSERT_TRUE(UserDataFiles::WriteText("English/backlog2", "earlier lines"));
    auto& app = rig.Make();
    app.OpenLocalSave("user-1", "English", {});
    app.Play(nullptr, rig.drama, "English");
    ASSERT_EQ(rig.stage.startedAt.size(), 1u);
    const bool known = command == "line2";
    EXPECT_EQ(rig.stage.startedAt[0], known ? std::optional<std::string>(command) : std::nullopt);
    // The lost command is also removed from the save, so the next start does not look for it
    // again.
    EXPECT_EQ(app.LocalSave()->GetSaveData()->commandId, known ? std::optional<std::string>(command) : std::nullopt);
    ASSERT_NE(rig.stage.backlog, nullptr);
    EXPECT_EQ(rig.stage.backlog->GetText().empty(), !known);
    // The file is cleared along with the module: lines from before the lost position would not fit
    // a chapter that starts over.
    EXPECT_EQ(UserDataFiles::ReadText("English/backlog2").value_or("").empty(), !known);
    // The stage drops its variables when the chapter is set, so finding them here shows that Play
    // sets them afterwards.
    EXPECT_EQ(rig.stage.variables["love"], "3");
    // The nickname is passed to the story as the variable "player".
    EXPECT_EQ(rig.stage.variables["player"], "Ann");
    EXPECT_EQ(rig.stage.sceneLoads, std::vector<std::string>{"ep2/scene"});
    EXPECT_EQ(rig.stage.chapterLoads, std::vector<std::string>{"ep2/c1"});
    EXPECT_TRUE(app.UploadsEnabled());
    EXPECT_EQ(rig.menu.banners, std::vector<StartBanner>{StartBanner::Launch});
    EXPECT_FALSE(rig.screen.screen);
  }
}

TEST(StoryAppControllerTest, AMissingSceneOrChapterShowsItsErrorAndPlayRetries) {
  StartRig rig;
  rig.StoreLocalSave(MakeSave("Ann", "ep1", "c2", "start"));
  // Both are missing, but only one dialog comes at a time, because the chapter is asked for after
  // the scene has loaded.
  rig.stage.scenes.erase("ep1/scene");
  rig.stage.chapters.erase("ep1/c2");
  auto& app = rig.Make();
  app.OpenLocalSave("user-1", "English", {});
  app.Play(nullptr, rig.drama, "English");
  ASSERT_EQ(rig.screen.messages.size(), 1u);
  rig.stage.scenes.insert("ep1/scene");
  rig.screen.CloseLast();
  ASSERT_EQ(rig.screen.messages.size(), 2u);
  rig.stage.chapters.insert("ep1/c2");
  rig.screen.CloseLast();
  EXPECT_EQ(rig.stage.startedAt.size(), 1u);
  // A retry begins again with the scene: the first load fails, the second succeeds but the chapter
  // is missing, and the third leads to the start.
  EXPECT_EQ(rig.stage.sceneLoads.size(), 3u);
}

TEST(StoryAppControllerTest, ASaveOfAChapterTheStoryLacksPlaysTheFirstChapterOfItsEpisodeOrOfTheStory) {
  struct Case {
    const char* name;
    std::string episode, chapter;
    std::string playedEpisode, playedChapter;
  };
  // A lost chapter stays within its episode and falls back to that episode's first one. A lost
  // episode falls back to the beginning of the story.
  const std::vector<Case> cases = {
      {"chapter_gone", "ep2", "c9", "ep2", "c1"},
      {"episode_gone", "ep9", "c1", "ep1", "c1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartRig rig;
    rig.StoreLocalSave(MakeSave("Ann", c.episode, c.chapter, "start"));
    auto& app = rig.Make();
    app.OpenLocalSave("user-1", "English", {});
    auto chapter = app.ResolveSaveChapter(rig.drama);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->path, c.playedEpisode + "/" + c.playedChapter);
    // A second store reads from disk, which shows that the correction was written and not just
    // made in memory.
    LocalSaveStore stored;
    stored.Load("user-1", "English");
    ASSERT_NE(stored.GetSaveData(), nullptr);
    EXPECT_EQ(stored.GetSaveData()->episodeId, c.playedEpisode);
    EXPECT_EQ(stored.GetSaveData()->chapterId, c.playedChapter);
    // A command belongs to its chapter, so it is dropped when the chapter is replaced.
    EXPECT_EQ(stored.GetSaveData()->commandId, std::nullopt);
  }
  StartRig empty;
  // A story without a single chapter has nothing to fall back to and gives null.
  empty.drama = MakeStory({{"ep1", {}}});
  auto& app = empty.Make();
  app.OpenLocalSave("user-1", "English", {});
  EXPECT_EQ(app.ResolveSaveChapter(empty.drama), nullptr);
}

TEST(StoryAppControllerTest, TheNameInputKeepsANameSetsTheDefaultForNoneAndStoresANewOne) {
  // The nickname in the save, what the reader types, whether play waits for it, and the name that
  // counts in the end.
  struct Case {
    const char* name;
    std::optional<std::string> saved;
    std::vector<std::string> entered;
    bool asked;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"no_name_enters_one", std::nullopt, {"Mia"}, true, "Mia"},
      {"no_name_enters_nothing", std::nullopt, {""}, true, "Reader"},
      {"empty_name_counts_as_none", "", {"Mia"}, true, "Mia"},
      {"a_name_is_kept_on_empty_input", "Ann", {""}, false, "Ann"},
      {"a_name_changed_later", "Ann", {"Zoe"}, false, "Zoe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartRig rig;
    rig.StoreLocalSave(MakeSave(c.saved, "ep1", "c1", "start"));
    auto& app = rig.Make();
    app.OpenLocalSave("user-1", "English", {});
    app.Play(nullptr, rig.drama, "English");
    EXPECT_EQ(rig.menu.nameInputs, c.asked ? 1 : 0);
    // Play waits for the first name if none is saved; with a saved one it has already started.
    EXPECT_EQ(rig.stage.startedAt.size(), c.asked ? 0u : 1u);
    if (c.asked) {
      EXPECT_EQ(rig.menu.playerName, "Reader");  // the input offers the default name
    }
    // The handler stays in place after the start, so a name entered later changes the save, the
    // variable and the menu without starting play again.
    for (const auto& n : c.entered) rig.menu.onNameEntered(n);
    EXPECT_EQ(rig.stage.startedAt.size(), 1u);  // started once, whatever was entered later
    EXPECT_EQ(app.LocalSave()->GetSaveData()->nickName, c.result);
    EXPECT_EQ(rig.stage.variables["player"], c.result);
    EXPECT_EQ(rig.menu.playerName, c.result);
  }
}

TEST(StoryAppControllerTest, TheFramesWorkWritesTheDeferredSaveAndTheFlowsHearThePlayState) {
  StartRig rig;
  rig.StoreLocalSave(MakeSave("Ann", "ep1", "c1", "start"));
  std::vector<std::pair<bool, bool>> states;
  auto& app = rig.Make();
  // Frames run before a save is opened, so Update has to cope with having no store.
  app.Update(1.0f);  // no store yet: nothing to do
  LocalSaveStore shared;
  app.OpenLocalSave("user-1", "English", {});
  // The second argument defers the write, which keeps the change pending until enough frame time
  // has passed.
  app.LocalSave()->SetCommandId(std::string("line2"), true);
  // Nine frames of 0.2 s make 1.8 s, just short of the 2 s delay. Two more make 2.2 s, so the
  // check does not hang on how ten floats add up.
  for (int i = 0; i < 9; ++i) app.Update(0.2f);
  EXPECT_TRUE(app.LocalSave()->IsPending());
  for (int i = 0; i < 2; ++i) app.Update(0.2f);  // 2 s of frame time after the change
  EXPECT_FALSE(app.LocalSave()->IsPending());
  // Loaded only now and by another store, so it sees what has reached the disk.
  shared.Load("user-1", "English");
  EXPECT_EQ(shared.GetSaveData()->commandId, "line2");

  // The app's own store is used when one is wired; the flows hear uploads and the first play.
  StartRig wired;
  wired.StoreLocalSave(MakeSave("Ann", "ep1", "c1", "start"));
  LocalSaveStore appStore;
  StoryAppController::StartSteps steps;
  steps.onPlayState = [&](bool uploads, bool played) { states.emplace_back(uploads, played); };
  // The steps hold nothing but the play state callback, since this test calls Play directly and
  // never reaches login. The last field is the store that the app uses in place of its own.
  StoryAppController::Wiring wiring{wired.server, wired.screen, wired.menu, wired.stage, *wired.prefs, nullptr,
                                    nullptr,      nullptr,      nullptr,     nullptr,     std::move(steps),
                                    wired.options, &appStore};
  StoryAppController second(std::move(wiring));
  second.OpenLocalSave("user-1", "English", {});
  EXPECT_EQ(second.LocalSave(), &appStore);
  second.Play(nullptr, wired.drama, "English");
  // Uploads are switched on before the first play is marked as started, and each of the two
  // changes is announced.
  EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
}

// --- The whole sequence ------------------------------------------------------------------------

TEST(StoryAppControllerTest, AServerFailingOnceAtEveryStepGivesOneDialogPerStepAndStillReachesPlay) {
  StartRig rig;
  // One episode, so no season list interrupts the run and the error dialogs are the only stops.
  rig.drama = MakeStory({{"ep1", {"c1"}}});
  rig.server.failures = {{"DownloadLanguageList", 1}, {"SetLanguage", 1}, {"DownloadI18N", 1},
                         {"DownloadResourcesList", 1}, {"LoadGameProgress", 1}};
  rig.server.progress["ep1"] = MakeSave(std::string("Ann"), "ep1", "c1", "start");
  auto& app = rig.Make();
  app.StartSequence();
  // The limit of 10 ends the loop if the sequence gets stuck; five closes are enough when it
  // works.
  for (int closed = 0; closed < 10 && rig.stage.startedAt.empty(); ++closed) {
    // These frames must bring the next dialog or the start. Messages stay in the list after
    // closing, so a slower step would have its old close action run a second time.
    rig.Frames(2);
    if (rig.stage.startedAt.empty() && !rig.screen.messages.empty()) rig.screen.CloseLast();
  }
  ASSERT_TRUE(rig.RunUntilPlay());
  EXPECT_EQ(rig.screen.messages.size(), 5u);
  // Each once: retries after login, such as the one for the resource list, do not log in again.
  EXPECT_EQ(rig.steps, (std::vector<std::string>{"login", "initUI", "initShop"}));
  // The scripted failure and the retry that succeeded.
  EXPECT_EQ(rig.server.Count("LoadGameProgress"), 2);
  EXPECT_EQ(rig.stage.startedAt, std::vector<std::optional<std::string>>{"start"});
  EXPECT_TRUE(app.UploadsEnabled());
  EXPECT_TRUE(app.PlayStarted());
  ASSERT_NE(app.LocalSave(), nullptr);
  EXPECT_EQ(app.LocalSave()->Path(), "English/save.data");

  // The language change from the menu runs everything again; the second start shows the Start
  // banner.
  app.StartSequence();
  // The first run left one start on record, so the second is reached at 2.
  ASSERT_TRUE(rig.RunUntilPlay(2));
  // Login, UI and shop ran again, three more on top of the first three.
  EXPECT_EQ(rig.steps.size(), 6u);
  EXPECT_EQ(app.SequenceRuns(), 2);
  EXPECT_EQ(rig.menu.banners, (std::vector<StartBanner>{StartBanner::Launch, StartBanner::Start}));
}

}  // namespace
}  // namespace Scenara::Player::DramaApp::Testing
