/*
 * Builds short chapters from factory helpers and plays them at 30 frames a second, so that tests
 * can assert on the transcript's lines. A test calls Start once and then Step; the world's update
 * hook runs the engine frame inside each world step, and the recording view is updated after it.
 * The engine and Content are reached through static calls that point into the harness, so two
 * harnesses must not be alive at once.
 */
#pragma once
// A story engine with the command modules, a recording view and host, and a stepped world, for
// tests that drive the modules frame by frame.
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "player/data/Commands.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "player/modules/General.h"
#include "player/modules/QTE.h"
#include "player/headless/RecordingContentHost.h"
#include "player/headless/RecordingContentView.h"
#include "player/headless/Transcript.h"

namespace Scenara::Player::Testing {

namespace UI = Commands::UI;

template <class T, class... Init>
std::shared_ptr<T> Make(const std::string& id, float t) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = t;
  return c;
}

inline std::shared_ptr<UI::Text> MakeText(const std::string& id, float t, const std::string& text) {
  auto c = Make<UI::Text>(id, t);
  c->speaker = "Ann";
  c->text = text;
  return c;
}

inline std::shared_ptr<UI::Choice> MakeChoice(const std::string& id, float t, const std::string& text,
                                              const std::string& next) {
  auto c = Make<UI::Choice>(id, t);
  c->text = text;
  c->nextID = next;
  return c;
}

inline std::shared_ptr<UI::WaitInput> MakeWait(const std::string& id, float t, const std::string& next) {
  auto c = Make<UI::WaitInput>(id, t);
  c->nextID = next;
  return c;
}

// The optional state list is created even when no states are passed, so the chapter then has an
// empty list rather than an absent one. Command objects are shared with the caller, not cloned.
inline std::shared_ptr<Chapter> MakeChapter(std::vector<std::pair<std::string, CommandList>> states) {
  auto chapter = std::make_shared<Chapter>();
  chapter->id = "test";
  chapter->states.emplace();
  for (auto& [id, commands] : states) {
    auto s = std::make_shared<CommandState>();
    s->id = id;
    s->commands = commands;
    chapter->states->push_back(s);
  }
  return chapter;
}

class ModuleHarness {
 public:
  // The transcript's time function reads frame_ through this, and multiplies before dividing to
  // keep whole milliseconds: frame 1 gives 33, frame 2 gives 66, frame 30 gives 1000. Members are
  // initialised in declaration order, so clock_ must stay above world_ and transcript_ above view_
  // and host_.
  ModuleHarness()
      : clock_(std::make_shared<::Scenara::Runtime::SteppedClock>()),
        world_(clock_),
        transcript_([this] { return frame_ * 1000 / 30; }),
        view_(transcript_, 40.0f),
        host_(transcript_, [](bool paused) { Engine::SetPaused(paused); }) {
    Engine::SetInputSource([this] { return pointer_; });
    Content::SetTextView(&view_);
    Content::SetHost(&host_);
    root_ = world_.CreateObject("modules");
    content = root_->AddComponent<Content>();
    root_->AddComponent<General>();
    qte = root_->AddComponent<QTE>();
    world_.AddUpdateHook([] { Engine::Frame(::Scenara::Runtime::Time::DeltaTime()); });
  }
  // The static hooks are cleared first because they refer to members about to go. The module
  // object is destroyed here, in the body, while the world and the engine still exist; members are
  // destroyed after it.
  ~ModuleHarness() {
    Content::SetTextView(nullptr);
    Content::SetHost(nullptr);
    Engine::SetInputSource({});
    root_->DestroyImmediate();
  }

  void Start(std::shared_ptr<Chapter> chapter) {
    Engine::SetChapter(std::move(chapter));
    Engine::StartAtStateOrCommand(std::nullopt);
  }
  // Runs frames; with tap, the first of them carries a tap inside the screen.
  void Step(int frames = 1, bool tap = false, bool space = false) {
    for (int i = 0; i < frames; ++i) {
      ::Scenara::Runtime::InputSnapshot snap;
      snap.screenWidth = 100;
      snap.screenHeight = 100;
      snap.pointerPressed = tap && i == 0;
      snap.pointerPosition = {50, 50};
      if (space && i == 0) snap.keysDown.push_back(::Scenara::Runtime::Key::Space);
      world_.SetInput(snap);
      // The engine polls this copy through its input source, so it must describe the same press as
      // the snapshot given to the world.
      pointer_ = {snap.pointerPressed, 50, 50, 100, 100, false};
      clock_->Advance(1.0 / 30);
      world_.Step(1.0 / 30);
      view_.Update(1.0f / 30);
      // Counted last, so the transcript's clock reads 0 throughout the first frame.
      ++frame_;
    }
  }
  bool Logged(const std::string& fragment) const {
    for (const auto& l : transcript_.Lines())
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Counts lines, not occurrences: a line holding the fragment twice adds one.
  int Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : transcript_.Lines())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }

  RecordingContentView& View() { return view_; }
  RecordingContentHost& Host() { return host_; }
  Transcript& GetTranscript() { return transcript_; }

  std::shared_ptr<Content> content;
  std::shared_ptr<QTE> qte;

 private:
  std::shared_ptr<::Scenara::Runtime::SteppedClock> clock_;
  ::Scenara::Runtime::World world_;
  StoryEngine engine_;
  int frame_ = 0;
  Transcript transcript_;
  RecordingContentView view_;
  RecordingContentHost host_;
  ::Scenara::Runtime::ObjectPtr root_;
  EnginePointerInput pointer_;
};

}  // namespace Scenara::Player::Testing
