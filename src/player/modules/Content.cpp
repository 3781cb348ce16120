/*
 * Turns text, choice, popup and chapter commands into timeline events that drive the view, and
 * turns taps and answers into engine jumps. Apply schedules the handlers, which run when the
 * timeline reaches the command. Continue is the path of a tap and of auto mode: it finishes what
 * is still running, then jumps to the id left by a WaitInput. Choice buttons carry a list number
 * and popup answers an epoch, so those of a removed list or popup do nothing. OnTimelineStart
 * resets the page for a new state.
 */
#include "player/modules/Content.h"

#include <algorithm>

#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/core/Utf8.h"
#include "runtime/core/WorldService.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/detail/ModuleTime.h"

namespace Scenara::Player {
namespace {

using namespace Commands::UI;

// The current world's view and host, and its most recently enabled module.
constexpr Runtime::WorldValue<IContentView*, "Content view"> currentView{};
constexpr Runtime::WorldValue<IContentHost*, "Content host"> currentHost{};
constexpr Runtime::WorldValue<std::weak_ptr<Content>, "Content current module"> currentContent{};

std::string Str(const std::optional<std::string>& s) { return s.value_or(std::string()); }

}  // namespace

Content::~Content() = default;

// The view is kept as a plain pointer and not owned, so null must be set here before it is
// destroyed. The module's methods accept a null view.
void Content::SetTextView(IContentView* view) {
  currentView = view;
  if (currentView) {
    currentView->SetTextBoxVisible(false);
    currentView->SetReadyIconVisible(false);
  }
}

IContentView* Content::View() { return currentView; }
void Content::SetHost(IContentHost* host) { currentHost = host; }
IContentHost* Content::Host() { return currentHost; }
std::shared_ptr<Content> Content::Current() { return currentContent.Get().lock(); }

std::weak_ptr<Content> Content::Self() { return std::static_pointer_cast<Content>(shared_from_this()); }

void Content::OnEnable() {
  auto self = std::static_pointer_cast<Content>(shared_from_this());
  currentContent = self;
  ModuleComponent::OnEnable();
}

void Content::CollectResources(const CommandList&, IResourceCollector&) {}

// Notes in resumeAuto that auto mode was on, so that an answer can turn it on again. The early
// return matters: the second choice of a list finds auto mode already off and must not erase the
// note.
void Content::SwitchAutoOffForInterruption() {
  if (!autoMode) return;
  SetAutoMode(false);
  resumeAuto = !keepAutoOff;
}

bool Content::Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) {
  // Without a view no command is taken, and nothing is scheduled.
  if (!currentView || !command) return false;
  const auto& id = command->id;
  const float t = command->startTime;
  auto weak = Self();
  if (auto text = std::dynamic_pointer_cast<Text>(command)) {
    timeline.AddEvent(id, t, [weak, text](float) {
      if (auto self = weak.lock()) self->ShowText(*text);
    });
    return true;
  }
  if (std::dynamic_pointer_cast<HideText>(command)) {
    timeline.AddEvent(id, t, [weak](float) {
      if (auto self = weak.lock()) self->textShown = false;
    });
    return true;
  }
  if (auto wait = std::dynamic_pointer_cast<WaitInput>(command)) {
    // The event merely stores the target. The jump is made in Continue, once typing is done and
    // there is nothing left to skip.
    timeline.AddEvent(id, t, [weak, wait](float) {
      if (auto self = weak.lock()) self->pendingNextId = wait->nextID;
    });
    timeline.AddSegment();
    return true;
  }
  if (auto choice = std::dynamic_pointer_cast<Choice>(command)) {
    timeline.AddEvent(id, t, [weak, choice](float) {
      if (auto self = weak.lock()) self->OfferChoice(*choice);
    });
    return true;
  }
  if (auto popup = std::dynamic_pointer_cast<Popup>(command)) {
    // Auto mode goes off as soon as a state with a popup is prepared, not when it comes up.
    SwitchAutoOffForInterruption();
    // A fresh id names an empty event in the next segment, which gives the popup's answer a place
    // to jump to. With a popup at 1 s and a segment already reaching 3 s, that event lies at 3 s.
    const std::string continueId = Command::NewId();
    timeline.AddEvent(id, t, [weak, popup, continueId](float) {
      if (auto self = weak.lock()) self->ShowPopup(*popup, continueId);
    });
    timeline.AddSegment();
    // The continuation must lie inside the new segment, which starts at the old segment's end;
    // that end lies later than the popup's own time whenever earlier entries extended it.
    timeline.AddEvent(continueId, std::max(t, LastSegmentStartSeconds(timeline)), [](float) {});
    return true;
  }
  if (auto yesNo = std::dynamic_pointer_cast<PopupYesNo>(command)) {
    timeline.AddEvent(id, t, [weak, yesNo](float) {
      if (auto self = weak.lock()) self->ShowYesNo(*yesNo);
    });
    timeline.AddSegment();
    return true;
  }
  if (std::dynamic_pointer_cast<ChapterEnd>(command)) {
    timeline.AddEvent(id, t, [weak, id](float) {
      if (auto self = weak.lock()) self->SetAutoMode(false);
      if (currentHost) currentHost->OnChapterEnd(Str(id));
    });
    timeline.AddSegment();
    return true;
  }
  if (auto jump = std::dynamic_pointer_cast<JumpToChapter>(command)) {
    timeline.AddEvent(id, t, [weak, jump](float) {
      if (auto self = weak.lock()) self->SetAutoMode(false);
      if (currentHost) currentHost->OnJumpToChapter(Str(jump->id), Str(jump->chapterId));
    });
    timeline.AddSegment();
    return true;
  }
  if (std::dynamic_pointer_cast<EpisodeEnd>(command)) {
    timeline.AddEvent(id, t, [weak, id](float) {
      if (auto self = weak.lock()) self->SetAutoMode(false);
      if (currentHost) currentHost->OnEpisodeEnd(Str(id));
    });
    timeline.AddSegment();
    return true;
  }
  return false;
}

