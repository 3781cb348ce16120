// Headless GLES 3 context: EGL's surfaceless platform (Mesa llvmpipe when no GPU is present).
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "runtime/gfx/detail/GraphicsContext.h"

namespace Scenara::Runtime {
namespace {

// eglGetError also resets the error, so call this once, straight after the failing call and before
// further EGL calls.
std::string EglErrorText() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "EGL error 0x%04x", static_cast<unsigned>(eglGetError()));
  return buf;
}

// Owns the context but not the display, which stays initialised after destruction. There is no
// surface, so drawing has to go to framebuffer objects, and Present has nothing to show.
class EglHeadlessContext final : public GraphicsContext {
 public:
  EglHeadlessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~EglHeadlessContext() override {
    // Unbound first, because EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // No eglTerminate: it unloads Mesa's driver, whose few exit-time allocations then show up as
    // unattributable leaks; the display is reused by a later device anyway.
  }
  bool IsHeadless() const override { return true; }
  void MakeCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
  void Present() override {}
  void DrawableSize(int& width, int& height) const override { width = height = 0; }
  void SetVSyncCount(int) override {}
  std::string Description() const override { return "EGL surfaceless"; }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

// Goes from extension check to display, API, config, context and binding, and each step needs the
// one before. On failure it returns null and stores the reason if whyNot is given; on success
// whyNot is left untouched.
std::unique_ptr<GraphicsContext> GraphicsContext::CreateHeadless(std::string* whyNot) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GraphicsContext> {
    if (whyNot) *whyNot = why;
    return nullptr;
  };
  // Without a display this asks for client extensions, which exist before initialisation. The
  // result is null where EGL does not support that query, hence the check before strstr.
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExt || !std::strstr(clientExt, "EGL_MESA_platform_surfaceless"))
    return fail("EGL has no EGL_MESA_platform_surfaceless (is Mesa's libegl-mesa0 installed?)");
  // An extension function need not be exported by the library, so it is looked up at run time.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT is missing");
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display: " + EglErrorText());
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return fail("eglInitialize failed: " + EglErrorText());
  // eglCreateContext makes a context for the API bound on this thread, so this has to come first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    eglTerminate(display);
    return fail("eglBindAPI(GLES) failed: " + EglErrorText());
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(display, configAttribs, &config, 1, &count);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // When no config matches, the context is made without one, which works only where EGL allows
  // configless contexts.
  EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    // The text is built before the cleanup, whose own EGL calls would replace the error.
    std::string why = "no OpenGL ES 3 context: " + EglErrorText();
    eglTerminate(display);
    return fail(why);
  }
  // Binding without surfaces is tried here because a driver may create the context and still
  // refuse this. On success the context is returned already current on the calling thread.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    std::string why = "surfaceless eglMakeCurrent failed: " + EglErrorText();
    eglDestroyContext(display, context);
    eglTerminate(display);
    return fail(why);
  }
  return std::make_unique<EglHeadlessContext>(display, context);
}

}  // namespace Scenara::Runtime
