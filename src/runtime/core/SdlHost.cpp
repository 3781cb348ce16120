/*
 * Opens an SDL window and turns its event queue into the pointer, touch, key and text calls of an
 * InputCollector, plus a HostEvents summary of quit, pause, focus and resize. The constructor
 * brings SDL up and makes the window, and the other methods rely on that window. Surface()
 * supplies the pixel size that PollEvents uses to convert coordinates. Two independent timestamps
 * drive timing: NextDelta measures between its own calls, while WaitForNextFrame keeps a schedule
 * of due times; both start at -1, meaning not yet set.
 */
#include "runtime/core/SdlHost.h"

#include <SDL.h>

#include <cstring>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"

namespace Scenara::Runtime {
namespace {

// Keys outside this table become Key::Unknown, which PollEvents drops, so a new key needs a case
// here before it reaches the input collector.
Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_F1: return Key::F1;
    case SDLK_F12: return Key::F12;
    case SDLK_a: return Key::A;
    case SDLK_c: return Key::C;
    case SDLK_v: return Key::V;
    case SDLK_x: return Key::X;
    case SDLK_z: return Key::Z;
    default: return Key::Unknown;
  }
}

}  // namespace

// A constructor that throws never runs its destructor, so the failure paths after
// SDL_InitSubSystem succeeds have to quit the subsystems themselves.
SdlHost::SdlHost(SdlHostOptions options) : options_(std::move(options)), clock_(std::make_shared<SystemClock>()) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw Error(std::string("SDL video could not start: ") + SDL_GetError());
  if (options_.requireDisplay) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool showsNothing = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // SDL_VIDEODRIVER may hold a comma-separated list, hence the substring search: with
    // "x11,offscreen" the offscreen driver counts as asked for, with the variable unset it does
    // not.
    if (showsNothing && !(asked && std::strstr(asked, driver))) {
      // Copied before the video subsystem goes down, because the driver name belongs to SDL.
      const std::string name = driver;
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      throw Error("there is no display (SDL fell back to its '" + name + "' video driver, which shows nothing)");
    }
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options_.openGl) {
    flags |= SDL_WINDOW_OPENGL;
    // SDL reads the GL attributes when it creates the window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Clip masks draw into the stencil buffer; the window's visual must carry one.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, flags);
  if (!window_) {
    // Saved first, since later SDL calls may overwrite the error text.
    std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw Error("the window could not be made: " + err);
  }
  // SDL_TEXTINPUT events arrive only while text input is started.
  SDL_StartTextInput();
}

