/*
 * Plain data records for starting and stopping sound: PlayCommand supplies the clip name, and each
 * class with a fade declares its own fade time.
 */
#pragma once
// Audio commands (namespace Scenara.Player.Commands.Audio). Fade times are in seconds.
#include <optional>
#include <string>

#include "player/data/Command.h"

namespace Scenara::Player::Commands::Audio {

// Base of the commands that name an audio clip.
class PlayCommand : public Command {
  SCENARA_RECORD(PlayCommand)
 public:
  // Unset is distinct from a set but empty string.
  std::optional<std::string> name;

 protected:
  PlayCommand() = default;
};

class PlayAmbient : public PlayCommand {
  SCENARA_RECORD(PlayAmbient)
 public:
  float fadeTime = 0;
};

class PlayBGM : public PlayCommand {
  SCENARA_RECORD(PlayBGM)
 public:
  float fadeTime = 0;
};

class PlaySFX : public PlayCommand {
  SCENARA_RECORD(PlaySFX)
};

class PlayVoice : public PlayCommand {
  SCENARA_RECORD(PlayVoice)
};

// Inherits `name` too, so a type test for PlayCommand also matches this stop command.
class StopAllSFX : public PlayCommand {
  SCENARA_RECORD(StopAllSFX)
};

class StopAllVoices : public PlayCommand {
  SCENARA_RECORD(StopAllVoices)
};

// Derives from Command directly, so a type test for PlayCommand does not match it.
class StopAmbient : public Command {
  SCENARA_RECORD(StopAmbient)
 public:
  float fadeTime = 0;
};

class StopBGM : public Command {
  SCENARA_RECORD(StopBGM)
 public:
  float fadeTime = 0;
};

}  // namespace Scenara::Player::Commands::Audio
