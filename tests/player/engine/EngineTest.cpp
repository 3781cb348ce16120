/*
 * Drives the engine's static interface with fake modules that write each call they receive into a
 * shared Trace, then compares that trace with the state of the current timeline. A typical test
 * registers modules, sets a chapter, starts or loads a state, and steps frames by hand. Where
 * preparation must stay unfinished, resource loads are held until the test answers them, so that a
 * jump, load or reset can land in the middle.
 */
#include "player/engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/Log.h"
#include "player/engine/IContentFlagsReceiver.h"
#include "player/engine/EngineTestSupport.h"

namespace Scenara::Player {
namespace {

using namespace Testing;

class EngineTest : public ::testing::Test, public EngineFixture {};

// The module logs through this raw pointer, so the trace has to outlive it. Tests declare the
// trace first, which makes it the last to be destroyed.
template <class T>
std::shared_ptr<T> Make(const std::string& name, Trace* trace) {
  return std::make_shared<T>(name, trace);
}

// The unchecked cast is valid only while every registered module derives from FakeModule; don't
// use this in a test that registers an extra command module.
std::vector<std::string> ModuleNames() {
  std::vector<std::string> names;
  for (const auto& m : Engine::Modules()) names.push_back(static_cast<FakeModule*>(m.get())->name);
  return names;
}

// Generated ids read choice_chapter_state_index. State A has no choice and uses up no number, so B
// is 0 and C is 1. The index counts only the ids handed out: b3 keeps its own id, so b2 behind it
// gets 1, not 2. An empty id is treated like an absent one.
TEST_F(EngineTest, ChoiceIdsAreAssignedPerStateThatGotOne) {
  auto b1 = ChoiceCmd("b1", std::nullopt);
  auto b2 = ChoiceCmd("b2", std::string());
  auto bKeep = ChoiceCmd("b3", std::string("premium_gold"));
  auto c1 = ChoiceCmd("c1", std::nullopt);
  auto premium = std::make_shared<UI::PremiumChoice>();
  auto chapter = MakeChapter("c7", {{"A", {TextCmd("t", 0, "x"), nullptr}},
                                    {"B", {b1, bKeep, b2}},
                                    {"C", {c1, premium}}});
  bool ready = false;
  Engine::SetChapter(chapter, [&] { ready = true; });
  // With no load held back, the callback has already run when SetChapter returns.
  EXPECT_TRUE(ready);
  EXPECT_EQ(b1->purchaseID, "choice_c7_0_0");
  EXPECT_EQ(b2->purchaseID, "choice_c7_0_1");
  EXPECT_EQ(bKeep->purchaseID, "premium_gold");
  EXPECT_EQ(c1->purchaseID, "choice_c7_1_0");
  EXPECT_EQ(premium->purchaseID, "choice_c7_1_1");
  EXPECT_EQ(Engine::CurrentChapter(), chapter);
  EXPECT_TRUE(Engine::IsPaused());
  EXPECT_TRUE(Engine::HasCommandId("B"));   // a state id
  EXPECT_TRUE(Engine::HasCommandId("c1"));  // a command id
  EXPECT_FALSE(Engine::HasCommandId("zz"));
}

class FlagsModule : public FakeModuleN<9>, public IContentFlagsReceiver {
 public:
  using FakeModuleN<9>::FakeModuleN;
  // Writes the flags as three digits in parameter order, so (true, false, true) is traced as 101.
  void ApplyContentFlags(bool autoMode, bool tapCancelsAuto, bool keepAutoOff) override {
    Log(std::string("flags:") + (autoMode ? "1" : "0") + (tapCancelsAuto ? "1" : "0") + (keepAutoOff ? "1" : "0"));
  }
};

TEST_F(EngineTest, SpanSkipAndContentFlags) {
  Trace trace;
  auto m = Make<FlagsModule>("m", &trace);
  Engine::RegisterModule(m);
  Engine::SetContentFlags(true, false, true);
  EXPECT_EQ(trace, (Trace{"m:flags:101"}));

  Engine::SetChapter(MakeChapter("ch", {{"S1", {TextCmd("a", 0.5f, "A"), TextCmd("b", 1.5f, "B"),
                                                TextCmd("c", 3.0f, "C")}}}));
  Engine::StartAtStateOrCommand(std::nullopt);
  Frames(3);
  trace.clear();
  // Restart at the first state, paused, playing only 1.0 s to 2.0 s in a loop.
  bool ready = false;
  Engine::SetSpan(1.0f, 2.0f, true, [&] { ready = true; });
  EXPECT_TRUE(ready);
  EXPECT_TRUE(Engine::IsPaused());
  auto t = Engine::CurrentAnimator();
  // Timeline times are whole numbers slightly below a thousand per second: 1.0 s is expected at
  // 999 and 2.0 s at 1998.
  EXPECT_EQ(t->SpanStart(), 999);
  EXPECT_EQ(t->GetSpanEnd(), 1998);
  EXPECT_TRUE(t->Loop());
  EXPECT_EQ(t->Time(), 999);
  // The return value tells whether anything was skipped: false while paused, and false again
  // further down once the time already stands at the end of the span.
  EXPECT_FALSE(Engine::SkipToSegmentEnd());  // paused: nothing
  Engine::SetPaused(false);
  EXPECT_TRUE(Engine::SkipToSegmentEnd());    // plays the rest of the span at once
  // Although the span loops, the skip stops at its end and does not wrap back to 999.
  EXPECT_EQ(t->Time(), 1998);
  EXPECT_FALSE(Engine::SkipToSegmentEnd());
  // C starts at 3.0 s, beyond the span, so skipping must not play it.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "m:text:C"), 0);
}

TEST_F(EngineTest, RegistrationTable) {
  Trace trace;
  auto a = Make<FakeModuleN<1>>("a", &trace);
  auto a2 = Make<FakeModuleN<1>>("a2", &trace);
  auto b = Make<FakeModuleN<2>>("b", &trace);
  auto c = Make<FakeModuleN<3>>("c", &trace);
  auto d = Make<FakeModuleN<4>>("d", &trace);

  Engine::RegisterModule(a, false, 0);
  Engine::RegisterModule(b, false, -100);
  // Only the sign of the order matters, not its size: -1 goes in front of the module registered
  // with -100 because it came later. Order 0 appends, as d shows below.
  Engine::RegisterModule(c, false, -1);  // later front insertion comes first
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"c", "b", "a"}));

  Engine::RegisterModule(a2, false, 0);  // same exact type, replace false: ignored
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"c", "b", "a"}));
  // The replacement takes the position its own order asks for, not the place of the module it
  // removes: a stood last, a2 comes first.
  Engine::RegisterModule(a2, true, -100);  // replace: the old one goes, the new one at the front
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"a2", "c", "b"}));
  // A base-class type argument does not match the derived class registered.
  Engine::RegisterModule<FakeModule>(std::static_pointer_cast<FakeModule>(d), false, 0);
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"a2", "c", "b", "d"}));

  Engine::UnregisterModule(c);
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"a2", "b", "d"}));

  // Disabling freezes the registry: modules signing out while deactivated stay in place.
  Engine::SetEnabled(false);
  EXPECT_TRUE(Engine::IsRegistryFrozen());
  // Neither this call nor the registration after it changes the list while the registry is frozen.
  Engine::UnregisterModule(b);
  Engine::RegisterModule(c, false, 0);
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"a2", "b", "d"}));
  // ...but a module destroyed meanwhile does not stay registered.
  d.reset();
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"a2", "b"}));
  Engine::SetEnabled(true);
  EXPECT_FALSE(Engine::IsRegistryFrozen());
  EXPECT_EQ(ModuleNames(), (std::vector<std::string>{"a2", "b"}));
  EXPECT_EQ(trace, (Trace{"a2:inactive", "b:inactive", "d:inactive", "a2:active", "b:active"}));
}

