/*
 * Plays a story: a jump picks a state, its commands are filtered and offered to the modules, and
 * the resulting timeline is advanced frame by frame. A state jump runs through JumpImpl,
 * PrepareCommands, the completion of the resource set, CompletePreparation and Install;
 * pendingPrepare names the newest preparation, and an older one that completes late is thrown
 * away. The static operations act on the engine recorded in the current world, while the module
 * registry belongs to the world state and so outlasts an engine. Modules and callbacks may jump
 * again or destroy the engine, so code that calls out pins what it still needs and then tests a
 * weak reference to alive before touching a member.
 */
#include "player/engine/StoryEngine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <typeinfo>

#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"
#include "player/data/Chapter.h"
#include "player/data/Command.h"
#include "player/data/commands/UICommands.h"
#include "player/engine/detail/CommandFilter.h"
#include "player/engine/IContentFlagsReceiver.h"
#include "player/engine/IInputHandler.h"
#include "player/engine/ISettingsListener.h"
#include "player/engine/IStoppable.h"
#include "player/engine/IVariablesListener.h"
#include "player/engine/TimelineAnimator.h"

namespace Scenara::Player {

using Log = Runtime::Log;

// One registry entry, shared between the registry and the snapshots that ForEachModule walks.
struct StoryEngine::Slot {
  std::weak_ptr<IEngineModule> module;
  // Compared as an address and not dereferenced, so it may outlast the module.
  const IEngineModule* identity = nullptr;
  // Set whenever the entry leaves the registry, so that a walk already under way on a snapshot
  // skips it.
  bool removed = false;
};

// One state preparation while its resources load: owned by the engine (inFlight) so that the
// completion callback stored in the set holds no owning reference back to the set.
struct StoryEngine::Preparation {
  std::shared_ptr<PrepareRequest> request;
  // Filtered and free of null entries; the same list serves CollectResources, Apply and
  // OnTimelineStart.
  CommandList commands;
  std::shared_ptr<TimelineAnimator> timeline;
  std::shared_ptr<ResourceSet> previous;  // to release once the new set is ready
};

// The story engine's state in one world (a world service): the live engine, the module registry
// with the modules the engine itself owns (extra command modules, so that the weak registry keeps
// them), whether the registry is frozen, where input comes from, and the module failures reported.
struct StoryEngine::WorldState {
  StoryEngine* instance = nullptr;
  std::vector<std::shared_ptr<Slot>> registry;
  std::vector<std::shared_ptr<IEngineModule>> owned;
  bool registryFrozen = false;
  InputSource inputSource;
  // Keys of module type name plus failing step, written by Guard.
  std::set<std::string> reported;
};

// Null is an ordinary answer here (no state in the current world), so callers test it and nothing
// is logged.
StoryEngine::WorldState* StoryEngine::FindState() { return Runtime::FindCurrentWorldService<WorldState>(); }

// For operations that have something to store: on null the value is lost, and the warning names
// what it was.
StoryEngine::WorldState* StoryEngine::MakeState(const char* what) {
  WorldState* state = Runtime::CurrentWorldService<WorldState>();
  if (!state) Log::Warning(std::string("story engine: ") + what + " while no World exists; it is not kept");
  return state;
}

namespace {

bool SameId(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

}  // namespace

// ---- chapter index ----------------------------------------------------------------------------

void StoryEngine::ChapterIndex::Build(const Chapter* chapter) {
  // Cleared before the null test, so building from a null chapter leaves an empty index rather
  // than the old one.
  states.clear();
  commandStates.clear();
  if (!chapter || !chapter->states) return;
  const auto& list = *chapter->states;
  states.reserve(list.size());
  // k counts null states too, so the stored positions fit chapter->states directly.
  for (size_t k = 0; k < list.size(); ++k) {
    const auto& state = list[k];
    if (!state) continue;
    if (state->id) states.try_emplace(*state->id, k);  // the first state of an id wins
    if (!state->commands) continue;
    for (const auto& command : *state->commands) {
      // The first state holding a command id wins here as well: an id found in states 1 and 3 maps
      // to 1.
      if (command && command->id) commandStates.try_emplace(*command->id, k);
    }
  }
}

// Finds a state's position; an absent id means the first state that is not null. The index is a
// shortcut, and the chapter itself decides, because its states can be edited after the index was
// built.
std::optional<size_t> StoryEngine::ChapterIndex::State(const Chapter& chapter, const Id& id) {
  if (!chapter.states) return std::nullopt;
  const auto& list = *chapter.states;
  if (!id) {
    for (size_t k = 0; k < list.size(); ++k) {
      if (list[k]) return k;
    }
    return std::nullopt;
  }
  auto it = states.find(*id);
  // A hit counts when the position still exists and still carries this id; otherwise the scan
  // below decides.
  if (it != states.end() && it->second < list.size() && list[it->second] && SameId(list[it->second]->id, id)) {
    return it->second;
  }
  // Not indexed, or the chapter changed since it was set: look once more through the states.
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k] && SameId(list[k]->id, id)) {
      // Rebuilt so that the next lookup hits directly. An id that exists nowhere does not get here
      // and costs a full scan each time.
      Build(&chapter);
      return k;
    }
  }
  return std::nullopt;
}

