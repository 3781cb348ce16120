#pragma once
// What the start sequence (StoryAppController) asks of its neighbours, as narrow interfaces: the
// game server's language, resource and progress operations, the loading layer, the menu
// presenter's season, name and banner operations, and the story engine's play start. The app
// passes the adapters below (over GameServerClient, the LoadingUI statics and the story engine
// statics of the current world); tests pass recording fakes. Each server operation answers
// exactly once, through its success or its failure callback. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/DramaData.h"
#include "player/storage/SaveData.h"
#include "server/client/GameServerClient.h"
#include "server/client/GameServerRecords.h"
#include "ui/menus/SeasonSelectionUI.h"

namespace Scenara::Runtime {
class Texture;
}
namespace Scenara::Player {
class BacklogModule;
class Chapter;
namespace Drama {
class Scene2DData;
}
}  // namespace Scenara::Player

namespace Scenara::Player::DramaApp {

class AppMenuPresenter;

// The game-server operations of the start sequence.
class IStartServer {
 public:
  using Failure = std::function<void(const std::string& message)>;
  using SavePtr = std::shared_ptr<SaveData>;
  using Texts = std::map<std::string, std::string>;

  virtual ~IStartServer() = default;
  virtual void OnMaintenance(GameServerClient::MaintenanceHandler handler) = 0;
  virtual void OnUpdateRequired(std::function<void()> handler) = 0;
  // The cached language texts; none when nothing was downloaded yet.
  virtual std::optional<Texts> GetI18nData() = 0;
  virtual void DownloadLanguageList(std::function<void(std::vector<std::string>)> onFinished, Failure onFailure) = 0;
  virtual void SetLanguage(const std::string& title, std::function<void()> onFinished, Failure onFailure) = 0;
  virtual void DownloadI18N(std::function<void(Texts)> onFinished, Failure onFailure) = 0;
  virtual void DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> onFinished, Failure onFailure) = 0;
  virtual void LoadGameProgress(const std::optional<std::string>& episodeId, std::function<void(SavePtr)> onFinished,
                                Failure onFailure) = 0;
};

// The game-server client as the start sequence's server. The client must outlive the adapter.
class GameServerStartServer final : public IStartServer {
 public:
  explicit GameServerStartServer(GameServerClient& client) : client_(client) {}
  void OnMaintenance(GameServerClient::MaintenanceHandler handler) override;
  void OnUpdateRequired(std::function<void()> handler) override;
  std::optional<Texts> GetI18nData() override;
  void DownloadLanguageList(std::function<void(std::vector<std::string>)> onFinished, Failure onFailure) override;
  void SetLanguage(const std::string& title, std::function<void()> onFinished, Failure onFailure) override;
  void DownloadI18N(std::function<void(Texts)> onFinished, Failure onFailure) override;
  void DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> onFinished, Failure onFailure) override;
  void LoadGameProgress(const std::optional<std::string>& episodeId, std::function<void(SavePtr)> onFinished,
                        Failure onFailure) override;

 private:
  GameServerClient& client_;
};

// The loading layer: the full loading cover, the busy indicator (HUD), the download progress and
// the message and choice dialogs of the start sequence.
class IStartScreen {
 public:
  virtual ~IStartScreen() = default;
  virtual void SetScreenVisible(bool visible) = 0;
  virtual void SetHudVisible(bool visible) = 0;
  virtual void SetProgressCounts(int doneKb, int totalKb) = 0;
  virtual void SetProgress(float fraction) = 0;
  // onClosed may be empty.
  virtual void ShowMessage(const std::optional<std::string>& title, const std::string& text,
                           std::function<void()> onClosed) = 0;
  // onChosen gets the picked option, or none.
  virtual void ShowChoice(const std::string& text, std::vector<std::string> options,
                          std::function<void(std::optional<std::string>)> onChosen) = 0;
};

// The LoadingUI statics of the current world.
class LoadingStartScreen final : public IStartScreen {
 public:
  void SetScreenVisible(bool visible) override;
  void SetHudVisible(bool visible) override;
  void SetProgressCounts(int doneKb, int totalKb) override;
  void SetProgress(float fraction) override;
  void ShowMessage(const std::optional<std::string>& title, const std::string& text,
                   std::function<void()> onClosed) override;
  void ShowChoice(const std::string& text, std::vector<std::string> options,
                  std::function<void(std::optional<std::string>)> onChosen) override;
};