TEST_F(EngineTest, InstanceIsClearedWhenTheEngineGoes) {
  StoryEngine* first = Engine::Instance();
  ASSERT_NE(first, nullptr);
  {
    // Its destructor runs at the end of the block and must leave Instance alone, since it points
    // to the first engine.
    StoryEngine second;  // a second engine while one is live does not take over
    EXPECT_EQ(Engine::Instance(), first);
  }
  EXPECT_EQ(Engine::Instance(), first);
  engine.reset();
  EXPECT_EQ(Engine::Instance(), nullptr);
  EXPECT_FALSE(Engine::IsRunning());
  Engine::Reset();  // no engine: does nothing
  EXPECT_EQ(Engine::CurrentAnimator(), nullptr);
  engine = std::make_unique<StoryEngine>();
  EXPECT_EQ(Engine::Instance(), engine.get());
}

TEST_F(EngineTest, EveryModuleIsOfferedEveryCommandAndErrorsStayInTheirModule) {
  ::Scenara::Runtime::ScopedConsoleLog quiet(false);
  ::Scenara::Runtime::CapturingLogSink sink;
  Trace trace;
  auto thrower = Make<FakeModuleN<1>>("thrower", &trace);
  // The thrower is registered first, so whatever the later modules record proves that the loop
  // over the modules went on after the exception.
  thrower->throwInCollect = thrower->throwInApply = thrower->throwInStart = true;
  auto taker = Make<FakeModuleN<2>>("taker", &trace);
  auto second = Make<FakeModuleN<3>>("second", &trace);
  Engine::RegisterModule(thrower);
  Engine::RegisterModule(taker);
  Engine::RegisterModule(second);
  auto idle = Make<FakeModuleN<4>>("idle", &trace);
  idle->takeCommands = false;
  Engine::RegisterModule(idle);
  taker->logStarts = true;

  // No module takes HideText here. The one with an id still gets an empty timeline entry so that
  // jumps can find it; those with an empty or absent id get none, as nothing could name them.
  Engine::SetCommands({TextCmd("t1", 0.0f, "one"), Cmd<UI::HideText>("orphan", 0.5f), Cmd<UI::HideText>("", 0.2f),
                       Cmd<UI::HideText>(std::nullopt, 0.3f)});
  auto timeline = Engine::StateAnimator();
  ASSERT_NE(timeline, nullptr);
  // SetCommands prepares the state's timeline without playing it; the two pointers become equal
  // only after the jump below.
  EXPECT_NE(timeline, Engine::CurrentAnimator());  // plays only once a jump makes it current
  // Both taker and second took the text (a taken command does not stop the offer).
  EXPECT_TRUE(timeline->HasEvent("t1"));
  // The text is entered once for each module that took it, hence t1 twice under the same id.
  EXPECT_EQ(timeline->Segments()[0]->entries.size(), 4u);  // start, t1 twice, the orphan target
  EXPECT_TRUE(timeline->HasEvent("orphan"));
  EXPECT_TRUE(sink.Contains("failed in CollectResources: collect failed"));
  EXPECT_TRUE(sink.Contains("failed in Apply: apply failed"));

  trace.clear();
  Engine::JumpWhenIdle("t1");  // no chapter: a jump inside the prepared timeline
  EXPECT_EQ(Engine::CurrentAnimator(), timeline);
  Engine::Frame(0.0f);
  EXPECT_TRUE(sink.Contains("failed in OnTimelineStart: start failed"));
  EXPECT_GE(taker->timelineStarts, 1);
  EXPECT_EQ(trace[0], "taker:start:4");
  EXPECT_TRUE(Engine::HasCommandId("orphan"));

  // Errors in the per-frame update and in Stop stay in their module too.
  thrower->throwInUpdate = true;
  const size_t updates = second->dts.size();
  Engine::Frame(0.0f);
  // This module comes after the thrower, so its extra update shows that the frame was not cut
  // short.
  EXPECT_EQ(second->dts.size(), updates + 1);
  trace.clear();
  Engine::Reset();
  EXPECT_EQ(trace.front(), "taker:stop");
  EXPECT_TRUE(sink.Contains("failed in UpdateModule: update failed"));
}

