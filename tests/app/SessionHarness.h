#pragma once
// A story session end to end, headless: the local game server on 127.0.0.1 serving the fixture
// story (tests/app/fixtures/session), the game-server client logged in to it, the story engine
// with its content and flow modules, the in-game UI, the menus and the loading layers in one
// stepped world, and the story host between them. The harness stands in for the app controller:
// it logs in, sets up each play (StorySessionHost::Init, a backlog per play, the chapter loaded
// from the server's content and started at the saved command) and rebuilds play from the stored
// save when the host asks (playFromSave). It ticks the save store every frame.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppMenuPresenter.h"
#include "app/StoryHostPorts.h"
#include "app/StorySessionHost.h"
#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "content/UserDataFiles.h"
#include "platform/UrlOpener.h"
#include "player/data/Chapter.h"
#include "player/data/DramaData.h"
#include "player/data/StoryDataLoader.h"
#include "player/engine/Engine.h"
#include "player/engine/EngineComponent.h"
#include "player/engine/PlayerSettings.h"
#include "player/modules/BacklogModule.h"
#include "player/modules/Content.h"
#include "player/modules/General.h"
#include "player/serialization/BinarySerializer.h"
#include "player/storage/LocalSaveStore.h"
#include "player/storage/LocalUserSettings.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Text.h"
#include "server/client/ContentSource.h"
#include "server/client/GameServerClient.h"
#include "server/client/HttpExchange.h"
#include "server/local/LocalGameServer.h"
#include "ui/MenuTestSupport.h"
#include "ui/i18n/I18nText.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIController.h"
#include "ui/ingame/GameUIView.h"
#include "ui/ingame/QuestionUI.h"
#include "ui/menus/LoadingScene.h"
#include "ui/menus/LoadingUI.h"
#include "ui/menus/MenuScene.h"
#include "ui/menus/MenuUI.h"
#include "ui/menus/SeasonSelectionUI.h"
#include "ui/modals/MenuModalUI.h"
#include "ui/modals/ModalReview.h"

namespace Scenara::Player::DramaApp::Testing {

namespace fs = std::filesystem;
using SavePtr = std::shared_ptr<SaveData>;

inline fs::path SessionFixture() { return fs::path(SCENARA_SOURCE_DIR) / "tests/app/fixtures/session"; }

struct SessionHarness {
  static constexpr int kW = 540, kH = 960;
  static constexpr const char* kUser = "0123456789abcdef0123456789abcdef";
  static constexpr const char* kLanguage = "English";

  Player::Testing::TempFolder temp;
  UI::Testing::TestScreen screen{kW, kH};
  std::unique_ptr<Local::LocalGameServer> server;
  std::shared_ptr<CurlHttpExchange> exchange = std::make_shared<CurlHttpExchange>();
  std::unique_ptr<GameServerClient> client;
  UI::LoadingLayers loading;
  UI::MenuLayers menus;
  std::shared_ptr<UI::GameUIView> view;
  Runtime::ObjectPtr story;
  std::shared_ptr<Content> content;
  std::shared_ptr<Platform::RecordingUrlOpener> urls = std::make_shared<Platform::RecordingUrlOpener>();
  std::unique_ptr<AppMenuPresenter> presenter;
  std::unique_ptr<StorySessionHost> host;
  LocalSaveStore save;
  std::shared_ptr<BacklogModule> backlog;
  std::shared_ptr<Drama::DramaData> drama;
  std::shared_ptr<ResourceProvider> contentProvider;
  std::optional<UserStatus> status;
  // The app controller's parts the harness plays: error dialogs, uploads, the season picked.
  std::vector<std::string> errors;
  std::optional<std::string> seasonPicked;
  int plays = 0, uploads = 0;
  int requests = 0;  // the harness's own requests outstanding
  std::string failure;

  SessionHarness() {
    AppDataFolder::Set((temp.Path() / "app").string());
    Local::LocalServerOptions o;
    o.port = 0;
    o.dataDir = temp.Path() / "server";
    o.contentDir = SessionFixture();
    const int64_t now = std::time(nullptr);
    o.now = [now] { return now; };  // no ticket refills during the run
    o.seed = 7;
    server = std::make_unique<Local::LocalGameServer>(o);
    server->Start();
    GameServerConfig config;
    config.apiUrl = server->ApiUrl();
    config.tokenUrl = server->TokenUrl();
    config.transport = TransportOptions{exchange, screen.clock};
    client = std::make_unique<GameServerClient>(server->Drama().packageName, kUser, "fedcba9876543210fedcba9876543210",
                                                nullptr, config);

    loading = UI::CreateLoadingLayers(screen.world, kW, kH, std::nullopt);
    menus = UI::CreateMenuLayers(screen.world, kW, kH);
    AppMenuPresenter::Options options;
    options.urlOpener = urls;
    presenter = std::make_unique<AppMenuPresenter>(nullptr, options);
    presenter->SetSettings(std::make_shared<LocalUserSettings>());
    view = UI::GameUIView::Build(screen.world, kW, kH);
    story = screen.world.CreateObject("StoryPlayer");
    story->AddComponent<EngineComponent>();
    content = story->AddComponent<Content>();
    story->AddComponent<General>();
    host = std::make_unique<StorySessionHost>(nullptr);
    screen.Step();
    UI::LoadingUI::SetScreenVisible(false);
  }
  ~SessionHarness() {
    host.reset();
    presenter.reset();
    client.reset();
    if (server) server->Stop();
  }

