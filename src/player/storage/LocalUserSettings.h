#pragma once
// LocalUserSettings: the user's local settings, kept in the user data file "cfg.dat": the reading
// settings the story engine applies (PlayerSettings: volume, text box opacity, auto-mode speed,
// text animation) plus the chosen language and the review prompt state. Serialized with the
// tagged binary serializer (raw deflate); full type name
// "Scenara.Player.DramaApp.LocalUserSettings". Read once at start-up and kept by the app
// controller, which hands it to the settings screens and to the story engine. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "player/engine/PlayerSettings.h"
#include "player/serialization/Record.h"

namespace Scenara::Player::DramaApp {

class LocalUserSettings : public PlayerSettings, public Record {
  SCENARA_RECORD(LocalUserSettings)
 public:
  static constexpr const char* kFileName = "cfg.dat";

  std::optional<std::string> language;   // the chosen language title; none until chosen
  int32_t lastAskedForReviewTime = 0;    // seconds since 1970-01-01 UTC
  bool userReviewedAsPerfect = false;

  // The user data file this record was read from and is saved to (not serialized).
  std::string fileName;

  // Reads the named user data file (falling back to its backup); a missing or unreadable file, or
  // one whose records cannot be read, gives a record with the defaults. Never none.
  static std::shared_ptr<LocalUserSettings> Read(const std::string& name = kFileName);
  // Writes the record to its file (the previous good file becomes the backup); false when it
  // could not be serialized or written.
  bool Save() const;
};

}  // namespace Scenara::Player::DramaApp
