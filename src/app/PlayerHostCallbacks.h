#pragma once
// PlayerHostCallbacks: the one host object that the story's content module and the in-game UI
// call during play. It is both hosts (IContentHost and UI::IGameUIHost) and holds one settable
// callback per operation, twelve in all; each operation only invokes its callback with its
// arguments and returns the callback's answer. An unset callback does nothing and answers as an
// absent host would: choices go ahead, cost nothing, and the backlog has no text.
//
// Made and filled by StorySessionHost::Init, which installs it as the content module's host and
// as the in-game UI's host and replaces it at the next Init. An operation may make its callback
// replace this object (a new play set up from within it): it calls a copy, so the call finishes
// safely. Main thread.
#include <functional>
#include <optional>
#include <string>

#include "player/modules/IContentHost.h"
#include "ui/ingame/IGameUIHost.h"

namespace Scenara::Player::DramaApp {

class PlayerHostCallbacks final : public IContentHost, public UI::IGameUIHost {
 public:
  // The content module's operations.
  std::function<void(const std::string& nextId)> onInput;
  std::function<bool(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId)> onChoice;
  std::function<void(const std::string& commandId)> onChapterEnd;
  std::function<void(const std::string& commandId, const std::string& chapterId)> onJumpToChapter;
  std::function<void(const std::string& commandId)> onEpisodeEnd;
  std::function<void(bool paused)> onPaused;
  // The in-game UI's operations.
  std::function<int(const std::string& purchaseId)> getChoicePrice;
  std::function<void(const std::string& purchaseId, std::function<void()> onPurchased)> purchaseChoice;
  std::function<std::optional<std::string>()> getBacklogText;
  std::function<void(bool visible)> notifyTextBoxVisible;
  std::function<void(bool visible)> notifyQuestionsVisible;
  std::function<void(bool visible)> notifyBacklogVisible;

  // IContentHost
  void OnInput(const std::string& nextId) override;
  bool ConfirmChoice(const std::string& choiceId, const std::string& nextId, const std::string& purchaseId) override;
  void OnChapterEnd(const std::string& commandId) override;
  void OnJumpToChapter(const std::string& commandId, const std::string& chapterId) override;
  void OnEpisodeEnd(const std::string& commandId) override;
  void OnPausedChanged(bool paused) override;

  // UI::IGameUIHost
  int GetChoicePrice(const std::string& purchaseId) override;
  void PurchaseChoice(const std::string& purchaseId, std::function<void()> onPurchased) override;
  std::optional<std::string> GetBacklogText() override;
  void NotifyTextBoxVisible(bool visible) override;
  void NotifyQuestionsVisible(bool visible) override;
  void NotifyBacklogVisible(bool visible) override;
};

}  // namespace Scenara::Player::DramaApp
