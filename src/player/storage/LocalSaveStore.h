#pragma once
// LocalSaveStore: the reading position of the current user in the current language, kept in the
// user data file "<language>/save.data" (the top-level "save.data" of earlier versions is read as
// a fallback). It writes after story progress, throttling the frequent per-command updates: after
// each write the next five throttled changes stay in memory and the sixth writes; each deferred
// change (re)starts a 2-second delay, counted in frame time by Tick, after which the store writes
// and runs the completion of the last deferred change. Every write of any kind (and the next
// Load) takes deferred changes along and cancels the delay with its kept completion.
//
// One per app, owned by the app controller. Main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "player/storage/SaveData.h"
#include "player/data/ServiceRecords.h"

namespace Scenara::Player::DramaApp {

class LocalSaveStore {
 public:
  static constexpr int ThrottleLimit = 6;
  // Seconds a deferred change waits for more before it is written.
  static constexpr float kDeferredWriteDelay = 2.0f;
  // The most frame time one Tick counts, so that a long frame (a hitch, the app coming back from
  // the background) does not write at once.
  static constexpr float kMaxTickSeconds = 0.2f;
  static constexpr const char* kFileName = "save.data";

  using Variables = SaveData::Variables;
  // Where Save takes the story variables from. None keeps the variables the record already has.
  using VariablesSource = std::function<std::optional<Variables>()>;

  LocalSaveStore();

  // Flushes a deferred change to the old file, then reads folder + "/save.data" (or the legacy
  // "save.data"); an unreadable save gives a new empty record. The folder (a language) must be
  // one plain name; any other folder is refused: nothing is read or written until the next Load.
  void Load(const std::string& userId, const std::string& folder);
  // Writes the record (with the current story variables, without "player"). Does nothing before
  // a Load or while the record has no position.
  void Save();

  std::shared_ptr<SaveData> GetSaveData() const { return record_ ? DataOf(*record_) : nullptr; }
  bool HasNickName() const;
  // Replaces the position, then saves.
  void SetSaveData(std::shared_ptr<SaveData> data);
  // Replaces the position only when there is none or its episode or chapter differs; then saves.
  void SetPosition(std::shared_ptr<SaveData> data);
  // Stores the next command's id. Unthrottled: saves, then onDone. Throttled: a repeated id does
  // nothing; otherwise the sixth change since the last write saves and calls onDone, the first
  // five are deferred: each restarts the delay and its onDone replaces the kept one, which Tick
  // runs after the delayed write (a write before then drops it).
  void SetCommandId(const std::optional<std::string>& commandId, bool throttled, std::function<void()> onDone = {});
  // Counts frame time (clamped to 0..kMaxTickSeconds) against a running delay; when it runs out,
  // saves and runs the kept completion once. The app calls it every frame.
  void Tick(float deltaSeconds);

  // The user data file name of the save (none before Load or after a refused folder).
  const std::optional<std::string>& Path() const { return path_; }
  bool IsPending() const { return pending_; }
  // Seconds left before a deferred change is written; none when no delay runs.
  std::optional<float> DelayLeft() const {
    return saveTimer_ >= 0 ? std::optional<float>(saveTimer_) : std::nullopt;
  }
  const std::shared_ptr<Data::LocalSaveData>& Record() const { return record_; }

  // Default: the story engine's variables while an engine exists, else none.
  void SetVariablesSource(VariablesSource source) { variablesSource_ = std::move(source); }

 private:
  static std::shared_ptr<SaveData> DataOf(const Data::LocalSaveData& record);

  std::optional<std::string> path_;
  std::shared_ptr<Data::LocalSaveData> record_;
  int deferredCount_ = 0;
  bool pending_ = false;
  float saveTimer_ = -1.0f;  // negative: no delay running
  std::function<void()> keptDone_;
  VariablesSource variablesSource_;
};

}  // namespace Scenara::Player::DramaApp
