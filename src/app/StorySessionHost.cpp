/*
 * Connects a running story to the game server, the menu, the save store and the in-game UI. Init
 * builds one play context, whose Start fills a table of callbacks; Install then publishes that
 * table to Content and the UI controller. Player events enter through those callbacks: they store
 * the position, gate premium choices and report the chapter end, after which a bonus dialog leads
 * to an end dialog. End-dialog requests, chapter jumps and the progress reset meet in
 * RunPositionRequest, and PlayFrom stores the returned save and restarts play. Busy flags and the
 * HUD are set before a request goes out, because a reply may arrive within the call itself.
 */
#include "app/StorySessionHost.h"

#include "app/PlayerHostCallbacks.h"
#include "app/minigame/MinigameRegistry.h"
#include "player/data/DramaData.h"
#include "player/engine/Engine.h"
#include "player/modules/BacklogModule.h"
#include "player/modules/Content.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "services/AnalyticsHub.h"
#include "ui/i18n/I18nText.h"
#include "ui/ingame/GameUIController.h"
#include "ui/ingame/GameUIView.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp {

using Runtime::Log;
using SavePtr = IStoryHostServer::SavePtr;
using Failure = IStoryHostServer::Failure;
using Episode = Drama::DramaData::Episode;
using ChapterEntry = Drama::DramaData::Chapter;

namespace {

constexpr const char* kLog = "StorySessionHost: ";

// A request that moves the reading position: the current save in, the new save (and the user
// status when the reply has one) out.
using PositionRequest =
    std::function<void(SavePtr, std::function<void(SavePtr, std::optional<UserStatus>)>, Failure)>;

void SetHud(bool visible) { UI::LoadingUI::SetHudVisible(visible); }

// Gives null both for a missing drama and for a drama without a list, so callers test one pointer.
// An empty list is not null. The pointer borrows from the drama and must not outlive it.
const std::vector<std::shared_ptr<Episode>>* EpisodesOf(const Drama::DramaData* drama) {
  return drama && drama->episodes ? &*drama->episodes : nullptr;
}

const std::vector<std::shared_ptr<ChapterEntry>>* ChaptersOf(const Episode& episode) {
  return episode.chapters ? &*episode.chapters : nullptr;
}

// The last entry that is there (the lists come from the server and may hold nulls).
template <class T>
const T* LastOf(const std::vector<std::shared_ptr<T>>* list) {
  if (!list) return nullptr;
  // Walks backwards past null entries: for the entries A, B, null the result is B. A list of nulls
  // gives nullptr, just like an empty one.
  for (auto it = list->rbegin(); it != list->rend(); ++it)
    if (*it) return it->get();
  return nullptr;
}

// Null means "not a premium product": an empty key, an unknown key and a product list that has not
// arrived all end here. The pointer goes into the given vector, so it is dead once localProducts
// is replaced.
const LocalProduct* FindProduct(const std::optional<std::vector<LocalProduct>>& products, const std::string& key) {
  if (key.empty() || !products) return nullptr;
  for (const auto& p : *products)
    if (p.Key == key) return &p;
  return nullptr;
}

std::string Text(const char* key) { return UI::I18nText::GetText(key); }

}  // namespace

// What outlives a play context: the analytics hub, the in-game UI controller and the language
// wish. Play contexts reach it weakly, so that a reply after the host is gone does nothing.
struct StorySessionHost::Core : std::enable_shared_from_this<Core> {
  AnalyticsHub* analytics = nullptr;
  std::unique_ptr<UI::GameUIController> gameUI;
  bool japanese = false;
  PlayerHostCallbacks* host = nullptr;  // the host object Init installed last

