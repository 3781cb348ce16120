/*
 * Lets a test play the server, the player and the ad network for the app flows. Server requests
 * pass through Add, which stores each with a success and a failure action; the test then runs one
 * of them through Succeed or Fail. The reply data in the public fields is read at that moment, so
 * a test sets it before it answers. The menu and the ads keep waiting callbacks in single slots
 * and empty a slot before running its callback, so that a callback may open the next dialog or ad
 * and leave it pending.
 */
#pragma once
// Fakes of the app flows' three ports: a server whose requests wait until the test answers them
// (or answer at once when told), a menu that records every call as a line of text and keeps the
// handlers and pending dialogs, and ads whose shows wait for the test.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppFlowPorts.h"
#include "player/storage/LocalUserSettings.h"

namespace Scenara::Player::DramaApp::Testing {

class ScriptedFlowServer : public IAppFlowServer {
 public:
  struct Call {
    std::string op;   // "Login", "GetUserStatus", "RequestTicketRefill", "SaveGameProgress", ...
    std::string arg;  // the exchange offer id, the login's player id and referrer
    std::shared_ptr<SaveData> save;  // the save sent
    std::function<void()> succeed;   // answers with the replies below as they are then
    Failure fail;
    // Answered calls stay in the list, so Count tells how often an operation was requested in all.
    bool answered = false;
  };

  // The replies.
  std::shared_ptr<Drama::DramaData> drama = std::make_shared<Drama::DramaData>();
  ServerConstants constants;
  LoginBonus bonus;
  UserStatus status;
  std::optional<std::vector<ExchangeProduct>> offers = std::vector<ExchangeProduct>{};
  SocialUrls links;
  std::optional<std::vector<AdBanner>> banners;
  MinigameResult spin;
  // Requests answered at once with success.
  bool answerAtOnce = false;

  std::vector<Call> calls;

  size_t Count(const std::string& op) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.op == op ? 1 : 0;
    return n;
  }
  // The pointer leads into the list and is good only until the next request is added.
  const Call* Last(const std::string& op) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->op == op) return &*it;
    return nullptr;
  }
  // Answers the oldest unanswered call of the operation; false when there is none.
  bool Succeed(const std::string& op) { return Answer(op, true, ""); }
  bool Fail(const std::string& op, const std::string& message = "Request error: test") {
    return Answer(op, false, message);
  }
  // Finds the oldest open call by index. With an answered Login, an open GetUserStatus and an open
  // Login, answering Login passes over the first two and takes the third.
  bool Answer(const std::string& op, bool ok, const std::string& message) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].op != op || calls[i].answered) continue;
      // Marked before its action runs: an action that sends or answers the same operation must
      // find this call closed, or it would be answered twice.
      calls[i].answered = true;
      // The answer may make new calls (and move the list): take the actions out first.
      auto succeed = calls[i].succeed;
      auto fail = calls[i].fail;
      if (ok)
        succeed();
      else
        fail(message);
      return true;
    }
    return false;
  }

  void Login(std::optional<std::string> playerId, std::optional<std::string>, std::optional<std::string> referrer,
             std::function<void(DramaPtr, ServerConstants, LoginBonus, UserStatus)> onFinished,
             Failure onFailure) override {
    // The second parameter is not recorded. An absent id or referrer becomes a dash, so a login
    // with neither has the argument "- -".
    Add("Login", playerId.value_or("-") + " " + referrer.value_or("-"), nullptr,
        [this, onFinished] { onFinished(drama, constants, bonus, status); }, std::move(onFailure));
  }
  void GetUserStatus(std::function<void(UserStatus)> onFinished, Failure onFailure) override {
    Add("GetUserStatus", "", nullptr, [this, onFinished] { onFinished(status); }, std::move(onFailure));
  }
  void RequestTicketRefill(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) override {
    // The flag is always true here; only the status can be varied by the test.
    Add("RequestTicketRefill", "", nullptr, [this, onFinished] { onFinished(true, status); }, std::move(onFailure));
  }
  void SaveGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) override {
    Add("SaveGameProgress", "", data, [data, onFinished] { onFinished(data); }, std::move(onFailure));
  }
  void GetShopProducts(std::function<void(std::optional<std::vector<ExchangeProduct>>)> onFinished,
                       Failure onFailure) override {
    Add("GetShopProducts", "", nullptr, [this, onFinished] { onFinished(offers); }, std::move(onFailure));
  }
  void RequestExchange(std::string productId, std::function<void(UserStatus)> onFinished, Failure onFailure) override {
    Add("RequestExchange", productId, nullptr, [this, onFinished] { onFinished(status); }, std::move(onFailure));
  }
  void GetSocialUrls(std::function<void(SocialUrls)> onFinished, Failure onFailure) override {
    Add("GetSocialUrls", "", nullptr, [this, onFinished] { onFinished(links); }, std::move(onFailure));
  }
  void GetAdBanners(std::function<void(std::optional<std::vector<AdBanner>>)> onFinished, Failure onFailure) override {
    Add("GetAdBanners", "", nullptr, [this, onFinished] { onFinished(banners); }, std::move(onFailure));
  }
  void RequestVideoBonus(std::function<void(bool, UserStatus)> onFinished, Failure onFailure) override {
    Add("RequestVideoBonus", "", nullptr, [this, onFinished] { onFinished(true, status); }, std::move(onFailure));
  }
  void RequestMinigameStart(std::function<void(MinigameResult, UserStatus)> onFinished, Failure onFailure) override {
    Add("RequestMinigameStart", "", nullptr, [this, onFinished] { onFinished(spin, status); }, std::move(onFailure));
  }
  void RequestMinigameAdBonus(std::function<void(UserStatus)> onFinished, Failure onFailure) override {
    Add("RequestMinigameAdBonus", "", nullptr, [this, onFinished] { onFinished(status); }, std::move(onFailure));
  }

 private:
  void Add(std::string op, std::string arg, const SavePtr& save, std::function<void()> succeed, Failure fail) {
    Call c;
    c.op = std::move(op);
    c.arg = std::move(arg);
    // Cloned when the request arrives, so a test can change the live save and still read what was
    // sent.
    if (save) c.save = save->Clone();
    c.succeed = std::move(succeed);
    c.fail = std::move(fail);
    calls.push_back(std::move(c));
    // Takes the oldest open call of the operation, which is this one unless an earlier one was
    // left open. The argument refers into the list, which the action may reallocate; Answer
    // therefore must not read it after the action has run.
    if (answerAtOnce) Succeed(calls.back().op);
  }
};

