// Layout groups and fitters: exact rectangles, pixels at two canvas scales, and rebuilding only
// what changed.
#include <gtest/gtest.h>

#include "runtime/gfx/GfxTestDevice.h"
#include <functional>

#include "runtime/ui/Layout.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Tween.h"
#include "runtime/ui/UiTestSupport.h"

namespace Scenara::Runtime::UI {
namespace {

using namespace Testing;

// A 100 x 200 column at the canvas's lower left: padding left 10, right 20, top 30, bottom 40,
// spacing 5, children 20, 30 and 40 high (red, green, blue).
struct ColumnScene : UiScene {
  std::shared_ptr<VerticalLayoutGroup> group;
  std::vector<ObjectPtr> children;
  ColumnScene(int w, int h) : UiScene(w, h) {
    auto column = At(Root(), "Column", 0, 0, 100, 200);
    group = column->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 20, 30, 40});
    group->SetSpacing(5);
    // With forced expansion the 30 units left in the column would be shared out, and the children
    // would no longer be 20, 30 and 40 high.
    group->SetChildForceExpandHeight(false);
    const Color colors[] = {Color::Red(), Color::Green(), Color::Blue()};
    const float heights[] = {20, 30, 40};
    for (int i = 0; i < 3; ++i) {
      auto child = AddImage(*column, "Child", colors[i]);
      // Only the height is set here; the width comes from the column, 100 - 10 - 20 = 70.
      child->GetObject()->AddComponent<LayoutElement>()->SetPreferredHeight(heights[i]);
      children.push_back(child->GetObject()->shared_from_this());
    }
  }
  // A child's rect in canvas space.
  Rect CanvasRect(const Object& o) {
    // Rect() gives a LayoutRect in the object's own space, so it is copied field by field into the
    // Rect that MapRect takes.
    return canvas->CanvasPlacement(o).MapRect({o.GetRectTransform()->Rect().x, o.GetRectTransform()->Rect().y,
                                               o.GetRectTransform()->Rect().width, o.GetRectTransform()->Rect().height});
  }
};

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST(LayoutTest, ColumnWithPaddingAndSpacingGivesExactRects) {
  ColumnScene s(540, 960);
  s.Step();
  // Canvas space has its origin at the screen's centre: the column's lower left is (-270, -480).
  const float x0 = -270 + 10, top = -480 + 200 - 30;
  // y is the lower edge and grows upwards, so each child is placed down from top = -310. The three
  // lower edges are -330, -365 and -410.
  ExpectRect(s.CanvasRect(*s.children[0]), {x0, top - 20, 70, 20}, "first");
  ExpectRect(s.CanvasRect(*s.children[1]), {x0, top - 20 - 5 - 30, 70, 30}, "second");
  ExpectRect(s.CanvasRect(*s.children[2]), {x0, top - 20 - 5 - 30 - 5 - 40, 70, 40}, "third");
  // The sum is 170, which leaves 30 of the column's 200 unused below the last child.
  EXPECT_FLOAT_EQ(s.group->PreferredHeight(), 30 + 20 + 5 + 30 + 5 + 40 + 40);
  // Centred children sit in the middle of the space left over.
  s.group->SetChildAlignment(TextAnchor::MiddleCenter);
  s.Step();
  const float spare = 200 - s.group->PreferredHeight();
  // Half of the spare 30 goes above the children, so the first one's lower edge drops from -330 to
  // -345.
  ExpectRect(s.CanvasRect(*s.children[0]), {x0, top - spare / 2 - 20, 70, 20}, "centred");
}

