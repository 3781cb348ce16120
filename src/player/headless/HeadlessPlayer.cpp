/*
 * Plays a chapter without a real clock: a stepped clock moves one fixed frame at a time, while
 * script steps stand in for the reader and the recording view and host write to a transcript. The
 * constructor builds a world with the story modules and hooks itself into the static Engine and
 * Content; the destructor takes those hooks out again. Play starts the chapter, then repeats the
 * same cycle: run the script steps that are due, build the input, advance the clock, world and
 * view, and check whether to stop. Script timing, time limits and idle detection all rest on
 * nowMs_, which is derived from the frame count.
 */
#include "player/headless/HeadlessPlayer.h"

#include <algorithm>
#include <cmath>

#include "content/ResourceProvider.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "player/data/Chapter.h"
#include "player/engine/Engine.h"
#include "player/engine/TimelineAnimator.h"
#include "player/modules/Audio.h"
#include "player/modules/BacklogModule.h"
#include "player/modules/Content.h"
#include "player/modules/Experimental.h"
#include "player/modules/General.h"
#include "player/modules/QTE.h"
#include "player/headless/RecordingContentHost.h"
#include "player/headless/RecordingContentView.h"

namespace Scenara::Player {


// Holds what lives as long as the player. Members are initialised in declaration order, so clock
// must stay above world, whose constructor takes it; destruction runs the other way, so world
// outlives the component pointers below it.
struct HeadlessPlayer::Impl {
  Impl(HeadlessPlayer& owner)
      : clock(std::make_shared<Runtime::SteppedClock>()),
        world(clock),
        view(owner.transcript_, owner.options_.revealCharsPerSecond),
        host(owner.transcript_, [](bool paused) { Engine::SetPaused(paused); }) {}

