// The UI toolkit's per-frame cost on a screen of 200 widgets (buttons, toggles, sliders, labels and
// images in rows of layout groups): layout plus draw-list build with nothing changed, and after one
// label's text changed; next to the anchors underneath: copying the same number of draw items, and
// laying out the one changed text with the text generator alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Input.h"
#include "runtime/core/World.h"
#include "runtime/gfx/TextGenerator.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"

namespace {

using namespace Scenara::Runtime;
using namespace Scenara::Runtime::UI;

struct Screen {
  World world;
  std::shared_ptr<Canvas> canvas;
  std::shared_ptr<Text> changing;
  std::vector<DrawItem> out;
  int widgets = 0;

  Screen() {
    InputSnapshot s;
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    world.SetInput(s);
    canvas = CreateCanvas(world);
    auto page = CreateUiObject("Page", canvas->GetObject());
    Stretch(*page->GetRectTransform());
    auto column = page->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(4);
    column->SetChildForceExpandHeight(false);
    for (int row = 0; row < 40; ++row) {
      auto line = CreateUiObject("Row", page.get());
      auto layout = line->AddComponent<HorizontalLayoutGroup>();
      layout->SetSpacing(6);
      line->AddComponent<LayoutElement>()->SetPreferredHeight(44);
      CreateButton(*line, "Button", "Button " + std::to_string(row));
      CreateToggle(*line, "Toggle", "Toggle");
      CreateSlider(*line, "Slider");
      auto label = AddText(*line, "Label", "Label " + std::to_string(row), 20);
      if (row == 20) changing = label;
      AddImage(*line, "Image", Color{0.5f, 0.6f, 0.9f, 1});
      widgets += 5;
    }
    Frame();
    Frame();
  }
  void Frame() {
    LayoutRebuilder::RebuildDirty(world);
    canvas->Refresh();
    out.clear();
    canvas->CollectDraws(out, Matrix4x4::Identity());
  }
};

void BM_UiFrame_NothingChanged(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.Frame();
    benchmark::DoNotOptimize(s.out.data());
  }
  state.counters["widgets"] = s.widgets;
  state.counters["draw_items"] = static_cast<double>(s.out.size());
}
BENCHMARK(BM_UiFrame_NothingChanged)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_OneTextChanged(benchmark::State& state) {
  Screen s;
  int n = 0;
  for (auto _ : state) {
    s.changing->SetText((n++ & 1) ? "Label changed" : "Label changed again");
    s.Frame();
    benchmark::DoNotOptimize(s.out.data());
  }
  state.counters["widgets"] = s.widgets;
}
BENCHMARK(BM_UiFrame_OneTextChanged)->Unit(benchmark::kMicrosecond);

// Anchor: copying the frame's draw items, the least any draw-list hand-over costs.
void BM_Anchor_CopyDrawItems(benchmark::State& state) {
  Screen s;
  std::vector<DrawItem> copy;
  for (auto _ : state) {
    copy.assign(s.canvas->Items().begin(), s.canvas->Items().end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["draw_items"] = static_cast<double>(copy.size());
}
BENCHMARK(BM_Anchor_CopyDrawItems)->Unit(benchmark::kMicrosecond);

// Anchor: the text generator laying out the changed label alone.
void BM_Anchor_TextGeneratorOneLabel(benchmark::State& state) {
  World world;  // the default font lives in the world; without one each layout would load it
  TextGenerator generator;
  TextGenerationSettings settings;
  settings.font = Font::Default();
  settings.fontSize = 20;
  settings.generationExtents = {160, 44};
  int n = 0;
  for (auto _ : state) {
    generator.Populate((n++ & 1) ? "Label changed" : "Label changed again", settings);
    benchmark::DoNotOptimize(generator.Vertices().data());
  }
}
BENCHMARK(BM_Anchor_TextGeneratorOneLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