// Finds the position of the first state that holds a command with this id, checking the index
// against the chapter in the same way as State.
std::optional<size_t> StoryEngine::ChapterIndex::CommandState(const Chapter& chapter, const std::string& id) {
  if (!chapter.states) return std::nullopt;
  const auto& list = *chapter.states;
  auto holds = [&](size_t k) {
    const auto& state = list[k];
    return state && state->commands &&
           std::any_of(state->commands->begin(), state->commands->end(),
                       [&](const auto& c) { return c && c->id && *c->id == id; });
  };
  auto it = commandStates.find(id);
  if (it != commandStates.end() && it->second < list.size() && holds(it->second)) return it->second;
  for (size_t k = 0; k < list.size(); ++k) {
    if (holds(k)) {
      Build(&chapter);
      return k;
    }
  }
  return std::nullopt;
}

void StoryEngine::SetChapterImpl(std::shared_ptr<Chapter> chapter_) {
  // Chapter and index change together; null empties both.
  chapter = std::move(chapter_);
  chapterIndex.Build(chapter.get());
}

// ---- lifetime ---------------------------------------------------------------------------------

StoryEngine::StoryEngine()
    : currentAnimator(std::make_shared<TimelineAnimator>()), stateAnimator(std::make_shared<TimelineAnimator>()) {
  // The first engine in a world becomes its instance. A further one gets no home_, so the static
  // operations do not reach it and its destructor leaves the world state alone.
  if (auto state = Runtime::ShareCurrentWorldService<WorldState>(); state && state->instance == nullptr) {
    state->instance = this;
    home_ = std::move(state);
    // Captures no engine: the live one is looked up at each call, so the hook stays usable after
    // this engine is gone, when conditions are simply false.
    TimelineAnimator::SetConditionEvaluator([](const std::string& condition) {
      return StoryEngine::EvaluateCondition(condition);
    });
  }
}

StoryEngine::~StoryEngine() {
  *alive = false;
  if (home_ && home_->instance == this) {
    home_->instance = nullptr;
    // A registry frozen by this engine's disabling would otherwise stay frozen for the next engine.
    home_->registryFrozen = false;
  }
  if (pendingPrepare) pendingPrepare->onAnimator = nullptr;
  // In-flight sets are destroyed with their preparations: their completions never run.
  for (const auto& p : inFlight) {
    if (p->request && p->request->resources) p->request->resources->Cancel();
  }
}

StoryEngine* StoryEngine::Instance() {
  const WorldState* state = FindState();
  return state ? state->instance : nullptr;
}

// ---- registry ---------------------------------------------------------------------------------

std::vector<std::shared_ptr<StoryEngine::Slot>>* StoryEngine::Registry() {
  WorldState* state = FindState();
  return state ? &state->registry : nullptr;
}

// Drops entries whose module has died, marking them removed for walks that still hold the slot.
void StoryEngine::PruneRegistry() {
  auto* found = Registry();
  if (!found) return;
  auto& registry = *found;
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [](const std::shared_ptr<Slot>& s) {
                                  if (s->module.expired()) {
                                    s->removed = true;
                                    return true;
                                  }
                                  return false;
                                }),
                 registry.end());
}

namespace {

// The first registry entry whose module is alive and of exactly `type`, or end().
template <typename Slots>
auto FindByType(Slots& registry, std::type_index type) {
  return std::find_if(registry.begin(), registry.end(), [type](const auto& slot) {
    auto existing = slot->module.lock();
    if (!existing) return false;
    const IEngineModule& object = *existing;  // typeid of a named reference: no evaluated side effects
    return std::type_index(typeid(object)) == type;
  });
}

}  // namespace

// Keeps at most one live module per exact type: a newcomer is ignored without replace and takes
// the old one's place in the registry with it.
void StoryEngine::RegisterModuleImpl(std::shared_ptr<IEngineModule> module, std::type_index type, bool replace,
                                int order) {
  if (IsRegistryFrozen() || !module) return;
  WorldState* state = MakeState("a module was registered");
  if (!state) return;
  PruneRegistry();
  auto& registry = state->registry;
  if (auto it = FindByType(registry, type); it != registry.end()) {
    if (!replace) return;
    (*it)->removed = true;
    registry.erase(it);
  }
  auto slot = std::make_shared<Slot>();
  slot->identity = module.get();
  slot->module = module;
  // Just the sign of the order counts: negative goes to the very front, anything else to the end.
  // Registering A(0), B(-1), C(5), D(-2) gives the order D, B, A, C.
  if (order < 0) {
    registry.insert(registry.begin(), std::move(slot));
  } else {
    registry.push_back(std::move(slot));
  }
}

void StoryEngine::UnregisterModule(const IEngineModule* module) {
  WorldState* state = FindState();
  // A frozen registry ignores sign-outs: SetEnabled(false) deactivates the modules' objects, and a
  // component that signs out when disabled must stay registered so that it can be activated again.
  if (IsRegistryFrozen() || module == nullptr || !state) return;
  PruneRegistry();
  auto& registry = state->registry;
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if ((*it)->identity == module) {
      (*it)->removed = true;
      // The erase invalidates the iterator, so the loop has to end here.
      registry.erase(it);
      break;
    }
  }
  auto& owned = state->owned;
  // Gives up the engine's own reference too, which may destroy the module.
  owned.erase(std::remove_if(owned.begin(), owned.end(), [&](const auto& m) { return m.get() == module; }),
              owned.end());
}