  std::shared_ptr<Runtime::SteppedClock> clock;
  Runtime::World world;
  StoryEngine engine;
  RecordingContentView view;
  RecordingContentHost host;
  Runtime::ObjectPtr root;
  std::shared_ptr<Content> content;
  std::shared_ptr<QTE> qte;
  std::shared_ptr<Audio> audio;
  std::shared_ptr<BacklogModule> backlog;
  EnginePointerInput pointer;
};

HeadlessPlayer::HeadlessPlayer(HeadlessPlayOptions options)
    : options_(std::move(options)), transcript_([this] { return nowMs_; }) {
  // Keeps the divisions by fps valid, and at 1000 or fewer frames per second each frame adds at
  // least 1 ms, so the millisecond clock cannot stand still.
  options_.fps = std::clamp(options_.fps, 1, 1000);
  impl_ = std::make_unique<Impl>(*this);
  auto& m = *impl_;
  if (options_.provider) ResourceProvider::provider = options_.provider;  // into the player's own world
  // Reads the pointer through impl_ at call time, so Play only has to refill that struct before
  // stepping the world. The source captures this and has to be removed before impl_ goes.
  Engine::SetInputSource([this] { return impl_->pointer; });
  Content::SetTextView(&m.view);
  Content::SetHost(&m.host);
  m.root = m.world.CreateObject("StoryPlayer");
  m.content = m.root->AddComponent<Content>();
  m.root->AddComponent<General>();
  m.root->AddComponent<Experimental>();
  m.qte = m.root->AddComponent<QTE>();
  m.audio = m.root->AddComponent<Audio>();
  // Negative fades and volumes and empty clip names are left out of the line. The mixer is the
  // exception: its volume is logged as decibels, where negative values are ordinary. Rounding
  // keeps the transcript short, so a fade of 0.33333 is written as 0.333.
  m.audio->SetObserver([this](const AudioChannelEvent& e) {
    nlohmann::ordered_json line{{"call", "Audio"}, {"channel", e.channel}, {"event", e.event}};
    if (!e.clip.empty()) line["clip"] = e.clip;
    if (e.fade >= 0) line["fade"] = std::round(static_cast<double>(e.fade) * 1000) / 1000;
    if (e.channel == "mixer") {
      line["db"] = std::round(static_cast<double>(e.volume) * 100) / 100;
    } else if (e.volume >= 0) {
      line["volume"] = std::round(static_cast<double>(e.volume) * 1000) / 1000;
    }
    transcript_.Add(line);
  });
  m.backlog = std::make_shared<BacklogModule>();
  Engine::RegisterModule<BacklogModule>(m.backlog, true, 0);
  m.world.AddUpdateHook([] { Engine::Frame(Runtime::Time::DeltaTime()); });
  if (options_.onWorldReady) options_.onWorldReady(m.world);
  if (options_.buildView) {
    if (IContentView* drawn = options_.buildView(m.world)) {
      m.view.SetForward(drawn);
      // The drawn view may have signed itself in; the recording view stays the module's view.
      Content::SetTextView(&m.view);
    }
  }
}

// The statics are cleared first because they point into impl_. The root is then destroyed and the
// backlog unregistered while the world, view and host still exist; releasing impl_ comes last.
HeadlessPlayer::~HeadlessPlayer() {
  Content::SetTextView(nullptr);
  Content::SetHost(nullptr);
  Engine::SetInputSource({});
  if (impl_ && impl_->root) impl_->root->DestroyImmediate();
  Engine::UnregisterModule(impl_ ? impl_->backlog : nullptr);
  impl_.reset();
}

std::string HeadlessPlayer::BacklogText() const { return impl_->backlog ? impl_->backlog->GetText() : ""; }

std::vector<BacklogModule::Entry> HeadlessPlayer::BacklogEntries() const {
  return impl_->backlog ? impl_->backlog->Entries() : std::vector<BacklogModule::Entry>{};
}

HeadlessPlayResult HeadlessPlayer::Play(std::shared_ptr<Chapter> chapter, const PlayScript& script) {
  auto& m = *impl_;
  HeadlessPlayResult result;
  const double dt = 1.0 / options_.fps;
  // The engine is handed the address of the settings member. The speed and typing steps below
  // change that same member and apply it again.
  Engine::ApplySettings(&options_.settings);
  Engine::SetChapter(std::move(chapter));
  Engine::StartAtStateOrCommand(std::nullopt);

  size_t stepIndex = 0;
  int stepStartMs = 0;
  bool stepStarted = false;
  int frame = 0;

  auto running = [] { return Engine::IsRunning(); };
  // Nothing moves by itself: no preparation, no frozen frames, the segment is played to its very
  // end (an entry at its last millisecond has fired) and typed out, no quick-time event or fade is
  // running and auto mode cannot advance.
  auto idle = [&] {
    if (Engine::IsPreparing() || Engine::FrozenFrames() > 0) return false;
    if (options_.reader.busy && options_.reader.busy()) return false;
    if (m.content->deferredJumpId && running()) return false;
    if (m.qte->current && !m.qte->current->IsFinished()) return false;
    if (m.audio->AnyFadeRunning()) return false;
    if (!running()) return true;
    if (m.content->autoMode && !m.content->IsBlocking()) return false;
    if (m.view.Revealing()) return false;
    auto timeline = Engine::CurrentAnimator();
    return !timeline || (!timeline->FirstUpdate() && timeline->Time() >= timeline->GetSpanEnd());
  };

  while (true) {
    if (nowMs_ >= options_.maxMs) {
      result.reason = "TimeLimit";
      break;
    }
    // Script steps due before this frame.
    bool press = false;
    bool pressOutside = false;
    std::optional<Runtime::Vector2> pressAt;
    std::vector<Runtime::Key> keys;
    bool frameInputTaken = false;
    bool stuck = false;
    // Runs steps back to back until one has to wait or one uses up the frame's input. Taps, space
    // and escape therefore get a frame each, while steps such as set or speed can share a frame
    // with the step after them.
    while (stepIndex < script.steps.size() && !frameInputTaken) {
      const PlayStep& s = script.steps[stepIndex];
      if (!stepStarted) {
        stepStarted = true;
        stepStartMs = nowMs_;
      }
      bool done = false;
      // Called on each frame a step cannot proceed; once the step has waited stepTimeoutMs the
      // whole run ends as Stuck. A tap with a set time does not come through here, so only maxMs
      // bounds its wait.
      auto waited = [&](const std::string& what) {
        if (nowMs_ - stepStartMs >= options_.stepTimeoutMs) {
          result.message = "script line " + std::to_string(s.line) + ": waited " +
                           std::to_string(options_.stepTimeoutMs) + " ms for " + what;
          stuck = true;
        }
      };
      auto input = [&](const char* name, nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json line{{"input", name}};
        for (const auto& [k, v] : extra.items()) line[k] = v;
        transcript_.Add(line);
      };
      using K = PlayStep::Kind;
      switch (s.kind) {
        case K::Tap:
        case K::TapAt:
        case K::TapOutside:
        case K::Space: {
          // A timed tap fires at its time even if text is still being typed; an untimed one waits
          // until the story is idle.
          const bool due = s.atMs ? nowMs_ >= *s.atMs : idle();
          if (!due) {
            if (!s.atMs) waited("the story to settle");
            break;
          }
          if (s.kind == K::Tap || s.kind == K::TapAt) press = true;
          if (s.kind == K::TapAt) pressAt = Runtime::Vector2{s.x, s.y};
          if (s.kind == K::TapOutside) pressOutside = true;
          if (s.kind == K::Space) keys.push_back(Runtime::Key::Space);
          if (s.kind == K::TapAt)
            input("tap", {{"x", s.x}, {"y", s.y}});
          else
            input(s.kind == K::Tap ? "tap" : s.kind == K::Space ? "space" : "tapout");
          frameInputTaken = true;
          done = true;
          break;
        }
        case K::Escape:
          keys.push_back(Runtime::Key::Escape);
          input("escape");
          frameInputTaken = true;
          done = true;
          break;
        case K::Choose:
          // The index counts from 0, so choice 0 needs at least one button. A negative number
          // becomes a huge size_t, is never available and runs into the step timeout.
          if (m.view.ChoiceCount() > static_cast<size_t>(s.number) && !Engine::IsPreparing() &&
              Engine::FrozenFrames() <= 0) {
            input("choose", {{"index", s.number}});
            // Armed before the press, so that it also covers a confirmation raised during the
            // press itself.
            if (s.flag) m.host.PauseOnNextConfirmation();
            if (options_.reader.choose) {
              if (!options_.reader.choose(static_cast<size_t>(s.number)))
                transcript_.Add({{"call", "Note"}, {"text", "the choice button could not be pressed"}});
            } else {
              m.view.Choose(static_cast<size_t>(s.number));
            }
            done = true;
          } else {
            waited("choice " + std::to_string(s.number));
          }
          break;
        case K::Yes:
        case K::No:
          if (m.view.YesNoOpen()) {
            input(s.kind == K::Yes ? "yes" : "no");
            if (options_.reader.answer) {
              options_.reader.answer(s.kind == K::Yes);
            } else if (s.kind == K::Yes) {
              m.view.AnswerYes();
            } else {
              m.view.AnswerNo();
            }
            done = true;
          } else {
            waited("a yes/no popup");
          }
          break;
        case K::Close:
          // A yes/no popup does not satisfy this step, so a close cannot stand in for an answer.
          if (m.view.PopupOpen() && !m.view.YesNoOpen()) {
            input("close");
            if (options_.reader.close) {
              options_.reader.close();
            } else {
              m.view.ClosePopup();
            }
            done = true;
          } else {
            waited("a popup");
          }
          break;
        case K::CloseBox:
          if (running() && m.view.TextBoxVisible()) {
            input("closebox");
            m.content->Pause();
            done = true;
          } else {
            waited("the dialogue box");
          }
          break;
        case K::Auto:
          input("auto", {{"on", s.flag}});
          // The other two flags are handed back with their current values, so only auto mode
          // changes.
          Engine::SetContentFlags(s.flag, m.content->tapCancelsAuto, m.content->keepAutoOff);
          done = true;
          break;
        case K::Speed:
          input("speed", {{"value", s.value}});
          options_.settings.autoModeSpeed = s.value;
          Engine::ApplySettings(&options_.settings);
          done = true;
          break;
        case K::Typing:
          input("typing", {{"on", s.flag}});
          options_.settings.textAnimation = s.flag;
          Engine::ApplySettings(&options_.settings);
          done = true;
          break;
        case K::Set:
          input("set", {{"name", s.name}, {"value", s.text}});
          Engine::GetVariables()[s.name] = s.text;
          done = true;
          break;
        case K::Resume:
          input("resume");
          Engine::SetPaused(false);
          done = true;
          break;
        case K::Backlog:
          input("backlog");
          if (options_.reader.backlog && !options_.reader.backlog())
            transcript_.Add({{"call", "Note"}, {"text", "the backlog did not open"}});
          done = true;
          break;
        case K::Refuse:
          // Only arms the host for a later confirmation, and writes no input line.
          m.host.RefuseNextConfirmation();
          done = true;
          break;
        case K::Wait:
          // Counted from the first frame that reached this step. At 60 fps a wait of 100 begun at
          // 0 ms ends after six frames (6 * 1000 / 60 = 100).
          if (nowMs_ - stepStartMs >= s.number) done = true;
          break;
      }
      if (stuck) break;
      // An unfinished step keeps its index and start time and is tried again next frame.
      if (!done) break;
      ++stepIndex;
      stepStarted = false;
    }
    if (stuck) {
      result.reason = "Stuck";
      break;
    }

    // One frame.
    Runtime::InputSnapshot snap;
    snap.screenWidth = options_.screenWidth;
    snap.screenHeight = options_.screenHeight;
    const Runtime::Vector2 inside{options_.screenWidth * 0.5f, options_.screenHeight * 0.5f};
    const Runtime::Vector2 outside{-10.0f, -10.0f};
    // The snapshot is built anew each frame, so a scripted press or key lasts exactly one frame.
    // Without a given position the press lands in the middle of the screen; a tap outside uses a
    // point beyond its edge.
    snap.pointerPressed = press || pressOutside;
    snap.pointerPosition = pressOutside ? outside : pressAt ? *pressAt : inside;
    snap.keysDown = keys;
    // The callback sees the scripted input before the world does. The engine's pointer is filled
    // from the snapshot afterwards, so both get the same press and position. Returning false ends
    // the run before this frame is stepped or counted.
    if (options_.frameInput && !options_.frameInput(snap)) {
      result.reason = "Closed";
      break;
    }
    m.world.SetInput(snap);
    m.pointer.pressed = snap.pointerPressed;
    m.pointer.x = snap.pointerPosition.x;
    m.pointer.y = snap.pointerPosition.y;
    m.pointer.screenWidth = options_.screenWidth;
    m.pointer.screenHeight = options_.screenHeight;
    // A press on a UI element (a button, a dialog, the backlog) is not a tap on the story.
    const auto& overUi = m.world.PointerOverUiQuery();
    m.pointer.overUi = snap.pointerPressed && overUi && overUi(snap.pointerPosition);
    // The clock moves first, so the world's step already sees the new time; the view's update
    // follows with the same dt.
    m.clock->Advance(dt);
    m.world.Step(dt);
    m.view.Update(static_cast<float>(dt));
    ++frame;

    // An ending normally stops the run at once. While holdEnding returns true the frames go on,
    // and the idle check below is held off too; maxMs still applies.
    const bool holding = m.host.Ending() && options_.holdEnding && options_.holdEnding(*m.host.Ending());
    if (m.host.Ending() && !holding) {
      result.reason = *m.host.Ending();
      break;
    }
    // Computed from the frame count, not summed, so rounding does not build up: at 60 fps three
    // frames give 16, 33 and 50 ms, where adding 16 each time would give 48. The long long keeps
    // frame * 1000 from overflowing. An ending leaves the loop before this line, so an ending in
    // frame 3 reports 3 frames but 33 ms.
    nowMs_ = static_cast<int>(static_cast<long long>(frame) * 1000 / options_.fps);
    if (options_.afterFrame && !options_.afterFrame(nowMs_)) {
      result.reason = "Closed";
      break;
    }
    // Idle ends the run only when no script steps are left, since a pending step may set the story
    // moving again.
    if (options_.endWhenIdle && !holding && stepIndex >= script.steps.size() && idle()) {
      result.reason = "Idle";
      break;
    }
  }
  result.ms = nowMs_;
  result.frames = frame;
  // Written for every way out of the loop, so the transcript closes with the reason; the message
  // is there only after a step timed out.
  nlohmann::ordered_json end{{"call", "End"}, {"reason", result.reason}};
  if (!result.message.empty()) end["message"] = result.message;
  transcript_.Add(end);
  return result;
}

}  // namespace Scenara::Player
