// Plays a chapter of fake modules headless through preparation with asynchronous resources,
// a tap, a jump made from inside a timeline callback, Load at a saved command, Reset and
// disabling / enabling the engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/engine/Engine.h"
#include "player/engine/EngineTestSupport.h"
#include "player/engine/ExtraCommandModule.h"

namespace Scenara::Player {
namespace {

using namespace Testing;

class EnginePlaythroughTest : public ::testing::Test, public EngineFixture {};

std::shared_ptr<Chapter> StoryChapter() {
  return MakeChapter("ch", {
                               {"S1",
                                {TextCmd("a", 0.0f, "hello"), TextCmd("b", 0.5f, "world"), WaitCmd("w1", 1.0f, "S2"),
                                 TextCmd("after", 1.5f, "after")}},
                               {"S2", {TextCmd("c", 0.0f, "second"), JumpCmd("j", 0.5f, "S3"), TextCmd("never", 1.0f, "never")}},
                               {"S3", {TextCmd("d", 0.0f, "third"), WaitCmd("w3", 0.5f, std::nullopt)}},
                           });
}

Trace Take(Trace& trace) {
  Trace out;
  out.swap(trace);
  return out;
}

TEST_F(EnginePlaythroughTest, PlaysAChapterThroughJumpsLoadResetAndDisable) {
  Trace trace;
  auto flow = std::make_shared<FakeModuleN<1>>("flow", &trace);
  flow->resourcePaths = {"async/bg.png"};
  auto observer = std::make_shared<FakeModuleN<2>>("obs", &trace);
  observer->takeCommands = false;
  observer->onCollect = [](const CommandList& commands, IResourceCollector& collector) {
    if (commands.size() == 4) collector.Add<FakeResource>("async/s1.png");  // only S1 needs it
  };
  Engine::RegisterModule(flow);
  Engine::RegisterModule(observer, false, -100);  // goes first
  int ready = 0;

  Engine::SetChapter(StoryChapter(), [&] { ++ready; });
  RecordedLoads().AnswerAllHeld();  // the reset's empty preparation also collected the background
  Take(trace);
  Engine::StartAtStateOrCommand(std::nullopt, [&] { ++ready; });
  EXPECT_TRUE(Engine::IsPreparing());
  EXPECT_EQ(Take(trace), (Trace{"obs:stop", "flow:stop", "obs:collect:4", "flow:collect:4"}));
  Frames(2);  // nothing plays while loading
  EXPECT_EQ(Take(trace), Trace{});
  RecordedLoads().AnswerAllHeld();
  EXPECT_EQ(ready, 2);
  EXPECT_TRUE(Engine::IsRunning());
  EXPECT_EQ(Take(trace), (Trace{"flow:text:hello"}));
  Frames(2);  // frozen frames
  EXPECT_EQ(Engine::CurrentAnimator()->Time(), 0);
  Frames(11);  // 11 x 99 ms: past the wait at 999 ms; the segment ends there
  EXPECT_EQ(Take(trace), (Trace{"flow:text:world", "flow:wait"}));
  EXPECT_EQ(Engine::CurrentAnimator()->Time(), 999);

  // A tap ends the wait: S2 is prepared at once (the background carries over, already loaded),
  // and its jump event, fired from inside the advance, resets the running timeline and installs S3.
  std::weak_ptr<TimelineAnimator> s1 = Engine::CurrentAnimator();
  Tap(100, 100);
  Frames(1);
  EXPECT_EQ(Take(trace), (Trace{"obs:input:100,100", "flow:input:100,100", "obs:collect:3", "flow:collect:3",
                                "flow:text:second"}));
  EXPECT_TRUE(s1.expired());
  EXPECT_EQ(RecordedLoads().unloads, (std::vector<std::string>{"async/s1.png"}));  // bg carried over
  std::weak_ptr<TimelineAnimator> s2 = Engine::CurrentAnimator();
  Frames(2);   // frozen
  Frames(6);   // reaches the jump at 499 ms
  EXPECT_EQ(Take(trace), (Trace{"flow:jump:S3", "obs:collect:2", "flow:collect:2", "flow:text:third"}));
  EXPECT_TRUE(s2.expired());
  EXPECT_FALSE(Engine::CurrentAnimator()->HasEvent("never"));
  EXPECT_TRUE(Engine::CurrentAnimator()->HasEvent("w3"));

  // Load at a saved command of S2 (first segment: plays S2 from its start).
  Engine::Load(std::nullopt, std::string("c"), [&] { ++ready; });
  EXPECT_EQ(ready, 3);
  EXPECT_EQ(Take(trace), (Trace{"obs:stop", "flow:stop", "obs:collect:3", "flow:collect:3", "flow:text:second"}));
  EXPECT_TRUE(Engine::CurrentAnimator()->HasEvent("j"));

  // Reset: modules stop, the chapter and the variables go, resources of the state are released.
  Engine::GetVariables()["x"] = "1";
  Engine::Reset();
  EXPECT_EQ(Take(trace), (Trace{"obs:stop", "flow:stop", "obs:collect:0", "flow:collect:0"}));
  EXPECT_EQ(Engine::CurrentChapter(), nullptr);
  EXPECT_TRUE(Engine::GetVariables().empty());
  EXPECT_FALSE(Engine::IsRunning());
  Frames(3);
  EXPECT_EQ(Take(trace), Trace{});

  // Disable: modules deactivate, frames do nothing, a module destroyed meanwhile is dropped.
  Engine::SetEnabled(false);
  EXPECT_EQ(Take(trace), (Trace{"obs:inactive", "flow:inactive"}));
  const size_t updatesBefore = flow->dts.size();
  Frames(3);
  EXPECT_EQ(flow->dts.size(), updatesBefore);
  observer.reset();
  Engine::SetEnabled(true);
  EXPECT_EQ(Take(trace), (Trace{"flow:active"}));

  // And play again from a state id.
  Engine::SetChapter(StoryChapter());
  RecordedLoads().AnswerAllHeld();
  Take(trace);
  Engine::StartAtStateOrCommand(std::string("S3"));
  RecordedLoads().AnswerAllHeld();
  EXPECT_EQ(Take(trace), (Trace{"flow:stop", "flow:collect:2", "flow:text:third"}));
  Frames(10);
  EXPECT_EQ(Take(trace), (Trace{"flow:wait"}));
}

TEST_F(EnginePlaythroughTest, ExtraCommandModuleRunsOncePerStateAndIsReplaced) {
  Trace trace;
  int collected = 0;
  std::vector<std::string> applied;
  Engine::RegisterExtraCommand<UI::HideText>([&](UI::HideText&) { ++collected; },
                                             [&](UI::HideText& c) { applied.push_back(c.id.value_or("-")); });
  auto other = std::make_shared<FakeModuleN<1>>("other", &trace);
  Engine::RegisterModule(other);
  Engine::RegisterExtraCommand<UI::HideText>([&](UI::HideText&) { ++collected; },
                                             [&](UI::HideText& c) { applied.push_back(c.id.value_or("-")); });
  const auto modules = Engine::Modules();
  ASSERT_EQ(modules.size(), 2u);  // one extra module, now at the end
  EXPECT_NE(dynamic_cast<ExtraCommandModule<UI::HideText>*>(modules[1].get()), nullptr);

  // The jump at 0.1 s runs from inside the advance: the forward jump first finishes the segment
  // from the advance's start, so the events before it run a second time.
  Engine::SetChapter(MakeChapter("ch", {{"S1",
                                         {Cmd<UI::HideText>("h1", 0.1f), Cmd<UI::HideText>(std::nullopt, 0.1f),
                                          JumpCmd("j", 0.1f, "t2"), TextCmd("t2", 0.5f, "x")}}}));
  Engine::StartAtStateOrCommand(std::nullopt);
  EXPECT_EQ(collected, 2);  // HideText only (the others are other types)
  Frames(3);
  // h1 once (it has an id), the command without an id every time its event fires.
  EXPECT_EQ(applied, (std::vector<std::string>{"h1", "-", "-"}));
  EXPECT_EQ(Engine::CurrentAnimator()->CurrentSegment(), 1);
  // Prepared again, the state applies h1 again.
  Engine::Load(std::string("S1"), std::string("t2"));
  EXPECT_EQ(applied, (std::vector<std::string>{"h1", "-", "-", "h1", "-"}));
}

}  // namespace
}  // namespace Scenara::Player