// Called by RegisterExtraCommand before it registers, because its new module would otherwise be
// turned away as a duplicate type.
void StoryEngine::RemoveExtraModule(std::type_index type) {
  WorldState* state = FindState();
  if (!state) return;
  PruneRegistry();
  auto& registry = state->registry;
  auto it = FindByType(registry, type);
  if (it == registry.end()) return;
  // Locked before the erase: the pointer is needed to find the owned entry, and it keeps the
  // module alive until both lists are updated.
  auto existing = (*it)->module.lock();
  (*it)->removed = true;
  registry.erase(it);
  auto& owned = state->owned;
  owned.erase(std::remove(owned.begin(), owned.end(), existing), owned.end());
}

void StoryEngine::AdoptModule(std::shared_ptr<IEngineModule> module) {
  // Only a registered module is kept (registration is ignored while the registry is frozen).
  WorldState* state = FindState();
  if (!state) return;
  for (const auto& slot : state->registry) {
    if (slot->identity == module.get() && !slot->removed) {
      // The registry slot is weak, so without this reference the module would die with the
      // caller's pointer.
      state->owned.push_back(std::move(module));
      return;
    }
  }
}

std::vector<std::shared_ptr<IEngineModule>> StoryEngine::Modules() {
  std::vector<std::shared_ptr<IEngineModule>> out;
  const auto* registry = Registry();
  if (!registry) return out;
  for (const auto& slot : *registry) {
    if (slot->removed) continue;
    if (auto m = slot->module.lock()) out.push_back(std::move(m));
  }
  return out;
}

// Calls fn in registry order on a snapshot, so fn may register or unregister modules. A module
// added during the walk is not visited, and one removed before its turn is skipped.
void StoryEngine::ForEachModule(const ModuleFn& fn) {
  const auto* registry = Registry();
  if (!registry) return;
  const std::vector<std::shared_ptr<Slot>> snapshot = *registry;
  for (const auto& slot : snapshot) {
    if (slot->removed) continue;
    // The strong reference keeps the module alive for the whole call, even when it unregisters
    // itself.
    std::shared_ptr<IEngineModule> module = slot->module.lock();
    if (!module) continue;
    fn(module);
  }
}

bool StoryEngine::IsRegistryFrozen() {
  const WorldState* state = FindState();
  return state && state->registryFrozen;
}

