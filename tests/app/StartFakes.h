/*
 * Lets a test drive the start sequence step by step without a network, a window or an engine.
 * Server, menu and stage operations answer inside the call itself, so several steps can run before
 * the first call returns. Dialogs and choices are held instead, and the sequence waits until the
 * test closes or answers them. What was asked is kept in public fields, which double as the script
 * for the answers. Since callbacks can re-enter a fake, recording and state changes come before
 * the callback is run.
 */
#pragma once
// Recording fakes of the start sequence's neighbours: a scripted game server whose operations
// answer at once (or fail a given number of times first), the loading layer, the menu presenter
// and the story engine's play start.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/StartPorts.h"
#include "player/data/Chapter.h"
#include "player/data/Scene2DData.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player::DramaApp::Testing {

// A scripted failure takes the place of the success answer, so exactly one of ok and fail runs for
// each request.
class ScriptedStartServer : public IStartServer {
 public:
  // Failures still to give, by operation name; each failure answers with "<name> failed".
  std::map<std::string, int> failures;
  // Failed attempts are listed too, since the name is added before the failure is decided.
  std::vector<std::string> calls;  // operation names, in order
  std::optional<Texts> cached;
  std::vector<std::string> languages = {"English"};
  // Holds accepted titles only; a SetLanguage that was told to fail adds nothing here.
  std::vector<std::string> languagesSet;
  Texts texts = {{"NETWORK_DEFAULT_ERROR", "Oops."}};
  std::vector<ResourceEntry> resources;
  // Progress by episode id (none: the first episode's request).
  std::map<std::string, SavePtr> progress;
  // Filled before the failure check, so a request that failed and its retry give two entries.
  std::vector<std::optional<std::string>> progressAsked;
  // Kept so that a test can raise the notice itself at a moment of its choosing.
  GameServerClient::MaintenanceHandler maintenance;
  std::function<void()> updateRequired;

  void OnMaintenance(GameServerClient::MaintenanceHandler handler) override { maintenance = std::move(handler); }
  void OnUpdateRequired(std::function<void()> handler) override { updateRequired = std::move(handler); }
  std::optional<Texts> GetI18nData() override { return cached; }
  void DownloadLanguageList(std::function<void(std::vector<std::string>)> ok, Failure fail) override {
    if (Fails("DownloadLanguageList", fail)) return;
    ok(languages);
  }
  void SetLanguage(const std::string& title, std::function<void()> ok, Failure fail) override {
    if (Fails("SetLanguage", fail)) return;
    languagesSet.push_back(title);
    ok();
  }
  void DownloadI18N(std::function<void(Texts)> ok, Failure fail) override {
    if (Fails("DownloadI18N", fail)) return;
    ok(texts);
  }
  void DownloadResourcesList(std::function<void(std::vector<ResourceEntry>)> ok, Failure fail) override {
    if (Fails("DownloadResourcesList", fail)) return;
    ok(resources);
  }
  void LoadGameProgress(const std::optional<std::string>& episodeId, std::function<void(SavePtr)> ok,
                        Failure fail) override {
    progressAsked.push_back(episodeId);
    if (Fails("LoadGameProgress", fail)) return;
    // A request without an episode id has its own key in the map, so it can be scripted like the
    // others.
    auto found = progress.find(episodeId.value_or(""));
    // A copy is handed out, so play that changes its save leaves the scripted one as it was. A
    // scripted entry must not be a null pointer, as it is dereferenced here.
    SavePtr save = found != progress.end() ? std::make_shared<SaveData>(*found->second) : nullptr;
    // An episode without scripted progress is no failure: the answer is a fresh save that carries
    // just the requested id.
    if (!save) {
      save = std::make_shared<SaveData>();
      save->episodeId = episodeId;
    }
    ok(save);
  }

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

 private:
  // Records the call, then uses up one scripted failure if any is left. With a count of 1 the
  // first call fails and the second returns false, so the caller goes on to its ok answer.
  bool Fails(const std::string& name, const Failure& fail) {
    calls.push_back(name);
    // The lookup creates a zero entry for an unknown name, so an operation nobody scripted
    // succeeds.
    auto& left = failures[name];
    if (left <= 0) return false;
    // Counted down before fail runs, because a retry started inside that callback must already see
    // the lower count.
    --left;
    fail(name + " failed");
    return true;
  }
};

class RecordingStartScreen : public IStartScreen {
 public:
  struct Message {
    std::optional<std::string> title;
    std::string text;
    std::function<void()> onClosed;
  };
  bool screen = false, hud = false;
  std::vector<std::pair<int, int>> counts;
  std::vector<float> progress;
  // Closed messages stay in the list, so its size counts the dialogs shown so far.
  std::vector<Message> messages;
  std::vector<std::pair<std::string, std::vector<std::string>>> choices;
  std::function<void(std::optional<std::string>)> onChosen;