TEST(LayoutTest, RebuildsOnlyWhatChanged) {
  ColumnScene s(540, 960);
  s.Steps(2);
  // The count is a running total for the world, so the checks compare differences. It is read
  // after two frames so that the first layout is already in it.
  const uint64_t before = LayoutRebuilder::RebuildCount(s.world);
  s.Steps(5);
  EXPECT_EQ(LayoutRebuilder::RebuildCount(s.world), before) << "nothing changed";
  // Hiding a child closes the gap; showing it opens it again.
  s.children[1]->SetActive(false);
  s.Step();
  EXPECT_EQ(LayoutRebuilder::RebuildCount(s.world), before + 1);
  const float x0 = -270 + 10, top = -480 + 200 - 30;
  // The third child moves up by the hidden one's height and one spacing, 30 + 5: from -410 to
  // -375.
  ExpectRect(s.CanvasRect(*s.children[2]), {x0, top - 20 - 5 - 40, 70, 40}, "after hiding");
  s.children[1]->SetActive(true);
  s.Steps(3);
  // Three frames ran but the count rose by one, so the frames after the change add no rebuild.
  EXPECT_EQ(LayoutRebuilder::RebuildCount(s.world), before + 2);
  ExpectRect(s.CanvasRect(*s.children[2]), {x0, top - 20 - 5 - 30 - 5 - 40, 70, 40}, "shown again");
  // A text in a row sized by a fitter: a longer text widens the row, once.
  auto row = At(s.Root(), "Row", 200, 200, 10, 30);
  row->AddComponent<HorizontalLayoutGroup>()->SetPadding({5, 5, 0, 0});
  // The fitter replaces the width of 10 given to At with the preferred one: the label's width plus
  // the padding of 5 on either side.
  row->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
  auto label = AddText(*row, "Label", "ab", 20);
  s.Step();
  const float narrow = row->GetRectTransform()->Size().x;
  EXPECT_NEAR(narrow, label->PreferredWidth() + 10, 0.01f);
  // Read again because adding the row caused rebuilds of its own.
  const uint64_t mid = LayoutRebuilder::RebuildCount(s.world);
  label->SetText("a longer label");
  s.Step();
  EXPECT_EQ(LayoutRebuilder::RebuildCount(s.world), mid + 1);
  EXPECT_GT(row->GetRectTransform()->Size().x, narrow + 40);
}

// Counts the layout input passes that reach its object.
class CountingElement : public LayoutElement {
 public:
  int passes = 0;
  // Runs when a layout pass takes in this object, so a count that stays 0 shows that its row was
  // skipped.
  void CalculateLayoutInputHorizontal() override { ++passes; }
};

// A column of rows, each a label and a counting element at their preferred widths; the even rows
// are 30 high, the odd ones as high as their label.
struct RowsScene : UiScene {
  std::shared_ptr<VerticalLayoutGroup> column;
  std::vector<std::shared_ptr<Text>> labels;
  std::vector<std::shared_ptr<CountingElement>> counters;
  std::vector<ObjectPtr> rows;
  explicit RowsScene(bool expandWidth) : UiScene(540, 960) {
    auto page = At(Root(), "Page", 0, 0, 500, 900);
    column = page->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(4);
    column->SetChildForceExpandHeight(false);
    // Decides whether a label's width matters to the column: rows forced to the full width keep it
    // whatever their label needs.
    column->SetChildForceExpandWidth(expandWidth);
    for (int i = 0; i < 10; ++i) {
      auto row = CreateUiObject("Row", page.get());
      auto layout = row->AddComponent<HorizontalLayoutGroup>();
      layout->SetSpacing(6);
      layout->SetChildForceExpandWidth(false);
      // A fixed preferred height keeps an even row at 30 when its label changes, while an odd row
      // passes its label's height on to the column.
      if (i % 2 == 0) row->AddComponent<LayoutElement>()->SetPreferredHeight(30);
      labels.push_back(AddText(*row, "Label", "Label " + std::to_string(i), 20));
      auto counted = CreateUiObject("Counted", row.get());
      counters.push_back(counted->AddComponent<CountingElement>());
      counters.back()->SetPreferredWidth(40);
      rows.push_back(row);
    }
  }
  // Every rect below the page, in order.
  std::vector<LayoutRect> Rects() {
    // The stack visits the last child first, starting with the page itself. The order depends only
    // on the tree, so two calls on an unchanged tree can be compared index by index.
    std::vector<LayoutRect> out;
    std::vector<Object*> stack{Root().FindChild("Page").get()};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      if (const RectTransform* rt = o->GetRectTransform()) {
        LayoutRect r = rt->Rect();
        // Adding the local position puts the rect in its parent's space, so a move shows up as
        // well as a change of size.
        r.x += rt->LocalPosition().x, r.y += rt->LocalPosition().y;
        out.push_back(r);
      }
      for (const auto& c : o->Children()) stack.push_back(c.get());
    }
    return out;
  }
};