// Runs one module call and turns an exception into a log entry, so the walk goes on to the next
// module.
void StoryEngine::Guard(const char* what, const IEngineModule& module, const std::function<void()>& fn) {
  std::string error;
  try {
    fn();
    return;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  // A module that fails every frame is reported once (in its world) at error level, then at debug
  // level.
  WorldState* state = FindState();
  const std::string kind = std::string(typeid(module).name()) + "/" + what;
  const std::string message = std::string("story engine: a module failed in ") + what + ": " + error;
  // The key leaves out the error text, so a different error from the same module type in the same
  // step also goes to debug level. Past 1000 kinds, new ones go there as well; without a world
  // state there is no record and each failure is an error entry.
  if (!state || (state->reported.size() < 1000 && state->reported.insert(kind).second)) {
    Log::Error(message);
  } else {
    Log::Debug(message);
  }
}

void StoryEngine::ResetRegistry() {
  WorldState* state = FindState();
  if (!state) return;
  // Marked before the list is cleared, so that a walk on an earlier snapshot skips these modules.
  for (const auto& slot : state->registry) slot->removed = true;
  state->registry.clear();
  state->owned.clear();
  state->registryFrozen = false;
}

// ---- static operations ------------------------------------------------------------------------

void StoryEngine::SetChapter(std::shared_ptr<Chapter> chapter_, Callback onReady) {
  StoryEngine* e = Instance();
  if (e == nullptr) return;
  if (chapter_ && chapter_->states) {
    // Choice ids: "choice_<chapter>_<n>_<i>", counting only states and choices that got one.
    int n = 0;
    const std::string chapterId = chapter_->id.value_or("");
    for (const auto& state : *chapter_->states) {
      if (!state || !state->commands) continue;
      int i = 0;
      for (const auto& command : *state->commands) {
        // The cast of a null entry gives null, so absent commands drop out at the next test.
        auto* choice = dynamic_cast<Commands::UI::Choice*>(command.get());
        // A choice that already has a non-empty id keeps it and uses up no number, so setting the
        // same chapter again leaves its ids unchanged.
        if (choice == nullptr || (choice->purchaseID && !choice->purchaseID->empty())) continue;
        // In chapter "c1" the first state with two such choices gives "choice_c1_0_0" and
        // "choice_c1_0_1"; a state without any is not counted, and the next one with a choice
        // gives "choice_c1_1_0".
        choice->purchaseID = "choice_" + chapterId + "_" + std::to_string(n) + "_" + std::to_string(i);
        ++i;
      }
      if (i > 0) ++n;
    }
  }
  auto life = std::weak_ptr<bool>(e->alive);
  // The reset must come first, since it drops the current chapter and clears the variables.
  e->ResetImpl();
  if (life.expired()) return;
  e->SetChapterImpl(std::move(chapter_));
  // Runs as soon as the chapter is set: no state has been started, and the reset's own preparation
  // is not waited for.
  if (onReady) onReady();
}

void StoryEngine::Reset() {
  if (Instance()) Instance()->ResetImpl();
}

void StoryEngine::StartAtStateOrCommand(const Id& id, Callback onReady) {
  StoryEngine* e = Instance();
  if (e == nullptr) return;
  // A state id takes precedence over an equal command id. An absent id goes to LoadImpl as two
  // absent ids, which starts the first state.
  const bool isState = id && e->chapter && e->chapterIndex.State(*e->chapter, id);
  if (isState) {
    e->LoadImpl(id, std::nullopt, std::move(onReady));
  } else {
    e->LoadImpl(std::nullopt, id, std::move(onReady));
  }
}

void StoryEngine::Load(const Id& stateId, const Id& commandId, Callback onReady) {
  if (Instance()) Instance()->LoadImpl(stateId, commandId, std::move(onReady));
}

void StoryEngine::JumpWhenIdle(const Id& target, bool playing_, Callback onReady) {
  StoryEngine* e = Instance();
  if (e == nullptr) return;
  // During a preparation the request is dropped, not queued, yet onReady still runs; the callback
  // is therefore no proof that the jump happened.
  if (e->pendingPrepare) {
    if (onReady) onReady();
    return;
  }
  e->JumpImpl(target, playing_, false, std::move(onReady));
}

void StoryEngine::SetCommands(CommandList commands, Callback onReady) {
  StoryEngine* e = Instance();
  if (e == nullptr) return;
  if (e->pendingPrepare) {
    if (onReady) onReady();
    return;
  }
  // Without a chapter, later jumps skip the state lookup and treat their target as a command id on
  // stateAnimator.
  e->SetChapterImpl(nullptr);
  auto request = std::make_shared<PrepareRequest>();
  // currentAnimator stays as it is; the next jump notices that the two differ, resets the running
  // timeline and switches to this one.
  request->onAnimator = [e](const std::shared_ptr<TimelineAnimator>& timeline) { e->stateAnimator = timeline; };
  request->onReady = std::move(onReady);
  e->PrepareCommands(std::optional<CommandList>(std::move(commands)), std::nullopt, request);
}

void StoryEngine::SetSpan(float start, float end, bool loop, Callback onReady) {
  StoryEngine* e = Instance();
  if (e == nullptr) return;
  // Tested here although JumpWhenIdle tests it too: there the callback below would run at once and
  // put the span on the old timeline.
  if (e->pendingPrepare) {
    if (onReady) onReady();
    return;
  }
  // The jump goes to the chapter's first state, or to the start of the state timeline without a
  // chapter, and stays paused. The span follows in the callback because a state jump replaces the
  // timeline.
  JumpWhenIdle(std::nullopt, false, [start, end, loop, onReady = std::move(onReady)] {
    if (StoryEngine* live = Instance()) {
      auto timeline = live->currentAnimator;
      timeline->SetSpan(start, end, loop);
    }
    if (onReady) onReady();
  });
}

void StoryEngine::RenderCommandsToTexture(int, int, const CommandList&, float, const TextureCallback& onTexture) {
  if (onTexture) onTexture(nullptr);
}

void StoryEngine::SetPaused(bool paused) {
  if (Instance()) Instance()->playing = !paused;
}

// Without an engine the answer is paused.
bool StoryEngine::IsPaused() { return Instance() ? !Instance()->playing : true; }

bool StoryEngine::IsRunning() { return Instance() && Instance()->playing && !Instance()->pendingPrepare; }

bool StoryEngine::IsPreparing() { return Instance() && Instance()->pendingPrepare != nullptr; }

bool StoryEngine::SkipToSegmentEnd() {
  StoryEngine* e = Instance();
  if (e == nullptr || !e->playing) return false;
  auto timeline = e->currentAnimator;
  return timeline->SkipToEnd();
}

void StoryEngine::SetEnabled(bool enabled_) {
  StoryEngine* e = Instance();
  if (e == nullptr) return;
  // Frozen before the modules are switched off and kept so until they are switched on again, so
  // the sign-ins and sign-outs this causes do not change the registry.
  if (!enabled_ && e->home_) e->home_->registryFrozen = true;
  e->enabled = enabled_;
  ForEachModule([enabled_](const std::shared_ptr<IEngineModule>& m) {
    Guard("SetActive", *m, [&] { m->SetActive(enabled_); });
  });
  if (enabled_ && e->home_) e->home_->registryFrozen = false;
}

bool StoryEngine::IsEnabled() { return Instance() && Instance()->enabled; }

void StoryEngine::SetContentFlags(bool autoMode, bool tapCancelsAuto, bool keepAutoOff) {
  ForEach<IContentFlagsReceiver>(
      "ApplyContentFlags", [&](IContentFlagsReceiver& m) { m.ApplyContentFlags(autoMode, tapCancelsAuto, keepAutoOff); });
}

void StoryEngine::ApplySettings(const PlayerSettings* settings) {
  if (settings == nullptr || Instance() == nullptr) return;
  ForEach<ISettingsListener>("ApplySettings", [&](ISettingsListener& m) { m.ApplySettings(*settings); });
}

VariableMap& StoryEngine::GetVariables() {
  static VariableMap detached;  // without an engine: a scratch map nobody reads
  if (Instance() == nullptr) {
    // Emptied on each call, so what one caller wrote does not show up for the next.
    detached.clear();
    return detached;
  }
  // The caller may write to the live map unseen, so NotifyVariables has to compare it in the next
  // update.
  Instance()->variablesDirty = true;
  return Instance()->evaluator.Variables();
}

bool StoryEngine::EvaluateCondition(const std::string& condition) {
  return Instance() ? Instance()->evaluator.Compare(condition) : false;
}

void StoryEngine::AssignOnce(const std::shared_ptr<Command>& command, const std::string& statement) {
  StoryEngine* e = Instance();
  if (e == nullptr || !command) return;
  // Recorded by command object, not id, so commands without an id count too. A replayed event then
  // assigns nothing; Install empties the record when a new state's timeline goes in.
  if (!e->assignedCommands.insert(command).second) return;
  e->evaluator.Assign(statement);
}

std::optional<std::string> StoryEngine::SubstituteTextVariables(const std::optional<std::string>& text) {
  if (!text) return text;
  return SubstituteTextVariables(*text);
}

std::string StoryEngine::SubstituteTextVariables(const std::string& input) {
  static const std::string kTag = "<variable";
  static const std::string kClose = "/>";
  if (input.empty() || input.find(kTag) == std::string::npos) return input;
  std::string text = input;
  const VariableMap* variables = Instance() ? &Instance()->evaluator.Variables() : nullptr;
  // Tags are replaced from the last to the first, so an insertion does not shift the tags still to
  // be done.
  size_t start = text.rfind(kTag);
  while (start != std::string::npos) {
    const size_t end = text.find(kClose, start);
    // An opening with no closing after it ends the work, and the text is returned as it stands,
    // earlier tags included.
    if (end == std::string::npos) break;
    // For a tag at offset 3 with the name part "=name" the opening takes 9 characters, so the view
    // starts at 12; with the closing at 17 it is 5 long, and 16 characters are erased. The view
    // points into text and must not be used after that erase.
    std::string_view name(text.data() + start + kTag.size(), end - start - kTag.size());
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.front() == '=') name.remove_prefix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // Stays empty for an unknown name or without an engine; the tag then simply disappears.
    std::string value;
    if (variables) {
      auto it = variables->find(std::string(name));
      if (it != variables->end()) value = it->second;
    }
    text.erase(start, end + kClose.size() - start);
    if (!value.empty()) text.insert(start, value);
    // The previous tag must end before `start`, so nothing inside the inserted value is a tag.
    if (start < kTag.size()) break;
    // A match may begin at start - 9 at the latest: after a tag at 20 the search goes back from
    // 11, and an opening found there ends at 19.
    start = text.rfind(kTag, start - kTag.size());
  }
  return text;
}