void Content::ShowText(const Text& c) {
  textShown = true;
  auto speaker = Engine::SubstituteTextVariables(c.speaker);
  auto text = Engine::SubstituteTextVariables(c.text);
  if (currentView) currentView->SetText(Str(speaker), Str(text));
  shownSpeaker = speaker;
  shownText = text;
  // Keeps the command with its unsubstituted texts, from which OnVariablesChanged builds the line
  // again.
  currentText = std::static_pointer_cast<const Text>(c.shared_from_this());
  if (currentView) currentView->SetTextBoxVisible(true);
  textBoxVisible = true;
  const float length = text ? static_cast<float>(Runtime::Utf8::Utf16Length(*text)) : 0.0f;
  // At an auto mode speed of 0.5 the minimum is 2 s and each UTF-16 unit adds 0.03 s: 20 units
  // give 0.6 s, so the 2 s hold, while 100 units give 3 s.
  autoTimer = std::max(autoDelayMin, autoDelayPerChar * length);
  if (c.disableTyping || !Engine::IsRunning() || !textAnimation) {
    if (currentView) currentView->CompleteTyping();
  }
}

// Raising the list number makes buttons of the removed list fail their check, even if the view
// still calls them.
void Content::ClearShownChoices() {
  if (currentView) currentView->ClearChoices();
  choicesShown = false;
  choiceTaken = false;
  ++choiceList_;
}

void Content::OfferChoice(const Choice& ch) {
  if (!currentView) return;
  if (!IsEmpty(ch.condition) && !Engine::EvaluateCondition(ch.condition.value_or(std::string()))) return;
  // A jump inside the state replays the offer of a list that was already taken: start afresh
  // instead of adding the buttons a second time.
  if (choicesShown && choiceTaken) ClearShownChoices();
  // The first button opens a new list number; later choices join the list and share it.
  if (!choicesShown) {
    choiceTaken = false;
    ++choiceList_;
  }
  SwitchAutoOffForInterruption();
  auto weak = Self();
  const std::string choiceId = Str(ch.id);
  const std::optional<std::string> nextId = ch.nextID;
  const std::string purchaseId = Str(ch.purchaseID);
  const uint64_t list = choiceList_;
  currentView->AddQuestion(Str(Engine::SubstituteTextVariables(ch.text)), purchaseId,
                     [weak, list, choiceId, nextId, purchaseId] {
                       // A button of a list that is gone (cleared, or replaced) does nothing.
                       auto self = weak.lock();
                       if (self && self->choicesShown && self->choiceList_ == list) {
                         self->SelectChoice(choiceId, nextId, purchaseId);
                       }
                     });
  choicesShown = true;
}

void Content::SelectChoice(const std::string& choiceId, const std::optional<std::string>& nextId,
                           const std::string& purchaseId) {
  if (!Engine::IsRunning() || Engine::IsPreparing() || IsEmpty(nextId)) return;
  // One pick per list: a second pick would confirm (and charge) again and jump twice.
  if (choiceTaken) {
    Runtime::Log::Debug("Content: choice already taken: " + choiceId);
    return;
  }
  // A refusal by the host leaves choiceTaken false, so the reader can pick again.
  if (currentHost && !currentHost->ConfirmChoice(choiceId, *nextId, purchaseId)) return;
  choiceTaken = true;
  // The engine was running at the top, so the other branch is for a ConfirmChoice call during
  // which it stopped. The target then waits in deferredJumpId until UpdateModule finds the engine
  // running.
  if (Engine::IsRunning()) {
    JumpToChoiceTarget(*nextId);
  } else {
    deferredJumpId = nextId;
  }
  if (resumeAuto) {
    resumeAuto = false;
    if (!keepAutoOff) SetAutoMode(true);
  }
}

