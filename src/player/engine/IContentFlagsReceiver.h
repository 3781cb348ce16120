#pragma once
// Implemented by the dialogue (Content) module so that Engine::SetContentFlags can reach it
// without the engine knowing the module's class: set auto mode, then take the two flags.

namespace Scenara::Player {

class IContentFlagsReceiver {
 public:
  virtual ~IContentFlagsReceiver() = default;
  virtual void ApplyContentFlags(bool autoMode, bool tapCancelsAuto, bool keepAutoOff) = 0;
};

}  // namespace Scenara::Player
