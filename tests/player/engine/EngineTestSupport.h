/*
 * Builds chapters from small command builders, records in a shared trace what the engine asks of
 * its modules, and lets a test step frames by hand. A command passes from MakeChapter through the
 * engine to FakeModule::Apply, which turns it into a timeline event; when the event fires it logs,
 * and may request a jump or wait for a tap. Registry and input source are static engine state, so
 * EngineFixture resets them around each test. Register modules and set the chapter after the
 * fixture exists, then call Frames. Modules keep a raw pointer to the trace, which must outlive
 * their logging.
 */
#pragma once
// Fakes for story engine tests: records, a recording module with switchable companions, a
// resource whose load completes on demand, and a pointer input script.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/IResourceCollector.h"
#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "content/TypedResource.h"
#include "runtime/core/World.h"
#include "player/data/Chapter.h"
#include "player/data/commands/FlowCommands.h"
#include "player/data/commands/UICommands.h"
#include "player/engine/Engine.h"
#include "player/engine/IInputHandler.h"
#include "player/engine/ISettingsListener.h"
#include "player/engine/IStoppable.h"
#include "player/engine/IVariablesListener.h"
#include "player/engine/TimelineAnimator.h"
#include "support/LoadRecorder.h"
#include "support/MemoryProvider.h"

namespace Scenara::Player::Testing {

namespace UI = Commands::UI;
using Trace = std::vector<std::string>;

template <class T>
std::shared_ptr<T> Cmd(std::optional<std::string> id, float startTime) {
  auto c = std::make_shared<T>();
  c->id = std::move(id);
  c->startTime = startTime;
  return c;
}
inline std::shared_ptr<UI::Text> TextCmd(std::optional<std::string> id, float t, std::string text) {
  auto c = Cmd<UI::Text>(std::move(id), t);
  c->text = std::move(text);
  return c;
}
inline std::shared_ptr<Commands::Jump> JumpCmd(std::optional<std::string> id, float t, std::string next) {
  auto c = Cmd<Commands::Jump>(std::move(id), t);
  c->nextID = std::move(next);
  return c;
}
inline std::shared_ptr<UI::WaitInput> WaitCmd(std::optional<std::string> id, float t, std::optional<std::string> next) {
  auto c = Cmd<UI::WaitInput>(std::move(id), t);
  c->nextID = std::move(next);
  return c;
}
// Takes no start time: a choice is placed at 0.
inline std::shared_ptr<UI::Choice> ChoiceCmd(std::optional<std::string> id, std::optional<std::string> purchase) {
  auto c = Cmd<UI::Choice>(std::move(id), 0.0f);
  c->purchaseID = std::move(purchase);
  return c;
}

struct StateSpec {
  std::optional<std::string> id;
  CommandList commands;
};
inline std::shared_ptr<Chapter> MakeChapter(std::string id, std::vector<StateSpec> states) {
  auto chapter = std::make_shared<Chapter>();
  chapter->id = std::move(id);
  // states is optional and must be engaged before the loop pushes through it. An empty spec list
  // therefore gives a chapter with an empty list, not one without a list.
  chapter->states.emplace();
  for (auto& s : states) {
    auto state = std::make_shared<CommandState>();
    state->id = s.id;
    state->commands = s.commands;
    chapter->states->push_back(state);
  }
  return chapter;
}

using Scenara::Testing::RecordedLoads;
// The resource the fake modules collect: a load of an "async/" path waits for the test.
using FakeResource = Scenara::Testing::RecordingResource;

// A recording module. Takes Text commands (logs "<name>:text:<text>" when their event fires),
// Jump commands (the event jumps; the segment ends) and WaitInput (the segment ends; a tap
// jumps to nextID). Everything can be switched to throw.
class FakeModule : public IEngineModule,
                   public IStoppable,
                   public IVariablesListener,
                   public ISettingsListener,
                   public IInputHandler {
 public:
  FakeModule(std::string name_, Trace* trace_) : name(std::move(name_)), trace(trace_) {}

  void SetActive(bool active) override { Log(active ? "active" : "inactive"); }
  // Logs before it can throw, so a failed attempt still shows in the trace, while collects counts
  // just the calls that got past the fixed paths. onCollect runs last, after the module's own
  // resources are added.
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override {
    Log("collect:" + std::to_string(commands.size()));
    if (throwInCollect) throw std::runtime_error("collect failed");
    for (const auto& path : resourcePaths) collector.Add<FakeResource>(path);
    ++collects;
    // The counter is already raised here, so a module named "chaos" asks for
    // "async/unique-chaos1", then "async/unique-chaos2". The path differs each time, so an earlier
    // load can't satisfy it.
    if (uniqueAsync) collector.Add<FakeResource>("async/unique-" + name + std::to_string(collects));
    if (onCollect) onCollect(commands, collector);
  }
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext&) override {
    // Tested before takeCommands, so a module that declines commands can still be made to throw.
    if (throwInApply) throw std::runtime_error("apply failed");
    if (!takeCommands) return false;
    if (auto text = std::dynamic_pointer_cast<UI::Text>(command)) {
      std::string line = text->text.value_or("");
      // The text is copied into the callback because the event fires after Apply has returned. The
      // module is captured as a raw this and must outlive the timeline's events.
      timeline.AddEvent(text->id, text->startTime, [this, line](float) { Log("text:" + line); });
      return true;
    }
    if (auto jump = std::dynamic_pointer_cast<Commands::Jump>(command)) {
      auto next = jump->nextID;
      timeline.AddEvent(jump->id, jump->startTime, [this, next](float) {
        // Logged before the request, so the entry precedes whatever the jump causes. Without a
        // target it reads "jump:", while the engine still receives nullopt.
        Log("jump:" + next.value_or(""));
        Engine::JumpWhenIdle(next);
      });
      // Added after the event, so the jump stays in the segment it closes and later commands land
      // in the next one.
      timeline.AddSegment();
      return true;
    }
    if (auto wait = std::dynamic_pointer_cast<UI::WaitInput>(command)) {
      auto next = wait->nextID;
      // Firing only arms the wait; the jump itself is made by OnInput.
      timeline.AddEvent(wait->id, wait->startTime, [this, next](float) {
        Log("wait");
        waitingFor = next;
        waiting = true;
      });
      timeline.AddSegment();
      return true;
    }
    return false;
  }
  void OnTimelineStart(TimelineAnimator&, const CommandList& commands, INodeBuildContext&) override {
    ++timelineStarts;
    // Drops a wait armed by an earlier timeline, so a later tap can't jump to its stale target. It
    // comes before the throw and thus holds for a failed start too.
    waiting = false;
    if (throwInStart) throw std::runtime_error("start failed");
    if (logStarts) Log("start:" + std::to_string(commands.size()));
  }
  void UpdateModule(TimelineAnimator&, float dt) override {
    if (throwInUpdate) throw std::runtime_error("update failed");
    dts.push_back(dt);
  }
  void Stop() override {
    if (throwInUpdate) throw std::runtime_error("stop failed");
    Log("stop");
  }
  void OnVariablesChanged(VariableMap& variables) override { Log("vars:" + std::to_string(variables.size())); }
  void ApplySettings(const PlayerSettings& settings) override {
    // The cast truncates to whole percent: a volume of 0.5 logs "settings:50".
    Log("settings:" + std::to_string(static_cast<int>(settings.mainVolume * 100)));
  }
  bool IsBlocking() override { return blocking; }
  // Logs the tap whether or not it is used. An armed wait claims it and is cleared before the
  // jump, so a second tap doesn't request the same jump again; otherwise consumeInput decides.
  bool OnInput(int x, int y, int, int) override {
    Log("input:" + std::to_string(x) + "," + std::to_string(y));
    if (waiting) {
      waiting = false;
      Engine::JumpWhenIdle(waitingFor);
      return true;
    }
    return consumeInput;
  }