bool StoryEngine::HasCommandId(const std::string& id) {
  StoryEngine* e = Instance();
  if (e == nullptr) return false;
  // Without a chapter the timeline's events are the source of ids; with one, state ids count as
  // well as command ids.
  if (!e->chapter) return e->currentAnimator->HasEvent(id);
  return e->chapterIndex.State(*e->chapter, id).has_value() ||
         e->chapterIndex.CommandState(*e->chapter, id).has_value();
}

void StoryEngine::SetInputSource(InputSource source) {
  if (!source) {
    // Clearing stores nothing new, so a missing world needs no warning.
    if (WorldState* state = FindState()) state->inputSource = nullptr;
  } else if (WorldState* state = MakeState("the input source was set")) {
    state->inputSource = std::move(source);
  }
}

std::shared_ptr<TimelineAnimator> StoryEngine::CurrentAnimator() { return Instance() ? Instance()->currentAnimator : nullptr; }
// Null without an engine, and also after a reset until a state is installed or SetCommands
// supplies a timeline.
std::shared_ptr<TimelineAnimator> StoryEngine::StateAnimator() { return Instance() ? Instance()->stateAnimator : nullptr; }
std::shared_ptr<Chapter> StoryEngine::CurrentChapter() { return Instance() ? Instance()->chapter : nullptr; }
std::shared_ptr<ResourceSet> StoryEngine::Resources() { return Instance() ? Instance()->resources : nullptr; }
ExpressionEvaluator* StoryEngine::Evaluator() { return Instance() ? &Instance()->evaluator : nullptr; }
int StoryEngine::FrozenFrames() { return Instance() ? Instance()->frozenFrames : 0; }

// ---- internals --------------------------------------------------------------------------------

void StoryEngine::StopModules() {
  ForEach<IStoppable>("Stop", [](IStoppable& m) { m.Stop(); });
}

