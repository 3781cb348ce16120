// The widget page that `scenara run --ui` shows, driven by an input script.
#include <gtest/gtest.h>

#include "runtime/ui/EventSystem.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiTestSupport.h"
#include "runtime/ui/WidgetGallery.h"

namespace Scenara::Runtime::UI {
namespace {

using namespace Testing;

// Takes the middle of the object's own rect through its canvas placement into canvas space, and
// from there to screen pixels. Taps aimed this way hit a widget wherever the layout has put it, so
// a frame must have been stepped first.
Vector2 ScreenCentre(Canvas& canvas, const Object& o) {
  Vector2 at;
  canvas.CanvasToScreen(canvas.CanvasPlacement(o).Apply(o.GetRectTransform()->Rect().Center()), at);
  return at;
}

TEST(WidgetGalleryTest, EveryWidgetAnswersThePointer) {
  UiScene s(540, 960);
  WidgetGallery g = BuildWidgetGallery(s.world);
  // Two frames lay the page out before positions are read. Script frames count from the scene's
  // start, so the taps below begin at frame 3.
  s.Steps(2);
  Object& root = *g.canvas->GetObject();
  for (const char* path : {"Page/Buttons/Primary", "Page/Toggles/Small", "Page/Slider row/Volume", "Page/Pickers/Language",
                           "Page/Pickers/Name", "Page/Images/Panel", "Page/Scrolls/Rect masked", "Page/Scrolls/Stencil masked",
                           "Page/Scrolls/List"})
    ASSERT_NE(root.FindChild(path), nullptr) << path;

  const Vector2 button = ScreenCentre(*g.canvas, *root.FindChild("Page/Buttons/Primary"));
  EXPECT_TRUE(EventSystem::Of(s.world).IsPointerOverUi(button));
  s.script.Tap(3, button);
  s.script.Tap(6, ScreenCentre(*g.canvas, *root.FindChild("Page/Toggles/Small")));
  s.Steps(7);
  // Both taps have run by now, and the status holds the text of the later one, the toggle's.
  EXPECT_EQ(*g.status, "size Small");
  EXPECT_EQ(root.FindChild("Page/Status")->GetComponent<Text>()->GetText(), "Status: size Small");
  EXPECT_FALSE(root.FindChild("Page/Toggles/Medium")->GetComponent<Toggle>()->IsOn());
  // The disabled button does nothing.
  s.script.Tap(9, ScreenCentre(*g.canvas, *root.FindChild("Page/Buttons/Disabled")));
  s.Steps(3);
  EXPECT_EQ(*g.status, "size Small");
  // The list keeps a handful of rows for its 10,000.
  auto list = root.FindChild("Page/Scrolls/List")->GetComponent<RecyclingList>();
  EXPECT_EQ(list->RowCount(), 10000);
  // Integer division makes 250 / 28 equal 8, so at most 11 rows may be live.
  EXPECT_LE(list->LiveRowCount(), 250 / 28 + 3);
}

}  // namespace
}  // namespace Scenara::Runtime::UI
