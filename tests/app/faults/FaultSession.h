#pragma once
// A scripted story session under server faults: the story host with the real game-server client
// (through the app's adapter) against the local game server on 127.0.0.1, whose requests fail at a
// seeded rate (replies dropped after the server acted, 503s before it acts, replies held back,
// connections closed unanswered after it acted). The session stands in for the app controller: it
// starts up (retrying each failed step as closing the error dialog does), plays chapters by calling
// the host as the content module and the in-game UI do, answers the end dialogs, and makes the shop,
// slot machine and refill calls the menus make.
//
// Around every action it reads the server's ledger straight from its database (the account's
// balances, the purchase counts, the stored saves): each action may change the balances by at most
// one application of its price, and exactly one when it was answered. Every save the session wrote
// or uploaded is checked as it is reported; at the end, with the faults off, the server's save of
// each episode is the last answered write or one attempted after it, and the local save file
// reads back whole at the position held in memory. How often each failure path was taken is
// counted, not judged: under faults they are the expected outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/StoryHostPorts.h"
#include "app/StoryHostRig.h"
#include "server/client/ClientTestKit.h"
#include "server/client/GameServerClient.h"
#include "server/local/LocalGameServer.h"
#include "ui/ingame/GameUIController.h"
#include "ui/menus/LoadingUI.h"

namespace Scenara::Player::DramaApp::Testing {

// Balances as the server's database holds them.
struct Balances {
  int32_t points = 0, tickets = 0, rubies = 0;
  friend bool operator==(const Balances&, const Balances&) = default;
  Balances operator-(const Balances& o) const { return {points - o.points, tickets - o.tickets, rubies - o.rubies}; }
  std::string Text() const {
    return "(" + std::to_string(points) + " points, " + std::to_string(tickets) + " tickets, " + std::to_string(rubies) +
           " rubies)";
  }
};

// A reading position: the chapter and the command, as saves carry them.
struct Position {
  std::string chapter, command;
  friend bool operator==(const Position&, const Position&) = default;
  std::string Text() const { return chapter + "@" + (command.empty() ? "<start>" : command); }
};

struct FaultSessionReport {
  int64_t requests = 0;
  int64_t frames = 0;
  std::map<std::string, int64_t> faults;  // by kind, as the server counted them
  std::map<std::string, int> paths;       // how often each path was taken
  void Add(const FaultSessionReport& o) {
    requests += o.requests;
    frames += o.frames;
    for (const auto& [k, v] : o.faults) faults[k] += v;
    for (const auto& [k, v] : o.paths) paths[k] += v;
  }
  std::string Text() const {
    std::ostringstream out;
    out << requests << " requests in " << frames << " frames; faults:";
    for (const auto& [k, v] : faults) out << " " << k << "=" << v;
    out << "\npaths:";
    for (const auto& [k, v] : paths) out << "\n  " << k << ": " << v;
    return out.str();
  }
};

class FaultSession : public HostRig {
 public:
  static constexpr const char* kUser = "0123456789abcdef0123456789abcdef";
  static constexpr const char* kLanguage = "English";
  static constexpr int kActionFrames = 30000;  // the frame budget of one action: past it, a hang

  explicit FaultSession(uint64_t seed, double faultRate = 0.2) : random_(seed), seed_(seed), faultRate_(faultRate) {
    Local::LocalServerOptions o;
    o.port = 0;
    o.dataDir = folder_.Path() / "server";
    o.now = [now = now_] { return now->load(); };
    o.seed = seed;
    game_ = std::make_unique<Local::LocalGameServer>(o);
    game_->Start();
    GameServerConfig config;
    config.apiUrl = game_->ApiUrl();
    config.tokenUrl = game_->TokenUrl();
    config.transport = TransportOptions{exchange_, netClock_};
    client_ = std::make_unique<GameServerClient>(game_->Drama().packageName, kUser, "fedcba9876543210fedcba9876543210",
                                                 nullptr, config);
    port_ = std::make_unique<GameServerStoryHostServer>(*client_);
  }
  ~FaultSession() {
    host.reset();
    port_.reset();
    client_.reset();
    game_->Stop();
  }

