// Pointer routing by input script: raycast targets, bubbling, clicks, drags and the over-UI flag,
// and the change rules of the value widgets.
#include <gtest/gtest.h>

#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/UiTestSupport.h"

namespace Scenara::Runtime::UI {
namespace {

using namespace Testing;

// A 200 x 100 button at (100, 100) on a 540 x 960 screen.
struct ButtonScene : UiScene {
  std::shared_ptr<Button> button;
  int clicks = 0;
  ButtonScene() : UiScene(540, 960) {
    button = CreateButton(Root(), "Button", "OK", {200, 100});
    Place(*button->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {100, 100}, {200, 100});
    button->OnClick().AddListener([this] { ++clicks; });
  }
};

TEST(EventTest, ClickReachesTheButtonUnlessARaycastTargetCoversIt) {
  struct Case {
    const char* name;
    bool overlayIsTarget;
    int clicks;
  } cases[] = {{"transparent overlay that is no raycast target", false, 1}, {"overlay that is a raycast target", true, 0}};
  for (const auto& c : cases) {
    ButtonScene s;
    auto overlay = Box(s.Root(), "Overlay", 0, 0, 540, 960, Color::Clear());
    overlay->SetRaycastTarget(c.overlayIsTarget);
    s.script.Tap(2, {150, 150});
    s.Steps(4);
    EXPECT_EQ(s.clicks, c.clicks) << c.name;
  }
}

TEST(EventTest, ClickBubblesFromTheLabelAndNeedsTheReleaseOverTheButton) {
  ButtonScene s;
  // The label is a raycast target too: the click bubbles up to the button.
  auto label = s.button->GetObject()->FindChild("Text")->GetComponent<Graphic>();
  label->SetRaycastTarget(true);
  s.script.Tap(2, {200, 150});
  // Pressed on the button, released outside: no click.
  s.script.Add(Pointer(5, InputEvent::Kind::PointerDown, {150, 150}));
  s.script.Add(Pointer(6, InputEvent::Kind::PointerMove, {152, 152}));
  s.script.Add(Pointer(7, InputEvent::Kind::PointerUp, {450, 600}));
  s.Steps(8);
  EXPECT_EQ(s.clicks, 1);
  // Not interactable: nothing.
  s.button->SetInteractable(false);
  s.script.Tap(10, {150, 150});
  s.Steps(4);
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.button->State(), SelectionState::Disabled);
}

TEST(EventTest, PointerOverUiIsTrueExactlyOverUi) {
  ButtonScene s;
  auto passThrough = Box(s.Root(), "Hint", 300, 300, 100, 100, Color::Clear());
  passThrough->SetRaycastTarget(false);
  s.Step();
  struct Probe {
    Vector2 at;
    bool over;
  } probes[] = {{{100, 100}, true}, {{299, 199}, true}, {{150, 150}, true},
                {{99, 150}, false}, {{301, 150}, false}, {{350, 350}, false}, {{10, 900}, false}};
  for (const auto& p : probes) EXPECT_EQ(EventSystem::Of(s.world).IsPointerOverUi(p.at), p.over) << p.at.x << "," << p.at.y;
  // The input snapshot's seam answers the same for the primary pointer.
  s.script.Add(Pointer(2, InputEvent::Kind::PointerMove, {150, 150}));
  s.Step();
  EXPECT_TRUE(Input::IsPointerOverUi());
  s.script.Add(Pointer(3, InputEvent::Kind::PointerMove, {450, 700}));
  s.Step();
  EXPECT_FALSE(Input::IsPointerOverUi());
  // A hidden canvas takes nothing.
  s.canvas->GetObject()->SetActive(false);
  EXPECT_FALSE(EventSystem::Of(s.world).IsPointerOverUi({150, 150}));
}

TEST(EventTest, PointerDownObserversSeeEveryPressAfterItsHandlers) {
  ButtonScene s;
  struct Seen {
    Vector2 at;
    bool hitButton;
    double clickTime;
  };
  std::vector<Seen> seen;
  const int id = EventSystem::Of(s.world).AddPointerDownObserver([&](const PointerEventData& e) {
    const bool onButton = e.hitObject && (e.hitObject == s.button->GetObject() ||
                                          e.hitObject->ParentRaw() == s.button->GetObject());
    seen.push_back({e.position, onButton, e.clickTime});
  });
  s.script.Tap(2, {150, 150});  // on the button
  s.script.Tap(5, {400, 700});  // beside the UI
  s.Steps(7);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].at, Vector2(150, 150));
  EXPECT_TRUE(seen[0].hitButton);
  EXPECT_FALSE(seen[1].hitButton);
  EXPECT_LT(seen[0].clickTime, seen[1].clickTime);  // each press has its own time
  EXPECT_EQ(s.clicks, 1);                           // the button still took its click
  EventSystem::Of(s.world).RemovePointerDownObserver(id);
  s.script.Tap(9, {150, 150});
  s.Steps(3);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ToggleTest, ChangesReportOnlyRealChangesAndGroupsKeepOneOn) {
  UiScene s(540, 960);
  auto a = CreateToggle(s.Root(), "A", "a");
  auto b = CreateToggle(s.Root(), "B", "b");
  std::vector<std::string> log;
  a->OnValueChanged().AddListener([&](bool on) { log.push_back(std::string("a") + (on ? "1" : "0")); });
  b->OnValueChanged().AddListener([&](bool on) { log.push_back(std::string("b") + (on ? "1" : "0")); });
  a->SetIsOn(false);  // already off
  EXPECT_TRUE(log.empty());
  a->SetIsOn(true);
  a->SetIsOn(true);
  EXPECT_EQ(log, std::vector<std::string>{"a1"});
  EXPECT_TRUE(a->CheckGraphic()->IsEnabled());
  a->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(a->CheckGraphic()->IsEnabled());
  EXPECT_EQ(log.size(), 1u);

  auto groupObject = CreateUiObject("Group", &s.Root());
  auto group = groupObject->AddComponent<ToggleGroup>();
  a->SetGroup(group);
  b->SetGroup(group);
  log.clear();
  a->SetIsOn(true);
  b->SetIsOn(true);  // turns a off
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a0", "b1"}));  // the others go off first
  b->SetIsOn(false);  // the last one on stays on
  EXPECT_TRUE(b->IsOn());
  group->SetAllowSwitchOff(true);
  b->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST(SliderTest, DraggedTo30PercentReportsOneChange) {
  UiScene s(540, 960);
  auto slider = CreateSlider(s.Root(), "Slider", {200, 40});
  Place(*slider->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {100, 100}, {200, 40});
  std::vector<float> changes;
  slider->OnValueChanged().AddListener([&](float v) { changes.push_back(v); });
  s.Step();
  // Press on the handle (at 0), drag to 30% of the track, release.
  s.script.Add(Pointer(2, InputEvent::Kind::PointerDown, {100, 120}));
  s.script.Add(Pointer(3, InputEvent::Kind::PointerMove, {160, 120}));
  s.script.Add(Pointer(4, InputEvent::Kind::PointerUp, {160, 120}));
  s.Steps(5);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0], 0.3f, 1e-4f);
  // Setting the same value, or one the range clamps to the same, reports nothing.
  slider->SetValue(0.3f);
  EXPECT_EQ(changes.size(), 1u);
  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  changes.clear();
  slider->SetValue(4.2f);
  slider->SetValue(3.8f);  // rounds to 4 again
  EXPECT_EQ(changes, std::vector<float>{4.0f});
  // A press on the track (not the handle) jumps there.
  s.script.Add(Pointer(7, InputEvent::Kind::PointerDown, {280, 120}));
  s.script.Add(Pointer(8, InputEvent::Kind::PointerUp, {280, 120}));
  s.Steps(4);
  EXPECT_EQ(slider->Value(), 9.0f);
}

}  // namespace
}  // namespace Scenara::Runtime::UI
