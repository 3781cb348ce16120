/*
 * Wires a StorySessionHost to fakes and real stores, and turns everything it does into plain
 * fields and strings that a test can compare. A test builds a HostRig, changes its public fields
 * as needed, then calls Init, which hands the story index, save, backlog, server and menu to the
 * host. Callbacks plays the part of the running script, and the world is stepped to let the
 * dialogs follow. Replies come back through the lambdas given to Init, while the readers at the
 * end look at the save file, the analytics and the dialogs.
 */
#pragma once
// The story host in a stepped world of its own, with the real story engine and content module,
// the in-game view, the save store and the backlog on a temporary user-data folder, the analytics
// hub with a recording attribution service, and the fakes of the server and the menu.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/PlayerHostCallbacks.h"
#include "app/StoryHostFakes.h"
#include "app/StorySessionHost.h"
#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "content/UserDataFiles.h"
#include "platform/RecordingAnalyticsSdks.h"
#include "player/data/DramaData.h"
#include "player/engine/Engine.h"
#include "player/modules/BacklogModule.h"
#include "player/modules/Content.h"
#include "player/serialization/BinarySerializer.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/Log.h"
#include "services/AnalyticsHub.h"
#include "ui/UiWorld.h"
#include "ui/ingame/GameModalUI.h"
#include "ui/ingame/GameUIView.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp::Testing {

using SavePtr = std::shared_ptr<SaveData>;

// A story index: episodes by id, each with its chapter ids.
inline std::shared_ptr<Drama::DramaData> MakeDrama(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& episodes) {
  auto drama = std::make_shared<Drama::DramaData>();
  // The list is created even when there are no episodes, so an empty argument gives a present but
  // empty list; the chapters below are treated alike.
  drama->episodes.emplace();
  for (const auto& [id, chapters] : episodes) {
    auto e = std::make_shared<Drama::DramaData::Episode>();
    e->id = id;
    e->chapters.emplace();
    for (const auto& c : chapters) {
      auto entry = std::make_shared<Drama::DramaData::Chapter>();
      entry->id = c;
      e->chapters->push_back(entry);
    }
    drama->episodes->push_back(e);
  }
  return drama;
}

// Tests tell saves apart by the command, which CommandOnDisk reads back.
inline SavePtr MakeSave(const std::string& episode, const std::string& chapter, const std::string& command) {
  auto s = std::make_shared<SaveData>();
  s->nickName = "Ann";
  s->episodeId = episode;
  s->chapterId = chapter;
  s->commandId = command;
  s->variables = SaveData::Variables{};
  return s;
}

struct HostRig {
  static constexpr int kW = 270, kH = 480;
  Runtime::ScopedConsoleLog quiet{false};
  UI::Testing::UiWorld w{kW, kH};
  Player::Testing::TempFolder temp;
  StoryEngine engine;
  std::shared_ptr<Content> content;
  std::shared_ptr<UI::GameUIView> view;
  // Not owned: the hub holds the object, so this is valid only while the hub lives.
  Platform::RecordingAttributionSdk* attribution = nullptr;
  std::unique_ptr<AnalyticsHub> hub;
  std::unique_ptr<StorySessionHost> host;
  LocalSaveStore save;
  std::shared_ptr<BacklogModule> backlog = std::make_shared<BacklogModule>();
  ScriptedStoryServer server;
  RecordingStoryMenu menu;
  // Init passes the index on, so a test that wants another one replaces it first.
  std::shared_ptr<Drama::DramaData> drama =
      MakeDrama({{"ep1", {"ep1-c1", "ep1-c2", "ep1-c3"}}, {"ep2", {"ep2-c1", "ep2-c2"}}});
  int uploads = 0, plays = 0;
  std::function<void()> onPlay;  // what playFromSave does besides counting
  std::vector<UserStatus> statuses;
  std::vector<std::pair<std::string, bool>> errors;  // message, with a retry
  // Overwritten by each error, so it is empty after one that offers no retry.
  StorySessionHost::Action retry;

