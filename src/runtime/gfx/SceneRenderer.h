#pragma once
// The graphics side of the frame loop (core's IFrameRenderer): on Attach it makes the GL device
// (headless EGL when the host has no window, else on the host's SDL window), then every frame
// clears the screen, renders the enabled cameras by depth (those with a target texture first),
// empties the immediate-draw queue, and presents. Without a device (EGL missing) frames run and
// nothing is drawn; the reason is logged once. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/FrameRenderer.h"
#include "runtime/gfx/Color.h"

namespace Scenara::Runtime {

class GraphicsDevice;

class SceneRenderer : public IFrameRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer() override;

  void Attach(const HostSurface& surface) override;
  void Resize(int width, int height) override;
  void SetVSyncCount(int count) override;
  void Render(World& world) override;
  void Present() override;
  void Detach() override;

  GraphicsDevice* Device() const { return device_.get(); }
  const std::string& FailureReason() const { return failure_; }
  // Screen colour before the cameras draw (black).
  void SetClearColor(const Color& color) { clearColor_ = color; }
  // Called after the cameras drew each frame, before presenting (screenshots, read-back).
  void SetAfterRender(std::function<void(GraphicsDevice&)> callback) { afterRender_ = std::move(callback); }

  // Renders every enabled camera of the world once, in order. Needs a live device.
  static void RenderCameras(World& world);

 private:
  std::unique_ptr<GraphicsDevice> device_;
  std::string failure_;
  Color clearColor_ = Color::Black();
  std::function<void(GraphicsDevice&)> afterRender_;
};

}  // namespace Scenara::Runtime