// Installing a state and jumping inside one both make the next two frames pass a delta of 0, so
// the modules still update but time stands still. After three frames of 0.1 s the timeline has
// therefore advanced by just one frame, to 99.
TEST_F(EngineTest, TwoFrozenFramesAfterInstallAndAfterJump) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  Engine::RegisterModule(m);
  // B lies at 5 s, far beyond what these few frames can play, so only the jump can reach it.
  Engine::SetChapter(MakeChapter("ch", {{"S1", {TextCmd("a", 0.0f, "A"), TextCmd("b", 5.0f, "B")}}}));
  Engine::StartAtStateOrCommand(std::nullopt);
  EXPECT_TRUE(Engine::IsRunning());
  Frames(3, 0.1f);
  EXPECT_EQ(m->dts, (std::vector<float>{0.0f, 0.0f, 0.1f}));
  EXPECT_EQ(Engine::CurrentAnimator()->Time(), 99);
  Engine::JumpWhenIdle("b");  // inside the state
  Frames(3, 0.1f);
  EXPECT_EQ(m->dts, (std::vector<float>{0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.1f}));
}


// A jump finds its state by id; a target that is neither a state nor an entry of the current
// state's timeline is named in a warning. States added to the chapter after it was set are found.
TEST_F(EngineTest, JumpTargetsAndMissingIds) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  Engine::RegisterModule(m);
  auto chapter = MakeChapter("ch", {{"S1", {TextCmd("a", 0.0f, "A"), TextCmd("b", 5.0f, "B")}},
                                    {"S2", {TextCmd("c", 0.0f, "C")}},
                                    {"S2", {TextCmd("d", 0.0f, "D")}}});
  Engine::SetChapter(chapter);
  Engine::StartAtStateOrCommand(std::nullopt);
  struct Case {
    std::string target;
    std::string eventAfter;  // an entry of the timeline that plays after the jump
    bool warned;
  };
  // The rows run in order on one engine and build on each other. The third row jumps to b inside
  // S1, and the two failing rows after it must leave S1 playing, which is why they still expect b.
  // For the same reason c is not found: it belongs to S2, which is no longer current. Moving a row
  // changes what the next one should see.
  const Case cases[] = {
      {"S2", "c", false},          // the first state of a repeated id
      {"S1", "a", false},
      {"b", "b", false},           // an entry of the current state
      {"nowhere", "b", true},      // nothing has the id
      {"c", "b", true},            // a command of another state is no jump target
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Runtime::CapturingLogSink log;
    Engine::JumpWhenIdle(c.target);
    EXPECT_TRUE(Engine::CurrentAnimator()->HasEvent(c.eventAfter));
    // The quotes are part of the search, so a short target such as b cannot match a letter
    // elsewhere in the message.
    EXPECT_EQ(log.Contains(Runtime::LogLevel::Warning, "'" + c.target + "'"), c.warned);
  }
  // The state is appended to the chapter the engine already holds. Lookups have to read the live
  // list, as an index built once in SetChapter would miss S9.
  chapter->states->push_back(MakeChapter("x", {{"S9", {TextCmd("z", 0.0f, "Z")}}})->states->front());
  EXPECT_TRUE(Engine::HasCommandId("S9"));
  EXPECT_TRUE(Engine::HasCommandId("z"));
  Engine::JumpWhenIdle("S9");
  EXPECT_TRUE(Engine::CurrentAnimator()->HasEvent("z"));
}
TEST_F(EngineTest, LoadTable) {
  // S1: a@0 | (wait) w@1 | b@2 ; S2: c@0
  auto chapter = [] {
    return MakeChapter("ch", {{"S1", {TextCmd("a", 0.0f, "A"), WaitCmd("w", 1.0f, "S2"), TextCmd("b", 2.0f, "B")}},
                              {"S2", {TextCmd("c", 0.0f, "C")}}});
  };
  struct Case {
    const char* name;
    Engine::Id stateId;
    Engine::Id commandId;
    bool viaStart;  // StartAtStateOrCommand(commandId or stateId)
    std::optional<std::string> state;  // the installed state's first text, none: nothing played
    int segment;
    int32_t time;
  };
  // An unknown command stops the modules and calls back, but prepares nothing, so the trace holds
  // only the stop. For b, which lies behind the wait, the earlier segment is still played through:
  // text A comes first, and the timeline then stands in segment 1 at 1999.
  const Case cases[] = {
      {"first state", std::nullopt, std::nullopt, false, "text:A", 0, 0},
      {"unknown command", std::nullopt, std::string("zz"), false, std::nullopt, 0, 0},
      {"state id", std::string("S2"), std::nullopt, false, "text:C", 0, 0},
      {"state id via start", std::nullopt, std::string("S2"), true, "text:C", 0, 0},
      {"command in first segment", std::nullopt, std::string("a"), false, "text:A", 0, 0},
      {"command in later segment", std::nullopt, std::string("b"), true, "text:A", 1, 1999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    auto m = Make<FakeModuleN<1>>("m", &trace);
    Engine::RegisterModule(m);
    Engine::SetChapter(chapter());
    // Drops what SetChapter's own reset traced, so that index 0 is the stop made by the load.
    trace.clear();
    bool ready = false;
    if (c.viaStart) {
      // Start takes a single id that may name a state or a command; the rows pass S2 and b through
      // it.
      Engine::StartAtStateOrCommand(c.commandId, [&] { ready = true; });
    } else {
      Engine::Load(c.stateId, c.commandId, [&] { ready = true; });
    }
    EXPECT_TRUE(ready);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], "m:stop");
    if (!c.state) {
      EXPECT_EQ(trace.size(), 1u);
      EXPECT_EQ(Engine::StateAnimator(), nullptr);
    } else {
      ASSERT_GE(trace.size(), 3u);
      // Index 0 is the stop and index 1 the collecting of resources, so the first thing played is
      // at index 2.
      EXPECT_EQ(trace[2], "m:" + *c.state);
      auto t = Engine::CurrentAnimator();
      EXPECT_EQ(t, Engine::StateAnimator());
      EXPECT_EQ(t->CurrentSegment(), c.segment);
      EXPECT_EQ(t->Time(), c.time);
      EXPECT_EQ(Engine::FrozenFrames(), 2);
    }
    // The next row registers a new module of the same exact type, which would clash with this one
    // if it stayed in the registry.
    Engine::UnregisterModule(m);
  }
}