void Content::JumpToChoiceTarget(const std::string& target) {
  // Read before the jump, because the jump may clear or replace the list. A list with another
  // number must not be removed below.
  const uint64_t list = choiceList_;
  Engine::JumpWhenIdle(target);
  // A jump to another state clears the buttons when that state starts. A jump inside this state
  // starts nothing, so the taken list is removed here; otherwise it would block taps for good.
  if (choicesShown && choiceTaken && choiceList_ == list && !Engine::IsPreparing()) ClearShownChoices();
}

void Content::ShowPopup(const Popup& p, const std::string& continueId) {
  if (!currentView) return;
  ++openPopups;
  auto weak = Self();
  // OnTimelineStart raises the epoch when it dismisses popups, so an answer arriving later is
  // ignored. The shared flag makes a second answer to the same popup do nothing.
  const uint64_t epoch = popupEpoch_;
  auto answered = std::make_shared<bool>(false);
  currentView->ShowPopup(Str(p.title), Str(p.text), [weak, epoch, answered, continueId] {
    auto self = weak.lock();
    if (!self || *answered || epoch != self->popupEpoch_) return;
    *answered = true;
    self->openPopups = std::max(0, self->openPopups - 1);
    if (Engine::IsRunning()) Engine::JumpWhenIdle(continueId);
    // While choices are also shown, resumeAuto stays set and SelectChoice turns auto mode back on.
    if (self->resumeAuto && !self->choicesShown) {
      self->resumeAuto = false;
      if (!self->keepAutoOff) self->SetAutoMode(true);
    }
  });
}

void Content::ShowYesNo(const PopupYesNo& p) {
  if (!currentView) return;
  ++openPopups;
  auto weak = Self();
  const uint64_t epoch = popupEpoch_;
  auto answered = std::make_shared<bool>(false);
  // Both buttons use copies of this one function and so share the flag: whichever comes first
  // counts. An empty target closes the popup without a jump.
  auto answer = [weak, epoch, answered](const std::optional<std::string>& target) {
    auto self = weak.lock();
    if (!self || *answered || epoch != self->popupEpoch_) return;
    *answered = true;
    self->openPopups = std::max(0, self->openPopups - 1);
    if (Engine::IsRunning() && !IsEmpty(target)) Engine::JumpWhenIdle(target);
  };
  const auto yes = p.nextYesID;
  const auto no = p.nextNoID;
  currentView->ShowYesNo(Str(p.title), Str(p.text), [answer, yes] { answer(yes); }, [answer, no] { answer(no); });
}

// Returns true when the call moved something forward. A call during a pause just ends the pause
// and returns false.
bool Content::Continue() {
  if (Engine::IsPreparing()) return false;
  if (paused) {
    SetPaused(false);
    return false;
  }
  if (Engine::IsRunning() && !choicesShown && openPopups <= 0) {
    // The skip comes before the typing check, so one tap can both reach the segment's end and
    // complete the text. The jump below needs a tap that finds neither left to do.
    const bool skipped = Engine::SkipToSegmentEnd();
    if (currentView && !currentView->IsTypingDone()) {
      currentView->CompleteTyping();
    } else if (!skipped) {
      if (!pendingNextId) return false;
      if (currentHost) currentHost->OnInput(*pendingNextId);
      auto next = pendingNextId;
      // Emptied before the jump, so that another tap cannot use the same target twice; the local
      // copy carries it on.
      pendingNextId.reset();
      Engine::JumpWhenIdle(next);
    }
    return true;
  }
  return false;
}

void Content::UpdateModule(TimelineAnimator& timeline, float) {
  const bool wanted = textShown && !paused;
  // HideText and pausing just change flags. The view is told here, when the result differs from
  // what it last got.
  if (wanted != textBoxVisible) {
    textBoxVisible = wanted;
    if (currentView) currentView->SetTextBoxVisible(wanted);
  }
  if (deferredJumpId && Engine::IsRunning()) {
    auto target = *deferredJumpId;
    // Cleared first, so the target is used once and no longer counts as blocking while the jump is
    // made.
    deferredJumpId.reset();
    JumpToChoiceTarget(target);
    return;
  }
  bool ready = false;
  // The state is ready with less than 0.01 s left and the typing finished; without a view the
  // typing counts as finished.
  if (timeline.GetRemainingTime() < 0.01f) ready = currentView ? currentView->IsTypingDone() : true;
  if (currentView && ready != readyShown) {
    currentView->SetReadyIconVisible(ready);
    readyShown = ready;
  }
  if (autoMode && !Engine::IsPaused()) {
    // The delay also runs down while text is still being typed. Auto mode moves on when it has
    // expired and the state is ready, whichever comes last.
    if (autoTimer > 0) autoTimer -= Runtime::Time::DeltaTime();
    if (autoTimer <= 0 && ready) Continue();
  }
  if (paused && Runtime::Input::KeyDown(Runtime::Key::Escape)) SetPaused(false);
}