  // Made once the in-game view exists, then answering to the current host object.
  UI::GameUIController* GameUI() {
    // Creation is tried again on each call, so a view that appears after the constructor is still
    // picked up. A new controller takes over the stored language wish and host; until then the
    // result is null and callers must handle that.
    if (!gameUI && UI::GameUIView::Instance()) {
      gameUI = std::make_unique<UI::GameUIController>();
      gameUI->SetJapaneseText(japanese);
      gameUI->host = host;
    }
    return gameUI.get();
  }
  void LogMetric(const std::string& key, const std::string& value) {
    if (analytics) analytics->LogMetric(key, {value});
  }
  // The drama-list action of an end dialog, first sending its metric.
  static Action WithMetric(std::weak_ptr<Core> core, const char* metric, Action onDramaList) {
    // The core is held weakly, so an action kept by the dialog does not extend its life; without
    // the core the metric is dropped but the drama-list action still runs. The metric name is
    // captured as a bare pointer and must therefore stay valid as long as the action, as a string
    // literal does.
    return [core = std::move(core), metric, onDramaList = std::move(onDramaList)] {
      if (auto c = core.lock()) c->LogMetric(kMetricClick, metric);
      if (onDramaList) onDramaList();
    };
  }
  void ShowChapterEnd(bool isFree, Action onRestart, Action onNext, Action onDramaList) {
    UI::GameUIController* ui = GameUI();
    if (!ui) {
      Log::Error(std::string(kLog) + "no in-game UI for the chapter-end dialog");
      return;
    }
    // weak_from_this yields a usable pointer only because the constructor makes the core with
    // make_shared.
    ui->ShowChapterEndModal(isFree, std::move(onRestart), std::move(onNext),
                            WithMetric(weak_from_this(), kChapterEndDramaList, std::move(onDramaList)));
  }
  void ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason, Action onDramaList) {
    UI::GameUIController* ui = GameUI();
    if (!ui) {
      Log::Error(std::string(kLog) + "no in-game UI for the end dialog");
      return;
    }
    ui->ShowGameEndModal(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                         WithMetric(weak_from_this(), kGameEndDramaList, std::move(onDramaList)));
  }
};

// One play context: what Init was given, the premium products, the panel flags and the requests
// outstanding. Every callback that Init installs holds it, and so does every outstanding request.
class StorySessionHost::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(std::weak_ptr<Core> core, DramaPtr drama, Action uploadSave, Action playFromSave, IStoryHostServer& client,
          IStoryHostMenu& menu, LocalSaveStore& save, std::shared_ptr<BacklogModule> backlog,
          UpdateUserStatus updateUserStatus, ShowNetworkError showNetworkError)
      : core_(std::move(core)),
        drama_(std::move(drama)),
        uploadSave_(std::move(uploadSave)),
        playFromSave_(std::move(playFromSave)),
        client_(client),
        menu_(menu),
        save_(save),
        backlog_(std::move(backlog)),
        updateUserStatus_(std::move(updateUserStatus)),
        showNetworkError_(std::move(showNetworkError)) {}

  std::optional<std::vector<LocalProduct>> localProducts;
  Panels panels;
  // The adapters the context was made over, when it owns them.
  std::unique_ptr<IStoryHostServer> ownedServer;
  std::unique_ptr<IStoryHostMenu> ownedMenu;

  // Init's steps after making the context.
  void Start(PlayerHostCallbacks& callbacks);

 private:
  // Empty once the host has gone, so results must be tested before use.
  std::shared_ptr<Core> CoreOf() const { return core_.lock(); }
  UI::GameUIController* GameUI() const {
    auto core = CoreOf();
    return core ? core->GameUI() : nullptr;
  }
  void LogMetric(const std::string& key, const std::string& value) const {
    if (auto core = CoreOf()) core->LogMetric(key, value);
  }
  SavePtr CurrentSave() const { return save_.GetSaveData(); }
  void SaveBacklog() const {
    if (backlog_) backlog_->SaveBuffer();
  }
  std::function<void()> BacklogWriter() const {
    // Captures the backlog module and not the session, so whoever keeps the writer does not keep
    // the play context alive with it.
    return [backlog = backlog_] {
      if (backlog) backlog->SaveBuffer();
    };
  }
  // The message is logged even when no error display was given; in that case the retry action is
  // dropped with it.
  void NetworkError(const std::string& message, Action retry) const {
    Log::Warning(kLog + message);
    if (showNetworkError_) showNetworkError_(message, std::move(retry));
  }
  void UpdateStatus(const UserStatus& status) const {
    if (updateUserStatus_) updateUserStatus_(status);
  }

  // Panels and the home button.
  void UpdateHomeButtonVisible() {
    // An open backlog overrides the other three flags without clearing them. With textbox and
    // backlog both true the buttons are hidden; when backlog turns false they come back, because
    // textbox is still true.
    menu_.SetButtonsVisible((panels.textbox || panels.choices || panels.chapterEnd) && !panels.backlog);
  }
  bool OnBackKey();

  // Progress saves and premium choices.
  void OnInput(const std::string& nextId);
  bool OnChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId);
  int GetChoicePrice(const std::string& purchaseId);
  void PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased);

  // Chapter end and the requests that move the position.
  void OnChapterEnd(const std::string& commandId);
  void ProcessEndChapter();
  void ChapterEndDecision();
  bool IsLastChapter(const SaveData& save) const;
  bool IsLastEpisode(const SaveData& save) const;
  bool IsFirstChapterOfAnEpisode(const std::optional<std::string>& chapterId) const;
  std::pair<int, int> GetLegacyEpisodeChapterIdx(const std::optional<std::string>& chapterId) const;
  void ShowChapterEndMenu();
  void ShowGameEndMenu(bool withSeasonButton);
  Action Process(int tickets, const char* titleKey, const char* textKey, PositionRequest request);
  void ConfirmedProcess(const PositionRequest& request);
  void OnJumpToChapter(const std::string& chapterId);
  void ResetProgress();
  // Runs a position request with the HUD shown, then stores its save and rebuilds play; false
  // when another one is outstanding.
  bool RunPositionRequest(const char* what, const PositionRequest& request);
  void PlayFrom(SavePtr save, const std::optional<UserStatus>& status);

  PositionRequest NextChapterRequest();
  PositionRequest RestartChapterRequest();
  PositionRequest RestartEpisodeRequest();

  std::weak_ptr<Core> core_;
  DramaPtr drama_;
  Action uploadSave_;
  Action playFromSave_;
  IStoryHostServer& client_;
  IStoryHostMenu& menu_;
  LocalSaveStore& save_;
  std::shared_ptr<BacklogModule> backlog_;
  UpdateUserStatus updateUserStatus_;
  ShowNetworkError showNetworkError_;

  // One request of each kind at a time.
  bool purchasing_ = false;
  bool endingChapter_ = false;
  bool movingPosition_ = false;
};

