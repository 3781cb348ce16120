/*
 * Keeps one save record in memory and moves changes to it into the user data file. Load chooses
 * the path and fills the record; the setters change it and reach the disk through Save, at once
 * or, for throttled changes, through a count and a delay that Tick runs down. Save clears the
 * count, the pending flag, the timer and the kept completion together, so these four must be
 * treated as one state. Without an accepted folder there is no path, and changes then stay in
 * memory.
 */
#include "player/storage/LocalSaveStore.h"

#include <algorithm>
#include <exception>

#include "content/UserDataFiles.h"
#include "runtime/core/Log.h"
#include "player/serialization/BinarySerializer.h"
#include "player/engine/Engine.h"
#include "runtime/core/ResourceNameGuard.h"

namespace Scenara::Player::DramaApp {

using Runtime::Log;

namespace {

constexpr const char* kPlayerVariable = "player";

// None, unlike an empty map, tells Save to leave the record's own variables alone.
std::optional<SaveData::Variables> EngineVariables() {
  if (Scenara::Player::Engine::Instance() == nullptr) return std::nullopt;
  return Scenara::Player::Engine::GetVariables();
}

}  // namespace

LocalSaveStore::LocalSaveStore() : variablesSource_(EngineVariables) {}

// Gives null both when there is no position and when the stored record is of another class, so
// callers need only one test.
std::shared_ptr<SaveData> LocalSaveStore::DataOf(const Data::LocalSaveData& record) {
  return std::dynamic_pointer_cast<SaveData>(record.data);
}

void LocalSaveStore::Load(const std::string& userId, const std::string& folder) {
  // Both classes must be in the registry before the reader meets their names in the file.
  SaveData::StaticType();
  Data::LocalSaveData::StaticType();
  // Must come before the two resets: Save writes the old record to the old path, and after them it
  // would do nothing.
  if (pending_) Save();
  record_.reset();
  path_.reset();
  std::string reason;
  if (Runtime::ResourceNameGuard::IsPlainName(folder, &reason)) {
    path_ = folder + "/" + kFileName;
  } else {
    Log::Error("LocalSaveStore: refused the save folder \"" + folder + "\": " + reason);
  }

  std::optional<Bytes> bytes;
  if (path_) bytes = UserDataFiles::ReadFile(*path_);
  // The legacy file is only read. Later saves go to the path in the folder, so the fallback ends
  // with the first successful write there.
  if (path_ && !bytes) {
    bytes = UserDataFiles::ReadFile(kFileName);
    if (bytes) Log::Warning("LocalSaveStore: no readable save in " + *path_ + "; reading the legacy " + kFileName);
  }
  if (bytes) {
    std::string firstError;
    DeserializeOptions options;
    options.typeFactory = [](const std::string&) -> std::shared_ptr<Scenara::Player::Record> {
      return std::make_shared<Data::LocalSaveData>();
    };
    // Each problem is logged, but only the first is kept, for the summary logged when no record
    // results.
    options.onError = [&firstError](const std::string& message) {
      if (firstError.empty()) firstError = message;
      Log::Warning("LocalSaveStore: " + message);
    };
    try {
      record_ = BinarySerializer::Deserialize<Data::LocalSaveData>(*bytes, options);
      if (!record_) Log::Error("Unable to load save data " + (firstError.empty() ? "the data holds no save" : firstError));
      if (record_ && record_->data && !DataOf(*record_)) {
        Log::Warning("LocalSaveStore: the saved position is not a SaveData record; ignored");
        record_->data.reset();
      }
    } catch (const std::exception& e) {
      // An exception leaves no record behind, so the code below starts an empty one just as it
      // does for a missing file.
      record_.reset();
      Log::Error(std::string("Unable to load save data ") + e.what());
    }
    if (!record_) Log::Warning("LocalSaveStore: the save cannot be read; starting with an empty one");
  } else if (path_) {
    Log::Info("LocalSaveStore: no save in " + *path_ + " or the legacy " + kFileName + "; starting with an empty one");
  }
  if (!record_) record_ = std::make_shared<Data::LocalSaveData>();
  // Set after reading, so the given user replaces whatever user id the file held.
  record_->userId = userId;
}

void LocalSaveStore::Save() {
  if (!path_ || !record_) return;
  std::shared_ptr<SaveData> data = DataOf(*record_);
  if (!data) return;
  // Cleared before the write is tried. If writing fails, no delay is left running; the change
  // stays in the record and goes along with the next Save.
  deferredCount_ = 0;
  pending_ = false;
  saveTimer_ = -1.0f;
  keptDone_ = nullptr;
  if (variablesSource_) {
    // Live variables replace the whole map rather than being merged into it, so a variable the
    // engine no longer has disappears from the save.
    if (std::optional<Variables> live = variablesSource_()) data->variables = std::move(*live);
  }
  // The erase below needs a map, so a position without variables is stored with an empty one.
  if (!data->variables) data->variables.emplace();
  data->variables->erase(kPlayerVariable);
  if (data->variablesInit) data->variablesInit->erase(kPlayerVariable);
  try {
    SerializeOptions options;
    options.compression = SerializerCompression::CompressionDeflate;
    auto bytes = BinarySerializer::Serialize(static_cast<const Scenara::Player::Record&>(*record_), options);
    if (!bytes) {
      Log::Warning("LocalSaveStore: unable to serialize the save");
      return;
    }
    if (!UserDataFiles::WriteFile(*path_, *bytes)) Log::Warning("LocalSaveStore: unable to write " + *path_);
  } catch (const std::exception& e) {
    Log::Warning(std::string("LocalSaveStore: unable to save: ") + e.what());
  }
}

bool LocalSaveStore::HasNickName() const {
  auto data = GetSaveData();
  return data && data->nickName.has_value();
}

void LocalSaveStore::SetSaveData(std::shared_ptr<SaveData> data) {
  if (!record_) record_ = std::make_shared<Data::LocalSaveData>();
  record_->data = std::move(data);
  Save();
}

void LocalSaveStore::SetPosition(std::shared_ptr<SaveData> data) {
  if (!data) return;
  if (!record_) record_ = std::make_shared<Data::LocalSaveData>();
  auto current = DataOf(*record_);
  // The same episode and chapter keep the current record, and with it the command id already
  // reached; replacing it would lose the place within the chapter.
  if (current && current->episodeId == data->episodeId && current->chapterId == data->chapterId) return;
  record_->data = std::move(data);
  Save();
}

void LocalSaveStore::SetCommandId(const std::optional<std::string>& commandId, bool throttled,
                                  std::function<void()> onDone) {
  auto data = record_ ? DataOf(*record_) : nullptr;
  if (!data) return;  // no position yet: nothing to update
  // Only throttled repeats stop here, without calling onDone; an unthrottled repeat still writes.
  if (throttled && data->commandId == commandId) return;
  data->commandId = commandId;
  if (!throttled) {
    Save();
    if (onDone) onDone();
    return;
  }
  // After a write the count is 0. Changes one to five give 1 to 5, all below 6, and are deferred;
  // the sixth gives 6, falls through to Save, and the count returns to 0.
  ++deferredCount_;
  if (deferredCount_ < ThrottleLimit) {
    pending_ = true;
    saveTimer_ = kDeferredWriteDelay;
    keptDone_ = std::move(onDone);
    return;
  }
  // Save drops the completion kept from earlier deferred changes, so only this call's onDone runs.
  Save();
  if (onDone) onDone();
}

void LocalSaveStore::Tick(float deltaSeconds) {
  if (saveTimer_ < 0) return;
  // A five-second frame takes only 0.2 off the 2-second delay, and a negative delta takes nothing.
  saveTimer_ -= std::clamp(deltaSeconds, 0.0f, kMaxTickSeconds);
  if (saveTimer_ > 0) return;
  // Taken before the write, so that it runs once even when it defers another change (or the
  // store has no file to write).
  saveTimer_ = -1.0f;
  std::function<void()> done = std::move(keptDone_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  keptDone_ = nullptr;
  Save();
  // Runs last, when the timer state is settled, so the completion may itself call SetCommandId and
  // start a new delay.
  if (done) done();
}

}  // namespace Scenara::Player::DramaApp
