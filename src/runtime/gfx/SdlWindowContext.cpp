// Windowed GLES 3 context through SDL2.
#include <SDL2/SDL.h>

#include "runtime/gfx/detail/GraphicsContext.h"

namespace Scenara::Runtime {
namespace {

// Owns the GL context but not the window: the destructor deletes only the context, so the window
// has to outlive this object.
class SdlWindowContext final : public GraphicsContext {
 public:
  SdlWindowContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~SdlWindowContext() override { SDL_GL_DeleteContext(context_); }
  bool IsHeadless() const override { return false; }
  void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
  void Present() override { SDL_GL_SwapWindow(window_); }
  void DrawableSize(int& width, int& height) const override { SDL_GL_GetDrawableSize(window_, &width, &height); }
  void SetVSyncCount(int count) override {
    // Intervals are tried in order of preference until SDL accepts one; if it refuses them all,
    // the earlier interval stays.
    for (int interval : SwapIntervalsFor(count))
      if (SDL_GL_SetSwapInterval(interval) == 0) return;
  }
  std::string Description() const override { return "SDL2 window"; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

// A negative count asks for adaptive sync (-1) and falls back to no sync (0) where the driver
// lacks it. Every positive count gives interval 1, so 2 yields {1}.
std::vector<int> GraphicsContext::SwapIntervalsFor(int count) {
  if (count < 0) return {-1, 0};
  if (count == 0) return {0};
  return {1};
}

std::unique_ptr<GraphicsContext> GraphicsContext::CreateForWindow(SDL_Window* window, std::string* whyNot) {
  if (!window) {
    if (whyNot) *whyNot = "no window";
    return nullptr;
  }
  // SDL reads these attributes when it creates the context, so they must be set before
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // clip masks need a stencil buffer
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    // SDL_GetError is read at once, before another SDL call can replace the message.
    if (whyNot) *whyNot = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  return std::make_unique<SdlWindowContext>(window, context);
}

}  // namespace Scenara::Runtime
