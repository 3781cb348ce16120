#pragma once
// Fakes of the story host's two ports: a server whose requests wait until the test answers them
// (or answer at once when told), and a menu that records every call as a line of text and answers
// the currency check from the balances it is given.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/StoryHostPorts.h"

namespace Scenara::Player::DramaApp::Testing {

class ScriptedStoryServer : public IStoryHostServer {
 public:
  struct Call {
    std::string op;            // "GetLocalProducts", "RequestLocalPurchase", "EndChapter", ...
    std::string arg;           // the product key or the target chapter
    std::shared_ptr<SaveData> save;  // a copy of the save sent
    std::function<void()> succeed;   // answers with the replies below as they are then
    std::function<void(const std::string&)> fail;
    bool answered = false;
  };

  // The replies.
  std::vector<LocalProduct> products;
  UserStatus status;
  LoginBonus bonus;
  std::shared_ptr<SaveData> nextSave;  // the save the position requests answer with
  // Requests answered at once with success (the purchase also marks the product bought).
  bool answerAtOnce = false;

  std::vector<Call> calls;

  // The calls of one operation, in order.
  std::vector<const Call*> Of(const std::string& op) const {
    std::vector<const Call*> found;
    for (const auto& c : calls)
      if (c.op == op) found.push_back(&c);
    return found;
  }
  // Answers the oldest unanswered call of the operation; false when there is none.
  bool Succeed(const std::string& op) { return Answer(op, true, ""); }
  bool Fail(const std::string& op, const std::string& message = "Request error: test") {
    return Answer(op, false, message);
  }
  bool Answer(const std::string& op, bool ok, const std::string& message) {
    for (auto& c : calls) {
      if (c.op != op || c.answered) continue;
      c.answered = true;
      // The answer may make new calls: take the actions out of the list first.
      auto succeed = c.succeed;
      auto fail = c.fail;
      if (ok) {
        succeed();
      } else {
        fail(message);
      }
      return true;
    }
    return false;
  }
  size_t Unanswered() const {
    size_t n = 0;
    for (const auto& c : calls) n += c.answered ? 0 : 1;
    return n;
  }

  void GetLocalProducts(std::function<void(std::vector<LocalProduct>)> onFinished, Failure onFailure) override {
    Add("GetLocalProducts", "", nullptr, [this, onFinished] { onFinished(products); }, std::move(onFailure));
  }
  void RequestLocalPurchase(std::optional<std::string> key, int32_t, std::function<void(std::vector<LocalProduct>, UserStatus)> onFinished,
                            Failure onFailure) override {
    const std::string k = key.value_or("");
    Add("RequestLocalPurchase", k, nullptr,
        [this, k, onFinished] {
          if (markBought)
            for (auto& p : products)
              if (p.Key == k) p.PurchasedCount = 1;
          onFinished(products, status);
        },
        std::move(onFailure));
  }
  void EndChapter(SavePtr data, std::function<void(LoginBonus, UserStatus)> onFinished, Failure onFailure) override {
    Add("EndChapter", "", data, [this, onFinished] { onFinished(bonus, status); }, std::move(onFailure));
  }
  void NextChapter(SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished, Failure onFailure) override {
    Add("NextChapter", "", data, [this, onFinished] { onFinished(nextSave, status); }, std::move(onFailure));
  }
  void JumpToChapter(std::string chapterId, SavePtr data, std::function<void(SavePtr, UserStatus)> onFinished,
                     Failure onFailure) override {
    Add("JumpToChapter", chapterId, data, [this, onFinished] { onFinished(nextSave, status); }, std::move(onFailure));
  }
  void RestartChapter(SavePtr data, std::function<void(SavePtr, std::optional<UserStatus>)> onFinished,
                      Failure onFailure) override {
    Add("RestartChapter", "", data, [this, onFinished] { onFinished(nextSave, status); }, std::move(onFailure));
  }
  void ResetGameProgress(SavePtr data, std::function<void(SavePtr)> onFinished, Failure onFailure) override {
    Add("ResetGameProgress", "", data, [this, onFinished] { onFinished(nextSave); }, std::move(onFailure));
  }