  void Log(const std::string& what) {
    if (trace) trace->push_back(name + ":" + what);
  }

  std::string name;
  Trace* trace;
  bool takeCommands = true;
  bool throwInCollect = false;
  bool throwInApply = false;
  bool throwInStart = false;
  bool throwInUpdate = false;  // also in Stop
  bool logStarts = false;
  bool blocking = false;
  bool consumeInput = false;
  bool waiting = false;
  // Meaningful only while waiting is true; it is not cleared with the flag.
  std::optional<std::string> waitingFor;
  int timelineStarts = 0;
  std::vector<std::string> resourcePaths;
  bool uniqueAsync = false;  // adds a new asynchronous resource at every collection
  int collects = 0;
  std::function<void(const CommandList&, IResourceCollector&)> onCollect;
  std::vector<float> dts;
};

// Distinct classes for exact-type registration.
template <int N>
class FakeModuleN : public FakeModule {
 public:
  using FakeModule::FakeModule;
};

// A live engine with a clean registry and input for each test, in a world of its own (which holds
// its resource provider).
struct EngineFixture {
  // Declared first, so it exists before the constructor body sets the provider and is destroyed
  // after the other members.
  Runtime::World world;
  EnginePointerInput input;
  std::unique_ptr<StoryEngine> engine;
  EngineFixture() {
    // A provider that has nothing: it only gives the engine a current provider to compare with.
    ResourceProvider::provider = std::make_shared<Scenara::Testing::MemoryProvider>();
    Engine::ResetRegistry();
    RecordedLoads().Clear();
    engine = std::make_unique<StoryEngine>();
    Engine::SetInputSource([this] {
      // The copy is taken before the press is cleared, so this call reports it and the next one
      // doesn't.
      EnginePointerInput now = input;
      input.pressed = false;  // a press lasts one frame
      return now;
    });
  }
  // The input source goes first because its callback points into this fixture. The engine is
  // destroyed next, before the load records and registry are cleared.
  ~EngineFixture() {
    Engine::SetInputSource(nullptr);
    engine.reset();
    RecordedLoads().Clear();
    Engine::ResetRegistry();
  }
  // Only stores the press; the engine sees it when it next reads the input source. Two taps
  // without a frame between them leave just the second.
  void Tap(float x, float y, int w = 800, int h = 600) {
    input.pressed = true;
    input.x = x;
    input.y = y;
    input.screenWidth = w;
    input.screenHeight = h;
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) Engine::Frame(dt);
  }
};

}  // namespace Scenara::Player::Testing
