// Scroll rects driven by input scripts (drag, inertia, elasticity, wheel, scrollbar), their
// clipping by rect and stencil masks on the device, and the recycling list.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiTestSupport.h"

namespace Scenara::Runtime::UI {
namespace {

using namespace Testing;

// A 200 x 200 scroll view at (100, 100) whose content is 1000 high.
struct ScrollScene : UiScene {
  std::shared_ptr<ScrollRect> scroll;
  RectTransform* content = nullptr;
  explicit ScrollScene(bool stencil = false) : UiScene(540, 960) {
    scroll = CreateScrollView(Root(), "Scroll", {200, 200}, 12, stencil);
    Place(*scroll->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {100, 100}, {200, 200});
    content = scroll->Content()->GetRectTransform();
    content->SetSizeDelta({0, 1000});
  }
  float Y() const { return content->AnchoredPosition().y; }
};

TEST(ScrollRectTest, DragScrollsAndInertiaSettles) {
  ScrollScene s;
  s.Step();
  EXPECT_NEAR(s.scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);  // at the top
  int reports = 0;
  s.scroll->OnValueChanged().AddListener([&](Vector2) { ++reports; });
  s.script.Add(Pointer(2, InputEvent::Kind::PointerDown, {200, 120}));
  for (int f = 3; f <= 6; ++f) s.script.Add(Pointer(f, InputEvent::Kind::PointerMove, {200, 120.0f + 25.0f * (f - 2)}));
  s.script.Add(Pointer(7, InputEvent::Kind::PointerUp, {200, 220}));
  s.Steps(7);
  const float released = s.Y();
  // The content follows the pointer from where the drag began (past the threshold), then one
  // frame of inertia.
  EXPECT_GT(released, 75);
  EXPECT_LT(released, 125);
  EXPECT_GT(s.scroll->Velocity().y, 0);
  s.Steps(5);
  EXPECT_GT(s.Y(), released) << "inertia carries it on";
  s.Steps(150);
  EXPECT_EQ(s.scroll->Velocity().y, 0);
  const float settled = s.Y();
  s.Steps(5);
  EXPECT_EQ(s.Y(), settled);
  EXPECT_GE(settled, 0);
  EXPECT_LE(settled, 800);
  EXPECT_GT(reports, 2);
  EXPECT_LT(s.scroll->VerticalNormalizedPosition(), 1.0f);
}

TEST(ScrollRectTest, ElasticPullsBackAndClampedStops) {
  struct Case {
    MovementType movement;
    float during;  // content position while dragged 100 px past the top
  } cases[] = {{MovementType::Elastic, -1}, {MovementType::Clamped, 0}};
  for (const auto& c : cases) {
    ScrollScene s;
    s.scroll->SetMovementType(c.movement);
    s.Step();
    s.script.Add(Pointer(2, InputEvent::Kind::PointerDown, {200, 250}));
    s.script.Add(Pointer(3, InputEvent::Kind::PointerMove, {200, 200}));
    s.script.Add(Pointer(4, InputEvent::Kind::PointerMove, {200, 150}));
    s.Steps(4);
    if (c.during < 0) {
      EXPECT_LT(s.Y(), 0) << "stretched past the top";
      EXPECT_GT(s.Y(), -90) << "less than the pointer moved";
    } else {
      EXPECT_EQ(s.Y(), 0);
    }
    s.script.Add(Pointer(6, InputEvent::Kind::PointerUp, {200, 150}));
    s.Steps(60);
    EXPECT_FALSE(s.scroll->IsDragging());
    EXPECT_NEAR(s.Y(), 0, 0.01f);
  }
}

TEST(ScrollRectTest, NormalisedPositionWheelAndScrollbar) {
  ScrollScene s;
  s.Step();
  s.scroll->SetVerticalNormalizedPosition(0);  // the bottom: 800 down
  EXPECT_NEAR(s.Y(), 800, 0.01f);
  s.scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(s.Y(), 600, 0.01f);
  s.Step();
  auto bar = s.scroll->GetObject()->FindChild("Scrollbar")->GetComponent<Scrollbar>();
  EXPECT_NEAR(bar->Value(), 0.25f, 1e-3f);
  EXPECT_NEAR(bar->Size(), 0.2f, 1e-3f);
  bar->SetValue(1);
  EXPECT_NEAR(s.Y(), 0, 0.01f);
  // Two wheel steps towards the user move the content up by two steps.
  InputEvent wheel = Pointer(3, InputEvent::Kind::PointerMove, {150, 150});
  s.script.Add(wheel);
  InputEvent e;
  e.frame = 3;
  e.kind = InputEvent::Kind::Scroll;
  e.amount = -2;
  s.script.Add(e);
  s.Steps(3);
  EXPECT_NEAR(s.Y(), 2 * s.scroll->ScrollSensitivity(), 0.5f);
}

TEST(ScrollRectTest, ButtonInAScrolledListClicksOnlyWithoutADrag) {
  ScrollScene s;
  auto button = CreateButton(*s.scroll->Content(), "Item", "item", {150, 50});
  Place(*button->GetObject()->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -10}, {150, 50});
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  s.script.Tap(2, {190, 265});
  s.script.Add(Pointer(5, InputEvent::Kind::PointerDown, {190, 265}));
  s.script.Add(Pointer(6, InputEvent::Kind::PointerMove, {190, 290}));
  s.script.Add(Pointer(7, InputEvent::Kind::PointerMove, {190, 320}));
  s.script.Add(Pointer(8, InputEvent::Kind::PointerUp, {190, 320}));
  s.Steps(9);
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(s.Y(), 10);
}

// Content: a band of red wider and taller than the viewport.
void FillBand(ScrollScene& s) {
  auto band = Box(*s.scroll->Content(), "Band", -100, -600, 400, 600, Color::Red());
  band->GetObject()->GetRectTransform()->SetAnchors({0, 1}, {0, 1});
  band->SetRaycastTarget(false);
}

TEST(MaskTest, ScrollRectClippedByARectMask) {
  SCENARA_REQUIRE_GL();
  ScrollScene s;
  s.scroll->GetObject()->GetComponent<Image>()->SetColor(Color::Clear());
  FillBand(s);
  s.Step();
  s.Render(*device);
  // Viewport: x 100..288 (the scrollbar takes 12), y 100..300.
  EXPECT_TRUE(Near(device->ReadPixel(150, 200), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(102, 102), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(286, 298), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(97, 200), kBlack));
  EXPECT_TRUE(Near(device->ReadPixel(150, 303), kBlack));
  EXPECT_TRUE(Near(device->ReadPixel(150, 96), kBlack));
  // Scrolled, still clipped; a band scrolled entirely out is not drawn at all.
  s.scroll->SetVerticalNormalizedPosition(0);
  s.Step();
  s.Render(*device);
  EXPECT_TRUE(Near(device->ReadPixel(150, 303), kBlack));
  EXPECT_TRUE(Near(device->ReadPixel(150, 200), kBlack));  // the band ended 600 down
}

TEST(MaskTest, ScrollRectClippedByAStencilMaskFollowsItsShape) {
  SCENARA_REQUIRE_GL();
  ScrollScene s(true);
  s.scroll->GetObject()->GetComponent<Image>()->SetColor(Color::Clear());
  FillBand(s);
  // Turn the viewport by 45 degrees: a diamond only the stencil can clip to.
  auto viewport = s.scroll->Viewport();
  viewport->GetTransform().SetLocalRotationZ(45);
  s.Step();
  s.Render(*device);
  Vector3 corners[4];
  viewport->GetRectTransform()->GetWorldCorners(corners);
  // The centre of the viewport in screen pixels: the middle of the first and third corners.
  Vector2 centre;
  ASSERT_TRUE(s.canvas->CanvasToScreen(
      s.canvas->CanvasPlacement(*viewport).Apply(viewport->GetRectTransform()->Rect().Center()), centre));
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  EXPECT_TRUE(Near(device->ReadPixel(cx, cy), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(cx + 120, cy), kRed)) << "a tip of the diamond";
  EXPECT_TRUE(Near(device->ReadPixel(cx + 90, cy + 90), kBlack)) << "a corner of the box around it";
  EXPECT_TRUE(Near(device->ReadPixel(cx - 90, cy - 90), kBlack));
  // The pointer is clipped the same way.
  auto& events = EventSystem::Of(s.world);
  s.scroll->GetObject()->GetComponent<Image>()->SetRaycastTarget(false);
  s.scroll->Content()->FindChild("Band")->GetComponent<Image>()->SetRaycastTarget(true);
  s.Step();
  EXPECT_NE(events.Raycast({static_cast<float>(cx), static_cast<float>(cy)}), nullptr);
  EXPECT_EQ(events.Raycast({static_cast<float>(cx + 90), static_cast<float>(cy + 90)}), nullptr);
}

TEST(RecyclingListTest, TenThousandRowsKeepAFewObjectsAndFillByIndex) {
  UiScene s(540, 960);
  auto list = CreateRecyclingList(s.Root(), "List", {300, 400}, 40);
  Place(*list->GetObject()->GetRectTransform(), {0, 0}, {0, 0}, {50, 50}, {300, 400});
  std::vector<int> filled;
  list->SetFillRow([&](Object& row, int index) {
    filled.push_back(index);
    row.FindChild("Text")->GetComponent<Text>()->SetText("Row " + std::to_string(index));
  });
  list->SetRowCount(10000);
  s.Step();
  const int visible = 400 / 40;
  EXPECT_LE(list->LiveRowCount(), visible + 2);
  EXPECT_EQ(filled.front(), 0);
  ASSERT_NE(list->RowAt(0), nullptr);
  EXPECT_EQ(list->RowAt(0)->FindChild("Text")->GetComponent<Text>()->GetText(), "Row 0");
  auto scroll = list->GetObject()->GetComponent<ScrollRect>();
  auto content = scroll->Content();
  EXPECT_NEAR(content->GetRectTransform()->Size().y, 400000, 0.5f);

  // Scroll through the list in steps; the pool never grows and every row in sight shows its index.
  std::set<const Object*> objects;
  for (int step = 0; step < 40; ++step) {
    scroll->SetVerticalNormalizedPosition(1.0f - step / 39.0f);
    s.Step();
    EXPECT_LE(list->LiveRowCount(), visible + 2);
    const float top = content->GetRectTransform()->AnchoredPosition().y;
    const int firstInSight = static_cast<int>(top / 40);
    for (int i = firstInSight; i < std::min(10000, firstInSight + visible); ++i) {
      Object* row = list->RowAt(i);
      ASSERT_NE(row, nullptr) << i;
      EXPECT_EQ(row->FindChild("Text")->GetComponent<Text>()->GetText(), "Row " + std::to_string(i));
      objects.insert(row);
    }
  }
  EXPECT_LE(objects.size(), static_cast<size_t>(visible + 2));
  EXPECT_LE(content->ChildCount(), static_cast<size_t>(visible + 2 + 1));  // the pool and the template
  list->ScrollToRow(9999);
  EXPECT_NE(list->RowAt(9999), nullptr);
  // Fewer rows than fit: one object per row.
  list->SetRowCount(3);
  s.Step();
  EXPECT_EQ(list->LiveRowCount(), 3);
  s.Step();  // destroyed rows go at the end of the frame
  EXPECT_EQ(content->ChildCount(), 4u);
}

}  // namespace
}  // namespace Scenara::Runtime::UI