  // The purchase's reply counts the product as bought (a faulty server would not).
  bool markBought = true;

 private:
  void Add(std::string op, std::string arg, const SavePtr& save, std::function<void()> succeed, Failure fail) {
    Call c;
    c.op = std::move(op);
    c.arg = std::move(arg);
    if (save) c.save = std::make_shared<SaveData>(*save);
    c.succeed = std::move(succeed);
    c.fail = std::move(fail);
    calls.push_back(std::move(c));
    if (answerAtOnce) Succeed(calls.back().op);
  }
};

class RecordingStoryMenu : public IStoryHostMenu {
 public:
  // Every call, e.g. "SetButtonsVisible 1", "CheckRequiredAssets 0 1 0 -", "AskConfirmation T|X".
  std::vector<std::string> log;
  // The balances the currency check compares with.
  int rubies = 100, tickets = 100, points = 100;
  // The last value given to each flag setter (-1: never called).
  int rubiesShown = -1, ticketsShown = -1, buttonsShown = -1, menuShown = -1;
  std::function<bool()> backHandler;
  std::function<void()> resetProgress;
  // The confirmation asked last, until answered; the bonus dialog's on-done, until closed.
  std::function<void(bool)> pendingConfirmation;
  std::function<void()> pendingBonus;
  // The bonus dialog closes itself at once (runs on-done) unless told to wait.
  bool holdBonus = false;

  void SetRubiesVisible(bool v) override { rubiesShown = v, Note("SetRubiesVisible", v); }
  void SetTicketsVisible(bool v) override { ticketsShown = v, Note("SetTicketsVisible", v); }
  void SetButtonsVisible(bool v) override { buttonsShown = v, Note("SetButtonsVisible", v); }
  void SetMenuVisible(bool v) override { menuShown = v, Note("SetMenuVisible", v); }
  void SetBackHandler(std::function<bool()> handler) override { backHandler = std::move(handler); }
  void SetResetProgressHandler(std::function<void()> action) override { resetProgress = std::move(action); }
  bool CheckRequiredAssets(int r, int t, int p, const std::optional<std::string>& key) override {
    log.push_back("CheckRequiredAssets " + std::to_string(r) + " " + std::to_string(t) + " " + std::to_string(p) + " " +
                  key.value_or("-"));
    if (rubies < r) return log.push_back("ShowNotEnoughRuby"), false;
    if (tickets < t) return log.push_back("ShowNotEnoughTicket"), false;
    if (points < p) return log.push_back("ShowNotEnoughPoint"), false;
    return true;
  }
  void PresentEpisodeBonus(int t, int r, std::function<void()> onDone) override {
    log.push_back("PresentEpisodeBonus " + std::to_string(t) + " " + std::to_string(r));
    if (holdBonus) {
      pendingBonus = std::move(onDone);
    } else if (onDone) {
      onDone();
    }
  }
  void AskConfirmation(const std::string& title, const std::string& text, std::function<void(bool)> onResult) override {
    log.push_back("AskConfirmation " + title + "|" + text);
    pendingConfirmation = std::move(onResult);
  }
  void OpenSeasonSelection(bool closable) override { Note("OpenSeasonSelection", closable); }
  void OpenAppList() override { log.push_back("OpenAppList"); }
  void ShowReview(std::function<void(int)> onReview) override {
    log.push_back(onReview ? "ShowReview with callback" : "ShowReview");
  }

  // Answers the pending confirmation.
  void Confirm(bool yes) {
    auto answer = std::move(pendingConfirmation);
    pendingConfirmation = nullptr;
    if (answer) answer(yes);
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  // The lines that start with prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) found.push_back(l);
    return found;
  }

 private:
  void Note(const char* what, bool v) { log.push_back(std::string(what) + (v ? " 1" : " 0")); }
};

}  // namespace Scenara::Player::DramaApp::Testing
