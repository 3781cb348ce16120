/*
 * Adapts the start sequence's narrow interfaces to the server client, the loading layer, the menu
 * presenter and the story engine. Most methods forward their arguments and move the callbacks
 * along, so answers travel straight from the target to the caller. Logic of its own appears where
 * the two sides differ in types or in missing values, and in the texture loading, which gathers
 * many single answers into one.
 */
#include "app/StartPorts.h"

#include <utility>

#include "app/AppMenuPresenter.h"
#include "content/assets/TextureResource.h"
#include "player/data/StoryDataLoader.h"
#include "player/engine/StoryEngine.h"
#include "player/modules/BacklogModule.h"
#include "scene2d/Scene2D.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp {

void GameServerStartServer::OnMaintenance(GameServerClient::MaintenanceHandler handler) {
  client_.OnMaintenance(std::move(handler));
}
void GameServerStartServer::OnUpdateRequired(std::function<void()> handler) {
  client_.OnUpdateRequired(std::move(handler));
}
// Answers at once by its return value, while the download operations answer later or through a
// callback.
std::optional<IStartServer::Texts> GameServerStartServer::GetI18nData() { return client_.GetI18nData(); }
void GameServerStartServer::DownloadLanguageList(std::function<void(std::vector<std::string>)> onFinished,
                                                 Failure onFailure) {
  client_.DownloadLanguageList(std::move(onFinished), std::move(onFailure));
}
void GameServerStartServer::SetLanguage(const std::string& title, std::function<void()> onFinished,
                                        Failure onFailure) {
  client_.SetLanguage(title, std::move(onFinished), std::move(onFailure));
}
void GameServerStartServer::DownloadI18N(std::function<void(Texts)> onFinished, Failure onFailure) {
  client_.DownloadI18N(std::move(onFinished), std::move(onFailure));
}
void GameServerStartServer::DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> onFinished,
                                                  Failure onFailure) {
  client_.DownloadResourcesList(std::move(onFinished), std::move(onFailure));
}
void GameServerStartServer::LoadGameProgress(const std::optional<std::string>& episodeId,
                                             std::function<void(SavePtr)> onFinished, Failure onFailure) {
  client_.LoadGameProgress(episodeId, std::move(onFinished), std::move(onFailure));
}

void LoadingStartScreen::SetScreenVisible(bool visible) { UI::LoadingUI::SetScreenVisible(visible); }
void LoadingStartScreen::SetHudVisible(bool visible) { UI::LoadingUI::SetHudVisible(visible); }
void LoadingStartScreen::SetProgressCounts(int doneKb, int totalKb) { UI::LoadingUI::SetProgressCounts(doneKb, totalKb); }
void LoadingStartScreen::SetProgress(float fraction) { UI::LoadingUI::SetProgress(fraction); }
void LoadingStartScreen::ShowMessage(const std::optional<std::string>& title, const std::string& text,
                                     std::function<void()> onClosed) {
  UI::LoadingUI::ShowMessage(title, text, std::move(onClosed));
}
void LoadingStartScreen::ShowChoice(const std::string& text, std::vector<std::string> options,
                                    std::function<void(std::optional<std::string>)> onChosen) {
  // The generic parameter accepts whatever form LoadingUI reports the pick in, as long as an
  // optional string can be built from it. An empty onChosen is allowed, and the pick is then
  // ignored.
  UI::LoadingUI::ShowChoiceModal(text, std::move(options), [onChosen = std::move(onChosen)](auto picked) {
    if (onChosen) onChosen(std::optional<std::string>(picked));
  });
}

void PresenterStartMenu::SetSeasons(std::optional<std::vector<UI::SeasonEntry>> seasons) {
  presenter_.SetSeasons(seasons);
}
void PresenterStartMenu::SelectSeason(const std::optional<std::string>& episodeId) {
  // A missing id becomes an empty string here, so past this point the two can no longer be told
  // apart.
  presenter_.SelectSeason(episodeId.value_or(""));
}
void PresenterStartMenu::OpenSeasonSelection(bool closable) { presenter_.OpenSeasonSelection(closable); }
void PresenterStartMenu::CloseMenu() { presenter_.CloseMenu(); }
void PresenterStartMenu::AskPlayerName(bool closable) { presenter_.AskPlayerName(closable); }
void PresenterStartMenu::SetPlayerName(const std::string& name) { presenter_.playerName = name; }
void PresenterStartMenu::SetNameEnteredHandler(std::function<void(const std::string& name)> handler) {
  // Assignment replaces the previous handler; there is one at a time.
  presenter_.onNameEntered = std::move(handler);
}
void PresenterStartMenu::ShowBanner(StartBanner placement, std::function<void()> then) {
  // Every placement other than Launch maps to Start, so a value added to StartBanner needs its own
  // case here. The bool that ShowAd reports is ignored: then runs whatever the result.
  presenter_.ShowAd(placement == StartBanner::Launch ? AdPlacement::Launch : AdPlacement::Start,
                    [then = std::move(then)](bool) {
                      if (then) then();
                    });
}

