/*
 * Carries one graphics device through the frame loop: Attach creates it, Render draws a world and
 * Present shows the result. Attach comes first, since the other instance methods skip device work
 * while device_ is null. Render sets time, target and background before any camera draws, because
 * cameras build on that state.
 */
#include "runtime/gfx/SceneRenderer.h"

#include <algorithm>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/GraphicsDevice.h"

namespace Scenara::Runtime {

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() { Detach(); }

void SceneRenderer::Attach(const HostSurface& surface) {
  if (device_) return;
  if (surface.headless || !surface.window)
    device_ = GraphicsDevice::CreateHeadless(std::max(surface.width, 1), std::max(surface.height, 1), &failure_);
  else
    device_ = GraphicsDevice::CreateForWindow(surface.window, &failure_);
  if (!device_) {
    Log::Error("No graphics device, nothing will be drawn: " + failure_);
    return;
  }
  // SetVSyncCount drops a count that comes before the device exists, so the application's count is
  // applied here.
  if (auto* app = Application::Current()) device_->SetVSyncCount(app->VSyncCount());
}

void SceneRenderer::SetVSyncCount(int count) {
  if (device_) device_->SetVSyncCount(count);
}

void SceneRenderer::Resize(int width, int height) {
  if (device_) device_->SetScreenSize(width, height);
}

void SceneRenderer::RenderCameras(World& world) {
  std::vector<Camera*> cameras = Camera::AllCameras(world);  // a copy: a render may enable one
  // Cameras with a target texture go first so that screen cameras can show finished textures. A
  // texture camera of depth 5 runs before screen cameras of depth 0 and 1; equal depths keep their
  // list order.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    bool at = a->TargetTexture() != nullptr, bt = b->TargetTexture() != nullptr;
    if (at != bt) return at;
    return a->Depth() < b->Depth();
  });
  for (Camera* c : cameras) c->Render();
}

void SceneRenderer::Render(World& world) {
  if (!device_) {
    // Queued draws are dropped without a device too, or they would pile up frame after frame.
    Graphics::ClearQueue(world);
    return;
  }
  device_->BeginFrame();
  device_->SetTime(static_cast<float>(world.GetTime().time));
  device_->SetRenderTarget(nullptr);
  device_->Clear(clearColor_);
  RenderCameras(world);
  Graphics::ClearQueue(world);
  if (afterRender_) afterRender_(*device_);
}

void SceneRenderer::Present() {
  if (device_) device_->Present();
}

void SceneRenderer::Detach() { device_.reset(); }

}  // namespace Scenara::Runtime