void Content::Pause() {
  if (Engine::IsRunning()) SetPaused(true);
}

void Content::SetAutoMode(bool on) {
  if (on == autoMode) return;
  autoMode = on;
  if (currentView) currentView->ShowAutoMode(on);
}

void Content::SetPaused(bool value) {
  Engine::SetPaused(value);
  if (currentHost) currentHost->OnPausedChanged(value);
  paused = value;
}

void Content::OnTimelineStart(TimelineAnimator&, const CommandList&, INodeBuildContext&) {
  pendingNextId.reset();
  paused = false;
  textShown = false;
  currentText.reset();
  shownSpeaker.reset();
  shownText.reset();
  if (currentView) {
    if (choicesShown) ClearShownChoices();
    if (openPopups > 0) {
      openPopups = 0;
      // Raised before DismissModal, so an answer the view might send while closing is already out
      // of date and starts no jump.
      ++popupEpoch_;
      currentView->DismissModal();
    }
    deferredJumpId.reset();
  }
  choiceTaken = false;
}

bool Content::IsBlocking() { return choicesShown || openPopups > 0 || deferredJumpId.has_value(); }

bool Content::OnInput(int, int, int, int) {
  // The tap that ends auto mode is used up by that and does not also advance the story.
  if (autoMode && tapCancelsAuto) {
    SetAutoMode(false);
    return true;
  }
  return Continue();
}

void Content::OnVariablesChanged(VariableMap&) {
  if (!currentText || !textShown) return;
  auto speaker = Engine::SubstituteTextVariables(currentText->speaker);
  auto text = Engine::SubstituteTextVariables(currentText->text);
  // A change that leaves the visible line as it was causes no redraw. Otherwise the new text
  // appears complete, without being typed again.
  if (speaker == shownSpeaker && text == shownText) return;
  shownSpeaker = speaker;
  shownText = text;
  if (currentView) {
    currentView->SetText(Str(speaker), Str(text));
    currentView->CompleteTyping();
  }
}

void Content::ApplySettings(const PlayerSettings& s) {
  if (currentView) currentView->SetBackgroundAlpha(s.textBackgroundAlpha);
  // Speed 0 gives at least 3 s and 0.05 s per unit, speed 1 gives 1 s and 0.01 s. A delay already
  // running in autoTimer is not changed; the new values apply from the next ShowText.
  autoDelayMin = 3.0f - 2.0f * s.autoModeSpeed;
  autoDelayPerChar = 0.05f - 0.04f * s.autoModeSpeed;
  textAnimation = s.textAnimation;
}

int Content::GetDepth() {
  // Rendering to a texture is optional for a view. The cast yields null for a view without it, and
  // also for no view, which gives depth 0 here and no action in the next two methods.
  auto* user = dynamic_cast<IRenderTextureUser*>(currentView.Get());
  return user ? user->GetDepth() : 0;
}

void Content::RenderToTexture(Runtime::RenderTexture* texture) {
  if (auto* user = dynamic_cast<IRenderTextureUser*>(currentView.Get())) user->RenderToTexture(texture);
}

void Content::SetVisible(bool visible) {
  if (auto* user = dynamic_cast<IRenderTextureUser*>(currentView.Get())) user->SetVisible(visible);
}

std::shared_ptr<IEngineModule> Content::CreateInstance(Runtime::Object* parent) {
  auto* object = GetObject();
  if (!object) return nullptr;
  auto copy = Runtime::Object::Instantiate(*object, parent);
  return copy ? copy->GetComponent<Content>() : nullptr;
}

void Content::ApplyContentFlags(bool autoOn, bool tapCancels, bool keepOff) {
  SetAutoMode(autoOn);
  tapCancelsAuto = tapCancels;
  keepAutoOff = keepOff;
}

std::shared_ptr<Runtime::Component> Content::Clone() const {
  // A copy carries the settings, not the page state of this one.
  auto copy = std::make_shared<Content>();
  copy->tapCancelsAuto = tapCancelsAuto;
  copy->keepAutoOff = keepAutoOff;
  copy->autoDelayMin = autoDelayMin;
  copy->autoDelayPerChar = autoDelayPerChar;
  copy->textAnimation = textAnimation;
  return copy;
}

}  // namespace Scenara::Player