void StorySessionHost::Session::Start(PlayerHostCallbacks& callbacks) {
  menu_.SetRubiesVisible(false);
  menu_.SetTicketsVisible(false);
  std::weak_ptr<Session> weak = weak_from_this();
  // The menu gets a weak reference, here and for the back key, so a handler left in it does not
  // keep an old context alive.
  menu_.SetResetProgressHandler([weak] {
    if (auto self = weak.lock()) self->ResetProgress();
  });

  // Cleared before the request and not after it: the server may answer within the call, and a
  // later reset would throw that answer away.
  localProducts.reset();
  client_.GetLocalProducts(
      [self = shared_from_this()](std::vector<LocalProduct> products) { self->localProducts = std::move(products); },
      [](const std::string& message) {
        Log::Error(std::string(kLog) + "the premium products could not be loaded (choices are free until they are): " +
                   message);
      });

  panels = Panels{};
  UpdateHomeButtonVisible();
  menu_.SetBackHandler([weak] {
    // With the context gone the handler answers false, which tells the menu that the key was not
    // dealt with.
    auto self = weak.lock();
    return self && self->OnBackKey();
  });

  // The callbacks hold the context: it lives as long as they do.
  auto self = shared_from_this();
  callbacks.onInput = [self](const std::string& nextId) { self->OnInput(nextId); };
  callbacks.onChoice = [self](const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) {
    return self->OnChoice(choiceId, nextId, purchaseId);
  };
  callbacks.onChapterEnd = [self](const std::string& commandId) { self->OnChapterEnd(commandId); };
  // The first argument is ignored; the chapter id alone selects the target.
  callbacks.onJumpToChapter = [self](const std::string&, const std::string& chapterId) {
    self->OnJumpToChapter(chapterId);
  };
  // The end of an episode is recognised at its last chapter's end.
  callbacks.onEpisodeEnd = [](const std::string&) {};
  callbacks.onPaused = [self](bool paused) { self->menu_.SetMenuVisible(!paused); };
  callbacks.getChoicePrice = [self](const std::string& purchaseId) { return self->GetChoicePrice(purchaseId); };
  callbacks.purchaseChoice = [self](const std::string& purchaseId, std::function<void()> onPurchased) {
    self->PurchaseChoice(purchaseId, std::move(onPurchased));
  };
  callbacks.getBacklogText = [self]() -> std::optional<std::string> {
    if (!self->backlog_) return std::nullopt;
    return self->backlog_->GetText();
  };
  // The three visibility callbacks follow one pattern: store the flag, then recompute the buttons
  // from all flags. A new panel flag needs the same second step, or the buttons keep their old
  // state.
  callbacks.notifyTextBoxVisible = [self](bool visible) {
    self->panels.textbox = visible;
    self->UpdateHomeButtonVisible();
  };
  callbacks.notifyQuestionsVisible = [self](bool visible) {
    self->panels.choices = visible;
    self->UpdateHomeButtonVisible();
  };
  callbacks.notifyBacklogVisible = [self](bool visible) {
    self->panels.backlog = visible;
    self->UpdateHomeButtonVisible();
    // The engine is paused for as long as the backlog is shown and resumes when it closes.
    Engine::SetPaused(visible);
  };
}

