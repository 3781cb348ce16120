#pragma once
// The drawing hook of the frame loop, implemented by the graphics layer (the GL device and the
// draw list) so that core does not depend on it. The Application calls, on the main thread:
//   Attach(surface) once when it starts running on a host (window is null when headless)
//   Resize(w, h)    when the drawable size changes
//   Render(world)   after the frame's updates, before end-of-frame routines
//   Present()       after end-of-frame routines and deferred destroys
//   Detach()        when the run ends
#include "runtime/core/Host.h"

namespace Scenara::Runtime {

class World;

class IFrameRenderer {
 public:
  virtual ~IFrameRenderer() = default;
  virtual void Attach(const HostSurface& /*surface*/) {}
  virtual void Resize(int /*width*/, int /*height*/) {}
  // The vertical-sync count changed (0 none, 1 every refresh, -1 adaptive where offered).
  virtual void SetVSyncCount(int /*count*/) {}
  virtual void Render(World& world) = 0;
  virtual void Present() {}
  virtual void Detach() {}
};

}  // namespace Scenara::Runtime