TEST_F(EngineTest, InputRouting) {
  Trace trace;
  auto first = Make<FakeModuleN<1>>("first", &trace);
  auto second = Make<FakeModuleN<2>>("second", &trace);
  Engine::RegisterModule(first);
  Engine::RegisterModule(second);
  struct Case {
    const char* name;
    float x, y;
    bool overUi, firstBlocks, secondBlocks, firstConsumes;
    Trace expected;
  };
  // Positions are cut to whole numbers in the trace, 10.7 to 10. The screen includes 0 but not its
  // width or height, so x = 800 is outside while y = 599.9 is inside. In the blocking row it is
  // the second module that blocks, yet the first is not asked either: the engine must check all
  // handlers for a block before offering the tap to any of them.
  const Case cases[] = {
      {"first declines, second asked", 10.7f, 20.2f, false, false, false, false, {"first:input:10,20", "second:input:10,20"}},
      {"first consumes", 10, 20, false, false, false, true, {"first:input:10,20"}},
      {"a blocking handler swallows", 10, 20, false, false, true, true, {}},
      {"over UI", 10, 20, true, false, false, true, {}},
      {"outside: x = width", 800, 20, false, false, false, true, {}},
      {"outside: negative", -1, 20, false, false, false, true, {}},
      {"outside: y = height", 5, 600, false, false, false, true, {}},
      {"edge inside", 0, 599.9f, false, false, false, true, {"first:input:0,599"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first->blocking = c.firstBlocks;
    second->blocking = c.secondBlocks;
    first->consumeInput = c.firstConsumes;
    Tap(c.x, c.y);
    input.overUi = c.overUi;
    Engine::Frame(0.0f);
    EXPECT_EQ(trace, c.expected);
    trace.clear();
    // A press lasts one frame; a second frame without a new tap must not deliver it again.
    Engine::Frame(0.0f);  // no press: nothing
    EXPECT_TRUE(trace.empty());
    input.overUi = false;
  }
}

TEST_F(EngineTest, TextVariableSubstitution) {
  VariableMap& vars = Engine::GetVariables();
  vars["name"] = "Ann";
  vars["empty"] = "";
  // The value itself looks like a tag. It has to come out literally, because inserted values are
  // not scanned again; otherwise a variable that names itself could expand forever.
  vars["tagged"] = "<variable name/>";
  struct Case {
    const char* text;
    const char* expected;
  };
  // An unset variable reads as empty. The equals sign and the spaces around the name are optional.
  // One unclosed tag makes the whole text come back unchanged, including a complete tag before it,
  // as the row with "and" shows.
  const Case cases[] = {
      {"Hi <variable name/>!", "Hi Ann!"},
      {"Hi <variable unset/>!", "Hi !"},
      {"Hi <variable empty/>!", "Hi !"},
      {"<variable name/><variable name/>", "AnnAnn"},
      {"<variable=name/>", "Ann"},
      {"<variable = name />", "Ann"},
      {"<variablename/>", "Ann"},
      {"a <variable name", "a <variable name"},
      {"<variable name/> and <variable name", "<variable name/> and <variable name"},
      {"v: <variable tagged/>", "v: <variable name/>"},
      {"end <variable empty/>", "end "},
      {"<variable empty/>", ""},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Engine::SubstituteTextVariables(std::string(c.text)), c.expected) << c.text;
  // An absent text stays absent and does not turn into an empty string.
  EXPECT_EQ(Engine::SubstituteTextVariables(std::optional<std::string>()), std::nullopt);
}

TEST_F(EngineTest, VariablesListenersHearOnlyAfterGetVariablesAndOnlyOnChange) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  m->takeCommands = false;
  Engine::RegisterModule(m);
  // The change is not lost: it is reported by the first frame after GetVariables has been called.
  Engine::Evaluator()->Assign("x = 1");  // an assignment alone does not notify
  Engine::Frame(0.1f);
  EXPECT_TRUE(trace.empty());
  Engine::GetVariables();
  Engine::Frame(0.1f);
  EXPECT_EQ(trace, (Trace{"m:vars:1"}));
  Engine::GetVariables();
  Engine::Frame(0.1f);  // unchanged content: nothing
  EXPECT_EQ(trace.size(), 1u);
  // The write happens through the returned reference, after GetVariables has returned. The
  // comparison therefore has to wait for the next frame; made inside the call, it would miss y.
  Engine::GetVariables()["y"] = "2";
  Engine::Frame(0.1f);
  EXPECT_EQ(trace, (Trace{"m:vars:1", "m:vars:2"}));
}

TEST_F(EngineTest, AssignOnceAndConditions) {
  auto command = Cmd<Commands::Expression>("e", 0.0f);
  Engine::AssignOnce(command, "n++");
  // The command object is what marks the assignment as done, so the second call does nothing and n
  // stays 1. The first n++ counts an unset variable as 0.
  Engine::AssignOnce(command, "n++");
  EXPECT_EQ(Engine::GetVariables()["n"], "1");
  EXPECT_TRUE(Engine::EvaluateCondition("n == 1"));
  // Conditional timeline events ask the engine's evaluator.
  auto t = std::make_shared<TimelineAnimator>();
  int fired = 0;
  // This timeline was created by hand and never given to the engine, yet its condition sees the
  // engine's n. Only the n == 1 event fires.
  t->AddEvent("a", std::string("n == 1"), 0.0f, [&](float) { ++fired; });
  t->AddEvent("b", std::string("n == 2"), 0.0f, [&](float) { ++fired; });
  t->TimelineUpdate(0.0f);
  EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, SettingsAndStop) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  Engine::RegisterModule(m);
  PlayerSettings settings;
  settings.mainVolume = 0.25f;
  Engine::ApplySettings(&settings);
  // Null settings are ignored; the trace keeps its single entry, with the volume 0.25 written as
  // 25.
  Engine::ApplySettings(nullptr);
  EXPECT_EQ(trace[0], "m:settings:25");
  EXPECT_EQ(trace.size(), 1u);
  trace.clear();
  Engine::Reset();
  EXPECT_EQ(trace.front(), "m:stop");
}

