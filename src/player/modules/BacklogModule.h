#pragma once
// Records the dialogue the reader has seen as plain lines ("Speaker: text", or the text alone),
// so the backlog screen can show it and it survives between plays. Watches Text commands without
// taking them. Lines of the state being played wait in `pending`; they move to `history` when the
// next state is prepared. LoadBuffer/SaveBuffer read and write a user-data text file.
//
// The history keeps only the newest kMaxLines lines (and at most kMaxBytes): every play and every
// resume appends to what was loaded, and a resume records the replayed lines once more, so an
// unbounded buffer would grow with every session.
//
// Not a scene component: the app shell makes one per story play and registers it
// (replace true, order 0). Main thread.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "player/engine/IEngineModule.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player {

namespace Commands::UI {
class Text;
}

class BacklogModule : public IEngineModule, public std::enable_shared_from_this<BacklogModule> {
 public:
  static constexpr size_t kMaxLines = 1000;
  static constexpr size_t kMaxBytes = 256 * 1024;
  // Characters (UTF-16 units) per line when wrapping, for the current world.
  static constexpr Runtime::WorldValue<int, "BacklogModule::wrapWidth"> wrapWidth{18};

  // Strip rich-text markup and wrap lines (the game UI's Japanese-text state).
  bool stripMarkup = false;

  // One recorded line as its parts: the substituted speaker (empty when none) and text.
  struct Entry {
    std::string speaker;
    std::string text;
  };

  void LoadBuffer(const std::string& path);
  void SaveBuffer();
  std::string GetText() const;
  void ClearBuffers();

  void SetActive(bool) override {}
  void CollectResources(const CommandList& commands, IResourceCollector& collector) override;
  bool Apply(TimelineAnimator& timeline, const std::shared_ptr<Command>& command, INodeBuildContext& resources) override;
  void OnTimelineStart(TimelineAnimator& timeline, const CommandList& commands, INodeBuildContext& resources) override;
  void UpdateModule(TimelineAnimator&, float) override {}

  const std::string& History() const { return history_; }
  const std::string& Pending() const { return pending_; }
  const std::string& Path() const { return path_; }
  // The lines recorded since the last LoadBuffer or ClearBuffers, in order, as the buffers hold
  // them (the newest kMaxLines; lines loaded from the file are not among them).
  std::vector<Entry> Entries() const;
  // Drops the oldest lines beyond the limits (kept whole; a line is never cut).
  static void TrimToLimits(std::string& buffer);

 private:
  void RecordLine(const Commands::UI::Text& c);

  std::string history_;
  std::string pending_;
  std::string path_;
  std::string lastText_;
  std::deque<Entry> historyEntries_;
  std::deque<Entry> pendingEntries_;
};

}  // namespace Scenara::Player