TEST(LayoutTest, AChangedLabelLaysOutItsRowAloneWhenTheColumnKeepsTheRowsSize) {
  RowsScene s(true);
  s.Steps(2);
  // Clears the passes of the first layout, so that only those caused by the label count.
  for (auto& c : s.counters) c->passes = 0;
  // Row 3 is as high as its label and as wide as the column makes it. More text at the same font
  // size changes neither, so the column has nothing to redo.
  s.labels[3]->SetText("A label that is a good deal longer");
  s.Step();
  EXPECT_GT(s.counters[3]->passes, 0);
  // Rows 2 and 4 are the neighbours of the changed row, 0 and 9 the ends of the column.
  for (int i : {0, 2, 4, 9}) EXPECT_EQ(s.counters[static_cast<size_t>(i)]->passes, 0) << "row " << i;
  // The row laid out alone ends where a full layout of the page puts everything.
  const auto incremental = s.Rects();
  // The incremental rects must be copied before this call, because it lays out the same objects
  // again.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*s.Root().FindChild("Page"));
  const auto full = s.Rects();
  ASSERT_EQ(incremental.size(), full.size());
  for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(incremental[i], full[i]) << "rect " << i;
}

TEST(LayoutTest, ChangesThatMoveTheOtherRowsLayOutTheColumnAsAFullLayoutWould) {
  // Without forced expansion the column gives each row its preferred width, so a label's
  // width reaches the column; heights reach it along its axis.
  for (bool expand : {false, true}) {
    // A new scene for each setting, since the changes below build on one another: the ninth shows
    // the row that the sixth hid.
    RowsScene s(expand);
    s.Steps(2);
    const std::vector<std::function<void()>> changes = {
        [&] { s.labels[2]->SetText("A much longer label than the others"); },
        [&] { s.labels[2]->SetText("x"); },
        [&] { s.labels[3]->SetFontSize(40); },
        [&] { s.labels[3]->SetText("Taller and wider now"); },
        [&] { s.rows[4]->GetComponent<LayoutElement>()->SetPreferredHeight(80); },
        [&] { s.rows[1]->SetActive(false); },
        [&] { s.rows[7]->GetComponent<HorizontalLayoutGroup>()->SetPadding({30, 0, 0, 0}); },
        [&] { s.counters[8]->SetPreferredWidth(300); },
        [&] { s.rows[1]->SetActive(true); },
        [&] { s.column->SetSpacing(12); },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
      changes[k]();
      s.Step();
      const auto incremental = s.Rects();
      // Besides giving the reference, this leaves the page fully laid out, so a difference in one
      // step is not carried into the next.
      LayoutRebuilder::ForceRebuildLayoutImmediate(*s.Root().FindChild("Page"));
      const auto full = s.Rects();
      ASSERT_EQ(incremental.size(), full.size());
      for (size_t i = 0; i < full.size(); ++i)
        EXPECT_EQ(incremental[i], full[i]) << "change " << k << ", rect " << i << (expand ? ", expanding" : "");
    }
  }
}

TEST(LayoutTest, RowSharesSpareSpaceByFlexibleSize) {
  UiScene s(540, 960);
  auto row = At(s.Root(), "Row", 0, 0, 310, 40);
  auto group = row->AddComponent<HorizontalLayoutGroup>();
  group->SetSpacing(10);
  group->SetChildForceExpandWidth(false);
  auto a = AddImage(*row, "A", Color::Red())->GetObject();
  auto b = AddImage(*row, "B", Color::Green())->GetObject();
  a->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
  b->AddComponent<LayoutElement>()->SetFlexibleWidth(2);
  s.Step();
  // The spacing takes 10 of the 310, and the other 300 is split 1 to 2 into 100 and 200.
  EXPECT_NEAR(a->GetRectTransform()->Size().x, 100, 0.01f);
  EXPECT_NEAR(b->GetRectTransform()->Size().x, 200, 0.01f);
  // The anchored position is that of the centre, so half the width is taken off to get the left
  // edge: 100 for the first image plus 10 of spacing.
  EXPECT_NEAR(b->GetRectTransform()->AnchoredPosition().x - b->GetRectTransform()->Size().x * 0.5f, 110, 0.01f);
}

