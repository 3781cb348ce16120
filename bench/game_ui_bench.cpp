// The in-game UI's CPU cost per frame (update, layout, draw-list build of its canvas) on a
// portrait screen: while a line of dialogue types (its label changes every frame), and with the
// same canvas when nothing changes; next to the anchors underneath: the text generator laying out
// the typing line alone, and copying the frame's draw items.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/Input.h"
#include "runtime/core/Matrix4x4.h"
#include "runtime/core/World.h"
#include "runtime/gfx/TextGenerator.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Text.h"
#include "player/modules/text/TypewriterText.h"
#include "ui/Theme.h"
#include "ui/ingame/GameTextUI.h"
#include "ui/ingame/GameUIView.h"
#include "ui/ingame/QuestionUI.h"

namespace {

using namespace Scenara::Runtime;
using namespace Scenara::Player::UI;

const std::string kLine =
    "The letter came on a grey morning, folded twice and sealed with red wax. Mira turned it over "
    "in her hands for a long while before she dared to look at the name written on the back of it, "
    "in a hand she had not seen for years.";

struct InGameScreen {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  World world{clock};
  std::shared_ptr<GameUIView> view;
  std::vector<DrawItem> out;

  InGameScreen() {
    InputSnapshot s;
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    world.SetInput(s);
    view = GameUIView::Build(world, 1080, 1920);
    auto box = view->TextBox();
    box->SetVisible(true);
    box->SetSpeaker("Mira");
    view->Questions()->SetVisible(true);
    view->Questions()->AddChoice("Open the letter", 0, nullptr);
    view->Questions()->AddChoice("Wait for Tom", 3, nullptr);
    box->SetText(kLine);
    Frame();
    Frame();
  }
  void Frame() {
    const double dt = 1.0 / 30.0;
    clock->Advance(dt);
    world.Step(dt);
    out.clear();
    view->GetCanvas()->CollectDraws(out, Matrix4x4::Identity());
  }
};

void BM_GameUi_LineTyping(benchmark::State& state) {
  InGameScreen s;
  auto box = s.view->TextBox();
  for (auto _ : state) {
    // A new line whenever the last one has typed out (about every 70 frames).
    if (box->IsComplete()) box->SetText(kLine);
    s.Frame();
    benchmark::DoNotOptimize(s.out.data());
  }
  state.counters["draw_items"] = static_cast<double>(s.out.size());
}
BENCHMARK(BM_GameUi_LineTyping)->Unit(benchmark::kMicrosecond);

void BM_GameUi_NothingChanging(benchmark::State& state) {
  InGameScreen s;
  s.view->TextBox()->FinishTyping();
  s.Frame();
  for (auto _ : state) {
    s.Frame();
    benchmark::DoNotOptimize(s.out.data());
  }
  state.counters["draw_items"] = static_cast<double>(s.out.size());
}
BENCHMARK(BM_GameUi_NothingChanging)->Unit(benchmark::kMicrosecond);

// Anchor: the text generator laying out the typing line once, as the box shows it part way
// (the revealed part, the rest in a transparent span): what one frame of typing must redo.
void BM_Anchor_TextGeneratorTypingLine(benchmark::State& state) {
  World world;  // the font lives in the world
  TextGenerator generator;
  TextGenerationSettings settings;
  settings.font = Theme::Font();
  settings.fontSize = Theme::Metrics(ScreenShape::Portrait).bodyFont;
  settings.generationExtents = {928, 320};
  Scenara::Player::Scene2DNodes::TypewriterText writer{std::string_view(kLine)};
  std::vector<std::string> reveals;
  for (int count = 1; count < writer.VisibleCount(); ++count) reveals.push_back(writer.GetTextUpToUtf8(count));
  size_t n = 0;
  for (auto _ : state) {
    generator.Populate(reveals[n++ % reveals.size()], settings);
    benchmark::DoNotOptimize(generator.Vertices().data());
  }
}
BENCHMARK(BM_Anchor_TextGeneratorTypingLine)->Unit(benchmark::kMicrosecond);

// Anchor: copying the frame's draw items, the least any draw-list hand-over costs.
void BM_Anchor_CopyDrawItems(benchmark::State& state) {
  InGameScreen s;
  std::vector<DrawItem> copy;
  for (auto _ : state) {
    copy.assign(s.out.begin(), s.out.end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["draw_items"] = static_cast<double>(copy.size());
}
BENCHMARK(BM_Anchor_CopyDrawItems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
