#pragma once
// A module or view that can draw itself once into a supplied render texture (scene capture for
// transitions). Not called by the engine.

namespace Scenara::Runtime {
class RenderTexture;
}

namespace Scenara::Player {

class IRenderTextureUser {
 public:
  virtual ~IRenderTextureUser() = default;
  // Its camera's draw depth, truncated to an integer.
  virtual int GetDepth() = 0;
  // Renders its view into the texture; null does nothing.
  virtual void RenderToTexture(Runtime::RenderTexture* texture) = 0;
  // Shows or hides its root object.
  virtual void SetVisible(bool visible) = 0;
};

}  // namespace Scenara::Player