// The bounding box of the pixels of one colour.
Rect PixelBox(GraphicsDevice& device, int w, int h, Color32 c) {
  // The box starts inside out, so the first match sets all four sides; if nothing matches, x1
  // stays -1 and the result is an empty rect.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Near(device.ReadPixel(x, y), c, 20)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < 0) return {};
  // The largest coordinates are those of the last matching pixel, hence the + 1: pixels 10 to 79
  // are 70 wide.
  return Rect::MinMax(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 + 1), static_cast<float>(y1 + 1));
}

TEST(LayoutTest, ColumnPixelsAtTwoCanvasScales) {
  SCENARA_REQUIRE_GL();
  struct Case {
    float scale;
  } cases[] = {{1.0f}, {2.0f}};
  for (const auto& c : cases) {
    // High enough for the larger scale, at which the 100 x 200 column covers 200 x 400 pixels.
    ColumnScene s(200, 420);
    s.Root().GetComponent<CanvasScaler>()->SetScaleFactor(c.scale);
    s.Step();
    s.Render(*device);
    const float k = c.scale;
    // The inner top edge in pixels from the bottom of the screen: 170 at scale 1, 340 at scale 2.
    // The offsets below it add up heights and spacings: 20, then 20 + 5 + 30 = 55, then 55 + 5 +
    // 40 = 100.
    const float top = (200 - 30) * k;
    struct Expect {
      Color32 color;
      Rect rect;
    } expects[] = {
        {kRed, {10 * k, top - 20 * k, 70 * k, 20 * k}},
        {kGreen, {10 * k, top - 55 * k, 70 * k, 30 * k}},
        {kBlue, {10 * k, top - 100 * k, 70 * k, 40 * k}},
    };
    for (const auto& e : expects) {
      const Rect got = PixelBox(*device, 200, 420, e.color);
      // One pixel of slack, for edges that round to a neighbouring pixel.
      EXPECT_NEAR(got.x, e.rect.x, 1) << "scale " << k;
      EXPECT_NEAR(got.y, e.rect.y, 1) << "scale " << k;
      EXPECT_NEAR(got.width, e.rect.width, 1) << "scale " << k;
      EXPECT_NEAR(got.height, e.rect.height, 1) << "scale " << k;
    }
  }
}

TEST(TweenTest, FadesAndSlidesOnTheFrameClockAndCancel) {
  UiScene s(540, 960);
  auto panel = At(s.Root(), "Panel", 0, 0, 100, 100);
  auto group = panel->AddComponent<CanvasGroup>();
  int done = 0;
  Tween::Alpha(*group, 0.0f, 0.5f, Ease::Linear, [&] { ++done; });
  s.Steps(8);  // 8 / 30 s
  // After 0.267 s of 0.5 s alpha should be about 0.467. One frame moves it by 0.067, so the
  // tolerance of 0.02 catches a tween that is a frame early or late.
  EXPECT_NEAR(group->Alpha(), 1 - (8.0f / 30) / 0.5f, 0.02f);
  s.Steps(10);
  // 18 frames are 0.6 s, past the end: alpha has to land exactly on the target, and the callback
  // has to run once, not on each later frame.
  EXPECT_EQ(group->Alpha(), 0.0f);
  EXPECT_EQ(done, 1);
  auto slide = Tween::Move(*panel, {300, 0}, 1.0f, Ease::OutQuad);
  s.Steps(3);
  const float x = panel->GetRectTransform()->AnchoredPosition().x;
  EXPECT_GT(x, 0);
  slide.Cancel();
  s.Steps(3);
  // Cancelling leaves the panel where it was, neither back at the start nor at 300.
  EXPECT_EQ(panel->GetRectTransform()->AnchoredPosition().x, x);
  // A new tween of the same property replaces the old; a destroyed target ends it silently.
  Tween::Scale(*panel, {2, 2, 1}, 1.0f);
  auto second = Tween::Scale(*panel, {0.5f, 0.5f, 1}, 1.0f);
  // Jumps to the end value without a frame being stepped, so the scale is 0.5 at once.
  second.Complete();
  EXPECT_EQ(panel->GetTransform().LocalScale().x, 0.5f);
  Tween::Move(*panel, {0, 0}, 1.0f);
  panel->Destroy();
  s.Steps(3);
  // Zero covers all the tweens above: finished, cancelled, replaced, completed, and the move whose
  // panel was destroyed while it ran.
  EXPECT_EQ(Tween::RunningCount(s.world), 0u);
}

}  // namespace
}  // namespace Scenara::Runtime::UI
