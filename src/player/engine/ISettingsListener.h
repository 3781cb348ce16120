#pragma once
// Optional companion of IEngineModule: receives the player settings whenever the app applies them
// (Engine::ApplySettings). The object passed may be a subclass of PlayerSettings.
#include "player/engine/PlayerSettings.h"

namespace Scenara::Player {

class ISettingsListener {
 public:
  virtual ~ISettingsListener() = default;
  virtual void ApplySettings(const PlayerSettings& settings) = 0;
};

}  // namespace Scenara::Player
