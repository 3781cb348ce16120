#pragma once
// Plays one chapter without a screen: a world with a stepped clock, the story engine with the
// command modules (content, flow, quick-time events, audio, backlog), a recording content view
// and host, and a script of taps, choices and popup answers. Everything the view and the host are
// told, and every audio channel change, goes into a transcript as JSON lines with the play time.
// Play ends at a chapter end, an episode end or a chapter jump, when the script is spent and
// nothing moves, when a script step waits too long, or at the time limit.
// One player per play; main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/engine/PlayerSettings.h"
#include "player/headless/PlayScript.h"
#include "player/headless/Transcript.h"
#include "player/modules/BacklogModule.h"
#include "player/modules/IContentView.h"

namespace Scenara::Player {

class Chapter;
class ResourceProvider;
}  // namespace Scenara::Player

namespace Scenara::Runtime {
class World;
struct InputSnapshot;
}  // namespace Scenara::Runtime

namespace Scenara::Player {

struct HeadlessPlayOptions {
  int fps = 30;
  unsigned seed = 0;
  float revealCharsPerSecond = 40.0f;
  int screenWidth = 1080;
  int screenHeight = 1920;
  int maxMs = 30 * 60 * 1000;
  // A step that waits for something (a bare tap, a choice, a popup) gives up after this long.
  int stepTimeoutMs = 120 * 1000;
  PlayerSettings settings;
  // Where the chapter's resources (audio clips) come from: the provider of the player's own world
  // (none: nothing can load, unless onWorldReady sets one).
  std::shared_ptr<ResourceProvider> provider;

  // Hooks for a play that is drawn (a window, screenshots); all optional.
  // Once, in the player's world after its modules exist and before play starts (add the scene).
  std::function<void(Runtime::World&)> onWorldReady;
  // Amends each frame's input before the frame runs (a window's pointer and keys); false ends
  // play with the reason "Closed".
  std::function<bool(Runtime::InputSnapshot&)> frameInput;
  // After each frame, with the play time in ms; false ends play with the reason "Closed".
  std::function<bool(int ms)> afterFrame;
  // Play ends once the script is spent and nothing moves; off, it goes on until an end, the time
  // limit or a hook ends it.
  bool endWhenIdle = true;

  // Asked every frame once the story has ended (the reason: "ChapterEnd", "EpisodeEnd",
  // "JumpToChapter"): true keeps play running (a drawn end dialog waits for the reader; script
  // steps still run), false ends it. None ends play at once.
  std::function<bool(const std::string& reason)> holdEnding;
  // A drawn content view (the game UI), made once in the player's world (after onWorldReady,
  // before play): the recording view passes every call on to it. It must live until the player
  // is destroyed. None: the transcript is all.
  std::function<IContentView*(Runtime::World&)> buildView;
  // How the script's reader steps act on the drawn view (pressing its buttons); each returns
  // whether it could. Unset ones answer through the recording view.
  struct Reader {
    std::function<bool(size_t index)> choose;
    std::function<bool(bool yes)> answer;
    std::function<bool()> close;
    std::function<bool()> backlog;
    // True while the drawn view is still acting on the reader's steps (clicks not yet delivered,
    // a purchase outstanding): play is not idle meanwhile.
    std::function<bool()> busy;
  } reader;
};

struct HeadlessPlayResult {
  // "ChapterEnd", "EpisodeEnd", "JumpToChapter", "Idle", "Stuck", "TimeLimit" or "Closed".
  std::string reason;
  int ms = 0;
  int frames = 0;
  // For "Stuck": what the step waited for.
  std::string message;
};

class HeadlessPlayer {
 public:
  explicit HeadlessPlayer(HeadlessPlayOptions options);
  ~HeadlessPlayer();
  HeadlessPlayer(const HeadlessPlayer&) = delete;
  HeadlessPlayer& operator=(const HeadlessPlayer&) = delete;

  HeadlessPlayResult Play(std::shared_ptr<Chapter> chapter, const PlayScript& script);
  Transcript& GetTranscript() { return transcript_; }

  // The backlog recorded during the play (history and pending).
  std::string BacklogText() const;
  // The same lines as speaker and text, in order.
  std::vector<BacklogModule::Entry> BacklogEntries() const;

 private:
  struct Impl;
  HeadlessPlayOptions options_;
  int nowMs_ = 0;
  Transcript transcript_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Scenara::Player