// Stops the modules, cancels what is pending, empties the engine and then prepares an empty
// command list, so that the modules get an OnTimelineStart with no commands and can clear
// themselves.
void StoryEngine::ResetImpl() {
  auto life = std::weak_ptr<bool>(alive);
  StopModules();
  if (life.expired()) return;
  DropDeferredJump();
  if (life.expired()) return;
  if (pendingPrepare) {
    // Without onAnimator the preparation is unwanted when it completes: its set is unloaded, but
    // its onReady still runs.
    pendingPrepare->onAnimator = nullptr;
    pendingPrepare = nullptr;
  }
  SetChapterImpl(nullptr);
  evaluator.Variables().clear();
  currentAnimator = std::make_shared<TimelineAnimator>();
  playing = false;
  stateAnimator = nullptr;
  auto request = std::make_shared<PrepareRequest>();
  request->onAnimator = [this](const std::shared_ptr<TimelineAnimator>& timeline) {
    // Runs the start event so that every module clears itself, then plays nothing.
    currentAnimator = timeline;
    timeline->JumpImpl(std::nullopt, false);
    // Replacing the pointer does not destroy the timeline, because CompletePreparation holds its
    // own reference to it.
    currentAnimator = std::make_shared<TimelineAnimator>();
  };
  PrepareCommands(CommandList{}, std::nullopt, request);
}

// Without ids the first state starts; with a command id alone the state holding it is looked up;
// with both, the state is prepared first and the command is jumped to within it. The modules are
// stopped even when nothing is found to load.
void StoryEngine::LoadImpl(Id stateId, Id commandId, Callback onReady) {
  if (pendingPrepare) {
    if (onReady) onReady();
    return;
  }
  auto life = std::weak_ptr<bool>(alive);
  StopModules();
  if (life.expired()) return;
  if (!chapter) {
    if (onReady) onReady();
    return;
  }
  if (!stateId) {
    if (!commandId) {
      JumpImpl(std::nullopt, true, true, std::move(onReady));
      return;
    }
    if (auto k = chapterIndex.CommandState(*chapter, *commandId)) stateId = (*chapter->states)[*k]->id;
    // Still absent when no state holds the command or when that state has no id of its own; then
    // there is nothing to jump to.
    if (!stateId) {
      if (onReady) onReady();
      return;
    }
  }
  if (commandId) {
    // updateBeforeReady is false so that this callback moves the timeline to the command before
    // the new state gets its first update.
    JumpImpl(stateId, true, false, [commandId, onReady = std::move(onReady)]() mutable {
      if (StoryEngine* e = Instance()) {
        e->JumpImpl(commandId, true, true, std::move(onReady));
      } else if (onReady) {
        onReady();
      }
    });
    return;
  }
  JumpImpl(stateId, true, true, std::move(onReady));
}

void StoryEngine::DropDeferredJump() {
  if (!deferredJump) return;
  // Taken out and reset before the call, because the callback may defer a new jump or destroy the
  // engine.
  Callback onReady = std::move(deferredJump->onReady);
  deferredJump.reset();
  if (onReady) onReady();
}

// A target that names a state (or an absent one in a chapter with states) prepares that state
// anew. Any other target is a command id, and the jump stays on the timeline already prepared.
void StoryEngine::JumpImpl(const Id& target, bool playing_, bool updateBeforeReady, Callback onReady) {
  if (deferredJump) {
    auto life = std::weak_ptr<bool>(alive);
    DropDeferredJump();  // a newer jump wins
    if (life.expired()) return;
  }
  playing = playing_;
  if (chapter && chapter->states) {
    if (auto found = chapterIndex.State(*chapter, target)) {
      const auto& states = *chapter->states;
      const size_t k = *found;
      // Keep the state alive while its preparation reads it (a callback may drop the chapter).
      std::shared_ptr<CommandState> held = states[k];
      Id nextStateId;
      // Absent for the last state and when the next entry is null.
      if (k + 1 < states.size() && states[k + 1]) nextStateId = states[k + 1]->id;
      // A preparation can complete inside PrepareCommands and its timeline can jump again, so each
      // such state deepens the call stack. At the limit the jump is stored, and Update runs it
      // after the stack has unwound.
      if (stateNesting >= kMaxNestedStates) {
        Log::Warning("story engine: states keep jumping on at once (a loop in the script?); the next jump waits a frame");
        deferredJump = DeferredJump{target, playing_, updateBeforeReady, std::move(onReady)};
        return;
      }
      auto running = currentAnimator;  // may be the timeline whose callback is jumping
      running->Reset();
      auto request = std::make_shared<PrepareRequest>();
      request->onAnimator = [this](const std::shared_ptr<TimelineAnimator>& timeline) { Install(timeline); };
      request->onReady = std::move(onReady);
      request->updateBeforeReady = updateBeforeReady;
      auto life = std::weak_ptr<bool>(alive);
      ++stateNesting;
      // A state without a command list is prepared like one with an empty list.
      PrepareCommands(held->commands ? held->commands : std::optional<CommandList>(CommandList{}), nextStateId,
                      request);
      // The counter is a member and may be gone if a callback destroyed the engine.
      if (!life.expired()) --stateNesting;
      return;
    }
  }
  // The warning does not stop the jump; the target is still passed on to the timeline.
  if (target && (!stateAnimator || !stateAnimator->HasEvent(*target))) {
    Log::Warning("story engine: no state or command with the id '" + *target + "' to jump to");
  }
  if (currentAnimator != stateAnimator) {
    auto running = currentAnimator;
    running->Reset();
  }
  if (stateAnimator) {
    currentAnimator = stateAnimator;
    auto timeline = stateAnimator;
    timeline->JumpImpl(target, playing_);
  }
  frozenFrames = 2;
  if (onReady) onReady();
}

