#pragma once
// The content module (`Content`): turns Text, HideText, WaitInput, Choice/PremiumChoice, Popup,
// PopupYesNo, ChapterEnd, JumpToChapter and EpisodeEnd commands into what the reader sees and does,
// through the content view (dialogue box, choice list, popups; the game UI) and the content host
// (the app's story host). Runs auto mode, lets the reader hide the box (pausing the story) and shows
// the current line again when a variable it mentions changes.
//
// A scene component: it signs in to the story engine (at the front of the registry) when enabled
// and out when disabled. The view and host slots are process-wide, set by their owners, who must
// clear them (set null) before they die. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "player/engine/IContentFlagsReceiver.h"
#include "player/engine/ModuleComponent.h"
#include "player/engine/IInputHandler.h"
#include "player/engine/IModuleFactory.h"
#include "player/engine/IRenderTextureUser.h"
#include "player/engine/ISettingsListener.h"
#include "player/engine/IVariablesListener.h"
#include "player/modules/IContentHost.h"
#include "player/modules/IContentView.h"

namespace Scenara::Player {

namespace Commands::UI {
class Text;
class Choice;
class Popup;
class PopupYesNo;
}  // namespace Commands::UI

class Content : public ModuleComponent<Content, -100>,
                public IInputHandler,
                public IVariablesListener,
                public ISettingsListener,
                public IRenderTextureUser,
                public IModuleFactory,
                public IContentFlagsReceiver {
 public:
  Content() = default;
  ~Content() override;

  // Static slots of the current world. SetTextView hides the box and the ready icon of the new
  // view at once.
  static void SetTextView(IContentView* view);
  static IContentView* View();
  static void SetHost(IContentHost* host);
  static IContentHost* Host();
  // The most recently enabled Content module (for the close button), or null.
  static std::shared_ptr<Content> Current();

  // The dialogue box's close button: when the story runs, hides the box and pauses.
  void Pause();
  void SetAutoMode(bool on);
  void SetPaused(bool paused);
  // A tap that reached the module (or auto mode); returns whether it acted.
  bool Continue();
  void SelectChoice(const std::string& choiceId, const std::optional<std::string>& nextId,
                    const std::string& purchaseId);

  // IEngineModule
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override;
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;
  void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands, INodeBuildContext& resources) override;
  void UpdateModule(TimelineAnimator& timeline, float dt) override;
  // IInputHandler
  bool IsBlocking() override;
  bool OnInput(int x, int y, int screenWidth, int screenHeight) override;
  // IVariablesListener
  void OnVariablesChanged(VariableMap& variables) override;
  // ISettingsListener
  void ApplySettings(const PlayerSettings& settings) override;
  // IRenderTextureUser: forwarded to the view when it draws itself
  int GetDepth() override;
  void RenderToTexture(Runtime::RenderTexture* texture) override;
  void SetVisible(bool visible) override;
  // IModuleFactory
  std::shared_ptr<IEngineModule> CreateInstance(Runtime::Object* parent) override;
  // IContentFlagsReceiver
  void ApplyContentFlags(bool autoMode, bool tapCancelsAuto, bool keepAutoOff) override;

  std::shared_ptr<Runtime::Component> Clone() const override;

  // Settings and state (read by the UI, tests and the headless player).
  bool autoMode = false;
  bool tapCancelsAuto = true;
  bool keepAutoOff = true;
  bool resumeAuto = false;
  float autoDelayMin = 2.0f;
  float autoDelayPerChar = 0.03f;
  float autoTimer = 0.0f;
  bool textAnimation = true;
  bool paused = false;
  bool textShown = false;
  bool textBoxVisible = false;
  bool readyShown = false;
  bool choicesShown = false;
  // The shown choice list was already taken once (no second confirmation or charge).
  bool choiceTaken = false;
  int openPopups = 0;
  std::optional<std::string> pendingNextId;
  std::optional<std::string> deferredJumpId;
  std::shared_ptr<const Commands::UI::Text> currentText;
  std::optional<std::string> shownSpeaker;
  std::optional<std::string> shownText;

 protected:
  void OnEnable() override;

 private:
  std::weak_ptr<Content> Self();
  void ShowText(const Commands::UI::Text& c);
  void OfferChoice(const Commands::UI::Choice& ch);
  void ShowPopup(const Commands::UI::Popup& p, const std::string& continueId);
  void ShowYesNo(const Commands::UI::PopupYesNo& p);
  void SwitchAutoOffForInterruption();
  void JumpToChoiceTarget(const std::string& target);
  void ClearShownChoices();

  // Bumped when the popups of a state are dismissed; older popup answers are ignored.
  uint64_t popupEpoch_ = 0;
  // Bumped whenever the choice list is emptied or started afresh.
  uint64_t choiceList_ = 0;
};

}  // namespace Scenara::Player
