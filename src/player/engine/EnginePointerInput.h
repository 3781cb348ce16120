#pragma once
// What the story engine needs to know about the primary pointer in one frame, to route a tap.
// Filled by the engine's host from the platform input (see Engine::SetInputSource).

namespace Scenara::Player {

struct EnginePointerInput {
  bool pressed = false;  // primary button (or first touch) went down this frame
  float x = 0.0f;        // pixels, origin bottom left
  float y = 0.0f;
  int screenWidth = 0;
  int screenHeight = 0;
  bool overUi = false;   // the pointer (or a touch that began this frame) is over a UI element
};

}  // namespace Scenara::Player