// Takes the key in a fixed order: a running minigame is stopped, then an open backlog is closed,
// then a shown modal swallows the key without closing. With none of these the content flags are
// set and false is returned, leaving the key to the caller.
bool StorySessionHost::Session::OnBackKey() {
  if (Runtime::World::Current()) {
    MinigameRegistry& minigames = MinigameRegistry::Shared();
    if (minigames.IsRunning()) {
      minigames.Stop();
      return true;
    }
  }
  UI::GameUIController* gameUI = GameUI();
  if (panels.backlog && gameUI) {
    gameUI->CloseBacklog();
    return true;
  }
  if (gameUI && gameUI->IsModalShown()) return true;
  Engine::SetContentFlags(false, true, true);
  return false;
}

// --- Progress saves and premium choices ---

void StorySessionHost::Session::OnInput(const std::string& nextId) { save_.SetCommandId(nextId, true, BacklogWriter()); }

bool StorySessionHost::Session::OnChoice(const std::string& choiceId, const std::string& nextId,
                                         const std::string& purchaseId) {
  // Refuses the pick only for a known product with a ruby price that is not bought. A price of 5
  // with a count of 0 returns false and stores nothing; after a purchase the count is 1 and the
  // same pick goes through. Unknown ids and a list that is not loaded pass as free.
  if (const LocalProduct* product = FindProduct(localProducts, purchaseId)) {
    if (product->RubyPrice > 0 && product->PurchasedCount < 1) {
      Log::Info(std::string(kLog) + "the premium choice " + choiceId + " (" + purchaseId + ") is not bought yet");
      return false;
    }
  }
  menu_.SetRubiesVisible(false);
  // The position must be stored before the upload action runs, so that the upload finds the chosen
  // branch in the save. OnInput stores its position in the same way but starts no upload.
  save_.SetCommandId(nextId, false, BacklogWriter());
  if (uploadSave_) uploadSave_();
  LogMetric(StorySessionHost::kMetricChoice, choiceId);
  return true;
}

// Not a pure query: a product still to be bought hides the ticket counter and, if it costs rubies,
// shows the ruby counter. For unknown or bought products it returns 0 and leaves both counters as
// they are.
int StorySessionHost::Session::GetChoicePrice(const std::string& purchaseId) {
  const LocalProduct* product = FindProduct(localProducts, purchaseId);
  if (!product || product->PurchasedCount >= 1) return 0;
  if (product->RubyPrice > 0) menu_.SetRubiesVisible(true);
  menu_.SetTicketsVisible(false);
  return product->RubyPrice;
}

void StorySessionHost::Session::PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased) {
  const LocalProduct* product = FindProduct(localProducts, purchaseId);
  // An unknown or already bought product ends here without running onPurchased.
  if (!product || product->PurchasedCount >= 1) return;
  if (purchasing_) {
    Log::Info(std::string(kLog) + "a purchase is outstanding; the second one (" + purchaseId + ") is ignored");
    return;
  }
  // Checked before the busy flag and the HUD are set, so a shortage leaves nothing to undo.
  if (!menu_.CheckRequiredAssets(product->RubyPrice, product->TicketPrice, 0, std::string(kNotEnoughRubyToChoice)))
    return;
  purchasing_ = true;
  SetHud(true);
  auto self = shared_from_this();
  client_.RequestLocalPurchase(
      purchaseId, 1,
      [self, purchaseId, onPurchased = std::move(onPurchased)](std::vector<LocalProduct> products, UserStatus status) {
        self->purchasing_ = false;
        // The reply replaces the whole list, which invalidates earlier product pointers; hence the
        // product is looked up again by its key below.
        self->localProducts = std::move(products);
        self->UpdateStatus(status);
        SetHud(false);
        // A reply that does not show the product bought would make the pick ask for it again.
        const LocalProduct* bought = FindProduct(self->localProducts, purchaseId);
        // Only a product that is listed, priced and still at count 0 counts as unconfirmed. One
        // missing from the new list passes, in line with OnChoice, which lets unknown products
        // through.
        if (bought && bought->PurchasedCount < 1 && bought->RubyPrice > 0) {
          Log::Error(std::string(kLog) + "the server answered the purchase of " + purchaseId +
                     " without counting it as bought; the choice stays closed");
          self->NetworkError("The purchase of " + purchaseId + " was not confirmed", nullptr);
          return;
        }
        if (onPurchased) onPurchased();
      },
      [self](const std::string& message) {
        self->purchasing_ = false;
        SetHud(false);
        self->NetworkError(message, nullptr);
      });
}