  // Without a view, Modal and the two dialog checks must not be called, since they dereference it.
  explicit HostRig(bool withView = true) {
    // Comes before the save and backlog calls below, so that their files land in the temporary
    // folder.
    AppDataFolder::Set(temp.String());
    content = w.world.CreateObject("Story")->AddComponent<Content>();
    if (withView) view = UI::GameUIView::Build(w.world, kW, kH);
    w.Step(0.001);
    auto a = std::make_unique<Platform::RecordingAttributionSdk>();
    // Taken before the move into the services, which leaves the unique_ptr null.
    attribution = a.get();
    AnalyticsServices services;
    services.attribution = std::move(a);
    AnalyticsConfig config;
    config.packageIdentifier = "com.scenara.test";
    config.attributionDevKey = "key";
    hub = std::make_unique<AnalyticsHub>(w.world.Routines(), config, std::move(services));
    host = std::make_unique<StorySessionHost>(hub.get());
    save.SetVariablesSource([] { return std::optional<SaveData::Variables>(SaveData::Variables{{"love", "2"}}); });
    save.Load("u", "English");
    // A middle chapter, so a chapter end here is neither the first nor the last of ep1.
    save.SetSaveData(MakeSave("ep1", "ep1-c2", "start"));
    backlog->LoadBuffer("English/backlog");
  }
  // The host is declared before the save, server and menu, so it would otherwise be destroyed
  // after them.
  ~HostRig() { host.reset(); }

  // May run again on the same rig, even from onPlay, to rebuild play.
  void Init() {
    host->Init(
        drama, [this] { ++uploads; },
        [this] {
          ++plays;
          if (onPlay) onPlay();
        },
        server, menu, save, backlog,
        [this](const UserStatus& s) { statuses.push_back(s); },
        [this](const std::string& message, StorySessionHost::Action again) {
          // The flag is read before the next line moves the action away.
          errors.emplace_back(message, static_cast<bool>(again));
          retry = std::move(again);
        });
  }
  // Needs Init first. Fetch it anew after play is rebuilt, as another Init replaces the object.
  PlayerHostCallbacks& Callbacks() { return *host->Callbacks(); }

  // The position stored in the save file.
  SavePtr OnDisk() const {
    // Reads the file rather than the store's memory, so it proves that a save was written.
    auto bytes = UserDataFiles::ReadFile("English/save.data");
    if (!bytes) return nullptr;
    auto record = BinarySerializer::Deserialize<Data::LocalSaveData>(*bytes);
    return record ? std::dynamic_pointer_cast<SaveData>(record->data) : nullptr;
  }
  std::string CommandOnDisk() const {
    auto s = OnDisk();
    return s ? s->commandId.value_or("-") : "<none>";
  }
  // The metric events queued so far, as "key=value".
  std::vector<std::string> Metrics() const {
    std::vector<std::string> found;
    // Parsing without exceptions: a malformed payload yields an empty list.
    auto payload = nlohmann::json::parse(hub->GetPayload(), nullptr, false);
    if (payload.is_discarded() || !payload.contains("list")) return found;
    for (const auto& e : payload["list"])
      if (e.value("type", "") == "metrics") found.push_back(e.value("key", "") + "=" + e.value("value", ""));
    return found;
  }
  std::vector<std::string> Attribution() const {
    std::vector<std::string> found;
    for (const auto& e : attribution->events) {
      std::string line = e.name;
      // For example, g_chapter_completed with chapterid 2 becomes "g_chapter_completed
      // chapterid=2".
      for (const auto& [k, v] : e.values) line += " " + k + "=" + v;
      found.push_back(line);
    }
    return found;
  }
  UI::GameModalUI& Modal() { return *view->Modal(); }
  bool ChapterEndShown() { return Modal()._chapterEnd.Lock()->IsShown(); }
  bool GameEndShown() { return Modal()._gameEnd.Lock()->IsShown(); }
  static bool Hud() { return UI::LoadingUI::IsHudWanted(); }
};

}  // namespace Scenara::Player::DramaApp::Testing
