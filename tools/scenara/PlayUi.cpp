/*
 * Wires a drawn game UI into a play by wrapping the option callbacks, and answers that UI as its
 * host. AfterFrame sets the clock that the purchase and ending timers are measured against, so
 * PurchaseChoice only records a purchase and a later frame settles it. Install hands out lambdas
 * holding a raw this, so the object has to outlive the options' use. Until Attach has run, choices
 * cost 0 and there is no backlog text.
 */
#include "scenara/PlayUi.h"

#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "ui/i18n/I18nText.h"
#include "ui/ingame/BacklogUI.h"
#include "ui/ingame/InGameTexts.h"

namespace Scenara::Tools {

using namespace Scenara::Player;

void PlayUi::Install(HeadlessPlayOptions& options) {
  drawn_.Install(options, *this);
  auto build = options.buildView;
  options.buildView = [build](Runtime::World& world) {
    // The texts of the player's world, before the UI binds its labels.
    UI::I18nText::SetI18N(UI::InGameTexts::English());
    return build(world);
  };
  options.holdEnding = [this](const std::string& reason) { return HoldEnding(reason); };
  auto after = options.afterFrame;
  options.afterFrame = [this, after](int ms) {
    AfterFrame(ms);
    return after ? after(ms) : true;
  };
}

int PlayUi::GetChoicePrice(const std::string& purchaseId) {
  // A bought id costs 0 from then on, so a choice met again is not charged twice.
  if (purchaseId.empty() || bought_.count(purchaseId) || !chapter_ || !chapter_->states) return 0;
  // The paid choices are the chapter's premium choices (the engine has given each its id).
  for (const auto& state : *chapter_->states)
    if (state && state->commands)
      for (const auto& command : *state->commands)
        if (auto* paid = dynamic_cast<Commands::UI::PremiumChoice*>(command.get()); paid && paid->purchaseID == purchaseId)
          return kPrice;
  return 0;
}

void PlayUi::PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased) {
  // One purchase runs at a time: while purchased_ is set, another request is dropped and its
  // callback never runs. Starting from 10 rubies, three purchases leave 7, 4 and 1, and the fourth
  // gets the popup.
  if (purchaseId.empty() || bought_.count(purchaseId) || purchased_) return;
  if (rubies_ < kPrice) {
    if (auto* c = drawn_.Controller())
      c->ShowPopup("", UI::I18nText::GetText(std::string_view("NOT_ENOUGH_RUBY_TO_CHOICE")), nullptr);
    return;
  }
  purchaseId_ = purchaseId;
  purchased_ = std::move(onPurchased);
  purchaseDoneMs_ = nowMs_ + kPurchaseMs;
  drawn_.SetCoverVisible(true);
}

std::optional<std::string> PlayUi::GetBacklogText() {
  return player_ ? std::optional<std::string>(player_->BacklogText()) : std::nullopt;
}

void PlayUi::NotifyBacklogVisible(bool visible) {
  backlogOpen_ = visible;
  // The story waits while the reader looks back.
  Engine::SetPaused(visible);
}

void PlayUi::AfterFrame(int ms) {
  nowMs_ = ms;
  if (purchased_ && ms >= purchaseDoneMs_) {
    rubies_ -= kPrice;
    bought_.insert(purchaseId_);
    // The callback is taken out and purchased_ cleared before done() runs, because done() may
    // start another purchase, which PurchaseChoice refuses while purchased_ is set. The explicit
    // nullptr matters: a moved-from std::function need not be empty.
    auto done = std::move(purchased_);
    purchased_ = nullptr;
    drawn_.SetCoverVisible(false);
    Runtime::Log::Info("scenara play: bought '" + purchaseId_ + "' for " + std::to_string(kPrice) + " rubies, " +
                       std::to_string(rubies_) + " left");
    done();
  }
  if (Runtime::Input::KeyDown(Runtime::Key::Escape)) {
    if (auto* c = drawn_.Controller()) {
      if (backlogOpen_) c->CloseBacklog();
      else c->TryCloseTopmostModal();
    }
  }
}

bool PlayUi::HoldEnding(const std::string& reason) {
  auto* c = drawn_.Controller();
  if (!c || (reason != "ChapterEnd" && reason != "EpisodeEnd")) return false;
  if (!endShown_) {
    endShown_ = true;
    endShownAtMs_ = nowMs_;
    auto release = [this] { endReleased_ = true; };
    if (reason == "ChapterEnd") c->ShowChapterEndModal(true, release, release, release);
    else c->ShowGameEndModal(release, release, release, release);
  }
  if (endReleased_) return false;
  // Headless, a dialog shown at 2000 ms holds the ending until 3500 ms; with a window only a
  // button's release ends it.
  return window_ || nowMs_ - endShownAtMs_ < kEndShownMs;
}

}  // namespace Scenara::Tools