// --- Chapter end ---

void StorySessionHost::Session::OnChapterEnd(const std::string& commandId) {
  panels.chapterEnd = true;
  UpdateHomeButtonVisible();
  // The final command id goes into the save first, because ProcessEndChapter sends the current
  // save to the server.
  save_.SetCommandId(commandId, false, BacklogWriter());
  ProcessEndChapter();
}

// Also the retry action of the error dialog. It reads the save afresh on each run, so a retry
// sends the state of that moment and not a copy from the first attempt.
void StorySessionHost::Session::ProcessEndChapter() {
  if (endingChapter_) {
    Log::Info(std::string(kLog) + "the chapter end is already being reported");
    return;
  }
  endingChapter_ = true;
  SetHud(true);
  auto self = shared_from_this();
  client_.EndChapter(
      CurrentSave(),
      [self](LoginBonus bonus, UserStatus status) {
        self->endingChapter_ = false;
        SetHud(false);
        // The ruby counter appears only if rubies were granted, the ticket counter in any case. A
        // bonus of 1 ticket and 0 rubies shows tickets alone.
        self->menu_.SetRubiesVisible(bonus.Rubies > 0);
        self->menu_.SetTicketsVisible(true);
        self->UpdateStatus(status);
        // The end dialog waits for the bonus dialog: ChapterEndDecision runs from its completion
        // callback, which holds the session until then.
        self->menu_.PresentEpisodeBonus(bonus.Tickets, bonus.Rubies, [self] { self->ChapterEndDecision(); });
      },
      [self](const std::string& message) {
        // The HUD stays; closing the error dialog reports the chapter end again.
        self->endingChapter_ = false;
        self->NetworkError(message, [self] { self->ProcessEndChapter(); });
      });
}

void StorySessionHost::Session::ChapterEndDecision() {
  SavePtr current = CurrentSave();
  // Works on a copy, so the decision and the metrics below rest on one state even if the stored
  // save changes while the dialogs open.
  const SaveData save = current ? *current : SaveData{};
  if (!current) Log::Warning(std::string(kLog) + "no save at the chapter end; the story's end dialog follows");
  auto core = CoreOf();
  AnalyticsHub* analytics = core ? core->analytics : nullptr;
  const auto [episode, chapter] = GetLegacyEpisodeChapterIdx(save.chapterId);
  if (IsLastChapter(save)) {
    menu_.ShowReview(nullptr);
    // The season button is offered unless this is the story's last episode. Ending episode 1 of 3
    // shows it, ending episode 3 does not.
    ShowGameEndMenu(!IsLastEpisode(save));
    // Indices are zero-based and the reported numbers start at 1: the episode at index 1 is sent
    // as "2". A chapter id found nowhere has index -1 and is sent as "0".
    if (analytics) analytics->TrackEpisodeCompleted(std::to_string(episode + 1));
  } else {
    ShowChapterEndMenu();
    if (analytics) analytics->TrackChapterCompleted(std::to_string(chapter + 1));
  }
}

// Answers true whenever the position cannot be placed, whether the list is missing or the episode
// id unknown, so play then ends in the game-end dialog and not in an offer of a next chapter.
bool StorySessionHost::Session::IsLastChapter(const SaveData& save) const {
  const auto* episodes = EpisodesOf(drama_.get());
  if (!episodes) return true;
  for (const auto& episode : *episodes) {
    if (!episode || episode->id != save.episodeId) continue;
    // An episode without chapters counts as ending at its last chapter.
    const ChapterEntry* last = LastOf(ChaptersOf(*episode));
    return !last || last->id == save.chapterId;
  }
  return true;
}

bool StorySessionHost::Session::IsLastEpisode(const SaveData& save) const {
  // A story without episodes counts as at its last episode.
  const Episode* last = LastOf(EpisodesOf(drama_.get()));
  return !last || last->id == save.episodeId;
}