  // Plays until the server has seen `requests` requests in all, then checks the end state.
  FaultSessionReport Run(int64_t requests) {
    SetFaults(true);
    StartUp();
    if (::testing::Test::HasFatalFailure() || failed_) return report_;
    // Plenty to spend: the session is about faults, not shortages. Tickets above the cap also keep
    // refills from coming due, so that only the session's own actions move the balances.
    game_->AdjustBalance(accountId_, 0, 100, 1000);
    const Balances start = Ledger();
    menu.rubies = start.rubies, menu.tickets = start.tickets, menu.points = start.points;
    PlayFromSave();
    while (!failed_ && game_->Stats().requests < requests && !::testing::Test::HasFatalFailure()) Step();
    if (!failed_) CheckEnd();
    report_.requests = game_->Stats().requests;
    report_.frames = frames_;
    report_.faults = {{"dropped after acting", game_->Stats().dropped},
                      {"503 before acting", game_->Stats().unavailable},
                      {"held back", game_->Stats().slow},
                      {"closed unanswered after acting", game_->Stats().closed}};
    return report_;
  }

 private:
  // --- Frames and waiting ---

  void Frame() {
    save.Tick(1.0f / 30);
    w.Step(1.0 / 30);
    netClock_->Advance(0.5);  // the client's retry waits pass in frames, not seconds
    ++frames_;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  // Runs frames until done; past the budget the session failed (a hang), naming what it waited for.
  bool Until(const std::function<bool()>& done, const std::string& what) {
    for (int i = 0; i < kActionFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    if (done()) return true;
    Fail("hang: " + what + " did not finish within " + std::to_string(kActionFrames) + " frames");
    return false;
  }
  void Fail(const std::string& why) {
    failed_ = true;
    ADD_FAILURE() << "session seed " << seed_ << ", step " << step_ << ": " << why;
  }
  void Path(const std::string& name) { ++report_.paths[name]; }
  void SetFaults(bool on) {
    Local::FaultOptions f;
    if (on) {
      f.rate = faultRate_;
      f.seed = seed_;
      f.slowMs = 20;
    }
    game_->SetFaults(f);
  }

  // Runs a client call answering through (success, failure) once; true when it succeeded.
  template <class Start>
  bool Call(const std::string& what, Start start) {
    int answers = 0;
    bool ok = false;
    start([&] { ++answers, ok = true; }, [&](const std::string&) { ++answers; });
    if (!Until([&] { return answers > 0; }, what)) return false;
    Frames(1);  // a second answer, if any, would come meanwhile
    if (answers != 1) Fail(what + " answered " + std::to_string(answers) + " times");
    return ok;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // --- The server's ledger ---

  Balances Ledger() {
    auto a = game_->FindAccount(kUser);
    return a ? Balances{a->points, a->tickets, a->rubies} : Balances{};
  }
  // The balances moved by `change` once, or not at all; exactly once when the action was answered.
  void ExpectAtMostOnce(const std::string& what, const Balances& before, const Balances& change, bool answered) {
    const Balances moved = Ledger() - before;
    if (moved == change && change != Balances{}) {
      Path(what + (answered ? ": carried out" : ": failed after the server acted"));
    } else if (moved == Balances{}) {
      if (answered && change != Balances{}) Fail(what + " answered, but the ledger shows no charge");
    } else {
      Fail("double or wrong charge: " + what + " moved the ledger by " + moved.Text() + ", once is " + change.Text());
    }
  }
  void ExpectUnchanged(const std::string& what, const Balances& before) {
    const Balances moved = Ledger() - before;
    if (moved != Balances{}) Fail(what + " moved the ledger by " + moved.Text());
  }

  // --- Saves ---

  std::string EpisodeOf(const std::string& chapter) const { return chapter.substr(0, chapter.find('-')); }
  // A write of a position to the server, as attempted; the server keeps the last one it carried out.
  // `stored`: false for the episode reset, which removes the server's save.
  void Written(const Position& p, bool answered, bool stored = true) {
    auto& list = writes_[EpisodeOf(p.chapter)];
    list.push_back({p, answered});
    if (answered && stored) {
      // Durable when answered: the server holds this save (or a later one) already.
      const int32_t episode = client_->GetServerEpisodeId(p.chapter);
      const int32_t sequence = client_->SaveSequence();
      bool found = false;
      for (const auto& [e, command] : game_->Saves(accountId_)) {
        if (e != episode) continue;
        found = true;
        if (command < sequence) Fail("lost save: the server holds write " + std::to_string(command) + " after write " +
                                     std::to_string(sequence) + " (" + p.Text() + ") was answered");
      }
      if (!found) Fail("lost save: the server holds no save of " + p.Text() + " after it was answered");
    }
  }
  Position Current() const {
    auto s = save.GetSaveData();
    return s ? Position{s->chapterId.value_or(""), s->commandId.value_or("")} : Position{};
  }
  // With nothing deferred, the save file holds the position in memory.
  void ExpectFileAtPosition(const std::string& when) {
    if (save.IsPending()) return;
    auto onDisk = OnDisk();
    const Position file = onDisk ? Position{onDisk->chapterId.value_or(""), onDisk->commandId.value_or("")} : Position{};
    if (!(file == Current())) Fail("lost save: after " + when + " the file holds " + file.Text() + ", not " + Current().Text());
  }

  // --- Start-up and play, as the app controller runs them ---

  // Each start step is retried after a failure, as closing its error dialog does.
  template <class Start>
  void StartStep(const std::string& what, Start start) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (Call(what, start)) return;
      if (failed_) return;
      Path("start step failed, its error dialog retried it: " + what);
    }
    Fail(what + " failed 50 times in a row");
  }
  void StartUp() {
    StartStep("language list", [&](auto ok, auto fail) { client_->DownloadLanguageList([=](auto) { ok(); }, fail); });
    StartStep("language", [&](auto ok, auto fail) { client_->SetLanguage(std::string(kLanguage), ok, fail); });
    StartStep("texts", [&](auto ok, auto fail) { client_->DownloadI18N([=](auto) { ok(); }, fail); });
    StartStep("login", [&](auto ok, auto fail) {
      client_->Login(std::string(kUser), game_->Drama().packageName, std::string(),
                     [=, this](GameServerClient::DramaPtr d, ServerConstants, LoginBonus, UserStatus s) {
                       drama = d;
                       UpdateStatus(s);
                       ok();
                     },
                     fail);
    });
    if (failed_) return;
    auto account = game_->FindAccount(kUser);
    if (!account || !drama) return Fail("no account or story after the login");
    accountId_ = account->id;
    save.Load(status_.Identifier.value_or("u"), kLanguage);
    LoadSeason("ep1");
  }
  // The season selection's part: the server's save of the episode becomes the position.
  void LoadSeason(const std::string& episode) {
    const Balances before = Ledger();
    StartStep("progress of " + episode, [&](auto ok, auto fail) {
      client_->LoadGameProgress(episode, [=, this](SavePtr s) { save.SetSaveData(s), ok(); }, fail);
    });
    ExpectUnchanged("opening a season", before);
  }
  void UpdateStatus(const UserStatus& s) {
    status_ = s;
    menu.rubies = s.Rubies, menu.tickets = s.Tickets, menu.points = s.Points;
    ++statusUpdates_;
  }
  // playFromSave: a new play context at the stored save.
  void PlayFromSave() {
    ++plays;
    host->Init(
        drama, [this] { Upload(); }, [this] { replay_ = true; }, *port_, menu, save, backlog,
        [this](const UserStatus& s) { UpdateStatus(s); },
        [this](const std::string& message, StorySessionHost::Action again) {
          errors.emplace_back(message, static_cast<bool>(again));
          retry = std::move(again);
        });
    Callbacks().NotifyTextBoxVisible(true);
    Frames(2);
    // The list comes from the client's copy of the last progress reply; without one it fails.
    if (!host->LocalProducts()) {
      Path("product list failed: premium choices are free");
      for (const auto& p : game_->Drama().products) {
        if (Callbacks().GetChoicePrice(p.key) != 0) Fail("premium choice " + p.key + " priced without a product list");
      }
    }
  }

  // The app uploads the save after a choice; a failed upload waits for the next one.
  void Upload() {
    const Position p = Current();
    auto data = save.GetSaveData();
    if (!data) return;
    ++uploadsRunning_;
    client_->SaveGameProgress(
        std::make_shared<SaveData>(*data),
        [this, p](SavePtr) { --uploadsRunning_, Written(p, true); },
        [this, p](const std::string&) { --uploadsRunning_, Written(p, false), Path("upload failed: the next choice uploads again"); });
  }

  // --- The session's actions ---

  void Step() {
    ++step_;
    if (replay_) {
      replay_ = false;
      PlayFromSave();
      return;
    }
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (roll < 30) return Tap();
    if (roll < 48) return Choice();
    if (roll < 58) return Premium();
    if (roll < 66) return Exchange();
    if (roll < 73) return Spin();
    if (roll < 77) return Refill();
    if (roll < 81) return Status();
    if (roll < 84) return Jump();
    ChapterEnd();
  }
  std::string NextCommand() { return "p" + std::to_string(++command_); }

  void Tap() {
    Callbacks().OnInput(NextCommand());
    Frames(2);
    ExpectFileAtPosition("a tap");
  }
  void Choice() {
    const Balances before = Ledger();
    const std::string next = NextCommand();
    if (!Callbacks().ConfirmChoice("choice-" + std::to_string(command_), next, "")) return Fail("a free choice was refused");
    ExpectFileAtPosition("a choice");
    Until([&] { return uploadsRunning_ == 0; }, "the choice's upload");
    ExpectUnchanged("a choice", before);
    ExpectHudHidden("a choice");
  }
  void ExpectHudHidden(const std::string& after) {
    Frames(1);
    if (UI::LoadingUI::IsHudWanted()) Fail("the loading HUD still shows after " + after);
  }
  // A premium choice tapped twice: one purchase, charged at most once.
  void Premium() {
    const auto& products = game_->Drama().products;
    const auto& product = products[std::uniform_int_distribution<size_t>(0, products.size() - 1)(random_)];
    const Balances before = Ledger();
    const bool owned = game_->PurchasedCount(accountId_, product.key) > 0;
    const size_t errorsBefore = errors.size();
    const int statusesBefore = statusUpdates_;
    int purchased = 0;
    Callbacks().PurchaseChoice(product.key, [&] { ++purchased; });
    Callbacks().PurchaseChoice(product.key, [&] { ++purchased; });
    if (!Until([&] { return !UI::LoadingUI::IsHudWanted(); }, "the purchase of " + product.key)) return;
    Frames(3);
    const bool failed = errors.size() > errorsBefore;
    if (purchased > 1) Fail("the purchase went on " + std::to_string(purchased) + " times");
    if (failed) {
      if (errors.size() != errorsBefore + 1 || errors.back().second) Fail("a failed purchase showed its error other than once");
      if (statusUpdates_ != statusesBefore) Fail("a failed purchase changed the counters");
      if (purchased) Fail("a failed purchase unlocked its choice");
      Path("purchase failed: its error once, nothing charged locally");
    }
    const Balances change =
        owned ? Balances{} : Balances{0, product.rubyPrice > 0 ? 0 : -product.ticketPrice, -product.rubyPrice};
    ExpectAtMostOnce("premium choice " + product.key, before, change, purchased == 1 && !owned);
    if (game_->PurchasedCount(accountId_, product.key) > 1) Fail("premium choice " + product.key + " counted twice");
    ExpectHudHidden("a purchase");
  }
  // The shop's exchange of 3 rubies for a ticket.
  void Exchange() {
    const Balances before = Ledger();
    const int statusesBefore = statusUpdates_;
    const bool ok = Call("exchange", [&](auto ok, auto fail) {
      client_->RequestExchange("0", [=, this](UserStatus s) { UpdateStatus(s), ok(); }, fail);
    });
    if (!ok) {
      if (statusUpdates_ != statusesBefore) Fail("a failed exchange changed the counters");
      Path("exchange failed: its error once, nothing charged locally");
    }
    ExpectAtMostOnce("exchange", before, {0, 1, -3}, ok);
  }
  // One spin, once the machine's period has passed.
  void Spin() {
    *now_ += game_->Drama().economy.spinSeconds + 1;
    const Balances before = Ledger();
    std::optional<int32_t> won;
    const bool ok = Call("spin", [&](auto ok, auto fail) {
      client_->RequestMinigameStart([=, &won](MinigameResult r, UserStatus) { won = r.Points, ok(); }, fail);
    });
    if (!ok) Path("spin failed: the slot machine waits until the back key");
    const Balances moved = Ledger() - before;
    const auto& prizes = game_->Drama().economy.spinPrizes;
    if (moved.tickets || moved.rubies || std::find(prizes.begin(), prizes.end(), moved.points) == prizes.end()) {
      Fail("a spin moved the ledger by " + moved.Text() + ", not one prize");
    }
    if (ok && won != moved.points) Fail("the spin reported " + std::to_string(won.value_or(-1)) + " points, the ledger " + moved.Text());
  }
  void Refill() {
    const Balances before = Ledger();
    const bool ok = Call("refill", [&](auto ok, auto fail) {
      client_->RequestTicketRefill([=, this](bool, UserStatus s) { UpdateStatus(s), ok(); }, fail);
    });
    if (!ok) Path("refill failed: dropped until the next status");
    ExpectUnchanged("a refill with a full stock", before);
  }
  void Status() {
    if (!Call("status", [&](auto ok, auto fail) { client_->GetUserStatus([=, this](UserStatus s) { UpdateStatus(s), ok(); }, fail); })) {
      Path("status failed");
    } else if (!(Balances{status_.Points, status_.Tickets, status_.Rubies} == Ledger())) {
      Fail("the status shows other counters than the ledger");
    }
  }

  // The story's chapter jump to the episode's next chapter (none from its last).
  void Jump() {
    const auto next = NextChapterOf(Current().chapter);
    if (!next) return Tap();
    PositionRequest("chapter jump", [&] { Callbacks().OnJumpToChapter("jump-" + std::to_string(command_), *next); },
                    Position{*next, ""}, Balances{});
  }
  std::optional<std::string> NextChapterOf(const std::string& chapter) const {
    for (const auto& e : *drama->episodes) {
      for (size_t i = 0; e->chapters && i < e->chapters->size(); ++i) {
        if ((*e->chapters)[i]->id == chapter) {
          if (i + 1 < e->chapters->size()) return (*e->chapters)[i + 1]->id;
          return std::nullopt;
        }
      }
    }
    return std::nullopt;
  }
  // The chapter's number in its episode, from 1 ("ep1-ch3": 3).
  static int ChapterNumber(const std::string& chapter) {
    const size_t at = chapter.rfind("-ch");
    return at == std::string::npos ? 0 : std::atoi(chapter.c_str() + at + 3);
  }
  static bool IsFirstChapter(const std::string& chapter) { return ChapterNumber(chapter) == 1; }

  // A request that moves the position (the host's HUD until it answers): answered, the server's
  // save is stored and play rebuilt; failed, its error shows once and the local save stays.
  void PositionRequest(const std::string& what, const std::function<void()>& start, const Position& target,
                       const Balances& price, bool storesSave = true) {
    const Balances before = Ledger();
    const Position was = Current();
    const size_t errorsBefore = errors.size();
    start();
    if (!Until([&] { return !UI::LoadingUI::IsHudWanted(); }, what)) return;
    Frames(3);
    const bool answered = replay_;
    if (answered) {
      if (!(Current() == target)) Fail(what + " stored " + Current().Text() + ", not " + target.Text());
    } else {
      if (errors.size() != errorsBefore + 1 || errors.back().second) Fail("a failed " + what + " showed its error other than once");
      if (!(Current() == was)) Fail("a failed " + what + " moved the local save to " + Current().Text());
      Path(what + " failed: its error once, the local save stays");
    }
    Written(target, answered, storesSave);
    ExpectAtMostOnce(what, before, price, answered);
    ExpectFileAtPosition(what);
    ExpectHudHidden(what);
  }

  // The chapter end: reported until it goes through (each failure's error dialog retries it), then
  // the dialog's action.
  void ChapterEnd() {
    const Position end{Current().chapter, "end-" + std::to_string(++command_)};
    const auto next = NextChapterOf(end.chapter);
    const Balances before = Ledger();
    const bool firstEnd = !finished_.count(end.chapter);
    const size_t errorsBefore = errors.size();
    Callbacks().OnChapterEnd(end.command);
    ExpectFileAtPosition("the chapter end");
    for (int attempt = 0;; ++attempt) {
      if (!Until([&] { return errors.size() > errorsBefore + attempt || ChapterEndShown() || GameEndShown(); },
                 "the chapter end"))
        return;
      Frames(3);
      if (ChapterEndShown() || GameEndShown()) break;
      if (!errors.back().second) return Fail("a failed chapter end showed its error without a retry");
      if (!UI::LoadingUI::IsHudWanted()) return Fail("the HUD went while the chapter end is not reported");
      Written(end, false);
      Path("chapter end failed: its error dialog, closing it reports again");
      if (attempt > 50) return Fail("the chapter end failed 50 times in a row");
      auto again = std::move(retry);
      again();
    }
    Written(end, true);
    finished_.insert(end.chapter);
    // The first end of an episode's last chapter brings its bonus.
    ExpectAtMostOnce("the chapter end", before, !next && firstEnd ? Balances{0, 0, 1} : Balances{}, !next && firstEnd);
    ExpectHudHidden("the chapter end");
    // The dialog's action, repeated after failures as the reader taps again.
    for (int attempt = 0; attempt < 50 && !replay_ && !failed_; ++attempt) EndAction(end, next);
    if (!replay_ && !failed_) Fail("the end dialog's action failed 50 times in a row");
  }
  void EndAction(const Position& end, const std::optional<std::string>& next) {
    const int roll = std::uniform_int_distribution<int>(0, 9)(random_);
    if (ChapterEndShown() && next && roll < 7) {
      // Opening a chapter past the furthest one opened in its episode costs its ticket, once.
      const int number = ChapterNumber(*next);
      int& furthest = furthestOpened_[EpisodeOf(*next)];
      furthest = std::max(furthest, 1);
      const Balances before = Ledger();
      PositionRequest("next chapter", [&] { Modal()._chapterEnd.Lock()->OnContinue(); }, Position{*next, ""},
                      number > furthest ? Balances{0, -1, 0} : Balances{});
      // Charged (answered or not), the chapter counts as opened: the next try is free.
      if (Ledger().tickets < before.tickets) furthest = number;
      return;
    }
    // A failed restart of the story's first chapter resets the episode instead, which removes the
    // server's save.
    const bool storyStart = end.chapter == FirstChapterOf(drama->episodes->front()->id);
    if (ChapterEndShown()) {
      PositionRequest("chapter restart", [&] { Modal()._chapterEnd.Lock()->OnRestart(), menu.Confirm(true); },
                      Position{end.chapter, ""}, IsFirstChapter(end.chapter) ? Balances{} : Balances{0, -1, 0},
                      !storyStart);
      return;
    }
    if (roll < 3) {
      PositionRequest("episode restart", [&] { Modal()._gameEnd.Lock()->OnRestartEpisode(), menu.Confirm(true); },
                      Position{FirstChapterOf(EpisodeOf(end.chapter)), ""}, Balances{}, false);
      return;
    }
    if (roll < 5) {
      PositionRequest("final chapter restart", [&] { Modal()._gameEnd.Lock()->OnRestartChapter(), menu.Confirm(true); },
                      Position{end.chapter, ""}, IsFirstChapter(end.chapter) ? Balances{} : Balances{0, -1, 0},
                      !storyStart);
      return;
    }
    // The season selection: the other episode from the server's save.
    if (auto* ui = host->GameUI()) ui->HideModal();
    LoadSeason(EpisodeOf(end.chapter) == "ep1" ? "ep2" : "ep1");
    replay_ = true;
  }
  std::string FirstChapterOf(const std::optional<std::string>& episode) const {
    for (const auto& e : *drama->episodes)
      if (e->id == episode && e->chapters && !e->chapters->empty()) return e->chapters->front()->id.value_or("");
    return "";
  }

  // --- The end ---

  void CheckEnd() {
    SetFaults(false);
    Until([&] { return uploadsRunning_ == 0 && !UI::LoadingUI::IsHudWanted(); }, "the last requests");
    // The deferred write goes out: the file then holds the position in memory.
    Frames(90);
    ExpectFileAtPosition("the session");
    for (const auto& [episode, list] : writes_) {
      SavePtr stored;
      if (!Call("progress of " + episode, [&](auto ok, auto fail) {
            client_->LoadGameProgress(episode, [&stored, ok](SavePtr s) { stored = s, ok(); }, fail);
          }))
        return Fail("the progress of " + episode + " could not be loaded without faults");
      const Position server{stored ? stored->chapterId.value_or("") : "", stored ? stored->commandId.value_or("") : ""};
      // The last answered write, or one attempted after it that the server carried out.
      size_t from = 0;
      bool anyAnswered = false;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].answered) from = i, anyAnswered = true;
      // With none answered, the server may hold no save: the episode's start.
      bool found = !anyAnswered && server == Position{FirstChapterOf(episode), ""};
      for (size_t i = from; i < list.size(); ++i) found = found || list[i].position == server;
      if (!found) Fail("lost save: the server's save of " + episode + " is " + server.Text() + ", not the last upload " +
                       list[from].position.Text() + " or a later one");
    }
    for (const auto& p : game_->Drama().products) {
      if (game_->PurchasedCount(accountId_, p.key) > 1) Fail("premium choice " + p.key + " counted twice");
    }
  }

  struct Write {
    Position position;
    bool answered = false;
  };

  TempDataFolder folder_;
  std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(1798675200);  // 2027-01-01
  std::unique_ptr<Local::LocalGameServer> game_;
  std::shared_ptr<Runtime::SteppedClock> netClock_ = std::make_shared<Runtime::SteppedClock>();
  std::shared_ptr<CurlHttpExchange> exchange_ = std::make_shared<CurlHttpExchange>();
  std::unique_ptr<GameServerClient> client_;
  std::unique_ptr<GameServerStoryHostServer> port_;
  std::mt19937_64 random_;
  uint64_t seed_;
  double faultRate_;
  FaultSessionReport report_;
  int64_t accountId_ = 0;
  UserStatus status_;
  int statusUpdates_ = 0;
  int uploadsRunning_ = 0;
  int command_ = 0;
  int step_ = 0;
  int64_t frames_ = 0;
  bool replay_ = false;
  bool failed_ = false;
  std::map<std::string, std::vector<Write>> writes_;  // by episode
  std::set<std::string> finished_;
  std::map<std::string, int> furthestOpened_;  // by episode
};

}  // namespace Scenara::Player::DramaApp::Testing
