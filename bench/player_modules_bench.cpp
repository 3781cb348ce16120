// Per-frame cost of the command modules while a 1,000-line chapter plays: the dialogue module
// (Content), the sound module (Audio, with music, effects and fades) and the backlog recorder,
// each measured alone on top of the story engine, and all of them together. A tap every few
// frames moves the story on, so text events, waits, jumps and state changes are part of the cost.
// Also the typewriter reveal and line breaking that the dialogue box runs every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/modules/Audio.h"
#include "player/modules/BacklogModule.h"
#include "player/modules/Content.h"
#include "player/modules/General.h"
#include "player/modules/text/TextLineBreaker.h"
#include "player/modules/text/TypewriterText.h"

namespace {

using namespace Scenara::Player;
namespace E = ::Scenara::Runtime;

// A view that only keeps what the module needs to ask back.
class NullView : public IContentView {
 public:
  void SetTextBoxVisible(bool) override {}
  void SetText(const std::string&, const std::string& text) override {
    typed = Scene2DNodes::TypewriterText(std::string_view(text)).VisibleCount() == 0;
  }
  void SetBackgroundAlpha(float) override {}
  void CompleteTyping() override { typed = true; }
  bool IsTypingDone() override { return typed; }
  void ShowAutoMode(bool) override {}
  void SetReadyIconVisible(bool) override {}
  void ClearChoices() override {}
  void AddQuestion(const std::string&, const std::string&, std::function<void()>) override {}
  void DismissModal() override {}
  void ShowPopup(const std::string&, const std::string&, std::function<void()>) override {}
  void ShowYesNo(const std::string&, const std::string&, std::function<void()>, std::function<void()>) override {}
  bool typed = true;
};

// Serves every name as the same short WAV file (one second of 8 kHz mono silence).
class WavProvider : public ResourceProvider {
 public:
  WavProvider() {
    const uint32_t frames = 8000;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    wav.resize(wav.size() + frames * 2, 0);
  }
  void LoadDataImplementation(const std::string&, DataLoadedCallback onLoaded) override { onLoaded(wav); }
  Bytes wav;
};

template <class T>
std::shared_ptr<T> Cmd(const std::string& id, float t) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = t;
  return c;
}

// 1,000 lines in 100 states of 10 lines; each state starts its music and has an effect per line.
std::shared_ptr<Chapter> ThousandLines() {
  auto chapter = std::make_shared<Chapter>();
  chapter->id = "bench";
  chapter->states.emplace();
  for (int s = 0; s < 100; ++s) {
    auto state = std::make_shared<CommandState>();
    state->id = "s" + std::to_string(s);
    state->commands.emplace();
    auto music = Cmd<Commands::Audio::PlayBGM>("m" + std::to_string(s), 0);
    music->name = s % 20 < 10 ? "theme" : "storm";
    music->fadeTime = 1.0f;
    state->commands->push_back(music);
    for (int l = 0; l < 10; ++l) {
      const std::string id = state->id.value() + "_" + std::to_string(l);
      const float t = 0.1f * static_cast<float>(l);
      auto text = Cmd<Commands::UI::Text>(id, t);
      text->speaker = "Ann";
      text->text = "Line " + std::to_string(s * 10 + l) + " of the <b>long</b> chapter, with <variable name/>.";
      auto sfx = Cmd<Commands::Audio::PlaySFX>(id + "x", t);
      sfx->name = "door";
      auto wait = Cmd<Commands::UI::WaitInput>(id + "w", t);
      wait->nextID = l < 9 ? state->id.value() + "_" + std::to_string(l + 1)
                           : (s < 99 ? "s" + std::to_string(s + 1) : "s0");
      state->commands->push_back(text);
      state->commands->push_back(sfx);
      state->commands->push_back(wait);
    }
    chapter->states->push_back(state);
  }
  return chapter;
}

enum ModuleSet : int { kContent = 1, kAudio = 2, kBacklog = 4 };

void RunChapter(benchmark::State& state, int modules) {
  auto clock = std::make_shared<E::SteppedClock>();
  E::World world(clock);
  ResourceProvider::provider = std::make_shared<WavProvider>();  // the world's
  StoryEngine engine;
  NullView view;
  EnginePointerInput pointer;
  Engine::SetInputSource([&] { return pointer; });
  auto root = world.CreateObject("modules");
  root->AddComponent<General>();
  std::shared_ptr<BacklogModule> backlog;
  if (modules & kContent) {
    Content::SetTextView(&view);
    root->AddComponent<Content>();
  }
  if (modules & kAudio) root->AddComponent<Audio>();
  if (modules & kBacklog) {
    backlog = std::make_shared<BacklogModule>();
    Engine::RegisterModule<BacklogModule>(backlog, true, 0);
  }
  world.AddUpdateHook([] { Engine::Frame(E::Time::DeltaTime()); });
  Engine::SetChapter(ThousandLines());
  Engine::GetVariables()["name"] = "Mira";
  Engine::StartAtStateOrCommand(std::nullopt);
  int64_t frame = 0;
  for (auto _ : state) {
    E::InputSnapshot snap;
    snap.screenWidth = 1080;
    snap.screenHeight = 1920;
    snap.pointerPressed = frame % 4 == 0;
    snap.pointerPosition = {540, 960};
    world.SetInput(snap);
    pointer = {snap.pointerPressed, 540, 960, 1080, 1920, false};
    clock->Advance(1.0 / 30);
    world.Step(1.0 / 30);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames"] = static_cast<double>(frame);
  if (backlog) {
    const std::string text = backlog->GetText();
    state.counters["backlogLines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  }
  Content::SetTextView(nullptr);
  Engine::SetInputSource({});
  root->DestroyImmediate();
  if (backlog) Engine::UnregisterModule(backlog);
}

// The dialogue module is what moves a chapter on (waits, taps), so the sound module and the
// backlog are measured on top of it; their cost is the difference to BM_FrameContent.
// 8,000 frames with a tap every fourth frame play the whole 1,000 lines (two taps per line).
void BM_FrameEngineOnly(benchmark::State& state) { RunChapter(state, 0); }
void BM_FrameContent(benchmark::State& state) { RunChapter(state, kContent); }
void BM_FrameContentAudio(benchmark::State& state) { RunChapter(state, kContent | kAudio); }
void BM_FrameContentBacklog(benchmark::State& state) { RunChapter(state, kContent | kBacklog); }
void BM_FrameAllModules(benchmark::State& state) { RunChapter(state, kContent | kAudio | kBacklog); }
BENCHMARK(BM_FrameEngineOnly)->Iterations(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameContent)->Iterations(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameContentAudio)->Iterations(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameContentBacklog)->Iterations(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAllModules)->Iterations(8000)->Unit(benchmark::kMicrosecond);

void BM_TypewriterRevealFrame(benchmark::State& state) {
  Scene2DNodes::TypewriterText text{std::string_view(
      "<b>Mira</b> looked at the <color=#ff8800>letter</color> again, and then at the <i>door</i>.")};
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.GetTextUpTo(n));
    n = (n + 1) % (text.VisibleCount() + 1);
  }
}
BENCHMARK(BM_TypewriterRevealFrame);

void BM_LineBreakCjk(benchmark::State& state) {
  const std::u16string line = u"手紙が届いたのは、灰色の朝だった。すぐに開けるべきだろうか……それともトムを待つ？";
  for (auto _ : state) benchmark::DoNotOptimize(Scene2DNodes::TextLineBreaker::InsertLineBreaks(line, 18));
}
BENCHMARK(BM_LineBreakCjk);

}  // namespace