  void SetScreenVisible(bool visible) override { screen = visible; }
  void SetHudVisible(bool visible) override { hud = visible; }
  void SetProgressCounts(int done, int total) override { counts.emplace_back(done, total); }
  void SetProgress(float fraction) override { progress.push_back(fraction); }
  void ShowMessage(const std::optional<std::string>& title, const std::string& text,
                   std::function<void()> closed) override {
    messages.push_back({title, text, std::move(closed)});
  }
  void ShowChoice(const std::string& text, std::vector<std::string> options,
                  std::function<void(std::optional<std::string>)> chosen) override {
    choices.emplace_back(text, std::move(options));
    // One slot: a new choice replaces the handler of the one before it, while choices keeps the
    // history.
    onChosen = std::move(chosen);
  }
  // Closes the last message (running its close action).
  void CloseLast() {
    // Copied out first, since the action may show another message, and growing the vector would
    // destroy the function while it runs. At least one message must have been shown.
    auto closed = messages.back().onClosed;
    if (closed) closed();
  }
  void Choose(std::optional<std::string> title) {
    // Moved out before the call because the handler may ask again and store a new one, which must
    // survive. Calling this with no choice open throws std::bad_function_call.
    auto chosen = std::move(onChosen);
    chosen(std::move(title));
  }
};

class RecordingStartMenu : public IStartMenu {
 public:
  std::optional<std::vector<UI::SeasonEntry>> seasons;
  int seasonLists = 0;
  std::vector<std::optional<std::string>> selected;
  int seasonSelections = 0, closes = 0, nameInputs = 0;
  std::string playerName;
  std::function<void(const std::string&)> onNameEntered;
  std::vector<StartBanner> banners;

  void SetSeasons(std::optional<std::vector<UI::SeasonEntry>> list) override {
    seasons = std::move(list);
    ++seasonLists;
  }
  void SelectSeason(const std::optional<std::string>& id) override { selected.push_back(id); }
  void OpenSeasonSelection(bool) override { ++seasonSelections; }
  void CloseMenu() override { ++closes; }
  void AskPlayerName(bool) override { ++nameInputs; }
  void SetPlayerName(const std::string& name) override { playerName = name; }
  void SetNameEnteredHandler(std::function<void(const std::string&)> handler) override {
    onNameEntered = std::move(handler);
  }
  void ShowBanner(StartBanner placement, std::function<void()> then) override {
    banners.push_back(placement);
    // Goes on at once, so a banner never holds up a test.
    then();
  }
  // Clicks the entry as a reader would. SetSeasons must have given a list before; an id not in it
  // does nothing.
  void Pick(const std::string& episodeId) {
    for (auto& s : *seasons)
      if (s.id == episodeId) s.onClick();
  }
};

class FakePlayStage : public IPlayStage {
 public:
  std::set<std::string> scenes;      // names that load
  std::set<std::string> chapters;    // paths that load
  std::set<std::string> commandIds;  // what the loaded chapter holds
  std::set<std::string> textures;    // picture paths that load
  std::map<std::string, std::string> variables;
  std::vector<std::string> sceneLoads, chapterLoads;
  // No value means a start from the beginning of the chapter.
  std::vector<std::optional<std::string>> startedAt;
  int resets = 0;
  std::shared_ptr<BacklogModule> backlog;
  std::optional<Drama::DramaData::Orientation> orientation;

  void SetOrientation(Drama::DramaData::Orientation o) override { orientation = o; }
  void LoadTextures(const std::vector<std::string>& paths, std::function<void(Textures)> onLoaded) override {
    Textures loaded;
    // A picture that does not load is left out of the answer instead of being mapped to null.
    for (const auto& p : paths)
      if (textures.count(p)) loaded[p] = Runtime::Texture::Create(2, 2, Runtime::TextureFormat::RGBA32);
    onLoaded(loaded);
  }
  void LoadScene(const std::string& name, std::function<void(std::shared_ptr<Drama::Scene2DData>)> done) override {
    sceneLoads.push_back(name);
    // Null is the failure answer here, as it is in LoadChapter; there is no separate error
    // callback.
    done(scenes.count(name) ? std::make_shared<Drama::Scene2DData>() : nullptr);
  }
  void ApplyScene(const Drama::Scene2DData&) override {}
  void LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> done) override {
    chapterLoads.push_back(path);
    done(chapters.count(path) ? std::make_shared<Chapter>() : nullptr);
  }
  void SetChapter(std::shared_ptr<Chapter>, std::function<void()> ready) override {
    // A new chapter drops the variables, so values from a save reach the play only if they are set
    // after this call.
    variables.clear();
    ready();
  }
  void SetVariable(const std::string& name, const std::string& value) override { variables[name] = value; }
  bool HasCommandId(const std::string& id) override { return commandIds.count(id) != 0; }
  void StartAt(const std::optional<std::string>& id, std::function<void()> ready) override {
    // Recorded before ready runs, so code reached from ready already finds the start in the list.
    startedAt.push_back(id);
    ready();
  }
  void Reset() override { ++resets; }
  void RegisterBacklog(const std::shared_ptr<BacklogModule>& b) override { backlog = b; }
};

}  // namespace Scenara::Player::DramaApp::Testing