SdlHost::~SdlHost() {
  // The window has to go before the video subsystem that backs it.
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

HostSurface SdlHost::Surface() const {
  HostSurface s;
  s.window = window_;
  s.headless = false;
  // On a high-DPI display the drawable has more pixels than the window has units: a 540x960 window
  // at double density gives 1080x1920. Without OpenGL the window size is reported as it is.
  if (options_.openGl) SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  else SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

void SdlHost::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void SdlHost::SetWindowSize(int width, int height) {
  // Zero and negative sizes are ignored.
  if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

// Drains the whole SDL queue in one call. Where several pause or focus events arrive together, the
// last one decides paused or focused, and the matching changed flag only says that some event
// came.
HostEvents SdlHost::PollEvents(int64_t /*frameIndex*/, InputCollector& input) {
  HostEvents ev;
  HostSurface surface = Surface();
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  // Pixels per window unit, with 1 as the fallback that avoids dividing by a zero window size.
  const float sx = winW > 0 ? static_cast<float>(surface.width) / static_cast<float>(winW) : 1.0f;
  const float sy = winH > 0 ? static_cast<float>(surface.height) / static_cast<float>(winH) : 1.0f;
  input.SetScreenSize(surface.width, surface.height);
  // Window coordinates (top left) to drawable pixels with the origin at the bottom left.
  auto toPixels = [&](int x, int y) {
    // With a 540x960 window and a 1080x1920 drawable both scales are 2, so a click at (100, 200)
    // becomes (200, 1920 - 400) = (200, 1520).
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(surface.height) - static_cast<float>(y) * sy);
  };
  // SDL gives finger positions as fractions of the window from the top left, so they scale
  // directly by the pixel size: (0.25, 0.25) on 1080x1920 becomes (270, 1440).
  auto fingerToPixels = [&](float nx, float ny) {
    return Vector2(nx * static_cast<float>(surface.width), (1.0f - ny) * static_cast<float>(surface.height));
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: ev.quitRequested = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
        ev.pauseChanged = true;
        ev.paused = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        ev.pauseChanged = true;
        ev.paused = false;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.resized = true;
            surface = Surface();
            // Passed on at once, so that events later in the same queue are handled against the
            // new size.
            input.SetScreenSize(surface.width, surface.height);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            ev.pauseChanged = true;
            ev.paused = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
            ev.pauseChanged = true;
            ev.paused = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev.focusChanged = true;
            ev.focused = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ev.focusChanged = true;
            ev.focused = false;
            break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(toPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(toPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION: input.PointerMove(toPixels(e.motion.x, e.motion.y)); break;
      case SDL_MOUSEWHEEL: input.Scroll(static_cast<float>(e.wheel.y)); break;
      case SDL_KEYDOWN:
        // A held key reports one KeyPressed; its automatic repeats are dropped here, while
        // repeated characters still come through SDL_TEXTINPUT.
        if (!e.key.repeat) {
          Key k = MapKey(e.key.keysym.sym);
          if (k != Key::Unknown) input.KeyPressed(k);
        }
        break;
      case SDL_KEYUP: {
        Key k = MapKey(e.key.keysym.sym);
        if (k != Key::Unknown) input.KeyReleased(k);
        break;
      }
      case SDL_TEXTINPUT: input.TextTyped(e.text.text); break;
      case SDL_FINGERDOWN: input.TouchDown(static_cast<int64_t>(e.tfinger.fingerId), fingerToPixels(e.tfinger.x, e.tfinger.y)); break;
      case SDL_FINGERMOTION: input.TouchMove(static_cast<int64_t>(e.tfinger.fingerId), fingerToPixels(e.tfinger.x, e.tfinger.y)); break;
      case SDL_FINGERUP: input.TouchUp(static_cast<int64_t>(e.tfinger.fingerId), fingerToPixels(e.tfinger.x, e.tfinger.y)); break;
      default: break;
    }
  }
  return ev;
}

double SdlHost::NextDelta(double targetFrameSeconds) {
  double now = clock_->MonotonicSeconds();
  // The first call has no earlier frame to measure from and returns the target length. Later
  // results are not clamped, so a long stall is returned in full.
  double dt = lastFrameStart_ < 0 ? targetFrameSeconds : now - lastFrameStart_;
  lastFrameStart_ = now;
  return dt;
}

void SdlHost::WaitForNextFrame(double targetFrameSeconds) { WaitForNextFrame(targetFrameSeconds, nullptr); }

void SdlHost::WaitForNextFrame(double targetFrameSeconds, const BetweenFramesWork& between) {
  // Paced by due times, not by frame starts, so that a paused loop (no frame runs) still sleeps.
  const double now = clock_->MonotonicSeconds();
  // The schedule starts at now on first use, and again when it lies more than one frame behind, so
  // a stall is not followed by a burst of unpaced frames. With a 0.033 s target and a due time of
  // 10.000, now = 10.020 keeps the schedule and the next due time is 10.033; now = 10.050 restarts
  // it and gives 10.083.
  if (nextFrameDue_ < 0 || nextFrameDue_ < now - targetFrameSeconds) nextFrameDue_ = now;
  nextFrameDue_ += targetFrameSeconds;
  if (between) between(nextFrameDue_);
  // Read again because the work in between may have used up part or all of the wait.
  const double after = clock_->MonotonicSeconds();
  // The comparison keeps a negative difference out of the unsigned cast. The cast drops the
  // fraction, so 12.7 ms sleeps 12.
  if (nextFrameDue_ > after) SDL_Delay(static_cast<Uint32>((nextFrameDue_ - after) * 1000.0));
}

}  // namespace Scenara::Runtime