// Behaves like a player who has not reacted yet: callbacks wait in the slots below until the test
// runs them, unless the two answer settings make the dialogs close inside the call.
class RecordingFlowMenu : public IAppFlowMenu {
 public:
  // Every call that shows something, e.g. "UpdateStatus 5 1 0", "ShowAd 3", "ShowNotice X".
  std::vector<std::string> log;
  int points = 100;  // the balance the points check compares with
  bool appPaused = false;
  // Negative until a flow sets it, as is the badge count below, so a test can tell that the call
  // was never made.
  float openAppDelay = -1;
  std::optional<std::vector<UI::ShopOffer>> products;
  ShopLoader shopLoader;
  std::shared_ptr<LocalUserSettings> settings;
  std::optional<std::vector<std::string>> languages;
  std::optional<SocialUrls> socialUrls;
  std::optional<std::vector<AdBanner>> banners;
  int setShopCalls = 0;

  // The handlers.
  std::function<void(const std::shared_ptr<LocalUserSettings>&)> onSettingsChanged;
  std::function<void(const std::string&)> onLanguageSelected;
  std::function<void()> onEarnPoints, onMenuOpened, onExit, videoAdAction, minigameAction;
  std::function<void(bool)> onMenuClosed;
  int minigameBadge = -1;

  // Pending dialogs: answered by the test. A banner's done is kept too.
  std::function<void(bool)> confirmation, banner;
  std::function<void()> noticeClosed;
  // Dialogs answer at once (confirmation with this value, notices and banners closed).
  std::optional<bool> answerConfirmationsWith;
  bool closeAtOnce = false;