TEST_F(EngineTest, JumpWhileAStateIsPreparingOnlyCallsBack) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  // Gives every preparation a resource path of its own, so none of them can finish from an already
  // loaded resource and each waits until the test answers it.
  m->uniqueAsync = true;
  Engine::RegisterModule(m);
  Engine::SetChapter(MakeChapter("ch", {{"S1", {TextCmd("a", 0.0f, "A")}}, {"S2", {TextCmd("c", 0.0f, "C")}}}));
  RecordedLoads().AnswerAllHeld();  // the reset's own preparation
  Engine::StartAtStateOrCommand(std::nullopt);
  EXPECT_TRUE(Engine::IsPreparing());
  EXPECT_FALSE(Engine::IsRunning());
  int calls = 0;
  // While S1 is preparing, this jump and the load and span after it only run their callbacks, at
  // once. They are dropped, not queued: once the loads are answered, S1 plays and the count is
  // still 3.
  Engine::JumpWhenIdle("S2", true, [&] { ++calls; });
  Engine::Load(std::string("S2"), std::nullopt, [&] { ++calls; });
  Engine::SetSpan(0, 1, false, [&] { ++calls; });
  EXPECT_EQ(calls, 3);
  RecordedLoads().AnswerAllHeld();
  EXPECT_FALSE(Engine::IsPreparing());
  EXPECT_EQ(Engine::CurrentChapter()->states->at(0)->id, "S1");
  ASSERT_NE(Engine::Resources(), nullptr);
  // The 2 at the end of the path counts preparations: the first was the reset inside SetChapter,
  // the second S1. A refused request that had started collecting would have raised it.
  EXPECT_EQ(*Engine::Resources()->Get<FakeResource>("async/unique-m2"), "async/unique-m2");
  EXPECT_TRUE(Engine::CurrentAnimator()->HasEvent("a"));
  EXPECT_EQ(calls, 3);
}