bool StorySessionHost::Session::IsFirstChapterOfAnEpisode(const std::optional<std::string>& chapterId) const {
  const auto* episodes = EpisodesOf(drama_.get());
  if (!episodes) return false;
  for (const auto& episode : *episodes) {
    const auto* chapters = episode ? ChaptersOf(*episode) : nullptr;
    // Looks at the front entry alone. Unlike LastOf it does not step over a null, so an episode
    // whose list starts with null has no first chapter here.
    if (chapters && !chapters->empty() && chapters->front() && chapters->front()->id == chapterId) return true;
  }
  return false;
}

// Returns zero-based positions in the lists as delivered, with null entries counted: in the
// episodes null, {a, b} the chapter b is {1, 1}. The first match wins, and {-1, -1} means not
// found.
std::pair<int, int> StorySessionHost::Session::GetLegacyEpisodeChapterIdx(const std::optional<std::string>& chapterId) const {
  const auto* episodes = EpisodesOf(drama_.get());
  if (!episodes) return {-1, -1};
  for (size_t e = 0; e < episodes->size(); ++e) {
    const auto* chapters = (*episodes)[e] ? ChaptersOf(*(*episodes)[e]) : nullptr;
    if (!chapters) continue;
    for (size_t c = 0; c < chapters->size(); ++c)
      if ((*chapters)[c] && (*chapters)[c]->id == chapterId) return {static_cast<int>(e), static_cast<int>(c)};
  }
  return {-1, -1};
}

void StorySessionHost::Session::ShowChapterEndMenu() {
  auto core = CoreOf();
  if (!core) return;
  const SavePtr save = CurrentSave();
  const bool isFree = IsFirstChapterOfAnEpisode(save ? save->chapterId : std::nullopt);
  std::weak_ptr<Session> weak = weak_from_this();
  // Restarting asks for no ticket in the first chapter of an episode and for one elsewhere. Going
  // on to the next chapter requires one ticket and has no text key, so it starts without a
  // confirmation.
  core->ShowChapterEnd(isFree, Process(isFree ? 0 : 1, "RESTART_EPISODE", "RESTART_CONFIRM_MESSAGE", RestartChapterRequest()),
                       Process(1, nullptr, nullptr, NextChapterRequest()), [weak] {
                         if (auto self = weak.lock()) self->menu_.OpenAppList();
                       });
}

void StorySessionHost::Session::ShowGameEndMenu(bool withSeasonButton) {
  auto core = CoreOf();
  if (!core) return;
  std::weak_ptr<Session> weak = weak_from_this();
  // Stays empty without the season button, and the dialog is handed that empty action.
  Action onSelectSeason;
  if (withSeasonButton) {
    onSelectSeason = [weak] {
      if (auto self = weak.lock()) self->menu_.OpenSeasonSelection(true);
    };
  }
  core->ShowGameEnd(Process(1, "RESTART_EPISODE", "RESTART_FINAL_CHAPTER", RestartChapterRequest()),
                    Process(1, "RESTART_CHAPTER", "RESTART_FROM_FIRST", RestartEpisodeRequest()),
                    std::move(onSelectSeason), [weak] {
                      if (auto self = weak.lock()) self->menu_.OpenAppList();
                    });
}

// Builds a button action that does nothing until it is pressed: it checks for a running request,
// then the tickets, then asks for confirmation if there is a text key. The title key is read only
// in that last case. Both keys are kept as bare pointers, so pass string literals.
StorySessionHost::Action StorySessionHost::Session::Process(int tickets, const char* titleKey, const char* textKey,
                                                            PositionRequest request) {
  std::weak_ptr<Session> weak = weak_from_this();
  return [weak, tickets, titleKey, textKey, request = std::move(request)] {
    auto self = weak.lock();
    if (!self) return;
    if (self->movingPosition_) {
      Log::Info(std::string(kLog) + "an end-dialog action is under way; the second one is ignored");
      return;
    }
    if (!self->menu_.CheckRequiredAssets(0, tickets, 0, std::nullopt)) return;
    if (!textKey) {
      self->ConfirmedProcess(request);
      return;
    }
    self->menu_.AskConfirmation(Text(titleKey), Text(textKey), [weak, request](bool confirmed) {
      // The session is locked anew, since it may have been replaced while the question was open.
      auto again = weak.lock();
      if (again && confirmed) again->ConfirmedProcess(request);
    });
  };
}

void StorySessionHost::Session::ConfirmedProcess(const PositionRequest& request) {
  // Repeats the test made in Process, because another position request may have started during the
  // confirmation. It comes before the panel flag is cleared, so an ignored press leaves the
  // buttons unchanged.
  if (movingPosition_) {
    Log::Info(std::string(kLog) + "an end-dialog action is under way; the second one is ignored");
    return;
  }
  panels.chapterEnd = false;
  UpdateHomeButtonVisible();
  RunPositionRequest("end-dialog action", request);
}

