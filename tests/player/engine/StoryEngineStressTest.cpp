// Seeded random play: timelines and a chapter whose callbacks jump, reset, skip, change spans and
// drop what is running, from inside the advance. Run under the sanitizers, this catches lifetime
// and re-entrancy faults; the checks are the invariants that must hold afterwards.
#include <gtest/gtest.h>

#include <random>

#include "player/engine/Engine.h"
#include "player/engine/EngineTestSupport.h"

namespace Scenara::Player {
namespace {

using namespace Testing;

// The holder is the sole lasting owner of the timeline, and a callback may drop it in the middle
// of an update. Each seed builds one to four segments and plays at most 80 frames.
TEST(StoryEngineStressTest, TimelineSurvivesCallbacksThatJumpResetAndDrop) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, so n must be positive. The generator is seeded from the traced number,
    // which lets a failing run be repeated.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    auto holder = std::make_shared<TimelineAnimator>();
    // Callbacks live inside the timeline, so a strong pointer in them would form a cycle and
    // dropping the holder would free nothing.
    std::weak_ptr<TimelineAnimator> weak = holder;
    const int segments = 1 + pick(4);
    int ids = 0;
    for (int s = 0; s < segments; ++s) {
      if (s > 0) holder->AddSegment();
      const int entries = pick(8);
      for (int e = 0; e < entries; ++e) {
        // Segment s gets start times from 2s to 2s + 1.99, in random order: s = 1 with a draw of
        // 50 gives 2.5.
        const float at = static_cast<float>(s) * 2.0f + static_cast<float>(pick(200)) * 0.01f;
        const std::string id = "e" + std::to_string(ids++);
        const int action = pick(10);
        // The action is copied because it is local to this iteration. The counter is shared by
        // reference, so at run time it holds the total number of ids.
        auto callback = [&, action](float) {
          auto t = weak.lock();
          if (!t) return;
          switch (action) {
            // The range reaches two past the last id: with five entries, e5 and e6 are unknown
            // targets.
            case 0: t->JumpImpl("e" + std::to_string(pick(ids + 2)), pick(2) == 0); break;
            case 1: if (pick(4) == 0) t->Reset(); break;
            case 2: t->SkipToEnd(); break;
            case 3: t->SetSpan(static_cast<float>(pick(4)), static_cast<float>(pick(6)), pick(2) == 0); break;
            case 4: if (pick(6) == 0) holder.reset(); break;
            case 5: t->JumpImpl(std::nullopt, pick(2) == 0); break;
            default: break;
          }
        };
        if (pick(3) == 0) {
          holder->AddLerp(id, at, static_cast<float>(pick(100)) * 0.01f, static_cast<EaseType>(pick(25)), callback,
                          pick(3));
        } else {
          holder->AddEvent(id, at, callback);
        }
      }
    }
    for (int frame = 0; frame < 80; ++frame) {
      // This lock keeps the timeline alive for the whole frame, even if a callback resets the
      // holder. The loss shows at the next lock, which ends the run.
      auto t = weak.lock();
      if (!t) break;
      if (pick(10) == 0) t->JumpImpl("e" + std::to_string(pick(ids + 1)), pick(2) == 0);
      // Steps run from 0 to 0.39, so frames in which no time passes are covered too.
      t->TimelineUpdate(static_cast<float>(pick(40)) * 0.01f);
      EXPECT_FALSE(t->InJump());
      EXPECT_GE(t->CurrentSegment(), 0);
      EXPECT_LT(static_cast<size_t>(t->CurrentSegment()), t->Segments().size());
    }
    // Destroys the timeline while the locals its callbacks refer to still exist.
    holder.reset();
  }
}

