#pragma once
// A world with one overlay canvas on a screen of a given size, stepped frame by frame with
// scripted input, and drawn on the shared headless test device.
#include <memory>

#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Runtime::UI::Testing {

struct UiScene {
  World world;
  int width, height;
  std::shared_ptr<Canvas> canvas;
  InputCollector input;
  InputScript script;
  int64_t frame = 0;

  UiScene(int w, int h) : width(w), height(h) {
    if (auto* d = GraphicsDevice::Current()) d->SetScreenSize(w, h);
    input.SetScreenSize(w, h);
    world.SetInput(input.Snapshot());
    canvas = CreateCanvas(world);
  }
  Object& Root() { return *canvas->GetObject(); }

  // One frame with this frame's scripted events.
  void Step() {
    ++frame;
    input.BeginFrame();
    input.SetScreenSize(width, height);
    script.Apply(frame, input);
    world.SetInput(input.Snapshot());
    world.Step(1.0 / 30.0);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void Render(GraphicsDevice& device, Color clear = Color::Black()) {
    device.SetScreenSize(width, height);
    device.SetRenderTarget(nullptr);
    device.Clear(clear);
    SceneRenderer::RenderCameras(world);
  }
};

// An object placed from the canvas's lower-left corner (pivot lower left).
inline ObjectPtr At(Object& parent, const std::string& name, float x, float y, float w, float h) {
  auto o = CreateUiObject(name, &parent);
  Place(*o->GetRectTransform(), {0, 0}, {0, 0}, {x, y}, {w, h});
  return o;
}

inline std::shared_ptr<Image> Box(Object& parent, const std::string& name, float x, float y, float w, float h, Color c) {
  auto o = At(parent, name, x, y, w, h);
  auto image = o->AddComponent<Image>();
  image->SetColor(c);
  return image;
}

// A pointer event of that kind at that screen point in that frame.
inline InputEvent Pointer(int64_t frame, InputEvent::Kind kind, Vector2 at) {
  InputEvent e;
  e.frame = frame;
  e.kind = kind;
  e.position = at;
  return e;
}

inline bool Near(Color32 a, Color32 b, int tolerance = 8) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

inline constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

}  // namespace Scenara::Runtime::UI::Testing