void StoryEngine::Install(const std::shared_ptr<TimelineAnimator>& timeline) {
  // Emptied before the jump below, whose events may already make assignments for the new state.
  assignedCommands.clear();
  currentAnimator = timeline;
  stateAnimator = timeline;
  // Both pointers are set first, so that callbacks run by this jump find the new timeline as the
  // current one.
  timeline->JumpImpl(std::nullopt, false);
  frozenFrames = 2;
}

void StoryEngine::PrepareCommands(const std::optional<CommandList>& commands, const Id& nextStateId,
                             std::shared_ptr<PrepareRequest> request) {
  auto life = std::weak_ptr<bool>(alive);
  // This replaces an earlier request, which then fails the comparison in CompletePreparation.
  pendingPrepare = request;

  auto preparation = std::make_shared<Preparation>();
  preparation->request = request;
  const std::optional<CommandList> filtered = CommandFilter::Filter(commands, nextStateId);
  if (filtered) {
    for (const auto& command : *filtered) {
      if (command) preparation->commands.push_back(command);  // modules never see absent entries
    }
  }
  auto set = std::make_shared<ResourceSet>();
  request->resources = set;
  preparation->timeline = std::make_shared<TimelineAnimator>();

  // Must run before Load, since the modules put their resource needs into the set here.
  ForEachModule([&](const std::shared_ptr<IEngineModule>& m) {
    Guard("CollectResources", *m, [&] { m->CollectResources(preparation->commands, *set); });
  });
  if (life.expired()) return;

  // Carry over what both states need while the provider is unchanged; otherwise drop everything.
  const std::shared_ptr<ResourceProvider> provider = ResourceProvider::provider;
  const std::shared_ptr<ResourceProvider> recorded = providerRef.lock();
  if (recorded && recorded == provider) {
    if (resources) {
      set->MoveEntriesFrom(resources.get(), true);
      // The old set stays with the engine while the new one loads; CompletePreparation releases
      // it.
      preparation->previous = resources;
    }
  } else {
    providerRef = provider;
    if (resources) {
      // The member is emptied before unloading, so Resources() does not hand out a set that is
      // being torn down.
      auto old = std::move(resources);
      resources = nullptr;
      old->UnloadAll();
    }
  }

  // Stored before Load, which may complete at once: the callback holds only a weak reference, and
  // CompletePreparation removes the entry.
  inFlight.push_back(preparation);
  std::weak_ptr<Preparation> weakPreparation = preparation;
  set->Load([this, life, weakPreparation] {
    // Tested before any member is used, since a load can finish after the engine is gone.
    if (life.expired()) return;
    if (auto p = weakPreparation.lock()) CompletePreparation(p);
  });
}

void StoryEngine::CompletePreparation(const std::shared_ptr<Preparation>& preparation) {
  auto life = std::weak_ptr<bool>(alive);
  // Pin everything this completion touches: callbacks below may reset the engine or jump.
  const std::shared_ptr<PrepareRequest> request = preparation->request;
  const std::shared_ptr<TimelineAnimator> timeline = preparation->timeline;
  const std::shared_ptr<ResourceSet> set = request->resources;
  const std::shared_ptr<ResourceSet> previous = preparation->previous;
  const CommandList commands = preparation->commands;
  inFlight.erase(std::remove(inFlight.begin(), inFlight.end(), preparation), inFlight.end());

  // Only the most recent preparation is installed; an older one finishing late is dropped.
  const bool wanted = request->onAnimator && request == pendingPrepare;
  if (wanted) {
    std::weak_ptr<TimelineAnimator> weakTimeline = timeline;
    // Added before the commands' events, at time 0. The timeline is captured weakly because an
    // event owning its own timeline would keep it alive for good.
    timeline->AddEvent(std::nullopt, 0.0f, [weakTimeline, commands, set](float) {
      auto t = weakTimeline.lock();
      if (!t) return;
      ForEachModule([&](const std::shared_ptr<IEngineModule>& m) {
        Guard("OnTimelineStart", *m, [&] { m->OnTimelineStart(*t, commands, *set); });
      });
    });
    // Each command is offered to the modules in turn even after one has taken it, so several can
    // schedule work for it.
    for (const auto& command : commands) {
      bool taken = false;
      ForEachModule([&](const std::shared_ptr<IEngineModule>& m) {
        bool result = false;
        Guard("Apply", *m, [&] { result = m->Apply(*timeline, command, *set); });
        taken = taken || result;
      });
      if (life.expired()) return;
      // A command nobody took still gets an empty event, so its id remains a valid jump target.
      if (!taken && command->id && !command->id->empty()) timeline->AddEvent(command->id, command->startTime, nullptr);
    }
    // Copied and tested again: Apply or the callback itself may reset the engine, which clears
    // request->onAnimator, and a function must not be destroyed while it runs.
    auto onAnimator = request->onAnimator;
    if (onAnimator) onAnimator(timeline);
    if (life.expired()) return;
    resources = set;
  } else {
    set->UnloadAll();
  }
  // A callback above may have started a newer preparation, which must stay pending.
  if (pendingPrepare == request) pendingPrepare = nullptr;
  // When this preparation was dropped, previous can still be the engine's current set and has to
  // stay loaded.
  if (previous && previous != resources) previous->UnloadAll();

  // The first update, at zero time, comes either here or after onReady, depending on the flag. It
  // is left out when a callback has already put another timeline in place.
  if (request->updateBeforeReady && timeline == currentAnimator) timeline->TimelineUpdate(0.0f);
  if (life.expired()) return;
  if (auto onReady = request->onReady) onReady();
  if (life.expired()) return;
  if (!request->updateBeforeReady && timeline == currentAnimator) timeline->TimelineUpdate(0.0f);
}

