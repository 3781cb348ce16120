#pragma once
// The story engine: the registry of command modules, the current chapter, the variable store and
// the timeline being played. One state of the chapter at a time is *prepared*: every module
// collects the resources it needs, the resource set loads, every module is offered every command
// and schedules what it takes on a fresh timeline, which is then installed and advanced once per
// frame (Update). Taps are routed to the input-handling modules; modules move between and inside
// states through JumpWhenIdle. Loading a saved game jumps to the state that holds the saved command
// and then to the command.
//
// Every operation the app and the modules call is static and acts on the one live engine of the
// current world (Instance(): the first engine constructed in that world while none was live;
// cleared when it is destroyed). Without a live engine the operations do nothing and return
// defaults. The module registry and the input source belong to the current world too (each world
// has its own; without a world nothing registers) and outlive engines.
// Process-wide (detached): the scratch variable map handed out without a live engine, emptied on every hand-out.
//
// Callers use the operations through namespace Scenara::Player::Engine (Engine.h).
//
// Ownership: timelines and resource sets are shared; callbacks may jump, reset the engine, replace
// the running timeline or unload resources while they run. The registry holds modules weakly.
// Main thread only; re-entrant calls are normal.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "player/engine/EnginePointerInput.h"
#include "player/engine/ExpressionEvaluator.h"
#include "player/engine/IEngineModule.h"
#include "player/engine/PlayerSettings.h"
#include "player/engine/PrepareRequest.h"

namespace Scenara::Runtime {
class RenderTexture;
}

namespace Scenara::Player {

class Chapter;
class ResourceProvider;

class StoryEngine {
 public:
  using Callback = std::function<void()>;
  using Id = std::optional<std::string>;
  using TextureCallback = std::function<void(std::shared_ptr<Runtime::RenderTexture>)>;
  using InputSource = std::function<EnginePointerInput()>;

  StoryEngine();
  ~StoryEngine();
  StoryEngine(const StoryEngine&) = delete;
  StoryEngine& operator=(const StoryEngine&) = delete;

  // The live engine, or null.
  static StoryEngine* Instance();

  // ---- App shell ----
  // Assigns choice ids, resets, then sets the chapter and calls onReady. Playback does not start.
  static void SetChapter(std::shared_ptr<Chapter> chapter, Callback onReady = {});
  static void Reset();
  // A state id starts that state; anything else is taken as a saved command id.
  static void StartAtStateOrCommand(const Id& id, Callback onReady = {});
  static void Load(const Id& stateId, const Id& commandId, Callback onReady = {});
  static void SetPaused(bool paused);
  static bool IsPaused();
  // Enables or disables the per-frame update and (de)activates every registered module.
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  static void ApplySettings(const PlayerSettings* settings);
  static void SetContentFlags(bool autoMode, bool tapCancelsAuto, bool keepAutoOff);
  // Marks the variables as possibly changed and returns the live map (the caller may change it).
  static VariableMap& GetVariables();
  static bool HasCommandId(const std::string& id);

  // ---- Modules ----
  // Jumps to a state id or an entry id of the state's timeline, unless a preparation is pending
  // (then only onReady is called).
  static void JumpWhenIdle(const Id& target, bool playing = true, Callback onReady = {});
  static bool IsRunning();
  static bool IsPreparing();
  static bool SkipToSegmentEnd();
  static bool EvaluateCondition(const std::string& condition);
  // Runs the assignment the first time it is asked for this command object within a state.
  static void AssignOnce(const std::shared_ptr<Command>& command, const std::string& statement);
  // Replaces "<variable NAME/>" tags by the values of the variables (nothing when unset or empty).
  static std::string SubstituteTextVariables(const std::string& text);
  static std::optional<std::string> SubstituteTextVariables(const std::optional<std::string>& text);

  // Registers a module under its exact class T (the call's type argument). With a module of
  // exactly that class already registered: replace false keeps the old one (the new one is not
  // registered), replace true removes it. A negative order inserts at the front, else appends.
  // Ignored while the registry is frozen (the engine is being or is disabled).
  template <class T>
  static void RegisterModule(const std::shared_ptr<T>& module, bool replace = false, int order = 0) {
    static_assert(std::is_base_of_v<IEngineModule, T>, "T must implement IEngineModule");
    RegisterModuleImpl(std::static_pointer_cast<IEngineModule>(module), std::type_index(typeid(T)), replace, order);
  }
  // Removes the first registration of the object (ignored while frozen).
  static void UnregisterModule(const IEngineModule* module);
  template <class T>
  static void UnregisterModule(const std::shared_ptr<T>& module) {
    UnregisterModule(static_cast<const IEngineModule*>(module.get()));
  }
  // The live registered modules in registry order.
  static std::vector<std::shared_ptr<IEngineModule>> Modules();
  // Empties the registry, drops the engine-owned modules and unfreezes it (tests, teardown).
  static void ResetRegistry();
  // Registers handlers for one command type T without a module (replacing earlier handlers for T).
  // Defined in ExtraCommandModule.h.
  template <class T>
  static void RegisterExtraCommand(std::function<void(T&)> onCollect, std::function<void(T&)> onApply);

