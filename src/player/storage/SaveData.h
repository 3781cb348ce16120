#pragma once
// SaveData: a saved reading position (episode, chapter, next command) with the story variables.
// Stored inside the local save file (Data.LocalSaveData's `data`) and exchanged with the game
// server. Serialized member names are the field names; full type name
// "Scenara.Player.DramaApp.SaveData". Plain data; main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "player/serialization/Record.h"

namespace Scenara::Player::DramaApp {

class SaveData : public Record {
  SCENARA_RECORD(SaveData)
 public:
  using Variables = std::map<std::string, std::string>;

  std::optional<std::string> nickName;   // none until the player chose one ("" counts as set)
  std::optional<std::string> episodeId;
  std::optional<std::string> chapterId;
  std::optional<std::string> commandId;  // none: the chapter's beginning
  std::optional<Variables> variables;
  std::optional<Variables> variablesInit;

  // True when other is given and commandId, chapterId, episodeId and nickName are each equal,
  // ignoring ASCII letter case (two nones are equal). Variables are not compared.
  bool Compare(const SaveData* other) const;

  // The JSON text exchanged with the game server: an object with the field names as keys, in
  // field order; absent fields are null.
  std::string ToJson() const;
  // The record from such a text; none when the text is not a JSON object or nests deeper than
  // kMaxJsonDepth. Keys that are missing or null stay absent; non-text values inside the maps are
  // kept as their JSON text.
  static std::shared_ptr<SaveData> FromJson(const std::string& text);
  static constexpr int kMaxJsonDepth = 256;

  // A deep copy (maps copied).
  std::shared_ptr<SaveData> Clone() const { return std::make_shared<SaveData>(*this); }
};

}  // namespace Scenara::Player::DramaApp