bool StoryEngine::ProcessInput() {
  const WorldState* state = home_ ? home_.get() : FindState();
  if (!state || !state->inputSource) return false;
  const EnginePointerInput input = state->inputSource();
  if (!input.pressed) return false;
  // Written as a negated range so that NaN coordinates, which fail each comparison, are rejected
  // too.
  if (!(input.x >= 0.0f && input.x < static_cast<float>(input.screenWidth) && input.y >= 0.0f &&
        input.y < static_cast<float>(input.screenHeight))) {
    return false;
  }
  if (input.overUi) return false;
  bool blocked = false;
  // The blocking question is settled before the first OnInput, so a blocker late in the registry
  // still holds the tap back from earlier handlers.
  ForEach<IInputHandler>("IsBlocking", [&](IInputHandler& h) {
    if (!blocked && h.IsBlocking()) blocked = true;
  });
  if (blocked) return false;
  // Truncated after the range check, so the result stays on the screen: 1079.6 on a width of 1080
  // gives 1079.
  const int x = static_cast<int>(input.x);
  const int y = static_cast<int>(input.y);
  bool consumed = false;
  ForEach<IInputHandler>("OnInput", [&](IInputHandler& h) {
    // The walk cannot be cut short, so the flag keeps later handlers from being asked once one has
    // taken the tap.
    if (!consumed && h.OnInput(x, y, input.screenWidth, input.screenHeight)) consumed = true;
  });
  return consumed;
}

void StoryEngine::NotifyVariables() {
  if (!variablesDirty) return;
  // Cleared before the listeners run: one that calls GetVariables sets it again for the next
  // frame.
  variablesDirty = false;
  VariableMap& variables = evaluator.Variables();
  if (variables == lastVariables) return;
  // Copied before the listeners run, so that changes they make still differ from the copy at the
  // next comparison.
  lastVariables = variables;
  ForEach<IVariablesListener>("OnVariablesChanged", [&](IVariablesListener& l) { l.OnVariablesChanged(variables); });
}

void StoryEngine::Frame(float dt) {
  if (Instance() && Instance()->enabled) Instance()->Update(dt);
}

// One frame: a deferred jump, then the timeline if playing, then variable listeners, input and
// module updates. Each step may destroy the engine, hence the test after it.
void StoryEngine::Update(float dt) {
  auto life = std::weak_ptr<bool>(alive);
  try {
    // After a jump sets 2, this frame runs with 0 and leaves 1, the next runs with 0 and leaves 0,
    // and the third uses its real time.
    if (frozenFrames >= 1) dt = 0.0f;
    if (frozenFrames > 0) --frozenFrames;  // only "1 or more" matters; stop at 0
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (deferredJump) {
      // Taken out first, since JumpImpl would see a stored jump as outdated, drop it and run its
      // onReady.
      DeferredJump jump = std::move(*deferredJump);
      deferredJump.reset();
      JumpImpl(jump.target, jump.playing, jump.updateBeforeReady, std::move(jump.onReady));
      if (life.expired()) return;
    }
    if (playing) {
      const std::shared_ptr<TimelineAnimator> timeline = currentAnimator;
      timeline->TimelineUpdate(dt);
      if (life.expired()) return;
      // A jump during the update replaced the timeline; the new one gets a zero-time update now
      // instead of waiting for the next frame.
      if (currentAnimator != timeline) {
        const std::shared_ptr<TimelineAnimator> installed = currentAnimator;
        installed->TimelineUpdate(0.0f);
        if (life.expired()) return;
      }
    }
    NotifyVariables();
    if (life.expired()) return;
    ProcessInput();
    if (life.expired()) return;
    ForEachModule([&](const std::shared_ptr<IEngineModule>& m) {
      // Returning leaves just this one call, so the test is repeated for each remaining module.
      if (life.expired()) return;
      // Read anew for each module, because the one before may have jumped.
      const std::shared_ptr<TimelineAnimator> timeline = currentAnimator;
      Guard("UpdateModule", *m, [&] { m->UpdateModule(*timeline, dt); });
    });
  } catch (const std::exception& e) {
    // The exception ends this frame's remaining steps but does not reach the caller; the next
    // frame runs normally.
    Log::Error(std::string("story engine: frame update failed: ") + e.what());
  } catch (...) {
    Log::Error("story engine: frame update failed");
  }
}

}  // namespace Scenara::Player
