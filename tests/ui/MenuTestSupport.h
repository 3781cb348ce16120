#pragma once
// Driving built screens: a world on a screen of a given size with a stepped clock (game time and
// UTC move together, so countdowns and turning rings show the same on every run), stepped frame
// by frame with scripted input; the screen point at the centre of an object; taps there; and a
// reduced copy of the drawn screen for small reference pictures.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Canvas.h"

namespace Scenara::Player::UI::Testing {

struct TestScreen {
  static constexpr double kFrame = 1.0 / 30.0;
  std::shared_ptr<Runtime::SteppedClock> clock = std::make_shared<Runtime::SteppedClock>();
  Runtime::World world{clock};
  int width, height;
  Runtime::InputCollector input;
  Runtime::InputScript script;
  int64_t frame = 0;

  TestScreen(int w, int h) : width(w), height(h) {
    // Canvases lay out for the device's screen when there is one.
    if (auto* d = Runtime::GraphicsDevice::Current()) d->SetScreenSize(w, h);
    input.SetScreenSize(w, h);
    world.SetInput(input.Snapshot());
  }
  void Step() {
    ++frame;
    input.BeginFrame();
    input.SetScreenSize(width, height);
    script.Apply(frame, input);
    world.SetInput(input.Snapshot());
    clock->Advance(kFrame);
    world.Step(kFrame);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void Render(Runtime::GraphicsDevice& device) {
    device.SetScreenSize(width, height);
    device.SetRenderTarget(nullptr);
    device.Clear(Runtime::Color::Black());
    Runtime::SceneRenderer::RenderCameras(world);
  }
};

// The screen pixel at the centre of an object's rect (through the outermost canvas above it).
inline Runtime::Vector2 ScreenCentre(const Runtime::Object& o) {
  Runtime::UI::Canvas* canvas = nullptr;
  for (const Runtime::Object* p = &o; p; p = p->ParentRaw())
    if (auto c = p->GetComponent<Runtime::UI::Canvas>()) canvas = c.get();
  Runtime::Vector2 at{};
  if (canvas) canvas->CanvasToScreen(canvas->CanvasPlacement(o).Apply(o.GetRectTransform()->Rect().Center()), at);
  return at;
}

// Taps a screen point on the next frame and steps three frames (down, up, settle).
inline void TapAt(TestScreen& screen, Runtime::Vector2 at) {
  screen.script.Tap(screen.frame + 1, at);
  screen.Steps(3);
}
inline void TapOn(TestScreen& screen, const Runtime::Object& o) { TapAt(screen, ScreenCentre(o)); }
inline void PressKey(TestScreen& screen, Runtime::Key key) {
  screen.script.KeyTap(screen.frame + 1, key);
  screen.Steps(3);
}

// The drawn screen reduced by a whole factor (each pixel the mean of a factor x factor block),
// written as a PNG. False when it could not be written.
inline bool SaveReduced(Runtime::GraphicsDevice& device, int width, int height, int factor, const std::string& path) {
  const auto pixels = device.ReadPixels(nullptr);
  const int w = width / factor, h = height / factor;
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  auto small = Runtime::Texture::Create(w, h, Runtime::TextureFormat::RGBA32);
  std::vector<Runtime::Color32> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const auto& p = pixels[static_cast<size_t>(y * factor + dy) * width + (x * factor + dx)];
          sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
        }
      const int n = factor * factor;
      auto q = [n](int s) { return static_cast<uint8_t>((s + n / 2) / n); };
      out[static_cast<size_t>(y) * w + x] = {q(sum[0]), q(sum[1]), q(sum[2]), 255};
    }
  small->SetPixels32(out);
  small->Apply();
  auto target = Runtime::RenderTexture::Create(w, h);
  device.Blit(small, target.get());
  return device.SaveScreenshot(path, target.get());
}

}  // namespace Scenara::Player::UI::Testing
