#pragma once
// The reader's playback settings that the story engine hands to every settings listener
// (ISettingsListener). The stored user settings extend this record with their own fields and are
// what the app passes at run time (listeners may dynamic_cast). Plain data; main thread.

namespace Scenara::Player {

class PlayerSettings {
 public:
  PlayerSettings() = default;
  PlayerSettings(const PlayerSettings&) = default;
  PlayerSettings& operator=(const PlayerSettings&) = default;
  virtual ~PlayerSettings() = default;

  float mainVolume = 1.0f;           // master volume, 0..1
  float textBackgroundAlpha = 0.6f;  // opacity of the dialogue box background
  float autoModeSpeed = 0.5f;        // auto mode speed, 0..1
  bool textAnimation = true;         // reveal lines with the typing animation
};

}  // namespace Scenara::Player