TEST_F(EngineTest, AnOlderPreparationFinishingLateIsDropped) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  m->uniqueAsync = true;
  Engine::RegisterModule(m);
  Engine::SetChapter(MakeChapter("ch", {{"S1", {TextCmd("a", 0.0f, "A")}}, {"S2", {TextCmd("c", 0.0f, "C")}}}));
  RecordedLoads().AnswerAllHeld();
  int readyOld = 0, readyNew = 0;
  Engine::Load(std::string("S1"), std::nullopt, [&] { ++readyOld; });
  ASSERT_EQ(RecordedLoads().held.size(), 1u);
  // Taking the completion out of the held list keeps the AnswerAllHeld calls below from running
  // it, so the test can fire it last.
  auto oldCompletion = std::move(RecordedLoads().held.front());
  RecordedLoads().held.clear();
  // Reset (as SetChapter does) cancels it; a new load starts and completes first.
  Engine::SetChapter(MakeChapter("ch", {{"S1", {TextCmd("a", 0.0f, "A")}}, {"S2", {TextCmd("c", 0.0f, "C")}}}));
  RecordedLoads().AnswerAllHeld();
  Engine::Load(std::string("S2"), std::nullopt, [&] { ++readyNew; });
  RecordedLoads().AnswerAllHeld();
  EXPECT_EQ(readyNew, 1);
  EXPECT_TRUE(Engine::CurrentAnimator()->HasEvent("c"));
  auto installed = Engine::CurrentAnimator();
  oldCompletion();  // the cancelled one finishes late: released, called back, not installed
  EXPECT_EQ(readyOld, 1);
  // Comparing the pointer also catches a late completion that rebuilds the timeline, which looking
  // for event c alone might not.
  EXPECT_EQ(Engine::CurrentAnimator(), installed);
  EXPECT_FALSE(Engine::CurrentAnimator()->HasEvent("a"));
}