  // ---- Engine API ----
  // Plays a bare command list without a chapter (the prepared timeline becomes current on a jump).
  static void SetCommands(CommandList commands, Callback onReady = {});
  // Restarts at the first state, paused, limited to a span of its timeline.
  static void SetSpan(float start, float end, bool loop, Callback onReady = {});
  // Calls onTexture at once with no texture.
  static void RenderCommandsToTexture(int width, int height, const CommandList& commands, float time,
                                      const TextureCallback& onTexture);

  // ---- Frame ----
  // The per-frame update of the live engine while it is enabled (the host calls it every frame).
  static void Frame(float dt);
  // The per-frame update of this engine. A module's error is logged and the other modules still
  // run; any other error ends the frame (logged).
  void Update(float dt);
  // Where ProcessInput reads the pointer; none means no taps.
  static void SetInputSource(InputSource source);

  // ---- Read access (modules, tests) ----
  static std::shared_ptr<TimelineAnimator> CurrentAnimator();
  static std::shared_ptr<TimelineAnimator> StateAnimator();
  static std::shared_ptr<Chapter> CurrentChapter();
  static std::shared_ptr<ResourceSet> Resources();
  static ExpressionEvaluator* Evaluator();
  static int FrozenFrames();
  static bool IsRegistryFrozen();

 private:
  struct Slot;
  struct Preparation;
  struct WorldState;
  // The current world's engine state: as it is (null when none was made), or made now (null,
  // with a warning naming what, without a world).
  static WorldState* FindState();
  static WorldState* MakeState(const char* what);
  using ModuleFn = std::function<void(const std::shared_ptr<IEngineModule>&)>;

  static std::vector<std::shared_ptr<Slot>>* Registry();  // the current world's, or null
  static void RegisterModuleImpl(std::shared_ptr<IEngineModule> module, std::type_index type, bool replace,
                                 int order);
  static void RemoveExtraModule(std::type_index type);
  static void AdoptModule(std::shared_ptr<IEngineModule> module);
  static void PruneRegistry();
  // Calls fn for each live registered module in registry order; the registry may change meanwhile
  // (modules registered meanwhile are not called; removed ones are skipped).
  static void ForEachModule(const ModuleFn& fn);
  // A module's error in `what` is logged (once per module class and operation at error level)
  // and does not stop the others.
  static void Guard(const char* what, const IEngineModule& module, const std::function<void()>& fn);
  template <class I>
  static void ForEach(const char* what, const std::function<void(I&)>& fn) {
    ForEachModule([&](const std::shared_ptr<IEngineModule>& m) {
      if (auto* typed = dynamic_cast<I*>(m.get())) Guard(what, *m, [&] { fn(*typed); });
    });
  }

  void ResetImpl();
  void StopModules();
  void LoadImpl(Id stateId, Id commandId, Callback onReady);
  void JumpImpl(const Id& target, bool playing, bool updateBeforeReady, Callback onReady);
  void PrepareCommands(const std::optional<CommandList>& commands, const Id& nextStateId,
                       std::shared_ptr<PrepareRequest> request);
  void CompletePreparation(const std::shared_ptr<Preparation>& preparation);
  void Install(const std::shared_ptr<TimelineAnimator>& timeline);
  bool ProcessInput();
  void NotifyVariables();

  std::shared_ptr<PrepareRequest> pendingPrepare;
  std::shared_ptr<ResourceSet> resources;
  std::weak_ptr<ResourceProvider> providerRef;
  std::shared_ptr<TimelineAnimator> currentAnimator;
  std::shared_ptr<TimelineAnimator> stateAnimator;
  std::shared_ptr<Chapter> chapter;
  // Where the ids of the current chapter are, so that a jump costs the same in a chapter of any
  // length: the position of the first state with each id, and of the first state holding a
  // command with each id. Built when the chapter is set; a position is checked against the
  // chapter before use, and a chapter changed since is indexed again.
  struct ChapterIndex {
    std::unordered_map<std::string, size_t> states;
    std::unordered_map<std::string, size_t> commandStates;
    void Build(const Chapter* chapter);
    // The position of the first state with that id (the first present state for none), or none.
    std::optional<size_t> State(const Chapter& chapter, const Id& id);
    // The position of the first state holding a command with that id, or none.
    std::optional<size_t> CommandState(const Chapter& chapter, const std::string& id);
  };
  ChapterIndex chapterIndex;
  void SetChapterImpl(std::shared_ptr<Chapter> chapter);
  bool playing = false;
  bool enabled = true;
  std::set<std::shared_ptr<Command>> assignedCommands;
  ExpressionEvaluator evaluator;
  VariableMap lastVariables;
  bool variablesDirty = false;
  int frozenFrames = 0;
  std::vector<std::shared_ptr<Preparation>> inFlight;  // preparations whose resources are loading
  // States that jump on to other states at once nest preparations inside each other; past this
  // depth the next state jump waits for the next frame (a script loop cannot overflow the stack).
  static constexpr int kMaxNestedStates = 8;
  struct DeferredJump {
    Id target;
    bool playing = true;
    bool updateBeforeReady = false;
    Callback onReady;
  };
  int stateNesting = 0;
  std::optional<DeferredJump> deferredJump;
  void DropDeferredJump();
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::shared_ptr<WorldState> home_;  // the world state this engine is live in (none: not live)
};

}  // namespace Scenara::Player