// The cross-promotion banners of a play start.
enum class StartBanner { Launch, Start };

// The menu presenter's season list, name input and banners.
class IStartMenu {
 public:
  virtual ~IStartMenu() = default;
  // None: no season list (a story of one episode).
  virtual void SetSeasons(std::optional<std::vector<UI::SeasonEntry>> seasons) = 0;
  // None selects no season.
  virtual void SelectSeason(const std::optional<std::string>& episodeId) = 0;
  virtual void OpenSeasonSelection(bool closable) = 0;
  // Closes the menus and their dialogs.
  virtual void CloseMenu() = 0;
  // Opens the name input with the player name as its initial text.
  virtual void AskPlayerName(bool closable) = 0;
  virtual void SetPlayerName(const std::string& name) = 0;
  virtual void SetNameEnteredHandler(std::function<void(const std::string& name)> handler) = 0;
  // Shows the placement's banner when one is due; then runs always once.
  virtual void ShowBanner(StartBanner placement, std::function<void()> then) = 0;
};

// The menu presenter as the start sequence's menu. The presenter must outlive the adapter.
class PresenterStartMenu final : public IStartMenu {
 public:
  explicit PresenterStartMenu(AppMenuPresenter& presenter) : presenter_(presenter) {}
  void SetSeasons(std::optional<std::vector<UI::SeasonEntry>> seasons) override;
  void SelectSeason(const std::optional<std::string>& episodeId) override;
  void OpenSeasonSelection(bool closable) override;
  void CloseMenu() override;
  void AskPlayerName(bool closable) override;
  void SetPlayerName(const std::string& name) override;
  void SetNameEnteredHandler(std::function<void(const std::string& name)> handler) override;
  void ShowBanner(StartBanner placement, std::function<void()> then) override;

 private:
  AppMenuPresenter& presenter_;
};

// The story engine, the story data loader and the scene, as play start uses them.
class IPlayStage {
 public:
  using Textures = std::map<std::string, std::shared_ptr<Runtime::Texture>>;
  virtual ~IPlayStage() = default;
  virtual void SetOrientation(Drama::DramaData::Orientation orientation) = 0;
  // Loads every named picture through the current provider; the map holds those that loaded.
  virtual void LoadTextures(const std::vector<std::string>& paths, std::function<void(Textures)> onLoaded) = 0;
  virtual void LoadScene(const std::string& name, std::function<void(std::shared_ptr<Drama::Scene2DData>)> onLoaded) = 0;
  // Design size, layers and node descriptions of the scene.
  virtual void ApplyScene(const Drama::Scene2DData& scene) = 0;
  virtual void LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> onLoaded) = 0;
  virtual void SetChapter(std::shared_ptr<Chapter> chapter, std::function<void()> onReady) = 0;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;
  virtual bool HasCommandId(const std::string& id) = 0;
  virtual void StartAt(const std::optional<std::string>& id, std::function<void()> onReady) = 0;
  virtual void Reset() = 0;
  virtual void RegisterBacklog(const std::shared_ptr<BacklogModule>& backlog) = 0;
};

// The story engine statics, the story data loader and the scene of the current world.
class EnginePlayStage final : public IPlayStage {
 public:
  // Gives the window its shape for the story's orientation; none leaves the window as it is.
  std::function<void(Drama::DramaData::Orientation)> orientationHandler;

  void SetOrientation(Drama::DramaData::Orientation orientation) override;
  void LoadTextures(const std::vector<std::string>& paths, std::function<void(Textures)> onLoaded) override;
  void LoadScene(const std::string& name, std::function<void(std::shared_ptr<Drama::Scene2DData>)> onLoaded) override;
  void ApplyScene(const Drama::Scene2DData& scene) override;
  void LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> onLoaded) override;
  void SetChapter(std::shared_ptr<Chapter> chapter, std::function<void()> onReady) override;
  void SetVariable(const std::string& name, const std::string& value) override;
  bool HasCommandId(const std::string& id) override;
  void StartAt(const std::optional<std::string>& id, std::function<void()> onReady) override;
  void Reset() override;
  void RegisterBacklog(const std::shared_ptr<BacklogModule>& backlog) override;
};

}  // namespace Scenara::Player::DramaApp
