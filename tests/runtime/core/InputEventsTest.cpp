// The per-frame event queue beside the snapshot, fed by scripted (headless) input, and the one
// seam through which the UI answers whether a pointer is over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Component.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"

using namespace Scenara::Runtime;

namespace {

using Type = FrameInputEvent::Type;

// Turns an event into one comparable string. Of a position only x takes part, cut to an integer,
// so scripted positions must differ in x to be told apart.
std::string Describe(const FrameInputEvent& e) {
  switch (e.type) {
    case Type::PointerDown: return "down " + std::to_string(e.pointerId) + " " + std::to_string(int(e.position.x));
    case Type::PointerMove: return "move " + std::to_string(e.pointerId) + " " + std::to_string(int(e.position.x));
    case Type::PointerUp:
      return std::string(e.canceled ? "cancel " : "up ") + std::to_string(e.pointerId) + " " + std::to_string(int(e.position.x));
    case Type::KeyDown: return "key down " + std::to_string(int(e.key));
    case Type::KeyUp: return "key up " + std::to_string(int(e.key));
    case Type::Text: return "text " + e.text;
    case Type::Scroll: return "scroll " + std::to_string(int(e.scroll)) + " at " + std::to_string(int(e.position.x));
  }
  // Reached only by a type value that none of the cases above names, since each case returns.
  return "?";
}

struct EventLog : Component {
  std::vector<std::vector<std::string>> frames;
  void Update() override {
    std::vector<std::string> now;
    for (const auto& e : Input::Events()) now.push_back(Describe(e));
    // A frame without events adds an empty list, so the index into frames stays in step with the
    // updates; the fifth expected entry is such a frame.
    frames.push_back(now);
  }
};

InputEvent Scripted(int64_t frame, InputEvent::Kind kind, Vector2 position = {}, int64_t finger = 0) {
  InputEvent e;
  e.frame = frame;
  e.kind = kind;
  e.position = position;
  e.finger = finger;
  return e;
}

TEST(InputEventsTest, ScriptedInputArrivesAsOrderedEventsPerPointerBesideTheSnapshot) {
  using K = InputEvent::Kind;
  auto host = std::make_unique<HeadlessHost>();
  InputScript& script = host->Script();
  // The tap spans two frames: its press arrives in frame 1 and its release in frame 2, both under
  // pointer id -1, while touches carry their finger number.
  script.Tap(1, {10, 10});
  script.Add(Scripted(1, K::TouchDown, {100, 5}, 7));
  script.Add(Scripted(2, K::TouchMove, {120, 5}, 7));
  // Second move of finger 7 in the same frame: the two must not be merged, so both 120 and 130 are
  // expected.
  script.Add(Scripted(2, K::TouchMove, {130, 5}, 7));
  script.Add(Scripted(2, K::TouchDown, {300, 5}, 8));
  script.Add(Scripted(2, K::PointerMove, {40, 40}));
  script.Add(Scripted(3, K::TouchUp, {130, 5}, 7));
  // No position is given here, yet the event is expected at x 40, where the pointer move of frame
  // 2 left the pointer.
  InputEvent scroll = Scripted(3, K::Scroll);
  scroll.amount = -2;
  script.Add(scroll);
  script.KeyTap(3, Key::Escape).Text(3, "hé");
  Application app(std::move(host));
  // Comes after the application because Object::Create throws while no world exists.
  auto log = Object::Create("log")->AddComponent<EventLog>();
  app.RunFrames(5);
  const std::vector<std::vector<std::string>> expected = {
      {"down -1 10", "down 7 100"},
      {"up -1 10", "move 7 120", "move 7 130", "down 8 300", "move -1 40"},
      {"up 7 130", "scroll -2 at 40", "key down 1", "text hé"},
      {"key up 1"},
      {},
  };
  EXPECT_EQ(log->frames, expected);
}

TEST(InputEventsTest, TheCollectorKeepsMovesOfOneFingerInOrderAndBoundsTheQueue) {
  InputCollector input;
  input.BeginFrame();
  input.TouchDown(3, {0, 0});
  // With the press before and the release after, 3002 events are offered in one frame, more than
  // the queue takes.
  for (int i = 0; i < 3000; ++i) input.TouchMove(3, {float(i), 0});
  input.TouchUp(3, {1, 1}, true);
  const InputSnapshot& s = input.Snapshot();
  ASSERT_EQ(s.events.size(), InputSnapshot::kMaxEventsPerFrame);
  EXPECT_EQ(s.events[0].type, Type::PointerDown);
  EXPECT_EQ(s.events[1].position.x, 0.0f);
  // Index 0 is the press and index k holds the move to k - 1, so the last slot holds the move to
  // the maximum minus 2. The earliest events are kept and the release is among those dropped.
  EXPECT_EQ(s.events.back().position.x, float(InputSnapshot::kMaxEventsPerFrame - 2));
  // The snapshot still follows every event, the dropped ones too.
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Canceled);
  input.BeginFrame();
  EXPECT_TRUE(input.Snapshot().events.empty());
}

TEST(InputEventsTest, ThePointerOverUiQueryBelongsToItsWorld) {
  World first;
  InputSnapshot snap;
  snap.pointerPosition = {50, 50};
  snap.touches.push_back({4, TouchPhase::Began, {500, 500}, {}});
  snap.overUi = true;
  first.SetInput(snap);
  EXPECT_TRUE(Input::IsPointerOverUi());  // no query: the snapshot's flag answers
  Input::SetPointerOverUiQuery([](Vector2 p) { return p.x < 100; });
  EXPECT_TRUE(Input::IsPointerOverUi());
  // Finger 4 is at x 500, so the query says no although the snapshot's flag is still set.
  EXPECT_FALSE(Input::IsPointerOverUi(4));
  EXPECT_FALSE(Input::IsPointerOverUi(9));  // no such finger
  {
    World second;  // current now; its UI is not the first world's
    second.SetInput(snap);
    EXPECT_TRUE(Input::IsPointerOverUi(4));  // the flag again
    second.SetPointerOverUiQuery([](Vector2) { return false; });
    EXPECT_FALSE(Input::IsPointerOverUi());
  }
  // The first world is current again and still has its query: the flag alone would answer true for
  // finger 4 below.
  EXPECT_TRUE(Input::IsPointerOverUi());
  EXPECT_FALSE(Input::IsPointerOverUi(4));
}

}  // namespace