  void UpdateStatus(const std::optional<UserStatus>& status, std::function<void()> onDone) override {
    // Points, tickets, rubies, in that order, while CheckRequiredAssets below logs rubies first.
    // An absent status is logged as a dash.
    log.push_back("UpdateStatus " + (status ? std::to_string(status->Points) + " " + std::to_string(status->Tickets) +
                                                  " " + std::to_string(status->Rubies)
                                            : std::string("-")));
    if (onDone) onDone();
  }
  void SetAppPaused(bool paused) override { appPaused = paused; }
  void ShowAd(AdPlacement placement, std::function<void(bool)> onOk) override {
    // The placement goes in as its enum number, so the expected lines depend on the enum's values.
    log.push_back("ShowAd " + std::to_string(static_cast<int>(placement)));
    if (closeAtOnce) {
      if (onOk) onOk(true);
    } else {
      // One slot only: a second banner before the first is closed replaces its callback, which
      // then never runs.
      banner = std::move(onOk);
    }
  }
  void SetShopProducts(std::optional<std::vector<UI::ShopOffer>> items, ShopLoader loader) override {
    ++setShopCalls;
    products = std::move(items);
    shopLoader = std::move(loader);
  }
  bool CheckRequiredAssets(int rubies, int tickets, int pts, const std::optional<std::string>&) override {
    log.push_back("CheckRequiredAssets " + std::to_string(rubies) + " " + std::to_string(tickets) + " " +
                  std::to_string(pts));
    // Only points are compared; rubies and tickets are just logged. With the default balance 100
    // passes and 101 does not.
    return pts <= points;
  }
  void ShowNotice(const std::optional<std::string>&, const std::string& text, std::function<void()> onClosed) override {
    log.push_back("ShowNotice " + text);
    if (closeAtOnce) {
      if (onClosed) onClosed();
    } else {
      noticeClosed = std::move(onClosed);
    }
  }
  void AskConfirmation(const std::string&, const std::string& text, std::function<void(bool)> onResult) override {
    log.push_back("AskConfirmation " + text);
    // Unlike the notices and banners, a confirmation ignores closeAtOnce, because it needs a yes
    // or no to pass on.
    if (answerConfirmationsWith)
      onResult(*answerConfirmationsWith);
    else
      confirmation = std::move(onResult);
  }
  void SetSettings(std::shared_ptr<LocalUserSettings> s) override { settings = std::move(s); }
  void SetLanguages(std::optional<std::vector<std::string>> l) override { languages = std::move(l); }
  void SetSocialUrls(const std::optional<SocialUrls>& links) override { socialUrls = links; }
  void SetBanners(std::optional<std::vector<AdBanner>> b) override { banners = std::move(b); }
  // The completion callback is dropped, so a flow that waits for the bonus dialog to end does not
  // go on with this fake.
  void PresentLoginBonus(int tickets, int rubies, std::function<void()>) override {
    log.push_back("PresentLoginBonus " + std::to_string(tickets) + " " + std::to_string(rubies));
  }
  void SetOpenAppDelay(float seconds) override { openAppDelay = seconds; }
  void SetSettingsChangedHandler(std::function<void(const std::shared_ptr<LocalUserSettings>&)> h) override {
    onSettingsChanged = std::move(h);
  }
  void SetLanguageSelectedHandler(std::function<void(const std::string&)> h) override {
    onLanguageSelected = std::move(h);
  }
  void SetEarnPointsHandler(std::function<void()> h) override { onEarnPoints = std::move(h); }
  void SetMenuOpenedHandler(std::function<void()> h) override { onMenuOpened = std::move(h); }
  void OnMenuClosed(std::function<void(bool)> l) override { onMenuClosed = std::move(l); }
  void SetExitHandler(std::function<void()> h) override { onExit = std::move(h); }
  void SetVideoAdAction(std::function<void()> a) override { videoAdAction = std::move(a); }
  void SetMinigames(int badge, std::function<void()> a) override {
    minigameBadge = badge;
    minigameAction = std::move(a);
  }
  void HideMenu() override { log.push_back("HideMenu"); }
  void CloseMenu() override { log.push_back("CloseMenu"); }

  // Runs and clears a pending dialog's action.
  void Confirm(bool yes) {
    // Taken out before it runs, because the action may ask the next question; clearing the slot
    // afterwards would lose that one. A moved-from std::function has no defined content, hence the
    // explicit reset.
    auto c = std::move(confirmation);
    confirmation = nullptr;
    if (c) c(yes);
  }
  void CloseNotice() {
    auto c = std::move(noticeClosed);
    noticeClosed = nullptr;
    if (c) c();
  }
  void CloseBanner() {
    auto c = std::move(banner);
    banner = nullptr;
    if (c) c(true);
  }
  bool Logged(const std::string& line) const {
    // Whole lines are compared, so UpdateStatus 4 does not match UpdateStatus 42 3 9.
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
};

// Keeps the callbacks of one show at a time, shared by ads and offer wall; starting another
// replaces them.
class ScriptedFlowAds : public IAppFlowAds {
 public:
  AdKind ready = AdKind::RewardedVideo;
  std::function<void()> done, failed;  // of the show in progress
  std::vector<std::string> log;

  AdKind GetAvailableAdKind() const override { return ready; }
  void ShowAd(AdKind kind, std::function<void()> onDone, std::function<void()> onFailed) override {
    log.push_back("ShowAd " + std::to_string(static_cast<int>(kind)));
    done = std::move(onDone);
    failed = std::move(onFailed);
  }
  void ShowOfferWall(std::function<void()> onDone, std::function<void()> onFailed) override {
    log.push_back("ShowOfferWall");
    done = std::move(onDone);
    failed = std::move(onFailed);
  }
  // Ends the show in progress.
  void Finish(bool ok) {
    // Both callbacks leave their slots first: one runs, the other is dropped with this show, and a
    // show started from the callback keeps the pair it has just stored.
    auto d = std::move(done), f = std::move(failed);
    done = failed = nullptr;
    if (ok && d) d();
    if (!ok && f) f();
  }
};

}  // namespace Scenara::Player::DramaApp::Testing
