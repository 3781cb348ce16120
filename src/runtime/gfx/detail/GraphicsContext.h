#pragma once
// A current OpenGL ES 3 context and its default drawable: either an EGL surfaceless context on
// Mesa (headless: tests, --headless runs; the device draws the "screen" into an offscreen
// framebuffer) or an SDL2 window's context. The GraphicsDevice owns one. Main thread only.
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace Scenara::Runtime {

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;
  // True when the context has no window: the device then keeps the screen in its own framebuffer.
  virtual bool IsHeadless() const = 0;
  virtual void MakeCurrent() = 0;
  // Shows the finished frame (window) or does nothing (headless).
  virtual void Present() = 0;
  // Size of the window's drawable in pixels (headless: 0 x 0, the device decides).
  virtual void DrawableSize(int& width, int& height) const = 0;
  // The vertical-sync count: 0 none, 1 or more every refresh, -1 adaptive (late frames are shown
  // at once) where the driver offers it, else none.
  virtual void SetVSyncCount(int count) = 0;
  virtual std::string Description() const = 0;

  // EGL with EGL_PLATFORM_SURFACELESS_MESA. Returns none and fills whyNot when the platform,
  // an ES 3 config or the context cannot be had.
  static std::unique_ptr<GraphicsContext> CreateHeadless(std::string* whyNot);
  // A GLES 3.0 context on an SDL window that was created with SDL_WINDOW_OPENGL.
  static std::unique_ptr<GraphicsContext> CreateForWindow(SDL_Window* window, std::string* whyNot);

  // The swap intervals to try for a vertical-sync count, best first (SDL knows -1, 0 and 1).
  static std::vector<int> SwapIntervalsFor(int count);
};

}  // namespace Scenara::Runtime