// A module whose events jump to random states and commands, reset, load, pause and toggle the
// engine while the timeline advances.
class ChaosModule : public FakeModule {
 public:
  // Generator and targets are borrowed from the test. The list must not be empty, since events
  // index into it.
  ChaosModule(Trace* trace, std::mt19937* rng_, std::vector<std::string>* targets_)
      : FakeModule("chaos", trace), rng(rng_), targets(targets_) {}
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& r) override {
    if (!std::dynamic_pointer_cast<UI::HideText>(command)) return FakeModule::Apply(timeline, command, r);
    // Drawn at Apply, so a state applied again may get other actions. Values 8 to 11 do nothing.
    const int action = Pick(12);
    timeline.AddEvent(command->id, command->startTime, [this, action](float) {
      const std::string& target = (*targets)[static_cast<size_t>(Pick(static_cast<int>(targets->size())))];
      switch (action) {
        case 0: Engine::JumpWhenIdle(target); break;
        case 1: Engine::JumpWhenIdle(target, false); break;
        case 2: if (Pick(8) == 0) Engine::Reset(); break;
        case 3: Engine::Load(std::nullopt, target); break;
        case 4: Engine::SetPaused(Pick(2) == 0); break;
        case 5: Engine::SkipToSegmentEnd(); break;
        case 6: Engine::SetSpan(0.0f, static_cast<float>(Pick(3)), Pick(2) == 0); break;
        case 7: Engine::GetVariables()["v" + std::to_string(Pick(3))] = target; break;
        default: break;
      }
    });
    if (Pick(4) == 0) timeline.AddSegment();
    return true;
  }
  // Raises n to at least 1, so a count of 0 gives 0 instead of a division by zero.
  int Pick(int n) { return static_cast<int>((*rng)() % static_cast<uint32_t>(std::max(n, 1))); }
  std::mt19937* rng;
  std::vector<std::string>* targets;
};

// Plays four states of six commands with the chaos module, whose draws come from the same
// generator as the test's own.
TEST(StoryEngineStressTest, ChapterSurvivesRandomJumpsResetsAndLoads) {
  for (uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    EngineFixture fixture;
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    // Keeps one unknown name among the jump targets and ensures the list is never empty.
    std::vector<std::string> targets{"missing"};
    std::vector<StateSpec> states;
    int ids = 0;
    for (int s = 0; s < 4; ++s) {
      StateSpec spec{"S" + std::to_string(s), {}};
      targets.push_back(*spec.id);
      for (int c = 0; c < 6; ++c) {
        const std::string id = "c" + std::to_string(ids++);
        targets.push_back(id);
        const float at = static_cast<float>(pick(300)) * 0.01f;
        switch (pick(4)) {
          case 0: spec.commands.push_back(TextCmd(id, at, id)); break;
          case 1: spec.commands.push_back(WaitCmd(id, at, "S" + std::to_string(pick(4)))); break;
          default: spec.commands.push_back(Cmd<UI::HideText>(id, at)); break;
        }
      }
      states.push_back(std::move(spec));
    }
    auto chaos = std::make_shared<ChaosModule>(nullptr, &rng, &targets);
    // Every third seed adds loads that stay pending until answered, so jumps and resets also
    // happen while resources are outstanding.
    if (seed % 3 == 0) chaos->uniqueAsync = true;
    auto second = std::make_shared<FakeModuleN<2>>("second", nullptr);
    Engine::RegisterModule(chaos);
    Engine::RegisterModule(second, false, -100);
    Engine::SetChapter(MakeChapter("ch", std::move(states)));
    Engine::StartAtStateOrCommand(std::nullopt);
    for (int frame = 0; frame < 120; ++frame) {
      if (pick(15) == 0) fixture.Tap(10, 10);
      if (pick(25) == 0) RecordedLoads().AnswerAllHeld();
      if (pick(40) == 0) {
        Engine::SetEnabled(false);
        Engine::SetEnabled(true);
      }
      // The chapter can be gone after a random reset. Waiting for a 1 in 30 draw lets some frames
      // run without one. The replacement has S0 but not S1 to S3, so many old targets become
      // unknown.
      if (pick(30) == 0 && !Engine::CurrentChapter()) {
        Engine::SetChapter(MakeChapter("ch2", {{"S0", {Cmd<UI::HideText>("x", 0.1f)}}}));
        Engine::StartAtStateOrCommand(std::nullopt);
      }
      fixture.Frames(1, static_cast<float>(pick(30)) * 0.01f);
      auto current = Engine::CurrentAnimator();
      // An animator must exist even without a chapter; the assert stops the test before the
      // pointer is used.
      ASSERT_NE(current, nullptr);
      EXPECT_FALSE(current->InJump());
    }
    // Completes pending loads while the engine is still alive, ahead of the fixture's teardown.
    RecordedLoads().AnswerAllHeld();
  }
}

}  // namespace
}  // namespace Scenara::Player