void StorySessionHost::Session::OnJumpToChapter(const std::string& chapterId) {
  // Needs no ticket check and no confirmation, and leaves the chapterEnd flag alone, unlike the
  // end-dialog actions.
  RunPositionRequest("chapter jump", [self = shared_from_this(), chapterId](SavePtr save, auto onFinished, Failure onFailure) {
    self->client_.JumpToChapter(chapterId, std::move(save),
                                [onFinished](SavePtr s, UserStatus status) { onFinished(std::move(s), status); },
                                std::move(onFailure));
  });
}

void StorySessionHost::Session::ResetProgress() { RunPositionRequest("progress reset", RestartEpisodeRequest()); }

// The request must call exactly one of its two callbacks, since these alone lower the busy flag
// and the HUD. If neither ran, later jumps, restarts and resets would be ignored.
bool StorySessionHost::Session::RunPositionRequest(const char* what, const PositionRequest& request) {
  if (movingPosition_) {
    Log::Info(std::string(kLog) + "another position request is outstanding; the " + what + " is ignored");
    return false;
  }
  movingPosition_ = true;
  SetHud(true);
  auto self = shared_from_this();
  // Copied into a string because the reply may come long after the caller's pointer was valid.
  std::string name = what;
  request(
      CurrentSave(),
      [self, name](SavePtr save, std::optional<UserStatus> status) {
        self->movingPosition_ = false;
        SetHud(false);
        // A reply without a save is handled as an error before anything is touched: the stored
        // save, the backlog and the open dialog stay as they are.
        if (!save) {
          Log::Error(std::string(kLog) + "the server answered the " + name + " without a save; play stays where it is");
          self->NetworkError("The server's answer to the " + name + " held no save", nullptr);
          return;
        }
        self->PlayFrom(std::move(save), status);
      },
      [self](const std::string& message) {
        self->movingPosition_ = false;
        SetHud(false);
        self->NetworkError(message, nullptr);
      });
  return true;
}

void StorySessionHost::Session::PlayFrom(SavePtr save, const std::optional<UserStatus>& status) {
  if (status) UpdateStatus(*status);
  // The new save has to be in place before the backlog is cleared and saved, and before
  // playFromSave_ runs, since play is rebuilt from it. The reply closure that calls this holds the
  // session, so it survives even if that action sets up a new context.
  save_.SetSaveData(std::move(save));
  if (backlog_) {
    backlog_->ClearBuffers();
    backlog_->SaveBuffer();
  }
  if (UI::GameUIController* gameUI = GameUI()) gameUI->HideModal();
  if (playFromSave_) playFromSave_();
}

PositionRequest StorySessionHost::Session::NextChapterRequest() {
  // Weak, because the end dialog may keep this request longer than the context lives.
  // RunPositionRequest holds the session while calling it, so on that path the lock succeeds and a
  // callback is sure to be passed on.
  return [weak = weak_from_this()](SavePtr save, auto onFinished, Failure onFailure) {
    auto self = weak.lock();
    if (!self) return;
    self->client_.NextChapter(std::move(save),
                              [onFinished](SavePtr s, UserStatus status) { onFinished(std::move(s), status); },
                              std::move(onFailure));
  };
}

PositionRequest StorySessionHost::Session::RestartChapterRequest() {
  return [weak = weak_from_this()](SavePtr save, auto onFinished, Failure onFailure) {
    auto self = weak.lock();
    if (!self) return;
    self->client_.RestartChapter(std::move(save), std::move(onFinished), std::move(onFailure));
  };
}

// The episode reset answers no user status, so the counters are not refreshed.
PositionRequest StorySessionHost::Session::RestartEpisodeRequest() {
  return [weak = weak_from_this()](SavePtr save, auto onFinished, Failure onFailure) {
    auto self = weak.lock();
    if (!self) return;
    self->client_.ResetGameProgress(std::move(save), [onFinished](SavePtr s) { onFinished(std::move(s), std::nullopt); },
                                    std::move(onFailure));
  };
}

// --- StorySessionHost ---

StorySessionHost::StorySessionHost(AnalyticsHub* analytics) : core_(std::make_shared<Core>()) {
  core_->analytics = analytics;
  // A first attempt only; without an in-game view it creates nothing and a later call tries again.
  core_->GameUI();
}

