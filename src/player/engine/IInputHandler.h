#pragma once
// Optional companion of IEngineModule: taps inside the screen and not over a UI element. When any
// handler IsBlocking, nobody gets the tap; otherwise OnInput goes to the handlers in registry order
// until one returns true. Coordinates are screen pixels from the bottom left, truncated.

namespace Scenara::Player {

class IInputHandler {
 public:
  virtual ~IInputHandler() = default;
  virtual bool IsBlocking() = 0;
  virtual bool OnInput(int x, int y, int screenWidth, int screenHeight) = 0;
};

}  // namespace Scenara::Player