TEST_F(EngineTest, NonFiniteStartTimesSaturate) {
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  Engine::RegisterModule(m);
  const float inf = std::numeric_limits<float>::infinity();
  // Converting a float outside the int32 range is undefined in C++, so times must be clamped
  // first. Infinity ends up at INT32_MAX, which becomes the segment's end, and 3e38 is finite but
  // also far too large. The NaN command must still get its entry.
  Engine::SetChapter(MakeChapter("ch", {{"S1", {TextCmd("a", NAN, "nan"), TextCmd("b", inf, "inf"),
                                                TextCmd("c", -inf, "neg"), Cmd<UI::HideText>("d", 3e38f)}}}));
  Engine::StartAtStateOrCommand(std::nullopt);
  Frames(4, 0.1f);
  auto t = Engine::CurrentAnimator();
  EXPECT_TRUE(t->HasEvent("a"));
  EXPECT_TRUE(t->HasEvent("d"));
  EXPECT_FALSE(t->HasEvent("c"));  // before the segment start: dropped
  EXPECT_EQ(t->Segments()[0]->end, INT32_MAX);
}

// A jump fires from inside the timeline's advance and may start the next state right there. With
// two states jumping to each other at time 0, unlimited nesting would exhaust the stack, so the
// engine has to cap the work per frame and carry on in the next one.
TEST_F(EngineTest, ScriptLoopsDoNotOverflowTheStack) {
  ::Scenara::Runtime::ScopedConsoleLog quiet(false);
  Trace trace;
  auto m = Make<FakeModuleN<1>>("m", &trace);
  Engine::RegisterModule(m);
  // Two states that jump to each other at once, and a state whose two jumps target each other.
  Engine::SetChapter(MakeChapter("ch", {{"S1", {JumpCmd("j1", 0.0f, "S2")}},
                                        {"S2", {JumpCmd("j2", 0.0f, "S1")}},
                                        {"S3", {JumpCmd("a", 0.0f, "b"), JumpCmd("b", 0.5f, "a")}}}));
  Engine::StartAtStateOrCommand(std::nullopt);
  Frames(5);
  // The loop keeps going, a bounded number of states per frame, and the engine stays usable.
  const size_t jumps = trace.size();
  EXPECT_GT(jumps, 4u);
  Frames(1);
  // The trace must grow, proving the loop is still alive, but by fewer than 200 entries in one
  // frame.
  EXPECT_GT(trace.size(), jumps);
  EXPECT_LT(trace.size() - jumps, 200u);

  // Here the loop stays inside one state: a jumps to b, and b jumps back to a. Reset must still
  // work afterwards.
  Engine::Load(std::string("S3"), std::nullopt);
  Frames(20);
  Engine::Reset();
  EXPECT_EQ(Engine::CurrentChapter(), nullptr);
}

TEST_F(EngineTest, RenderCommandsToTextureGivesNoTexture) {
  // Without this flag the test would pass even if the callback never ran, since the check on the
  // texture sits inside it.
  bool called = false;
  Engine::RenderCommandsToTexture(64, 64, {}, 0.0f, [&](auto texture) {
    called = true;
    EXPECT_EQ(texture, nullptr);
  });
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace Scenara::Player
