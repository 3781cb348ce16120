#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/core/Application.h"
#include "runtime/core/SdlHost.h"

using namespace Scenara::Runtime;

namespace {

// The windowed host on SDL's dummy video driver: events pushed into SDL's queue come out as the
// frame's input, with y flipped to a bottom-left origin.
TEST(SdlHostTest, TranslatesEventsIntoTheFrameInput) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlHostOptions options;
  options.width = 200;
  options.height = 100;
  options.openGl = false;  // the dummy driver has no GL
  SdlHost host(options);
  HostSurface surface = host.Surface();
  ASSERT_FALSE(surface.headless);
  ASSERT_NE(surface.window, nullptr);
  ASSERT_EQ(surface.width, 200);
  ASSERT_EQ(surface.height, 100);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 10;
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&k);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);

  InputCollector input;
  input.BeginFrame();
  HostEvents ev = host.PollEvents(1, input);
  const InputSnapshot& s = input.Snapshot();
  EXPECT_TRUE(ev.quitRequested);
  EXPECT_TRUE(s.pointerPressed);
  EXPECT_EQ(s.pointerPosition, Vector2(30, 90));
  EXPECT_TRUE(s.BackKeyDown());
  EXPECT_EQ(s.screenWidth, 200);

  // Next frame: the press is no longer "this frame", the key is still held.
  SDL_Event up{};
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = 31;
  up.button.y = 11;
  SDL_PushEvent(&up);
  input.BeginFrame();
  host.PollEvents(2, input);
  EXPECT_FALSE(input.Snapshot().pointerPressed);
  EXPECT_TRUE(input.Snapshot().pointerReleased);
  EXPECT_FALSE(input.Snapshot().BackKeyDown());
  EXPECT_TRUE(input.Snapshot().KeyHeld(Key::Escape));
}

TEST(SdlHostTest, ApplicationRunsWindowedUntilTheWindowCloses) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlHostOptions options;
  options.openGl = false;
  Application app(std::make_unique<SdlHost>(options));
  app.SetTargetFrameRate(100);
  EXPECT_EQ(app.RunFrames(3), 3);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.FramesRun(), 4);
  EXPECT_GT(app.GetWorld().GetTime().time, 0.0);
}

}  // namespace