  // One frame: the save store's delay, then the world (with a little real time for the server).
  void Frame() {
    save.Tick(static_cast<float>(UI::Testing::TestScreen::kFrame));
    screen.Step();
    if (seasonPicked) PlaySeason(*std::exchange(seasonPicked, std::nullopt));
    if (requests > 0 || UI::LoadingUI::IsHudWanted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool Until(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      if (!failure.empty()) return false;
      Frame();
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Runs a client operation answering through (success, failure) and waits for the answer.
  template <class Start>
  bool Run(const char* what, Start start) {
    bool done = false;
    ++requests;
    start([&] { done = true; }, [&, what](const std::string& e) { failure = std::string(what) + ": " + e, done = true; });
    const bool answered = Until([&] { return done; }, 20000);
    --requests;
    return answered && failure.empty();
  }

  // The start of the app: language, texts, login, the content list, the first episode's save.
  bool Login() {
    if (!Run("language list", [&](auto ok, auto fail) { client->DownloadLanguageList([=](auto) { ok(); }, fail); }))
      return false;
    if (!Run("language", [&](auto ok, auto fail) { client->SetLanguage(std::string(kLanguage), ok, fail); })) return false;
    if (!Run("texts", [&](auto ok, auto fail) {
          client->DownloadI18N([=](std::map<std::string, std::string> texts) { UI::I18nText::SetI18N(texts), ok(); }, fail);
        }))
      return false;
    if (!Run("login", [&](auto ok, auto fail) {
          client->Login(std::string(kUser), server->Drama().packageName, std::string(),
                        [=, this](GameServerClient::DramaPtr d, ServerConstants, LoginBonus, UserStatus s) {
                          drama = d;
                          UpdateStatus(s);
                          ok();
                        },
                        fail);
        }))
      return false;
    std::vector<ResourceEntry> resources;
    if (!Run("resources", [&](auto ok, auto fail) {
          client->DownloadResourcesList([&, ok](std::vector<ResourceEntry> r) { resources = std::move(r), ok(); }, fail);
        }))
      return false;
    std::vector<ContentEntry> entries;
    for (const auto& r : resources) entries.push_back({r.Name, r.Hash, r.Url.value_or(""), r.Key.value_or(""), r.Size});
    contentProvider = UrlContentProvider::Factory(exchange)(entries);
    save.Load(*status->Identifier, kLanguage);
    std::vector<UI::SeasonEntry> seasons;
    for (const char* id : {"ep1", "ep2"})
      seasons.push_back({id, id, nullptr, [this, id] { seasonPicked = id; }});
    presenter->SetSeasons(seasons);
    return LoadEpisode("ep1");
  }
  // The season selection's pick (after the frame that took it): the episode's save from the
  // server, then play from it.
  void PlaySeason(const std::string& episode) {
    ++requests;
    client->LoadGameProgress(
        episode,
        [this](SavePtr loaded) {
          --requests;
          if (!loaded) return void(failure = "no save for the season");
          save.SetSaveData(loaded);
          if (auto* ui = host->GameUI()) ui->HideModal();
          PlayFromSave();
        },
        [this](const std::string& e) { --requests, failure = "season: " + e; });
  }
  // The season selection's part: the server's save of the episode becomes the position.
  bool LoadEpisode(const std::string& episode) {
    SavePtr loaded;
    if (!Run("progress", [&](auto ok, auto fail) {
          client->LoadGameProgress(episode, [&, ok](SavePtr s) { loaded = std::move(s), ok(); }, fail);
        }))
      return false;
    if (!loaded) return failure = "no save for " + episode, false;
    save.SetSaveData(loaded);
    return true;
  }

  void UpdateStatus(const UserStatus& s) {
    status = s;
    presenter->UpdateStatus(s, nullptr);
  }
  bool RefreshStatus() {
    return Run("status", [&](auto ok, auto fail) {
      client->GetUserStatus([=, this](UserStatus s) { UpdateStatus(s), ok(); }, fail);
    });
  }

  // playFromSave: a new play of the stored save's chapter, at its command.
  void PlayFromSave() {
    ++plays;
    SavePtr position = save.GetSaveData();
    const Drama::DramaData::Chapter* entry = FindChapter(position);
    if (!entry || !entry->path) {
      failure = "no chapter for the save";
      return;
    }
    if (backlog) Engine::UnregisterModule(backlog);
    backlog = std::make_shared<BacklogModule>();
    backlog->stripMarkup = host->IsJapaneseTextShown();
    Engine::RegisterModule<BacklogModule>(backlog, true, 0);
    backlog->LoadBuffer(std::string(kLanguage) + "/backlog" + (position->episodeId == "ep1" ? "" : "2"));
    presenter->CloseMenu();
    host->Init(
        drama, [this] { ++uploads; }, [this] { PlayFromSave(); }, *client, *presenter, save, backlog,
        [this](const UserStatus& s) { UpdateStatus(s); },
        [this](const std::string& message, StorySessionHost::Action retry) {
          errors.push_back(message);
          // The app's error dialog: closing it runs the retry.
          UI::LoadingUI::ShowMessage(std::nullopt, message, std::move(retry));
        });
    ResourceProvider::LoadData(contentProvider, *entry->path, [this, position](std::optional<Bytes> bytes) {
      auto chapter = bytes ? StoryDataLoader::ParseChapter(bytes->data(), bytes->size()) : nullptr;
      if (!chapter) {
        failure = "the chapter script could not be loaded";
        return;
      }
      PlayerSettings settings;
      settings.textAnimation = false;  // every tap moves on
      Engine::ApplySettings(&settings);
      Engine::SetChapter(chapter, [position] {
        const auto& at = position->commandId;
        Engine::StartAtStateOrCommand(at && Engine::HasCommandId(*at) ? at : std::nullopt);
      });
    });
  }
  const Drama::DramaData::Chapter* FindChapter(const SavePtr& position) const {
    if (!drama || !drama->episodes || !position) return nullptr;
    for (const auto& e : *drama->episodes) {
      if (!e || e->id != position->episodeId || !e->chapters) continue;
      for (const auto& c : *e->chapters)
        if (c && c->id == position->chapterId) return c.get();
    }
    return nullptr;
  }

  // --- What the reader sees and does ---

  UI::GameTextUI& Box() { return *view->TextBox(); }
  std::string Line() {
    auto box = view->TextBox();
    return box && box->IsVisible() && box->ActiveText() ? box->ActiveText()->GetText() : "";
  }
  // Waits until the story waits for a tap (the state's time has run out) and taps the story.
  bool TapStory() {
    if (!Until([&] { return content->pendingNextId.has_value() && !Engine::IsPreparing(); })) return false;
    screen.script.Tap(screen.frame + 1, {kW * 0.5f, kH * 0.4f});
    Frames(2);
    return true;
  }
  // The first object of that name below o, at any depth.
  static Runtime::Object* FindDeep(Runtime::Object* o, const std::string& name) {
    if (!o) return nullptr;
    for (const auto& child : o->Children()) {
      if (child->Name() == name) return child.get();
      if (auto* found = FindDeep(child.get(), name)) return found;
    }
    return nullptr;
  }
  bool Tap(const Runtime::Object* o) {
    if (!o || !o->ActiveInHierarchy()) return false;
    UI::Testing::TapOn(screen, *o);
    return true;
  }
  UI::GameModalUI& Modal() { return *view->Modal(); }
  bool ChapterEndShown() { return Modal()._chapterEnd.Lock()->IsShown(); }
  bool GameEndShown() { return Modal()._gameEnd.Lock()->IsShown(); }
  // The position in the save file.
  SavePtr OnDisk() const {
    auto bytes = UserDataFiles::ReadFile(std::string(kLanguage) + "/save.data");
    auto record = bytes ? BinarySerializer::Deserialize<Data::LocalSaveData>(*bytes) : nullptr;
    return record ? std::dynamic_pointer_cast<SaveData>(record->data) : nullptr;
  }
  std::string CommandOnDisk() const {
    auto data = OnDisk();
    return data ? data->commandId.value_or("-") : "<none>";
  }
  std::string ChapterOnDisk() const {
    auto data = OnDisk();
    return data ? data->chapterId.value_or("-") : "<none>";
  }
  size_t Choices() {
    auto q = view->Questions();
    return q && q->IsVisible() ? q->Choices().size() : 0;
  }
  Runtime::Object* ChoiceObject(size_t i) {
    auto q = view->Questions();
    return q && i < q->Choices().size() ? q->Choices()[i]->GetObject() : nullptr;
  }
  Runtime::Object* SeasonItem(const std::string& id) {
    auto seasons = menus.menu->_seasonSelection.Lock();
    if (!seasons || !seasons->GetObject()->ActiveInHierarchy()) return nullptr;
    for (const auto& item : seasons->Items())
      if (item.id == id) return item.item.Lock() ? item.item.Lock()->GetObject() : nullptr;
    return nullptr;
  }
  // The review prompt, when the presenter asks: dismissed with its "not now" button.
  void DismissReview() {
    Frames(3);
    auto review = menus.menu->GetModal()->_review.Lock();
    if (review && review->IsShown()) Tap(review->GetObject()->FindChild("Buttons/Cancel").get());
  }
  Local::AccountState Account() {
    auto a = server->FindAccount(kUser);
    return a ? *a : Local::AccountState{};
  }
};

}  // namespace Scenara::Player::DramaApp::Testing
