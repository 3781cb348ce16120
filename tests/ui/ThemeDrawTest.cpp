// The shared look drawn: rounded panels, the name plate, free and paid choice buttons, dialog
// buttons, every icon, and Latin, Cyrillic and Japanese text, on a portrait screen and a
// landscape one, against reference pictures (tests/ui/fixtures/expected).
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/core/Object.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "support/CaseName.h"
#include "ui/GoldenPicture.h"
#include "ui/Theme.h"
#include "ui/UiWorld.h"

namespace Scenara::Player::UI {
namespace {

namespace fs = std::filesystem;
namespace RUI = Scenara::Runtime::UI;
using Runtime::TextAnchor;
using Runtime::Vector2;

// Draws a canvas full of themed widgets at two screen sizes and compares each result with a stored
// PNG. The test sizes the device, makes a UiWorld of the same size, takes the metrics for that
// size and lets BuildSample fill the canvas root. It then steps the world, clears, renders and
// saves a screenshot to the temp folder for the comparison. The sample takes its measures from
// ThemeMetrics and its widget colours from ThemeColors, so a change to either can alter the
// pictures.
const fs::path kExpected = fs::path(SCENARA_SOURCE_DIR) / "tests/ui/fixtures/expected";

// Fills root with a backdrop and one column inset by the margin. Everything is derived from m, so
// the same code serves both screens; child order is the order in the column, and moving a call
// moves a widget in the pictures.
void BuildSample(Runtime::Object& root, const ThemeMetrics& m) {
  const ThemeColors& c = Theme::Colors();
  auto backdrop = RUI::AddImage(root, "Backdrop", Runtime::Color{0.36f, 0.44f, 0.52f, 1});
  RUI::Stretch(*backdrop->GetObject()->GetRectTransform());

  auto column = RUI::CreateUiObject("Column", &root);
  RUI::Stretch(*column->GetRectTransform(), m.margin, m.margin, m.margin, m.margin);
  auto layout = column->AddComponent<RUI::VerticalLayoutGroup>();
  layout->SetSpacing(m.spacing);
  layout->SetChildForceExpandHeight(false);
  layout->SetChildForceExpandWidth(false);
  // With control and forced expansion off, the column only positions its children. The sizes set
  // by hand below, for the icon row and the text box, would otherwise be overruled.
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildAlignment(TextAnchor::LowerCenter);

  auto icons = RUI::CreateUiObject("Icons", column.get());
  icons->GetRectTransform()->SetSizeDelta({m.choiceMaxWidth, m.iconSize});
  auto row = icons->AddComponent<RUI::HorizontalLayoutGroup>();
  row->SetSpacing(m.spacing);
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  // The ruby keeps its own colour while the other icons share one tint. A new ThemeIcon has to be
  // added to this list by hand to be pictured.
  for (ThemeIcon icon : {ThemeIcon::Ready, ThemeIcon::Auto, ThemeIcon::Close, ThemeIcon::Backlog, ThemeIcon::Ruby,
                         ThemeIcon::Ticket, ThemeIcon::Restart, ThemeIcon::Forward, ThemeIcon::Home})
    Theme::IconImage(*icons, "Icon", icon, icon == ThemeIcon::Ruby ? c.ruby : c.icon, m.iconSize);

  Theme::MakeButton(*column, "Primary", "Continue", ButtonStyle::Primary, m);
  Theme::MakeButton(*column, "Secondary", "Назад", ButtonStyle::Secondary, m);
  Theme::MakeButton(*column, "Choice", "Wait for Tom", ButtonStyle::Choice, m);
  auto premium = Theme::MakeButton(*column, "Premium", "Open the letter 手紙", ButtonStyle::Premium, m);
  // The price tag is a child of the button, not of the column, so the layout group leaves it where
  // Place puts it. Its size is a fraction of the choice height: a height of 100 would give a tag
  // of 130 by 62.
  auto tag = Theme::Panel(*premium->GetObject(), "Price", c.price, m.smallRadius);
  RUI::Place(*tag->GetObject()->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-m.padding * 0.4f, 0},
             {m.choiceHeight * 1.3f, m.choiceHeight * 0.62f});
  auto amount = Theme::Label(*tag->GetObject(), "Amount", "25", m.priceFont, c.priceText, TextAnchor::MiddleCenter);
  RUI::Stretch(*amount->GetObject()->GetRectTransform());

  auto box = Theme::Panel(*column, "TextBox", c.textBox, m.radius);
  // The width is the smaller of the box's limit and the reference width, less a margin on both
  // sides. With a limit of 900, a reference of 1080 and a margin of 40 it would be 820.
  box->GetObject()->GetRectTransform()->SetSizeDelta({std::min(m.textBoxMaxWidth, m.reference.x) - 2 * m.margin, m.textBoxHeight});
  auto line = Theme::Label(*box->GetObject(), "Line", "Hello! Привет! こんにちは、世界。<b>Bold</b> <i>italic</i>",
                           m.bodyFont, c.text, TextAnchor::UpperLeft);
  // The last inset is larger by 0.4 of the plate's height, which leaves room for the name plate
  // placed on the same box.
  RUI::Stretch(*line->GetObject()->GetRectTransform(), m.padding, m.padding, m.padding, m.padding + m.namePlateHeight * 0.4f);
  auto plate = Theme::Panel(*box->GetObject(), "NamePlate", c.namePlate, m.smallRadius);
  RUI::Place(*plate->GetObject()->GetRectTransform(), {0, 1}, {0, 0.5f}, {m.padding, 0}, {m.namePlateMinWidth * 1.3f, m.namePlateHeight});
  auto name = Theme::Label(*plate->GetObject(), "Name", "Мира", m.nameFont, c.nameText, TextAnchor::MiddleCenter);
  RUI::Stretch(*name->GetObject()->GetRectTransform());
}

struct ScreenCase {
  const char* name;
  int width, height;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
  // failure would show the struct as raw bytes.
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};
class ThemeDraw : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ThemeDraw, SampleMatchesItsReferencePicture) {
  SCENARA_REQUIRE_GL();
  const ScreenCase& sc = GetParam();
  device->SetScreenSize(sc.width, sc.height);
  Testing::UiWorld w(sc.width, sc.height);
  const ThemeMetrics& m = Theme::MetricsFor(sc.width, sc.height);
  // Relies on the canvas root carrying a CanvasScaler, as the pointer is dereferenced unchecked.
  // It is fitted before the steps, so the layout runs at the final scale.
  Theme::FitScaler(*w.Root().GetComponent<RUI::CanvasScaler>(), sc.width, sc.height);
  BuildSample(w.Root(), m);
  w.Step();
  w.Step();
  device->SetRenderTarget(nullptr);
  device->Clear(Runtime::Color::Black());
  Runtime::SceneRenderer::RenderCameras(w.world);
  const fs::path out = fs::temp_directory_path() / ("scenara-theme-" + std::string(sc.name) + ".png");
  // Stops here if saving fails, because a picture left in the temp folder by an earlier run would
  // otherwise be compared instead.
  ASSERT_TRUE(device->SaveScreenshot(out.string()));
  Testing::ExpectLikeReference(out, kExpected / ("theme-" + std::string(sc.name) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, ThemeDraw,
                         ::testing::Values(ScreenCase{"portrait", 360, 640}, ScreenCase{"landscape", 640, 360}),
                         Scenara::Testing::CaseName());

}  // namespace
}  // namespace Scenara::Player::UI