void EnginePlayStage::SetOrientation(Drama::DramaData::Orientation orientation) {
  if (orientationHandler) orientationHandler(orientation);
}

void EnginePlayStage::LoadTextures(const std::vector<std::string>& paths, std::function<void(Textures)> onLoaded) {
  // No load would be started for an empty list, so no callback would ever bring the count to zero;
  // the answer has to be given here.
  if (paths.empty()) {
    onLoaded({});
    return;
  }
  // One record shared by the callbacks of all loads; their shared pointers keep it alive after
  // this method returns, until the last of them is released.
  struct Run {
    size_t left = 0;
    Textures loaded;
    std::function<void(Textures)> onLoaded;
  };
  auto run = std::make_shared<Run>();
  // Set to the full count before any load starts, because a load may answer at once. Counting up
  // inside the loop would let the first of three immediate answers reach zero and report a map
  // with one texture.
  run->left = paths.size();
  run->onLoaded = std::move(onLoaded);
  for (const auto& path : paths) {
    TextureResource::Load(path, [run, path](std::shared_ptr<Runtime::Texture> texture) {
      // A picture that did not load gets no entry but still counts below. A repeated path is
      // loaded and counted each time yet fills one entry: for a, a, b the count starts at 3 and
      // the map ends with 2.
      if (texture) run->loaded[path] = std::move(texture);
      // Relies on each load calling back exactly once: three paths go 3, 2, 1, 0, and the callback
      // that reaches 0 hands over the map. Answers may come in any order, but the plain counter
      // needs them on one thread.
      if (--run->left == 0) run->onLoaded(std::move(run->loaded));
    });
  }
}

void EnginePlayStage::LoadScene(const std::string& name,
                                std::function<void(std::shared_ptr<Drama::Scene2DData>)> onLoaded) {
  StoryDataLoader::LoadScene2DData(name, std::move(onLoaded));
}

void EnginePlayStage::ApplyScene(const Drama::Scene2DData& scene) {
  Scene2D::SetScreenSize(scene.width, scene.height);
  // Passes a pointer into scene when layers are present and null otherwise, so a scene without
  // them is still reported instead of being skipped. The node descriptions follow the same
  // pattern.
  Scene2D::SetLayerDescriptions(scene.layers ? &*scene.layers : nullptr);
  Scene2D::SetNodeDescriptions(scene.descriptions ? &*scene.descriptions : nullptr);
}

void EnginePlayStage::LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> onLoaded) {
  StoryDataLoader::LoadChapter(path, std::move(onLoaded));
}

void EnginePlayStage::SetChapter(std::shared_ptr<Chapter> chapter, std::function<void()> onReady) {
  StoryEngine::SetChapter(std::move(chapter), std::move(onReady));
}

void EnginePlayStage::SetVariable(const std::string& name, const std::string& value) {
  // Assigning by name replaces an earlier value of the same variable.
  StoryEngine::GetVariables()[name] = value;
}

bool EnginePlayStage::HasCommandId(const std::string& id) { return StoryEngine::HasCommandId(id); }

// A missing id is passed on as it is, unlike in SelectSeason, so the choice of a starting point is
// left to the engine.
void EnginePlayStage::StartAt(const std::optional<std::string>& id, std::function<void()> onReady) {
  StoryEngine::StartAtStateOrCommand(id, std::move(onReady));
}

// orientationHandler is not touched here and stays set for the next play.
void EnginePlayStage::Reset() { StoryEngine::Reset(); }

void EnginePlayStage::RegisterBacklog(const std::shared_ptr<BacklogModule>& backlog) {
  StoryEngine::RegisterModule(backlog, true, 0);
}

}  // namespace Scenara::Player::DramaApp