StorySessionHost::~StorySessionHost() {
  // Content is cleared only if it still names this host's table, so one installed by somebody else
  // is left in place. The core and the controller drop their pointers too, before callbacks_ is
  // destroyed.
  if (callbacks_ && Content::Host() == callbacks_.get()) Content::SetHost(nullptr);
  core_->host = nullptr;
  if (core_->gameUI) core_->gameUI->host = nullptr;
}

void StorySessionHost::Init(DramaPtr drama, Action uploadSave, Action playFromSave, IStoryHostServer& client,
                            IStoryHostMenu& menu, LocalSaveStore& save, std::shared_ptr<BacklogModule> backlog,
                            UpdateUserStatus updateUserStatus, ShowNetworkError showNetworkError) {
  // The server, menu and save store are kept as references, so they must outlive this context and
  // the requests it has outstanding.
  auto session = std::make_shared<Session>(core_, std::move(drama), std::move(uploadSave), std::move(playFromSave),
                                           client, menu, save, std::move(backlog), std::move(updateUserStatus),
                                           std::move(showNetworkError));
  Install(std::move(session));
}

void StorySessionHost::Init(DramaPtr drama, Action uploadSave, Action playFromSave, GameServerClient& client,
                            AppMenuPresenter& menu, LocalSaveStore& save, std::shared_ptr<BacklogModule> backlog,
                            UpdateUserStatus updateUserStatus, ShowNetworkError showNetworkError) {
  auto server = std::make_unique<GameServerStoryHostServer>(client);
  auto menuPort = std::make_unique<PresenterStoryHostMenu>(menu);
  auto session = std::make_shared<Session>(core_, std::move(drama), std::move(uploadSave), std::move(playFromSave),
                                           *server, *menuPort, save, std::move(backlog), std::move(updateUserStatus),
                                           std::move(showNetworkError));
  // The session already refers to both adapters. Moving the unique_ptrs leaves the objects at
  // their addresses, so those references stay valid and the adapters now live as long as the
  // session.
  session->ownedServer = std::move(server);
  session->ownedMenu = std::move(menuPort);
  Install(std::move(session));
}

void StorySessionHost::Install(std::shared_ptr<Session> session) {
  auto callbacks = std::make_unique<PlayerHostCallbacks>();
  session_ = session;
  // The table is filled before it is published, so neither Content nor the UI can see it half
  // empty.
  session->Start(*callbacks);
  Content::SetHost(callbacks.get());
  // Set before GameUI is called, because a controller created there copies core_->host. One that
  // already exists is given the new table separately below.
  core_->host = callbacks.get();
  if (UI::GameUIController* gameUI = core_->GameUI()) {
    gameUI->host = callbacks.get();
  } else {
    Log::Warning(std::string(kLog) + "no in-game view yet: choices are not priced and panels not tracked");
  }
  // The previous host object goes only now, when nobody names it any more.
  callbacks_ = std::move(callbacks);
}

void StorySessionHost::ApplyLanguage(const std::string& languageTitle) {
  // The wish is remembered even without a view; GameUI applies it when the controller is made.
  core_->japanese = languageTitle == kJapaneseTitle;
  if (UI::GameUIController* gameUI = core_->GameUI()) gameUI->SetJapaneseText(core_->japanese);
}

bool StorySessionHost::IsJapaneseTextShown() const {
  // Asks the controller if there is one and otherwise answers with the stored wish. It does not
  // create a controller.
  return core_->gameUI ? core_->gameUI->IsJapaneseTextShown() : core_->japanese;
}

void StorySessionHost::ShowChapterEnd(bool isFree, Action onRestart, Action onNext, Action onDramaList) {
  core_->ShowChapterEnd(isFree, std::move(onRestart), std::move(onNext), std::move(onDramaList));
}

void StorySessionHost::ShowGameEnd(Action onRestartChapter, Action onRestartEpisode, Action onSelectSeason,
                                   Action onDramaList) {
  core_->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                     std::move(onDramaList));
}

UI::GameUIController* StorySessionHost::GameUI() { return core_->GameUI(); }

// Before the first Init there is no session, and the default panel flags are returned.
StorySessionHost::Panels StorySessionHost::VisiblePanels() const { return session_ ? session_->panels : Panels{}; }

std::optional<std::vector<LocalProduct>> StorySessionHost::LocalProducts() const {
  // Returns a copy, empty before Init and also while the product list has not arrived.
  return session_ ? session_->localProducts : std::nullopt;
}

}  // namespace Scenara::Player::DramaApp
